/*
 * Implements NonInteractivePrompter: each message, question and input request becomes one log
 * line, and an answer is given at once. iconWord and levelOf map the icon to a word and a log
 * level, and report builds the line.
 */
#include "common/prompter.h"

#include "common/log.h"

namespace quon {

namespace {
const char* iconWord(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information: return "info";
        case MsgIcon::Warning: return "warning";
        case MsgIcon::Error: return "error";
        case MsgIcon::Question: return "question";
        case MsgIcon::None: break;
    }
    return "message";
}

// What the box would have shown with an error or warning icon is logged as such.
LogLevel levelOf(MsgIcon icon) {
    // Information, Question and None are all logged at Info.
    return icon == MsgIcon::Error ? LogLevel::Error : icon == MsgIcon::Warning ? LogLevel::Warning : LogLevel::Info;
}

void report(const std::string& title, const char* kind, const std::string& text, LogLevel level = LogLevel::Info) {
    // For example, title "Sign", kind "warning" and text "x" give "Sign warning: x"; an empty
    // title drops the leading space.
    logLine(title + (title.empty() ? "" : " ") + kind + ": " + text, level);
}
}  // namespace

void NonInteractivePrompter::message(const Message& m) { report(m.title, iconWord(m.icon), m.text, levelOf(m.icon)); }

Answer NonInteractivePrompter::question(const Question& q) {
    // A set unattended answer wins over the default button.
    Answer a = q.unattendedAnswer.value_or(q.defaultButton);
    report(q.title, iconWord(q.icon), q.text + (a == Answer::Ok ? " -> OK" : " -> Cancel"), levelOf(q.icon));
    return a;
}

std::optional<std::string> NonInteractivePrompter::input(const InputRequest& r) {
    // Only the prompt is logged, never the default text, and the missing value means Cancel.
    report(r.title, "input", r.prompt + " -> Cancel");
    return std::nullopt;
}

}  // namespace quon
