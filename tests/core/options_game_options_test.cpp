/*
 * Drives GameOptionsService over the real shared preference store, with a thin double between them
 * that counts saves. A launch adds the double and the service, wires and runs them; the tests then
 * look at the JSON text stored, the toggles recorded by the fixture's hub and the save count.
 * Covered are a fresh store, stored switches, the setters, a service used without wiring, damaged
 * text and the decibel conversion. Tests that launch more than once must first destroy and clear
 * the old services, because wiring and running walk the whole service list.
 */
#include "persistence_fixture.h"

#include "core/attributes/injection_alias.h"
#include "core/services/damaged_preference_copy.h"
#include "core/services/game_options_service.h"
#include "core/services/i_preferences_service.h"
#include "core/services/preference_keys.h"

#include <cmath>

namespace OptionsFakes {

using Core::Services::PreferenceValue;

// The real store underneath, with every Save counted.
class CountingPreferences final : public Core::Services::Service, public Core::Services::IPreferencesService {
    // Lets the injection map built by Wire() offer this object wherever the preferences interface
    // is asked for, which is how the service's saves end up in the counter.
    CORE_INJECTION_ALIAS(Core::Services::IPreferencesService)

public:
    bool HasKey(std::string_view key) override { return Store().HasKey(key); }
    void Save() override
    {
        // Counted before forwarding, so the number tells how often a save was requested, whether
        // or not there was anything new to write.
        saves++;
        Store().Save();
    }
    PreferenceValue GetValue(std::string_view, const PreferenceValue& defaultValue) override { return defaultValue; }
    float GetFloat(std::string_view key, float d) override { return Store().GetFloat(key, d); }
    std::int32_t GetInt(std::string_view key, std::int32_t d) override { return Store().GetInt(key, d); }
    std::string GetString(std::string_view key, std::string_view d) override { return Store().GetString(key, d); }
    void SetFloat(std::string_view key, float v) override { Store().SetFloat(key, v); }
    void SetInt(std::string_view key, std::int32_t v) override { Store().SetInt(key, v); }
    void SetString(std::string_view key, std::string_view v) override
    {
        writes++;
        Store().SetString(key, v);
    }
    // Booleans live in the store as integers: true is written as 1 and false as 0, and a nonzero
    // integer reads back as true.
    bool GetBool(std::string_view key, bool d) override { return GetInt(key, d ? 1 : 0) != 0; }
    void SetBool(std::string_view key, bool v) override { SetInt(key, v ? 1 : 0); }
    bool SetField(std::string_view, bool&, bool) override { return false; }
    bool SetField(std::string_view, std::int32_t&, std::int32_t) override { return false; }
    bool SetField(std::string_view, float&, float) override { return false; }
    bool SetField(std::string_view, std::string&, std::string) override { return false; }

    int saves = 0;
    int writes = 0;

private:
    // Looked up on every call instead of being kept in a member, so the double holds no reference
    // that a reset of the shared store could leave dangling.
    static Engine::PreferenceStore& Store() { return Engine::PreferenceStore::Shared(); }
};

}  // namespace OptionsFakes

namespace {

using Core::Notifications::NotificationType;
using Core::Services::DamagedPreferenceCopy;
using Core::Services::GameOptionsService;
using Data::PreferenceKeys;
using OptionsFakes::CountingPreferences;

using Sent = std::vector<std::pair<NotificationType, bool>>;
// Compared as text, not as parsed JSON, so member order and the absence of spaces matter.
constexpr const char* ALL_ON = R"({"Sound":true,"Music":true,"Vibration":true})";

class Options : public ServicesTest {
protected:
    // The preferences are added before the options because RunAll() runs services in the order
    // they were added. A further launch replaces both pointers, and the new double counts from 0
    // again.
    void Launch()
    {
        prefs = Add<CountingPreferences>();
        options = Add<GameOptionsService>();
        Wire();
        RunAll();
    }
    // The marker makes a missing key show up in a failed comparison as different from stored text.
    std::string Stored() { return Store().GetString(PreferenceKeys::GAME_OPTIONS, "<none>"); }

