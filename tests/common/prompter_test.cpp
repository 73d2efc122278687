/*
 * Tests NonInteractivePrompter and ScriptedPrompter. NonInteractivePrompter answers every call at
 * once: question gives back an answer from its request, and input gives nothing. It writes what a
 * box would have shown to stderr, prefixed by the priority of the icon. ScriptedPrompter answers
 * from a queue set up in advance and records the text of each call.
 */
#include "common/prompter.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/journal_stderr.h"
#include "support/scripted_prompter.h"

namespace quon {
namespace {

TEST(NonInteractivePrompter, NeverWaitsAndDestroysNothing) {
    NonInteractivePrompter p;
    ::testing::internal::CaptureStderr();
    p.message({"Λάθος", MsgIcon::Error, "QuonDriver"});
    EXPECT_EQ(p.question({"Z?", MsgIcon::Question, "t", Answer::Cancel}), Answer::Cancel);
    EXPECT_EQ(p.question({"Go?", MsgIcon::Question, "t", Answer::Ok}), Answer::Ok);
    // When the request carries a second answer after the default, the expected result is that
    // second answer (Ok), not the first (Cancel).
    EXPECT_EQ(p.question({"Keep pending documents?", MsgIcon::Question, "t", Answer::Cancel, Answer::Ok}), Answer::Ok);
    // Input has no answer without a user, so nullopt is expected, even though a text is passed.
    EXPECT_EQ(p.input({"Αριθμός", "t", "00000001"}), std::nullopt);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Λάθος"), std::string::npos);
    EXPECT_NE(err.find("Αριθμός"), std::string::npos);
}

TEST(NonInteractivePrompter, LogsWhatABoxWouldShowWithThePriorityOfItsIcon) {
    NonInteractivePrompter p;
    ::testing::internal::CaptureStderr();
    // The journal is held in an optional so that reset can end it before the captured stderr is
    // read.
    std::optional<quon::testing::JournalStderr> journal(std::in_place);
    p.message({"Λάθος / ασύμβατη έκδοση", MsgIcon::Error, "QuonDriver"});
    p.message({"Αποτυχία αποστολής (5)\r\nno route", MsgIcon::Warning, "Web"});
    p.message({"Έτοιμο", MsgIcon::Information, "QuonDriver"});
    p.question({"Z?", MsgIcon::Question, "t", Answer::Cancel});
    p.input({"Αριθμός", "t", "00000001"});
    journal.reset();
    // The prefixes <3>, <4> and <6> are error, warning and info. A CR LF pair becomes " ⏎ ", so
    // each record stays on one line. Questions and input are logged at info with their outcome;
    // input shows Cancel.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "<3>QuonDriver error: Λάθος / ασύμβατη έκδοση\n"
              "<4>Web warning: Αποτυχία αποστολής (5) ⏎ no route\n"
              "<6>QuonDriver info: Έτοιμο\n"
              "<6>t question: Z? -> Cancel\n"
              "<6>t input: Αριθμός -> Cancel\n");
}

TEST(ScriptedPrompter, AnswersFromItsScriptAndRecords) {
    quon::testing::ScriptedPrompter p;
    // The script is queued in order: the first answer goes to the first question, and the typed
    // text goes to the first input.
    p.answer(Answer::Cancel).type(std::string("7"));
    EXPECT_EQ(p.question({"Z?"}), Answer::Cancel);
    EXPECT_EQ(p.input({"n?"}), std::optional<std::string>("7"));
    p.message({"done", MsgIcon::Information});
    // Message texts are recorded along with questions and inputs, in call order.
    EXPECT_EQ(p.texts(), (std::vector<std::string>{"Z?", "n?", "done"}));
    EXPECT_FALSE(p.unansweredAsked());
}

}  // namespace
}  // namespace quon
