/*
 * Gives task windows a shared base: a dialog titled with the program's name, helpers that make the
 * exit button, a bold heading and picture buttons as children of the window, and an event filter
 * for date and time boxes. The helpers only create widgets, and each window places them in its own
 * layout. The exit button is kept in cmDexit_ so the window can hand it out later.
 */
#include "tool/tool_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

#include "tool/tool_texts.h"

namespace quon::tool {

ToolWindow::ToolWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QString::fromUtf8(text::kTitle));
}

QToolButton* ToolWindow::makeExitButton() {
    // Stored in the member so cmDexit() returns it; before this call cmDexit() returns null.
    cmDexit_ = new QToolButton(this);
    cmDexit_->setObjectName(QStringLiteral("cmDexit"));
    cmDexit_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmDexit_->setToolTip(QString::fromUtf8(text::kExitTip));
    cmDexit_->setAutoRaise(false);
    // Esc closes the dialog as the exit button does (QDialog's reject).
    connect(cmDexit_, &QToolButton::clicked, this, &QDialog::reject);
    return cmDexit_;
}

QLabel* ToolWindow::makeHeading(const char* utf8, bool underlined) {
    auto* heading = new QLabel(QString::fromUtf8(utf8), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setUnderline(underlined);
    heading->setFont(font);
    return heading;
}

QToolButton* ToolWindow::pictureButton(const char* name, QStyle::StandardPixmap picture, const char* tipUtf8) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(style()->standardIcon(picture));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(QString::fromUtf8(tipUtf8));
    return button;
}

namespace {

// Replaces the typed "." and selects the box's content on entry.
class DateTimeFilter final : public QObject {
public:
    // Parented to the box, so the filter is deleted together with it.
    DateTimeFilter(QLineEdit* box, QChar replacement) : QObject(box), box_(box), replacement_(replacement) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->text() == QStringLiteral(".")) {
                // Returning true swallows the typed dot, so only the replacement character
                // appears.
                box_->insert(QString(replacement_));
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, box_, [box = box_] { box->selectAll(); });
        }
        // Every other event, focus-in included, still reaches the box unchanged.
        return false;
    }

private:
    QLineEdit* box_;
    QChar replacement_;
};

}  // namespace

void keepDateTimeConventions(QLineEdit* box, DateTimeBox kind) {
    box->installEventFilter(new DateTimeFilter(box, kind == DateTimeBox::Date ? QChar('-') : QChar(':')));
}

}  // namespace quon::tool
