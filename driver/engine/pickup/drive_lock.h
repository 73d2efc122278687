#pragma once
// One signing engine per drive. Two engines on one spool folder take each
// other's jobs and sources; so an engine works only while it holds the lock
// file <drive>/BBox/Engine.lock (an flock, which the system drops when the
// process ends, however it ends). The file holds the holder's process number,
// for the message the second engine shows.

#include <filesystem>
#include <functional>
#include <string>

namespace quon {

class DriveLock {
public:
    explicit DriveLock(std::filesystem::path drive);
    ~DriveLock();
    DriveLock(const DriveLock&) = delete;
    DriveLock& operator=(const DriveLock&) = delete;

    // Takes the drive for this engine, or keeps it; false when another engine
    // holds it or the lock file cannot be made (refusal() says which).
    bool hold();
    void release();
    bool held() const { return fd_ >= 0; }
    const std::string& refusal() const { return refusal_; }

    // hold(), telling the operator why not once each time the drive is found
    // taken (the engine tries again at every tick and goes on once it is free).
    bool admit(const std::function<void(const std::string&)>& tell);

private:
    std::filesystem::path drive_;
    int fd_ = -1;
    std::string refusal_;
    bool told_ = false;
};

}  // namespace quon
