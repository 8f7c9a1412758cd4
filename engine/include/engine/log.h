#pragma once
// The engine's log: information, warning and error lines written to stderr, to a file in the
// data folder and to an in-memory ring of recent lines (for bug reports and tests).
//
// Messages are fmt format strings. Booleans print as "True"/"False" through Engine::BoolText,
// and type names print with dots ("Core.Services.SoundService") through Engine::TypeName<T>().

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view message);

    template <class... Args> static void Info(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args> static void Warning(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <class... Args> static void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    // Starts (or moves) the log file. Lines written before keep their place in the ring only.
    // The file is flushed on every warning and error, and at least once a second.
    static void OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    // Keeps the last `keep` logs: `file` becomes `file.1`, `file.1` becomes `file.2`, ... and
    // the oldest is replaced. Call before OpenFile.
    static void RotateFiles(const std::filesystem::path& file, int keep);
    // Writes buffered file lines, if there are any (the runtime calls it after every frame).
    static void FlushPending();
    // Echo to stderr (on by default). Tests and benchmarks may switch it off.
    static void SetEcho(bool echo);
    // The most recent lines, oldest first; at most `maxLines` (the ring keeps 2,000).
    static std::vector<LogLine> Recent(std::size_t maxLines = 2000);
    static void ClearRecent();
    static void Flush();

    static const char* LevelName(LogLevel level);
};

// Collects every line written while it lives. For tests: `LogCapture log; ...; log.Contains("x")`.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(LogLevel level) const;
    std::size_t Count(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> _lines;
};

// "True" / "False", the way the game's log lines show booleans.
inline const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace Engine
