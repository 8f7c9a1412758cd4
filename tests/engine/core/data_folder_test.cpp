// Where the data folder lives by default, and a data folder that cannot be written.

#include "engine/data_folder.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Sets XDG_DATA_HOME and HOME for the span of a test.
class ScopedHome {
public:
    // Both variables are saved before either is changed, and the destructor puts them back. A null
    // argument unsets the variable, while an empty string sets it to empty. The default path rules
    // are tested for both.
    ScopedHome(const char* xdg, const char* home)
    {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            // The value is copied into a string because a later setenv or unsetenv may invalidate
            // the pointer that getenv returned. An unset variable is kept as nullopt, so that it
            // is unset again rather than restored as empty.
            const char* value = std::getenv(name);
            _saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        Set("XDG_DATA_HOME", xdg);
        Set("HOME", home);
    }
    ~ScopedHome()
    {
        for (const auto& [name, value] : _saved) Set(name, value ? value->c_str() : nullptr);
    }

private:
    static void Set(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

TEST(DataFolder, TheDefaultFollowsTheXdgRulesAndIgnoresRelativePaths)
{
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const std::string temp = (std::filesystem::temp_directory_path() / "skyhop").string();
    // An unset, empty or relative XDG_DATA_HOME falls through to HOME, and when HOME is relative
    // too, the temporary directory is what remains.
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/ann", "/data/xdg/skyhop"},
        {nullptr, "/home/ann", "/home/ann/.local/share/skyhop"},
        {"", "/home/ann", "/home/ann/.local/share/skyhop"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/skyhop"},
        {"relative/xdg", "relative/home", temp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        ScopedHome home(c.xdg, c.home);
        EXPECT_EQ(Engine::DataFolder::DefaultPath("skyhop").string(), c.expected);
    }
}

TEST(DataFolder, AFolderThatCannotBeWrittenIsReportedOnceAndNotUsed)
{
    // A regular file at the folder's path blocks it for every user, whereas permission bits would
    // not stop a test run as root.
    auto file = std::filesystem::temp_directory_path() / "skyhop_data_folder_is_a_file";
    std::ofstream(file) << "x";
    auto folder = std::filesystem::temp_directory_path() / "skyhop_data_folder_fine";
    Engine::Log::SetEcho(false);
    {
        // The capture spans both SetPath and IsWritable, so a report from each of them would make
        // the count two and fail.
        Engine::LogCapture log;
        Engine::DataFolder::SetPath(file);
        EXPECT_FALSE(Engine::DataFolder::IsWritable());
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("progress will not be kept"));
    }
    Engine::DataFolder::SetPath(folder);
    EXPECT_TRUE(Engine::DataFolder::IsWritable());
    // Nothing in the test creates this folder, and is_empty throws for a path that does not exist,
    // so this line also needs the calls above to have made it.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the write test leaves nothing behind";
    Engine::Log::SetEcho(true);
    std::filesystem::remove(file);
    std::filesystem::remove_all(folder);
}

}  // namespace
