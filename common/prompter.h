#pragma once
// The questions and messages a program puts to its user. Core code asks
// through this interface; the Qt windows show dialogs, a program without a
// display answers on its own (NonInteractivePrompter), and tests script it.
// Texts are UTF-8.

#include <optional>
#include <string>

namespace quon {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel };

struct Message {
    std::string text;
    MsgIcon icon = MsgIcon::None;
    std::string title;
};

struct Question {
    std::string text;
    MsgIcon icon = MsgIcon::Question;
    std::string title;
    Answer defaultButton = Answer::Ok;
    // What a program with nobody at the screen answers. Unset means the
    // default button; set it where the default would throw work away.
    std::optional<Answer> unattendedAnswer;
};

struct InputRequest {
    std::string prompt;
    std::string title;
    std::string defaultText;
    // A secret (a key, a password): what is typed is not shown on the
    // screen, and no prompter logs or keeps it.
    bool hidden = false;
};

class IPrompter {
public:
    virtual ~IPrompter() = default;
    virtual void message(const Message& m) = 0;
    // An OK/Cancel question.
    virtual Answer question(const Question& q) = 0;
    // The text entered, or nothing on Cancel.
    virtual std::optional<std::string> input(const InputRequest& r) = 0;
    // False when nobody can be there to answer: a question then gets its
    // unattended answer, and an answer file must not say a user gave it.
    virtual bool canAsk() const { return true; }
};

// For a program nobody watches (no display, or a caller on the command line):
// messages go to stderr, questions get the answer that destroys nothing,
// input boxes are cancelled. It never waits.
class NonInteractivePrompter final : public IPrompter {
public:
    void message(const Message& m) override;
    Answer question(const Question& q) override;
    std::optional<std::string> input(const InputRequest& r) override;
    bool canAsk() const override { return false; }
};

}  // namespace quon
