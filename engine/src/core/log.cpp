/*
 * Sends a log line to a ring of recent lines, to the live captures, to stderr and to a log file.
 * The state sits in one LogState, and the functions that reach it through State hold its mutex, so
 * lines arrive everywhere in the same order. RotateFiles works on names alone and belongs before
 * OpenFile, which empties the file it opens. Without an open file the other targets go on working.
 */
#include "engine/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <system_error>

namespace Engine {
namespace {

constexpr std::size_t RING_CAPACITY = 2000;
// The file is buffered, but no line waits longer than this (nor past the end of its frame, nor
// at all when it is a warning or an error), so a crash or a kill leaves the last lines on disk.
constexpr std::chrono::milliseconds FILE_FLUSH_INTERVAL{1000};

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> ring;
    // Not owned: a LogCapture enters itself when built and leaves when destroyed.
    std::vector<LogCapture*> captures;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool echo = true;
    bool fileUnflushed = false;
    std::chrono::steady_clock::time_point lastFileFlush;

    // The caller must hold the mutex.
    void FlushFile()
    {
        if (!file) return;
        file->flush();
        fileUnflushed = false;
        lastFileFlush = std::chrono::steady_clock::now();
    }

    LogState()
    {
        console = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::trace);
    }
};

LogState& State()
{
    // Never destroyed: a line written while the program's statics are torn down still has a log.
    static LogState* state = new LogState;
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    // Reached only by a value outside the enum, which is treated as Info.
    return spdlog::level::info;
}

}  // namespace

const char* Log::LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view message)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Dropping the oldest line first keeps the ring from growing past its capacity.
    if (s.ring.size() == RING_CAPACITY) s.ring.pop_front();
    s.ring.push_back({level, std::string(message)});
    for (LogCapture* capture : s.captures) capture->_lines.push_back({level, std::string(message)});
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // stand.
    if (s.echo) s.console->log(ToSpd(level), "{}", message);
    if (!s.file) return;
    s.file->log(ToSpd(level), "{}", message);
    s.fileUnflushed = true;
    if (level != LogLevel::Info || std::chrono::steady_clock::now() - s.lastFileFlush >= FILE_FLUSH_INTERVAL)
        s.FlushFile();
}

void Log::RotateFiles(const std::filesystem::path& file, int keep)
{
    std::error_code ec;
    auto numbered = [&](int n) {
        std::filesystem::path p = file;
        p += fmt::format(".{}", n);
        return p;
    };
    // Runs from the highest number down, so that a file has moved on before its name is reused.
    // With keep at 3, log.1 replaces log.2 and then log becomes log.1. keep counts the live file
    // too, so at 1 nothing is moved.
    for (int n = keep - 1; n >= 1; --n) {
        std::filesystem::path from = n == 1 ? file : numbered(n - 1);
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, numbered(n), ec);
    }
}

void Log::OpenFile(const std::filesystem::path& file)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    try {
        std::filesystem::create_directories(file.parent_path());
        // The true empties an existing file, so content worth keeping has to be rotated away
        // first.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
        s.file = std::make_shared<spdlog::logger>("file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->set_level(spdlog::level::trace);
        s.fileUnflushed = false;
        s.lastFileFlush = std::chrono::steady_clock::now();
    } catch (const std::exception& e) {
        s.file.reset();
        // Goes straight to the console logger, because Write would lock the mutex that this
        // function already holds.
        s.console->error("[Log] Cannot open log file {}: {}", file.string(), e.what());
    }
}

void Log::CloseFile()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.FlushFile();
    s.file.reset();
}

void Log::FlushPending()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.fileUnflushed) s.FlushFile();
}

void Log::SetEcho(bool echo)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

std::vector<LogLine> Log::Recent(std::size_t maxLines)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Asking for more lines than there are gives them all, oldest first.
    std::size_t n = std::min(maxLines, s.ring.size());
    return {s.ring.end() - static_cast<std::ptrdiff_t>(n), s.ring.end()};
}

void Log::ClearRecent()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.ring.clear();
}

void Log::Flush()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console->flush();
    s.FlushFile();
}

// The log keeps this object's address, so it must stay in place until its destructor has run. It
// gathers only the lines written in between.
LogCapture::LogCapture()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture()
{
    LogState& s = State();
    // Waits for a running Write, which may be adding to this capture's lines.
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

bool LogCapture::Contains(std::string_view text) const
{
    // _lines is read without the log's mutex here and in the methods below, so no other thread may
    // be logging meanwhile. An empty text matches any line.
    for (const LogLine& line : _lines)
        if (line.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    for (const LogLine& line : _lines)
        if (line.level == level && line.message.find(text) != std::string::npos) return true;
    return false;
}

std::size_t LogCapture::Count(LogLevel level) const
{
    std::size_t n = 0;
    for (const LogLine& line : _lines) n += line.level == level;
    return n;
}

std::size_t LogCapture::Count(std::string_view text) const
{
    std::size_t n = 0;
    // A line counts once, however often it holds the text.
    for (const LogLine& line : _lines) n += line.message.find(text) != std::string::npos;
    return n;
}

}  // namespace Engine
