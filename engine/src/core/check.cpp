/*
 * Turns a failed check into one line of text that is logged as an error and returned, or thrown in
 * a CheckFailure, so the exception carries the very line that was logged.
 */
#include "engine/check.h"

#include "engine/log.h"

#include <filesystem>

namespace Engine::Detail {

std::string ReportCheckFailure(const char* condition, const char* reason, const char* file, int line)
{
    std::string text = fmt::format("[Check] {}:{}: `{}` does not hold: {}",
        std::filesystem::path(file).filename().string(), line, condition, reason);
    Log::Write(LogLevel::Error, text);
    return text;
}

void ThrowCheckFailure(const char* condition, const char* reason, const char* file, int line)
{
    throw CheckFailure(ReportCheckFailure(condition, reason, file, line));
}

}  // namespace Engine::Detail
