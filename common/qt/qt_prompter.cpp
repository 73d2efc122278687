#include "common/qt/qt_prompter.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "common/display_choice.h"

namespace quon {

namespace {

// Texts use CR, or CR LF, between lines as the system always wrote them.
QString shown(const std::string& utf8) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Warning: return QMessageBox::Warning;
        case MsgIcon::Error: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void QtPrompter::message(const Message& m) {
    if (unattended_) return unattendedPrompter_.message(m);
    QMessageBox box(qtIcon(m.icon), shown(m.title), shown(m.text), QMessageBox::Ok, parent_);
    box.exec();
}

void QtNonBlockingPrompter::message(const Message& m) {
    auto* box = new QMessageBox(qtIcon(m.icon), shown(m.title), shown(m.text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

Answer QtPrompter::question(const Question& q) {
    if (unattended_) return unattendedPrompter_.question(q);
    QMessageBox box(qtIcon(q.icon), shown(q.title), shown(q.text), QMessageBox::Ok | QMessageBox::Cancel, parent_);
    box.setDefaultButton(q.defaultButton == Answer::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
    const bool ok = box.exec() == QMessageBox::Ok;
    // Cancelled by answerUnattended(): the answer is the unattended one.
    if (unattended_) return unattendedPrompter_.question(q);
    return ok ? Answer::Ok : Answer::Cancel;
}

void QtPrompter::answerUnattended() {
    unattended_ = true;
    // Dialogs nest (a question over a window over the main window): each
    // one open returns from its exec() as its own loop gets control back.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->isModal()) dialog->reject();
    }
}

std::optional<std::string> QtPrompter::input(const InputRequest& r) {
    if (unattended_) return unattendedPrompter_.input(r);
    bool ok = false;
    QString text = QInputDialog::getText(parent_, shown(r.title), shown(r.prompt),
                                         r.hidden ? QLineEdit::Password : QLineEdit::Normal, shown(r.defaultText), &ok);
    std::optional<std::string> typed;
    if (ok) {
        QByteArray utf8 = text.toUtf8();
        typed = std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        if (r.hidden) utf8.fill('\0');
    }
    // A secret's copies here are wiped; the caller owns the one returned.
    if (r.hidden) text.fill(QChar(u'\0'));
    return typed;
}

bool runsWithoutDisplay() {
    const QString platform = QGuiApplication::platformName();
    if (!platform.isEmpty()) return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    return !displayAvailable();  // no Qt platform up yet: what the environment says
}

}  // namespace quon
