/*
 * Checks which addresses UrlOpener accepts and where they go. An accepted address is added to the
 * Opened list in a headless run and passed to xdg-open otherwise; a refused one is logged and goes
 * nowhere. The headless switch and the list outlast a single test, so the fixture sets the switch
 * and empties the list before each one, which also undoes tests that turn headless off. The
 * desktop test swaps PATH for a folder of its own, so a script stands in for the real opener.
 */
#include "engine/log.h"
#include "engine/url_opener.h"
#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::UrlOpener;

class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override
    {
        UrlOpener::SetHeadless(true);
        UrlOpener::ClearOpened();
    }
    void TearDown() override { UrlOpener::ClearOpened(); }
};

class AcceptedUrlTest : public UrlOpenerTest, public testing::WithParamInterface<const char*> { };

TEST_P(AcceptedUrlTest, HeadlessRunRecordsInsteadOfOpening)
{
    LogCapture log;
    EXPECT_TRUE(UrlOpener::Open(GetParam()));
    ASSERT_EQ(UrlOpener::Opened().size(), 1u);
    EXPECT_EQ(UrlOpener::Opened().front(), GetParam());
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, GetParam()));
}

// The upper-case address shows that the scheme is matched without regard to case, while the
// recorded text keeps its original spelling.
INSTANTIATE_TEST_SUITE_P(Schemes, AcceptedUrlTest,
    testing::Values("market://details?id=com.skyhop.game", "https://example.org/privacy", "http://example.org/",
        "HTTPS://EXAMPLE.ORG/", "mailto:help@example.org"));

class RefusedUrlTest : public UrlOpenerTest, public testing::WithParamInterface<std::string> { };

TEST_P(RefusedUrlTest, IsRefusedWithOneWarning)
{
    LogCapture log;
    // IsAllowed and Open are both called under one capture, so the single warning expected below
    // means that asking alone must not log a second one.
    EXPECT_FALSE(UrlOpener::IsAllowed(GetParam()));
    EXPECT_FALSE(UrlOpener::Open(GetParam()));
    EXPECT_TRUE(UrlOpener::Opened().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[UrlOpener]"));
}

// Besides foreign schemes, the list holds an allowed scheme with nothing after it, a space or
// newline inside the address, a single slash, and "httpsx", which merely begins like an allowed
// scheme.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedUrlTest,
    testing::Values(std::string(""), std::string("file:///etc/passwd"), std::string("javascript:alert(1)"),
        std::string("ftp://example.org/"), std::string("https://"), std::string("market://"),
        std::string("https://example.org/a b"), std::string("https://example.org/\nrm -rf"), std::string("sms:123"),
        std::string("/usr/bin/xterm"), std::string("--help"), std::string("httpsx://example.org"),
        std::string("https:/example.org")));

TEST_F(UrlOpenerTest, RefusalDoesNotRepeatTheAddress)
{
    LogCapture log;
    UrlOpener::Open("file:///home/player/secret.txt");
    // The warning may name the scheme, but the rest of the address can hold private details and
    // must stay out of the log.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'file'"));
    EXPECT_FALSE(log.Contains("secret"));
}

TEST_F(UrlOpenerTest, KeepsEveryAddressInOrderUntilCleared)
{
    UrlOpener::Open("https://example.org/1");
    // The refused address takes no place in the list, so the two accepted ones end up at indexes 0
    // and 1.
    UrlOpener::Open("bad:thing");
    UrlOpener::Open("market://details?id=com.skyhop.game");
    ASSERT_EQ(UrlOpener::Opened().size(), 2u);
    EXPECT_EQ(UrlOpener::Opened()[0], "https://example.org/1");
    EXPECT_EQ(UrlOpener::Opened()[1], "market://details?id=com.skyhop.game");
    UrlOpener::ClearOpened();
    EXPECT_TRUE(UrlOpener::Opened().empty());
}

