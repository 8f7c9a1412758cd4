/*
 * Compares the results of Core::Format with the expected texts, then checks that faulty format
 * strings throw.
 */
#include "core/composite_format.h"
#include "core/notifications/notification_type.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CompositeFormat, PlaceholdersBecomeTextOfTheirArguments)
{
    using Core::Format;
    using Core::Notifications::NotificationType;
    // The got texts are computed while the table is built, so a row that throws ends the test
    // before any row is compared.
    struct Case {
        std::string got, want;
    } cases[] = {
        {Format("[{0}] {1}", "Core.Services.X", "Waiting"), "[Core.Services.X] Waiting"},
        {Format("{1}{0}{1}", 1, "-"), "-1-"},
        {Format("on={0} off={1}", true, false), "on=True off=False"},
        {Format("{0} and {0}", 2.5f), "2.5 and 2.5"},
        {Format("{0}", 3.0), "3"},
        {Format("{{literal}} {0}", 7), "{literal} 7"},
        {Format("[{0,4}] [{0,-4}]", 1), "[   1] [1   ]"},
        {Format("{0:F2}", 5), "5"},
        {Format("type {0}", NotificationType::LevelLoaded), "type LevelLoaded"},
        {Format("no placeholders"), "no placeholders"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CompositeFormat, MissingArgumentOrBrokenBracesAreProgrammingErrors)
{
    // Indexes start at 0, so {1} asks for a second argument and only one is given.
    EXPECT_THROW(Core::Format("{1}", 0), std::invalid_argument);
    EXPECT_THROW(Core::Format("{0", 0), std::invalid_argument);
    // A lone closing brace is an error even when no arguments are passed.
    EXPECT_THROW(Core::Format("a } b"), std::invalid_argument);
    EXPECT_THROW(Core::Format("{x}", 0), std::invalid_argument);
}

}  // namespace
