#pragma once
// What the header and pre-print texts tests share: the real device component
// over its emulated device on "com1" (the commands it was sent logged), a
// prompter that answers from a script and keeps every box with its default
// button and default text, and typing as a keyboard does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "common/codec.h"
#include "common/device/box_settings.h"
#include "component/web_update_box.h"
#include "support/recording_box.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace quon::testing {

// One box as the user saw it.
struct Asked {
    enum class Kind { Message, Question, Input } kind;
    std::string text;  // message or question text, input prompt
    std::string title;
    MsgIcon icon = MsgIcon::None;
    Answer defaultButton = Answer::Ok;  // questions
    std::string defaultText;            // input boxes
};

class WatchingPrompter final : public IPrompter {
public:
    ScriptedPrompter script;
    std::vector<Asked> asked;

    void message(const Message& m) override {
        asked.push_back({Asked::Kind::Message, m.text, m.title, m.icon});
        script.message(m);
    }
    Answer question(const Question& q) override {
        asked.push_back({Asked::Kind::Question, q.text, q.title, q.icon, q.defaultButton});
        return script.question(q);
    }
    std::optional<std::string> input(const InputRequest& r) override {
        asked.push_back({Asked::Kind::Input, r.prompt, r.title, MsgIcon::None, Answer::Ok, r.defaultText});
        return script.input(r);
    }
    WatchingPrompter& answer(Answer a) {
        script.answer(a);
        return *this;
    }
    WatchingPrompter& type(std::optional<std::string> text) {
        script.type(std::move(text));
        return *this;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Asked& a : asked) out.push_back(a.text);
        return out;
    }
};

// The component in its own folder, its device emulated in-process on "com1".
struct EmulatedComponent {
    explicit EmulatedComponent(IPrompter& prompter) : box(portMapIn(componentDir), prompter), recording(box) {}
    static std::filesystem::path portMapIn(const TempDir& folder) {
        folder.write("quonports.ini", "com1 = emulated timeout=300 retries=1\r\n");
        return folder.path();
    }

    TempDir componentDir;
    component::WebUpdateBox box;
    RecordingBox recording;
};

// A device command sent straight to the device, its reply; the test fails
// when the device refuses it.
inline std::string deviceReply(IBox& box, const std::string& command) {
    std::int16_t err = -99;
    std::string reply;
    box.SendCommand_("com1", command, err, reply, true, "");
    EXPECT_EQ(err, 0) << command << ": " << reply;
    return reply;
}

// Keys as a keyboard sends them: each character its own press and release.
inline void typeInto(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        int key = Qt::Key_unknown;
        if (c == QLatin1Char('\n')) key = Qt::Key_Return;
        const QString sent = c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, sent);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, sent);
        QCoreApplication::sendEvent(widget, &release);
    }
}

inline void pressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Windows-1253 bytes of a UTF-8 text, for byte-exact expectations.
inline std::string ansi(const std::string& utf8) { return utf8ToWin1253(utf8); }

}  // namespace quon::testing
