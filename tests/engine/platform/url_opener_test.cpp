#include "engine/log.h"
#include "engine/url_opener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

class AcceptedUrlTest : public UrlOpenerTest, public testing::WithParamInterface<const char*> {};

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

INSTANTIATE_TEST_SUITE_P(Schemes, AcceptedUrlTest,
                         testing::Values("market://details?id=com.skyhop.game", "https://example.org/privacy",
                                         "http://example.org/", "HTTPS://EXAMPLE.ORG/", "mailto:help@example.org"));

class RefusedUrlTest : public UrlOpenerTest, public testing::WithParamInterface<std::string> {};

TEST_P(RefusedUrlTest, IsRefusedWithOneWarning)
{
    LogCapture log;
    EXPECT_FALSE(UrlOpener::IsAllowed(GetParam()));
    EXPECT_FALSE(UrlOpener::Open(GetParam()));
    EXPECT_TRUE(UrlOpener::Opened().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[UrlOpener]"));
}

INSTANTIATE_TEST_SUITE_P(Addresses, RefusedUrlTest,
                         testing::Values(std::string(""), std::string("file:///etc/passwd"),
                                         std::string("javascript:alert(1)"), std::string("ftp://example.org/"),
                                         std::string("https://"), std::string("market://"),
                                         std::string("https://example.org/a b"),
                                         std::string("https://example.org/\nrm -rf"), std::string("sms:123"),
                                         std::string("/usr/bin/xterm"), std::string("--help"),
                                         std::string("httpsx://example.org"), std::string("https:/example.org")));

TEST_F(UrlOpenerTest, RefusalDoesNotRepeatTheAddress)
{
    LogCapture log;
    UrlOpener::Open("file:///home/player/secret.txt");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'file'"));
    EXPECT_FALSE(log.Contains("secret"));
}

TEST_F(UrlOpenerTest, KeepsEveryAddressInOrderUntilCleared)
{
    UrlOpener::Open("https://example.org/1");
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
    UrlOpener::SetHeadless(false);
    EXPECT_TRUE(UrlOpener::IsHeadless());
    EXPECT_TRUE(UrlOpener::Open("https://example.org/"));
    EXPECT_EQ(UrlOpener::Opened().size(), 1u);
}

}  // namespace
