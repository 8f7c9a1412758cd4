#pragma once
// Temporary places for tests: a unique path (by process and a counter, so suites that run at
// the same time never share one, and never a '/' from a parameterised test's name), and a fresh
// folder removed with everything in it when the test ends.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SkyhopTest {

// A path in the temporary folder that no other test of any running process uses.
inline std::filesystem::path UniqueTempPath(const std::string& prefix)
{
    static std::atomic<int> counter{0};
    return std::filesystem::temp_directory_path()
        / (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
}

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "skyhop_test")
    {
        _path = UniqueTempPath(prefix);
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

    // Names of the files in the folder that start with `prefix`.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_path)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        return names;
    }

private:
    std::filesystem::path _path;
};

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Overwrites `count` bytes at `offset` with a fixed pattern, leaving the rest of the file alone.
inline void Scribble(const std::filesystem::path& file, std::size_t offset, std::size_t count)
{
    std::string bytes = ReadBytes(file);
    for (std::size_t i = offset; i < offset + count && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    WriteBytes(file, bytes);
}

}  // namespace SkyhopTest