TEST_F(UrlOpenerTest, DummyVideoDriverCountsAsHeadless)
{
    // The suite runs with SDL_VIDEODRIVER=dummy; there is no desktop to open anything on.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // With the explicit switch off, the video driver variable is what makes the run count as
    // headless.
    UrlOpener::SetHeadless(false);
    EXPECT_TRUE(UrlOpener::IsHeadless());
    EXPECT_TRUE(UrlOpener::Open("https://example.org/"));
    EXPECT_EQ(UrlOpener::Opened().size(), 1u);
}

// On a desktop the address goes to xdg-open; a missing or failing opener is one warning line and
// the call's answer.
TEST_F(UrlOpenerTest, TheDesktopOpenerSaysWhenItCannotOpenAPage)
{
    struct Case {
        const char* name;
        const char* script;  // the fake xdg-open; none when null
        // What Open returns. It is false when there is no opener to start, but an opener that
        // starts and later exits with code 4 still gives true, and its failure appears in the log
        // alone.
        bool answer;
        const char* warning;  // null when none
    };
    const Case cases[] = {
        {"no xdg-open", nullptr, false, "xdg-open is not installed"},
        {"xdg-open fails", "exit 4", true, "xdg-open ended with code 4"},
        {"xdg-open opens it", "exit 0", true, nullptr},
    };
    const char* savedPath = std::getenv("PATH");
    const std::string path = savedPath ? savedPath : "";
    const char* savedDriver = std::getenv("SDL_VIDEODRIVER");
    // Copied before the variable is unset, because the pointer from getenv need not survive that.
    // The optional lets the end of the test restore the variable only if it was set.
    const std::optional<std::string> driver = savedDriver ? std::optional<std::string>(savedDriver) : std::nullopt;
    ::unsetenv("SDL_VIDEODRIVER");
    UrlOpener::SetHeadless(false);
    const auto bin = SkyhopTest::UniqueTempPath("skyhop_fake_xdg_open");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps an earlier case's "asked" file from being mistaken
        // for the output of this one.
        std::filesystem::remove_all(bin);
        std::filesystem::create_directories(bin);
        if (c.script) {
            // The script stores its first argument and then exits as the case demands. It needs
            // nothing from PATH, since echo is built into the shell and the other paths are
            // absolute. The temporary stream closes at the end of the statement, so the script is
            // complete before it is made executable.
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" > \"" << (bin / "asked").string() << "\"\n"
                                            << c.script << "\n";
            ::chmod((bin / "xdg-open").c_str(), 0755);
        }
        ::setenv("PATH", bin.c_str(), 1);
        LogCapture log;
        // PATH holds just the test folder during this call, so the first case finds no opener even
        // on a machine that has xdg-open installed.
        EXPECT_EQ(UrlOpener::Open("https://example.org/privacy"), c.answer);
        ::setenv("PATH", path.c_str(), 1);
        if (c.script) {
            // The opener ran with the address; its end is reported by the time it is seen.
            // The file exists as soon as the shell opens it, before the line is in it.
            std::string asked;
            // Waits up to about ten seconds, reopening the file on each pass until a line can be
            // read.
            for (int i = 0; i < 1000 && asked.empty(); ++i) {
                std::ifstream in(bin / "asked");
                std::getline(in, asked);
                if (asked.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_EQ(asked, "https://example.org/privacy");
            // The warning comes from the helper that waits for the opener: read it through the
            // log's guarded ring until it is there, then give a wrong second line time to show.
            auto warned = [&] {
                for (const Engine::LogLine& line : Engine::Log::Recent(20))
                    if (line.message.find("xdg-open ended") != std::string::npos) return true;
                return false;
            };
            // The wait is skipped when no warning is expected; the fixed pause after it then gives
            // an unwanted one time to appear.
            for (int i = 0; i < 1000 && c.warning && !warned(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        }
        // Opened records headless runs, so it stays empty when the address goes to a real opener
        // or to none.
        EXPECT_TRUE(UrlOpener::Opened().empty());
    }
    if (driver) ::setenv("SDL_VIDEODRIVER", driver->c_str(), 1);
    std::filesystem::remove_all(bin);
}

}  // namespace
