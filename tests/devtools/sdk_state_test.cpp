/*
 * Checks the state page's data: first the parsing of analytics lines on plain text, then a full
 * collection inside a booted game. SessionEvents takes a name, the file's text and a start time,
 * and gives readable lines with the newest last. The second part relies on shared haptics state,
 * which has to be cleared around the test.
 */
#include "devtools_fixture.h"

#include "devtools/report_secrets.h"
#include "devtools/sdk_state.h"

#include "sdk/haptics/desktop_haptics.h"
#include "sdk/haptics/haptics.h"

namespace {

TEST(SdkStatePage, OnlyThisSessionsAnalyticsEventsAreListedAndCutLinesSkipped)
{
    const std::string file = "{\"timestamp\":100,\"event\":\"old_session\",\"parameters\":{}}\n"
                             "{\"timestamp\":2000,\"event\":\"level_start\",\"parameters\":{\"level\":1}}\n"
                             "{\"timestamp\":2100,\"error\":\"group\",\"message\":\"bad thing\",\"stack_trace\":\"\"}\n"
                             "{\"timestamp\":2200,\"event\":\"no_params\",\"parameters\":null}\n"
                             "{\"timestamp\":2300,\"event\":\"cut";
    // With a start of 1000 the event stamped 100 belongs to an earlier session and is left out.
    // The line stamped 2300 is cut in the middle and is skipped without spoiling the ones before
    // it. An error is listed by its message, and null parameters add nothing to the line.
    const std::vector<std::string> events = SdkState::SessionEvents("AppMetrica", file, 1000);
    EXPECT_EQ(events,
        (std::vector<std::string>{
            "AppMetrica level_start {\"level\":1}", "AppMetrica error bad thing", "AppMetrica no_params"}));

    std::string many;
    for (int i = 0; i < 250; ++i) many += "{\"timestamp\":5000,\"event\":\"e" + std::to_string(i) + "\"}\n";
    const std::vector<std::string> newest = SdkState::SessionEvents("AppsFlyer", many, 0);
    // Of the 250 events e0 to e249 only MAX_EVENTS are kept. As e249 is still the last, the oldest
    // are the ones dropped.
    ASSERT_EQ(newest.size(), SdkState::MAX_EVENTS);
    EXPECT_EQ(newest.back(), "AppsFlyer e249");
    EXPECT_LE(SdkState::SessionStartMilliseconds(), Engine::Time::UtcNowMilliseconds() + 1);
}

class SdkStatePageInGame : public DevtoolsTest { };

TEST_F(SdkStatePageInGame, ListsAdSettingsAndHapticPulses)
{
    // Pulses played by earlier tests would otherwise be counted below, where exactly one is
    // expected.
    Sdk::Haptics::DesktopHaptics::Shared().Clear();
    Sdk::Haptics::Haptics::PlayImpact(Sdk::Haptics::HapticImpact::Heavy);
    const SdkState state = SdkState::Collect(ReportSecrets::FromRunningGame());
    ASSERT_EQ(state.adSettings.size(), 4u);
    EXPECT_NE(state.adSettings[1].find("interstitial: fill"), std::string::npos);
    EXPECT_NE(state.hapticsSummary.find("heavy 1"), std::string::npos) << state.hapticsSummary;
    ASSERT_EQ(state.recentPulses.size(), 1u);
    Sdk::Haptics::DesktopHaptics::Shared().Clear();
}

}  // namespace
