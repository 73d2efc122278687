#pragma once
// Tests that turn dates into local times run in a known time zone.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace quon::testing {

// A time zone two hours east of UTC, without summer time, for the life of the object.
class EasternTimeZone {
public:
    EasternTimeZone() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        ::setenv("TZ", "EET-2", 1);
        ::tzset();
    }
    ~EasternTimeZone() {
        if (saved_) ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    EasternTimeZone(const EasternTimeZone&) = delete;
    EasternTimeZone& operator=(const EasternTimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};

}  // namespace quon::testing
