#pragma once
// A buffered JSON-lines file in the data folder, shared by the analytics SDK stand-ins.
//
// Lines are kept in memory and appended to the file in one write when the batch is full, when
// the owner flushes (an explicit send during play) and, synced to the disk, at the calm moments
// (session pause, application exit, the object destroyed). A flush is a single O_APPEND write:
// once it returns the lines are the system's, so neither a normal exit nor a crash of the process
// loses one, and a play frame never waits for the disk; Sync then makes what was written survive
// a power cut as well. A process killed inside that write can leave at most a cut last line, and
// the next flush starts on a fresh line so that every complete line stays one JSON object.
// Header-only so that the stand-ins share it without depending on one another.

#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace Sdk {

class JsonLinesFile {
public:
    static constexpr std::size_t DEFAULT_BATCH_LINES = 32;

    explicit JsonLinesFile(std::string logPrefix, std::size_t batchLines = DEFAULT_BATCH_LINES)
        : _logPrefix(std::move(logPrefix))
        , _batchLines(batchLines ? batchLines : 1)
    {
    }
    ~JsonLinesFile() { Sync(); }
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // Sets the file the lines go to. Lines still buffered go to the previous file first.
    void Open(const std::filesystem::path& file)
    {
        Sync();
        _file = file;
    }
    bool IsOpen() const { return !_file.empty(); }
    const std::filesystem::path& File() const { return _file; }

    // Buffers one line (without its line break); flushes when the batch is full.
    void Append(std::string_view line)
    {
        _buffer.append(line);
        _buffer.push_back('\n');
        if (++_pendingLines >= _batchLines) Flush();
    }
    std::size_t PendingLines() const { return _pendingLines; }
    // How many lines make a batch (at least 1).
    void SetBatchLines(std::size_t lines) { _batchLines = lines ? lines : 1; }
    // The buffered text, for measurements and tests.
    const std::string& Buffered() const { return _buffer; }
    // How many times the file was synced to the disk, for tests.
    std::size_t Syncs() const { return _syncs; }

    // Flushes, then syncs the file to the disk if anything was written since the last sync (for
    // the calm moments: a pause, the exit). False when the lines cannot be written.
    bool Sync()
    {
        if (!Flush()) return false;
        if (!_unsynced) return true;
        int fd = ::open(_file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Fail("cannot open");
        ::fsync(fd);
        ++_syncs;
        ::close(fd);
        _unsynced = false;
        return true;
    }

    // Appends the buffered lines to the file, without waiting for the disk. False when it cannot
    // be written (logged once, not again until a write has succeeded); the lines stay buffered
    // for the next try.
    bool Flush()
    {
        if (_buffer.empty()) return true;
        if (_file.empty()) return false;
        std::error_code ec;
        std::filesystem::create_directories(_file.parent_path(), ec);
        int fd = ::open(_file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return Fail("cannot open");
        std::string text;
        if (EndsWithoutLineBreak(fd)) text.push_back('\n');
        text += _buffer;
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            ssize_t n = ::write(fd, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(fd);
                return Fail("cannot write");
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(fd);
        _unsynced = true;
        _buffer.clear();
        _pendingLines = 0;
        _failing = false;
        return true;
    }

    // Drops the buffered lines without writing them.
    void Discard()
    {
        _buffer.clear();
        _pendingLines = 0;
    }

private:
    static bool EndsWithoutLineBreak(int fd)
    {
        struct stat st { };
        if (::fstat(fd, &st) != 0 || st.st_size == 0) return false;
        char last = '\n';
        return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
    }
    bool Fail(const char* what)
    {
        if (!_failing) Engine::Log::Error("{}{} {}: {}", _logPrefix, what, _file.string(), std::strerror(errno));
        _failing = true;
        return false;
    }

    std::string _logPrefix;
    std::size_t _batchLines;
    std::filesystem::path _file;
    std::string _buffer;
    std::size_t _pendingLines = 0;
    std::size_t _syncs = 0;
    bool _unsynced = false;  // written since the last sync
    bool _failing = false;
};

}  // namespace Sdk
