// Errors come back as values: a reader handed a damaged file says what is wrong, and the caller
// decides whether that ends a tool with a message or fails a build step. Nothing here throws.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tintmeter::stimuli {

struct Error {
    std::string message;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error.message)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only meaningful when ok().
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }

    // Empty when ok().
    const std::string& error() const { return error_; }

private:
    std::optional<T> value_;
    std::string error_;
};

} // namespace tintmeter::stimuli
