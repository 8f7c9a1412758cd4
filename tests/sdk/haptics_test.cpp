/*
 * Checks how haptic calls are routed and recorded. Static calls on Haptics go to the installed
 * device, or to the shared desktop recorder when none is installed, and the tests then read back
 * what that device noted. The recorder is shared by the whole process, so the fixture clears it
 * and restores its support flag before and after each test, and also removes the installed device
 * afterwards. Support decides the path: with it an impact is played, without it a plain vibration
 * may take its place.
 */
#include "sdk/haptics/desktop_haptics.h"
#include "sdk/haptics/haptics.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Sdk::Haptics;

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        DesktopHaptics::Shared().Clear();
        DesktopHaptics::Shared().SetSupportsHaptics(true);
    }
    void TearDown() override
    {
        // A null device hands the calls back to the desktop recorder, so a test that installed its
        // own cannot affect the next one.
        Haptics::SetDevice(nullptr);
        DesktopHaptics::Shared().Clear();
        DesktopHaptics::Shared().SetSupportsHaptics(true);
    }
    DesktopHaptics& desktop = DesktopHaptics::Shared();
};

// A device the way a platform build would install one.
class ScriptedDevice final : public IHapticsDevice {
public:
    bool SupportsHaptics() const override { return supports; }
    void PlayImpact(HapticImpact impact) override { calls.push_back(HapticImpactName(impact)); }
    void Vibrate() override { calls.push_back("Vibrate"); }
    void Rumble(HapticImpact impact) override { calls.push_back(std::string("Rumble ") + HapticImpactName(impact)); }
    bool supports = true;
    std::vector<std::string> calls;
};

TEST_F(HapticsTest, TheDesktopStandInRecordsEveryPulseWithoutLogging)
{
    Engine::LogCapture log;
    EXPECT_TRUE(Haptics::IsSupported());
    EXPECT_EQ(&Haptics::Device(), &desktop);
    Haptics::PlayImpact(HapticImpact::Light);
    Haptics::PlayImpact(HapticImpact::Medium);
    Haptics::PlayImpact(HapticImpact::Heavy);
    // The third argument asks for a rumble on top of the impact, so this one call records two
    // pulses: heavy goes to 2 and the total to 5.
    Haptics::PlayImpact(HapticImpact::Heavy, true, true);
    EXPECT_EQ(desktop.Count(HapticPulseKind::Light), 1u);
    EXPECT_EQ(desktop.Count(HapticPulseKind::Medium), 1u);
    EXPECT_EQ(desktop.Count(HapticPulseKind::Heavy), 2u);
    EXPECT_EQ(desktop.Count(HapticPulseKind::Rumble), 1u);
    EXPECT_EQ(desktop.Total(), 5u);
    ASSERT_EQ(desktop.Recent().size(), 5u);
    EXPECT_EQ(desktop.Recent()[0].kind, HapticPulseKind::Light);
    EXPECT_EQ(desktop.Recent()[4].kind, HapticPulseKind::Rumble);
    EXPECT_EQ(desktop.Recent()[4].strength, HapticImpact::Heavy);
    EXPECT_EQ(desktop.Summary(), "light 1, medium 1, heavy 2, vibration 0, rumble 1");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(HapticsTest, WithoutHapticSupportTheFallbackIsAPlainVibration)
{
    desktop.SetSupportsHaptics(false);
    EXPECT_FALSE(Haptics::IsSupported());
    // The second argument allows the vibration fallback, so of these two calls the first records a
    // vibration and the second nothing.
    Haptics::PlayImpact(HapticImpact::Medium, true, false);
    Haptics::PlayImpact(HapticImpact::Medium, false, false);
    EXPECT_EQ(desktop.Count(HapticPulseKind::Vibration), 1u) << "no fallback asked: nothing at all";
    EXPECT_EQ(desktop.Count(HapticPulseKind::Medium), 0u);
    EXPECT_FALSE(desktop.Recent().back().strength.has_value());
}

TEST_F(HapticsTest, OnlyTheMostRecentPulsesAreKeptButAllAreCounted)
{
    for (std::size_t i = 0; i < DesktopHaptics::KEPT_PULSES + 10; ++i) Haptics::PlayImpact(HapticImpact::Light);
    EXPECT_EQ(desktop.Recent().size(), DesktopHaptics::KEPT_PULSES);
    EXPECT_EQ(desktop.Count(HapticPulseKind::Light), DesktopHaptics::KEPT_PULSES + 10);
    desktop.Clear();
    EXPECT_EQ(desktop.Total(), 0u);
    EXPECT_TRUE(desktop.Recent().empty());
}

TEST_F(HapticsTest, AnInstalledDeviceReceivesTheCallsInsteadOfTheStandIn)
{
    auto device = std::make_shared<ScriptedDevice>();
    Haptics::SetDevice(device);
    Haptics::PlayImpact(HapticImpact::Light);
    Haptics::PlayImpact(HapticImpact::Heavy, true, true);
    device->supports = false;
    // Called with its default arguments, which allow the fallback, so the device without support
    // gets Vibrate and not Medium.
    Haptics::PlayImpact(HapticImpact::Medium);
    EXPECT_EQ(device->calls, (std::vector<std::string>{"Light", "Heavy", "Rumble Heavy", "Vibrate"}));
    EXPECT_EQ(desktop.Total(), 0u);
    Haptics::SetDevice(nullptr);
    Haptics::PlayImpact(HapticImpact::Light);
    EXPECT_EQ(desktop.Total(), 1u);
}

}  // namespace
