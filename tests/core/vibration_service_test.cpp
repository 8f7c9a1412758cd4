/*
 * Checks where the vibration service sends its pulses. Each call goes to the shared haptics
 * recorder if the game's vibration option is on, and to a connected pad if the separate pad rumble
 * preference is on, so either can work without the other. Both switches are read at call time,
 * which lets the tests flip them between calls without wiring or running the services again. The
 * recorder is shared by the whole process and has to be reset around each test.
 */
#include "persistence_fixture.h"

#include "fakes/virtual_pad.h"

#include "core/services/accessibility_options.h"
#include "core/services/game_options_service.h"
#include "core/services/preferences_service.h"
#include "core/services/vibration_service.h"

#include "sdk/haptics/desktop_haptics.h"

namespace {

using Core::Services::GameOptionsService;
using Core::Services::PreferencesService;
using Core::Services::VibrationService;
using Sdk::Haptics::DesktopHaptics;
using Sdk::Haptics::HapticPulseKind;

class Vibration : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The recorder outlives the test's world, so counts left by an earlier test would add to
        // this one's.
        DesktopHaptics::Shared().Clear();
        DesktopHaptics::Shared().SetSupportsHaptics(true);
        preferences = Add<PreferencesService>();
        options = Add<GameOptionsService>();
        vibration = Add<VibrationService>();
        Wire();
        RunAll();
    }
    void TearDown() override
    {
        DesktopHaptics::Shared().Clear();
        // Support is switched back on because a test may have turned it off, and the setting would
        // stay with the process.
        DesktopHaptics::Shared().SetSupportsHaptics(true);
        ServicesTest::TearDown();
    }
    PreferencesService* preferences = nullptr;
    GameOptionsService* options = nullptr;
    VibrationService* vibration = nullptr;
};

TEST_F(Vibration, ThreeStrengthsReachTheHapticsLibraryWhileTheOptionIsOn)
{
    DesktopHaptics& haptics = DesktopHaptics::Shared();
    vibration->VibrateLight();
    vibration->VibrateMedium();
    vibration->VibrateMedium();
    vibration->VibrateHeavy();
    EXPECT_EQ(haptics.Count(HapticPulseKind::Light), 1u);
    EXPECT_EQ(haptics.Count(HapticPulseKind::Medium), 2u);
    EXPECT_EQ(haptics.Count(HapticPulseKind::Heavy), 1u);
    EXPECT_EQ(haptics.Count(HapticPulseKind::Rumble), 0u) << "never a gamepad rumble";
    EXPECT_EQ(log->Count(Engine::LogLevel::Info), 0u) << "pulses are recorded, not logged";

    options->SetVibration(false);
    vibration->VibrateLight();
    vibration->VibrateMedium();
    vibration->VibrateHeavy();
    // The total is still the 1 + 2 + 1 pulses from before the option was switched off.
    EXPECT_EQ(haptics.Total(), 4u) << "with the option off nothing vibrates";
    options->SetVibration(true);
    vibration->VibrateHeavy();
    EXPECT_EQ(haptics.Count(HapticPulseKind::Heavy), 2u) << "the option is read at every call";
}

TEST_F(Vibration, DevicesWithoutHapticsGetAPlainVibration)
{
    DesktopHaptics& haptics = DesktopHaptics::Shared();
    haptics.SetSupportsHaptics(false);
    vibration->VibrateLight();
    vibration->VibrateHeavy();
    // Without haptics support the strength is lost: a light and a heavy pulse both count as the
    // one plain kind.
    EXPECT_EQ(haptics.Count(HapticPulseKind::Vibration), 2u);
    EXPECT_EQ(haptics.Count(HapticPulseKind::Light) + haptics.Count(HapticPulseKind::Heavy), 0u);
}

TEST_F(Vibration, APadRumblesWithThePulsesOnlyWhileItsOptionIsOn)
{
    PluggedPad rig(*world);
    ASSERT_TRUE(rig.sdl.started) << SDL_GetError();
    // The pad frame is begun before the connection is checked. Without a connected pad, the empty
    // list below would prove nothing.
    rig.pads.BeginFrame();
    ASSERT_TRUE(rig.pads.Connected());
    VirtualPad& pad = rig.pad;

    vibration->VibrateHeavy();
    EXPECT_TRUE(pad.rumbles.empty()) << "off by default";

    preferences->SetBool(Data::AccessibilityKeys::PAD_RUMBLE, true);
    vibration->VibrateLight();
    vibration->VibrateHeavy();
    // Asserted because both entries are indexed next.
    ASSERT_EQ(pad.rumbles.size(), 2u);
    EXPECT_LT(pad.rumbles[0].first, pad.rumbles[1].first) << "a light pulse rumbles softer than a heavy one";
    EXPECT_EQ(DesktopHaptics::Shared().Count(HapticPulseKind::Rumble), 0u) << "the haptics stay as they are";

    options->SetVibration(false);
    vibration->VibrateMedium();
    // The third rumble arrives although vibration is off; once the preference is off too, the
    // count stays at three.
    EXPECT_EQ(pad.rumbles.size(), 3u) << "the pad's rumble is an option of its own";
    preferences->SetBool(Data::AccessibilityKeys::PAD_RUMBLE, false);
    vibration->VibrateMedium();
    EXPECT_EQ(pad.rumbles.size(), 3u);
}

}  // namespace
