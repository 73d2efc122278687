/*
 * DeviceClock keeps three clock columns (PC, device, tax server) and the date and time texts to
 * program. Each tick reads the device clock with "t/", rewrites the PC column and the values to
 * program from the PC clock, then collects any answer from the background server query and starts
 * a new one. programDevice and programPc both get their moment through confirmedMoment, which
 * checks the texts, asks the user, and rereads the PC clock when nothing was typed.
 */
#include "tool/device_clock.h"

#include "common/codec.h"
#include "tool/device_clock_texts.h"
#include "tool/tool_texts.h"

namespace quon::tool {

DeviceClock::DeviceClock(DeviceClockDeps deps)
    : d_(std::move(deps)), device_{text::kNoDate, text::kNoTime}, server_{text::kNoDate, text::kNoTime} {}

void DeviceClock::showPcClock() {
    const LocalTime now = d_.clock.now();
    pc_ = {pcDateText(now), pcTimeText(now)};
    date2System_ = shortDateText(now);
    time2System_ = pcTimeText(now);
    typed_ = false;
}

void DeviceClock::tick() {
    if (IBox* box = d_.box()) {
        // err starts at -1, so the device column changes only when the component reports 0;
        // otherwise the old column stays.
        std::int16_t err = -1;
        std::string reply;
        box->SendCommand_(d_.port, kReadClockCommand, err, reply, true, "");
        if (err == 0) {
            const ClockColumn read = deviceColumn(reply);
            device_ = {win1253ToUtf8(read.date), win1253ToUtf8(read.time)};
        }
    }
    // This overwrites Date2System and Time2System and clears typed_, so a value typed before a
    // refresh is replaced by the PC time.
    showPcClock();
    if (d_.server.empty() || !d_.serverTime) return;
    if (!serverQuery_) serverQuery_ = std::make_unique<ServerClockQuery>(d_.serverTime);
    // The answer is taken before asking again. A failed answer keeps the last server column and
    // stores only its reason.
    if (auto answer = serverQuery_->answer()) {
        if (answer->ok()) {
            server_ = serverColumn(answer->value());
            serverProblem_.clear();
        } else {
            serverProblem_ = answer->error();
        }
    }
    (void)serverQuery_->ask(d_.server);  // false: the last question is still out
}

std::optional<LocalTime> DeviceClock::checkedMoment() {
    const auto date = parseDateText(date2System_);
    // The date is checked first, so a bad date and a bad time together show only the date message.
    if (!date) {
        d_.prompter.message({text::kWrongDate, MsgIcon::Error, text::kTitle});
        return std::nullopt;
    }
    const auto time = parseTimeText(time2System_);
    if (!time) {
        d_.prompter.message({text::kWrongTime, MsgIcon::Error, text::kTitle});
        return std::nullopt;
    }
    return joinDateTime(*date, *time);
}

bool DeviceClock::confirm(const char* question) {
    // Nobody at the screen: no clock is changed.
    return d_.prompter.question({question, MsgIcon::Question, text::kSaveTitle, Answer::Ok, Answer::Cancel}) ==
           Answer::Ok;
}

void DeviceClock::setPcClock(const LocalTime& moment) {
    const Status set = d_.pcClock.set(moment);
    if (!set)
        d_.prompter.message({std::string(text::kPcClockNotSet) + "\n" + set.error(), MsgIcon::Warning, text::kTitle});
}

std::optional<LocalTime> DeviceClock::confirmedMoment(const char* question) {
    // The first check stops the question being asked about texts that cannot be set. The second
    // check parses the texts again, which showPcClock may just have refreshed to the moment of the
    // answer.
    if (!checkedMoment() || !confirm(question)) return std::nullopt;
    if (!typed_) showPcClock();
    return checkedMoment();
}

void DeviceClock::programDevice() {
    const auto moment = confirmedMoment(text::kSaveDeviceQuestion);
    if (!moment) return;
    IBox* box = d_.box();
    if (!box) {
        d_.prompter.message({text::kRtcNoComponent, MsgIcon::Error, text::kTitle});
        return;
    }
    std::int16_t err = -1;
    std::string reply;
    box->SendCommand_(d_.port, setClockCommand(*moment), err, reply, false, "");
    // The PC clock follows only when the device accepted the command, so a refused command leaves
    // both clocks as they were.
    if (err == 0) setPcClock(*moment);
}

void DeviceClock::programPc() {
    const auto moment = confirmedMoment(text::kSavePcQuestion);
    if (!moment) return;
    setPcClock(*moment);
}

}  // namespace quon::tool
