#pragma once
// Checks that hold in every build, for invariants whose failure would otherwise read freed or
// out-of-range memory once `assert` is compiled out.
//
//   ENGINE_CHECK(cond, "reason");             logs the failed condition and returns from a void
//                                             function
//   ENGINE_CHECK(cond, "reason", value);      ... or returns `value`
//   ENGINE_CHECK_OR_THROW(cond, "reason");    logs and throws CheckFailure, where there is no
//                                             safe value (a reference to return); the engine's
//                                             guards around components and routines catch it
//
// Each failure is one error line: "[Check] file:line: `cond` does not hold: reason".

#include <stdexcept>
#include <string>

namespace Engine {

class CheckFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace Detail {
// Logs the failure; returns the line it logged.
std::string ReportCheckFailure(const char* condition, const char* reason, const char* file, int line);
[[noreturn]] void ThrowCheckFailure(const char* condition, const char* reason, const char* file, int line);
}  // namespace Detail

}  // namespace Engine

#define ENGINE_CHECK(cond, reason, ...)                                                                                \
    do {                                                                                                               \
        if (!(cond)) [[unlikely]] {                                                                                    \
            ::Engine::Detail::ReportCheckFailure(#cond, reason, __FILE__, __LINE__);                                   \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    } while (false)

#define ENGINE_CHECK_OR_THROW(cond, reason)                                                                            \
    do {                                                                                                               \
        if (!(cond)) [[unlikely]]                                                                                      \
            ::Engine::Detail::ThrowCheckFailure(#cond, reason, __FILE__, __LINE__);                                    \
    } while (false)
