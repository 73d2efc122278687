#pragma once
// A value or the message that says why there is none. Errors are values here:
// every caller decides what the user sees, so neither may be dropped unread
// ([[nodiscard]]); a caller that has nothing to do with a failure says so.

#include <optional>
#include <string>
#include <utility>

namespace quon {

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    static Result failure(std::string message) { return Result(std::nullopt, std::move(message)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const T& operator*() const& { return *value_; }
    const std::string& error() const { return error_; }

private:
    Result(std::nullopt_t, std::string message) : error_(std::move(message)) {}
    std::optional<T> value_;
    std::string error_;
};

// For operations that give nothing back but may fail.
struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

}  // namespace quon
