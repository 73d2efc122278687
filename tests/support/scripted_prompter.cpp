/*
 * Every box is appended to shown_ first. Questions and inputs then take the front of their own
 * queue. An empty queue sets unanswered_, adds a non-fatal gtest failure and answers Cancel or no
 * text, so the code under test runs on.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace quon::testing {

// A message needs no answer, so it uses up nothing from either queue.
void ScriptedPrompter::message(const Message& m) {
    shown_.push_back({ShownBox::Kind::Message, m.text, m.title, m.icon});
}

Answer ScriptedPrompter::question(const Question& q) {
    shown_.push_back({ShownBox::Kind::Question, q.text, q.title, q.icon});
    if (answers_.empty()) {
        unanswered_ = true;
        ADD_FAILURE() << "unscripted question: " << q.text;
        return Answer::Cancel;
    }
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

std::optional<std::string> ScriptedPrompter::input(const InputRequest& r) {
    // An input box has no icon, so None is recorded, and the hidden flag is kept.
    shown_.push_back({ShownBox::Kind::Input, r.prompt, r.title, MsgIcon::None, r.hidden});
    if (inputs_.empty()) {
        unanswered_ = true;
        ADD_FAILURE() << "unscripted input box: " << r.prompt;
        return std::nullopt;
    }
    // A scripted nullopt is returned as it is and does not count as unanswered.
    auto text = inputs_.front();
    inputs_.pop_front();
    return text;
}

std::vector<std::string> ScriptedPrompter::texts() const {
    std::vector<std::string> out;
    for (const auto& box : shown_) out.push_back(box.text);
    return out;
}

}  // namespace quon::testing
