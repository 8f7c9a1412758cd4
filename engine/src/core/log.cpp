#include "engine/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <mutex>

namespace Engine {
namespace {

constexpr std::size_t RING_CAPACITY = 2000;

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> ring;
    std::vector<LogCapture*> captures;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool echo = true;

    LogState()
    {
        console = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::trace);
    }
};

LogState& State()
{
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

const char* Log::LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view message)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.ring.size() == RING_CAPACITY) s.ring.pop_front();
    s.ring.push_back({level, std::string(message)});
    for (LogCapture* capture : s.captures) capture->_lines.push_back({level, std::string(message)});
    if (s.echo) s.console->log(ToSpd(level), "{}", message);
    if (s.file) s.file->log(ToSpd(level), "{}", message);
}

void Log::OpenFile(const std::filesystem::path& file)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    try {
        std::filesystem::create_directories(file.parent_path());
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
        s.file = std::make_shared<spdlog::logger>("file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->set_level(spdlog::level::trace);
        s.file->flush_on(spdlog::level::warn);
    } catch (const std::exception& e) {
        s.file.reset();
        s.console->error("[Log] Cannot open log file {}: {}", file.string(), e.what());
    }
}

void Log::CloseFile()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) s.file->flush();
    s.file.reset();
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
    if (s.file) s.file->flush();
}

LogCapture::LogCapture()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture()
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

bool LogCapture::Contains(std::string_view text) const
{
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
    for (const LogLine& line : _lines) n += line.message.find(text) != std::string::npos;
    return n;
}

}  // namespace Engine
