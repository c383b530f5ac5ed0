#pragma once
// The one shape of a failure that is a value (docs/conventions.md, "Errors"): a function that
// can fail on data returns `Status` (nothing to give back) or `Result<T>` (a value), and the
// failure carries the text a reader sees, naming the file, line, key or address.
//
//   Result<Config> readConfig(const std::string& file) {
//       if (!exists(file)) return Error{file + ": not found"};
//       return Config{...};
//   }
//   auto config = readConfig(file);
//   if (!config) return config.failure();  // hands the same text on
//   use(*config);
//
// Both types are [[nodiscard]]: a dropped failure is a compile error, and a caller that means
// to go on regardless says so with `(void)` and a comment why. There is no default
// constructor for Result<T>: `return {};` names neither a value nor a failure and does not
// compile. For a Status, `return {};` is success.
#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace bw {

// A failure's text. Its own type so that a Result<std::string> tells the two apart.
struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
  public:
    using value_type = T;

    template <class U = T>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
             !std::is_same_v<std::remove_cvref_t<U>, Result>)
        Result(U&& value)  // `return value;` reads as success
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Error failure)  // `return Error{...};`
        : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    T& value() & {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <class U>
    T valueOr(U&& fallback) const& {
        return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    // The failure's text; "" on success.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).message;
    }
    // The failure, to hand on from a function with another result type.
    Error failure() const { return Error{error()}; }

  private:
    std::variant<T, Error> state_;
};

// Success or a failure, for an operation with nothing to give back.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;    // success
    Result(Error failure)  // `return Error{...};`
        : message_(std::move(failure.message)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    const std::string& error() const { return message_; }  // "" on success
    Error failure() const { return Error{message_}; }

  private:
    std::string message_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace bw
