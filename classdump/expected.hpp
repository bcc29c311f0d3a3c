// Errors as values: every fallible step of the reader returns Expected<T>,
// whose error carries one readable sentence naming the problem.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace kuv::classdump {

struct Error {
    std::string reason;
};

// Holds one of two alternatives: index 0 is the value, index 1 the error. Test the result before
// reading it, because value() or error() on the alternative that is not held throws
// std::bad_variant_access.
template <class T>
class [[nodiscard]] Expected {
public:
    // Both constructors are implicit, so a function can return a plain T or an Error{...}
    // directly.
    Expected(T value) : storage_(std::in_place_index<0>, std::move(value)) {}
    Expected(Error error) : storage_(std::in_place_index<1>, std::move(error)) {}

    bool hasValue() const { return storage_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & { return std::get<0>(storage_); }
    const T& value() const& { return std::get<0>(storage_); }
    T&& value() && { return std::get<0>(std::move(storage_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(storage_); }
    Error takeError() && { return std::get<1>(std::move(storage_)); }

private:
    std::variant<T, Error> storage_;
};

// Success is the empty optional, which is why `return {};` reports success. Call error() or
// takeError() only on a failure: unlike the general template, they dereference the optional
// unchecked, which is undefined on success.
template <>
class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(Error error) : error_(std::move(error)) {}

    bool hasValue() const { return !error_.has_value(); }
    explicit operator bool() const { return hasValue(); }
    const Error& error() const { return *error_; }
    Error takeError() && { return std::move(*error_); }

private:
    std::optional<Error> error_;
};

}  // namespace kuv::classdump