    CountingPreferences* prefs = nullptr;
    GameOptionsService* options = nullptr;
};

TEST_F(Options, AFreshStoreGetsEverySwitchOnSavedAndAnnounced)
{
    Launch();
    EXPECT_EQ(Stored(), ALL_ON);
    // The fixture subscribes to the sound and music toggles alone, so this list has two entries
    // although three switches are re-applied.
    EXPECT_EQ(sent, (Sent{{NotificationType::ToggleSoundState, true}, {NotificationType::ToggleMusicState, true}}));
    // Once when the defaults are made, once per re-applied switch.
    EXPECT_EQ(prefs->saves, 4);
    EXPECT_TRUE(options->Sound());
    EXPECT_TRUE(options->Music());
    EXPECT_TRUE(options->Vibration());
}

TEST_F(Options, StoredSwitchesAreLoadedAndReappliedInOrder)
{
    // The values are mixed so that a switch loaded into the wrong member, or a fallback to the
    // defaults, would be noticed.
    Store().SetString(PreferenceKeys::GAME_OPTIONS, R"({"Sound":false,"Music":true,"Vibration":false})");
    Launch();
    EXPECT_FALSE(options->Sound());
    EXPECT_TRUE(options->Music());
    EXPECT_FALSE(options->Vibration());
    EXPECT_EQ(sent, (Sent{{NotificationType::ToggleSoundState, false}, {NotificationType::ToggleMusicState, true}}));
    // One save for each of the three re-applied switches; the fourth save of a fresh store is
    // absent because no defaults had to be made.
    EXPECT_EQ(prefs->saves, 3);
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
}

TEST_F(Options, EverySetterStoresAnnouncesAndSavesEvenWithoutAChange)
{
    Launch();
    struct Case {
        const char* name;
        std::function<void()> set;
        // Empty means that the setter must send neither of the two recorded toggles.
        std::optional<std::pair<NotificationType, bool>> announced;
        const char* stored;
    };
    // The cases share one running service and build on each other, so their order matters: "music
    // off" expects Sound to be false already because "sound off" ran before it.
    const std::vector<Case> cases = {
        {"sound unchanged", [&] { options->SetSound(true); }, std::pair{NotificationType::ToggleSoundState, true}, ALL_ON},
        {"sound off", [&] { options->SetSound(false); }, std::pair{NotificationType::ToggleSoundState, false},
            R"({"Sound":false,"Music":true,"Vibration":true})"},
        {"music off", [&] { options->SetMusic(false); }, std::pair{NotificationType::ToggleMusicState, false},
            R"({"Sound":false,"Music":false,"Vibration":true})"},
        {"music unchanged", [&] { options->SetMusic(false); }, std::pair{NotificationType::ToggleMusicState, false},
            R"({"Sound":false,"Music":false,"Vibration":true})"},
        {"vibration off: saved, not announced", [&] { options->SetVibration(false); }, std::nullopt,
            R"({"Sound":false,"Music":false,"Vibration":false})"},
        {"vibration unchanged", [&] { options->SetVibration(false); }, std::nullopt,
            R"({"Sound":false,"Music":false,"Vibration":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        // Taken afresh for each case, since the launch and the earlier cases have already raised
        // the counter.
        const int saves = prefs->saves;
        c.set();
        EXPECT_EQ(prefs->saves, saves + 1);
        EXPECT_EQ(Stored(), c.stored);
        if (c.announced)
            EXPECT_EQ(sent, Sent{*c.announced});
        else
            EXPECT_TRUE(sent.empty());
    }
    // And they are what the next launch starts with.
    for (auto* s : services) Engine::GameObject::Destroy(s);
    // The list holds plain pointers, and the next Wire() and RunAll() would otherwise reach the
    // destroyed services.
    services.clear();
    RunFrames(1);
    // Drops what the setters sent, leaving only what the second launch announces from the stored
    // text.
    sent.clear();
    Launch();
    EXPECT_EQ(sent, (Sent{{NotificationType::ToggleSoundState, false}, {NotificationType::ToggleMusicState, false}}));
    EXPECT_FALSE(options->Vibration());
}

TEST_F(Options, TheRecordIsMadeOnFirstRead)
{
    // Neither wired nor run, so the service has been given no preferences and has loaded nothing;
    // reading the options must still yield a default record, and replacing it must work as well.
    auto* standalone = Add<GameOptionsService>();
    EXPECT_EQ(standalone->GameOptionsObject(), Data::GameOptions{});
    standalone->SetGameOptionsObject({.Sound = false, .Music = true, .Vibration = true});
    EXPECT_FALSE(standalone->Sound());
}

TEST_F(Options, DamagedOptionsAreKeptInAFileAndRepaired)
{
    struct Case {
        const char* name;
        const char* text;
        const char* repaired;
    };
    // Members that are merely missing take their defaults and the others keep their stored values.
    // A member of the wrong type discards the whole record: with "Sound":"no", the stored
    // "Music":false is lost too and the result is all on.
    const std::vector<Case> cases = {
        {"not JSON", "sound=off", ALL_ON},
        {"torn", R"({"Sound":false,"Mus)", ALL_ON},
        {"a member of the wrong type", R"({"Sound":"no","Music":false,"Vibration":true})", ALL_ON},
        {"members missing", R"({"Sound":false})", R"({"Sound":false,"Music":true,"Vibration":true})"},
        {"an empty object", "{}", ALL_ON},
        {"a list", "[false,false,false]", ALL_ON},
        {"empty text", "", ALL_ON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto* s : services) Engine::GameObject::Destroy(s);
        services.clear();
        RunFrames(1);
        // Copies from the previous case would otherwise be counted in the check for exactly one
        // file.
        for (const auto& old : DamagedPreferenceCopy::Copies(PreferenceKeys::GAME_OPTIONS))
            std::filesystem::remove(old);
        Store().SetString(PreferenceKeys::GAME_OPTIONS, c.text);
        // Cleared before the launch, because the damage is reported while the service loads.
        log->Clear();
        Launch();
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log->Contains(
            Engine::LogLevel::Error, "[Core.Services.GameOptionsService] Stored \"game_options\" is damaged"));
        // The repaired record replaces the damaged text during the launch itself, without waiting
        // for a setter.
        EXPECT_EQ(Stored(), c.repaired);
        auto copies = DamagedPreferenceCopy::Copies(PreferenceKeys::GAME_OPTIONS);
        ASSERT_EQ(copies.size(), 1u);
        // The copy must hold the original text unchanged, including the parts that could not be
        // parsed.
        EXPECT_EQ(ReadFile(copies[0]), c.text);
    }
}

// The expected values follow 20 * log10(linear): 0.5 gives about -6.0206 and 0.1 gives -20. Zero
// and negative input have no usable logarithm and yield the floor of -144.
TEST_F(Options, LinearToDecibel)
{
    struct Case {
        float linear;
        float decibels;
    };
    for (const Case& c :
        std::vector<Case>{{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.0f, -144.0f}, {-1.0f, -144.0f}})
        EXPECT_NEAR(GameOptionsService::LinearToDecibel(c.linear), c.decibels, 1e-3f) << c.linear;
}

}  // namespace
