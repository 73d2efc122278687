#include "common/qt/typing_limit.h"

#include <QValidator>

namespace quon {

namespace {

class TypingLimit final : public QValidator {
public:
    TypingLimit(QLineEdit& box, int limit) : QValidator(&box), box_(box), limit_(limit), before_(box.text()) {
        // The text before each change, whoever made it.
        connect(&box, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
    }

    State validate(QString& input, int&) const override {
        // setText() clears the modified flag before it validates: a text the
        // program sets is never refused (a refused one would leave the box
        // taking any length afterwards).
        if (!box_.isModified()) return Acceptable;
        if (input.size() <= limit_ || input.size() <= before_.size()) return Acceptable;
        return Invalid;
    }

private:
    QLineEdit& box_;
    int limit_;
    QString before_;
};

}  // namespace

void limitTyping(QLineEdit& box, int maxCharacters) { box.setValidator(new TypingLimit(box, maxCharacters)); }

}  // namespace quon
