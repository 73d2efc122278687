// The Qt input box on the offscreen platform: a secret is typed without
// being shown, anything else as it is typed.
#include "common/qt/qt_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include <optional>

#include "support/qt_app.h"

namespace quon {
namespace {

// Checks that the hidden flag of a request picks the echo mode of QInputDialog and that the typed
// text comes back as UTF-8.
TEST(QtPrompterInput, ASecretIsTypedWithoutBeingShown) {
    testing::qtApp();
    QtPrompter prompter;
    struct Case {
        bool hidden;
        QLineEdit::EchoMode echo;
    } cases[] = {{true, QLineEdit::Password}, {false, QLineEdit::Normal}};
    for (const Case& c : cases) {
        // A shared pointer lets the timer's copy of the lambda and the test read the same value
        // after the dialog closes.
        auto echo = std::make_shared<QLineEdit::EchoMode>(QLineEdit::Normal);
        // A zero timer fires inside the dialog's own event loop once input has shown the dialog.
        // It records the echo mode, types the text and accepts, so input returns.
        QTimer::singleShot(0, [echo] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QInputDialog*>(w); dialog && dialog->isVisible()) {
                    *echo = dialog->textEchoMode();
                    dialog->setTextValue(QString::fromUtf8("κλειδί"));
                    dialog->accept();
                }
            }
        });
        // The fourth field is the hidden flag: true expects Password echo and false expects
        // Normal.
        const auto typed = prompter.input({"Κλειδί;", "Κλειδί", "", c.hidden});
        EXPECT_EQ(typed, std::optional<std::string>("κλειδί"));
        EXPECT_EQ(*echo, c.echo) << "hidden " << c.hidden;
    }
}

// NonInteractive here means a message shows a box but does not block on it, while question and
// input answer without showing anything.
TEST(QtNonBlockingPrompter, AMessageOpensWithoutWaitingAndQuestionsAskNobody) {
    testing::qtApp();
    QtNonBlockingPrompter prompter;
    // Returns at once: a service's next turn never waits for a click.
    prompter.message({"Αποτυχία αποστολής (-2)", MsgIcon::Error, "Γ.Γ.Π.Σ"});
    QMessageBox* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown = box;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QString::fromUtf8("Αποτυχία αποστολής (-2)"));
    EXPECT_FALSE(shown->isModal());
    shown->close();

    // The default answer in the request is returned, and input gives nullopt even for a hidden
    // one.
    EXPECT_EQ(prompter.question({"Συνέχεια;", MsgIcon::Question, "t", Answer::Cancel}), Answer::Cancel);
    EXPECT_EQ(prompter.input({"Κλειδί;", "t", "", true}), std::nullopt);
}

}  // namespace
}  // namespace quon
