#pragma once
// A prompter for tests: it records every box shown and answers from a script,
// so a test can say "answer Cancel to the Z question and check that no Z was
// sent". An unscripted question fails the test instead of guessing.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace quon::testing {

struct ShownBox {
    enum class Kind { Message, Question, Input } kind;
    std::string text;  // message text, question text or input prompt
    std::string title;
    MsgIcon icon = MsgIcon::None;
    bool hidden = false;  // an input box for a secret
};

class ScriptedPrompter final : public IPrompter {
public:
    // Answers are consumed in order, questions and inputs separately.
    ScriptedPrompter& answer(Answer a) {
        answers_.push_back(a);
        return *this;
    }
    ScriptedPrompter& type(std::optional<std::string> text) {
        inputs_.push_back(std::move(text));
        return *this;
    }

    void message(const Message& m) override;
    Answer question(const Question& q) override;
    std::optional<std::string> input(const InputRequest& r) override;

    const std::vector<ShownBox>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    bool unansweredAsked() const { return unanswered_; }

private:
    std::deque<Answer> answers_;
    std::deque<std::optional<std::string>> inputs_;
    std::vector<ShownBox> shown_;
    bool unanswered_ = false;
};

}  // namespace quon::testing
