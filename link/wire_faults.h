#pragma once
// Faults the serving end of a link puts on the wire, for tests: the emulator's
// control interface sets them, the link server consumes them one frame at a
// time. Safe to set from another thread while the server runs.

#include <atomic>

namespace quon::link {

class WireFaults {
public:
    // The next n intact requests are swallowed: not executed, not answered.
    void silentFor(int n) { silent_ = n; }
    // The next n replies go out with one payload byte damaged (the request
    // itself was executed once).
    void garbleFor(int n) { garble_ = n; }
    // The next n replies stop halfway and the connection is closed (a serial
    // line has no connection: the reply simply stops).
    void dropFor(int n) { drop_ = n; }
    void clear() { silent_ = garble_ = drop_ = 0; }

    bool takeSilent() { return take(silent_); }
    bool takeGarble() { return take(garble_); }
    bool takeDrop() { return take(drop_); }

    int silentLeft() const { return silent_; }
    int garbleLeft() const { return garble_; }
    int dropLeft() const { return drop_; }

private:
    static bool take(std::atomic<int>& counter) {
        int left = counter.load();
        while (left > 0) {
            if (counter.compare_exchange_weak(left, left - 1)) return true;
        }
        return false;
    }
    std::atomic<int> silent_{0}, garble_{0}, drop_{0};
};

}  // namespace quon::link
