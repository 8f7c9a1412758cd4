// The accessibility options in the preferences: defaults, each under its own key, and values the
// game does not offer (hand-edited or damaged) read as the nearest offered one.

#include "persistence_fixture.h"

#include "core/services/accessibility_options.h"
#include "core/services/preferences_service.h"

#include <limits>

namespace {

using Core::Services::AccessibilityOptions;
using Core::Services::PreferencesService;
using Data::AccessibilityKeys;

// Gives each test a wired preferences service to read options from and write them to.
class Accessibility : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Added before Wire and RunAll so that both calls cover the service.
        preferences = Add<PreferencesService>();
        Wire();
        RunAll();
    }
    PreferencesService* preferences = nullptr;
};

TEST_F(Accessibility, DefaultsAndEachOptionUnderItsOwnKey)
{
    // The test has written nothing yet, so these are the defaults.
    AccessibilityOptions o = AccessibilityOptions::Read(*preferences);
    EXPECT_FALSE(o.reducedMotion);
    EXPECT_EQ(o.textScale, 100);
    EXPECT_EQ(o.steerSensitivity, 1.0f);
    EXPECT_FALSE(o.halfScreenSteering);
    EXPECT_TRUE(o.ghost);
    EXPECT_FALSE(o.padRumble);

    // Every value differs from its default, so an option that is not written or read back shows
    // up.
    o = {.reducedMotion = true,
        .textScale = 150,
        .steerSensitivity = 1.5f,
        .halfScreenSteering = true,
        .ghost = false,
        .padRumble = true};
    o.Write(*preferences);
    // Keys are spelled out here, so renaming a stored key fails the test. Each fallback differs
    // from the expected value, so a missing key fails as well.
    EXPECT_TRUE(preferences->GetBool("reduced_motion", false));
    EXPECT_EQ(preferences->GetInt("text_scale", 0), 150);
    EXPECT_EQ(preferences->GetFloat("steer_sensitivity", 0), 1.5f);
    EXPECT_TRUE(preferences->GetBool("half_screen_steering", false));
    EXPECT_FALSE(preferences->GetBool("ghost", true));
    EXPECT_TRUE(preferences->GetBool("pad_rumble", false));
    AccessibilityOptions back = AccessibilityOptions::Read(*preferences);
    EXPECT_TRUE(back.reducedMotion && back.halfScreenSteering && back.padRumble && !back.ghost);
    EXPECT_EQ(back.textScale, 150);
    EXPECT_EQ(back.steerSensitivity, 1.5f);
}

TEST_F(Accessibility, ValuesNotOfferedReadAsTheNearestOffered)
{
    struct Case {
        int scale;
        int readScale;
        float sensitivity;
        float readSensitivity;
    };
    // 120 is 5 from 125 but 20 from 100, and 140 is 10 from 150 but 15 from 125. Sensitivities
    // outside 0.5 to 2.0 go to the closer end, and 0.75 stays as it is. NaN has no nearest value
    // and reads as the default 1.0.
    const Case cases[] = {
        {0, 100, 0.1f, 0.5f},
        {120, 125, 3.0f, 2.0f},
        {140, 150, -1.0f, 0.5f},
        {900, 150, std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {125, 125, 0.75f, 0.75f},
    };
    for (const Case& c : cases) {
        // Stored directly instead of through Write, as a hand-edited value would be.
        preferences->SetInt(AccessibilityKeys::TEXT_SCALE, c.scale);
        preferences->SetFloat(AccessibilityKeys::STEER_SENSITIVITY, c.sensitivity);
        AccessibilityOptions o = AccessibilityOptions::Read(*preferences);
        // The streamed input identifies the failing row.
        EXPECT_EQ(o.textScale, c.readScale) << c.scale;
        EXPECT_EQ(o.steerSensitivity, c.readSensitivity) << c.sensitivity;
    }
}

}  // namespace
