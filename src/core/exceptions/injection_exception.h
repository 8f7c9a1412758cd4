#pragma once
// Raised when dependency injection fails: an unresolvable member (with the cause as inner
// exception) or a bad alias while the injection map is built.

#include <exception>
#include <stdexcept>
#include <string>

namespace Core::Exceptions {

class InjectionException : public std::runtime_error {
public:
    explicit InjectionException(const std::string& message)
        : std::runtime_error(message)
    {
    }
    InjectionException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message)
        , _inner(std::move(inner))
    {
    }

    const std::exception_ptr& InnerException() const { return _inner; }
    // The inner exception's message, or empty.
    std::string InnerMessage() const
    {
        if (!_inner) return {};
        try {
            std::rethrow_exception(_inner);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown error";
        }
    }

private:
    std::exception_ptr _inner;
};

}  // namespace Core::Exceptions
