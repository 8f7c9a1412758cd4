// The climb's stored best height: a damaged value (negative, huge, not a whole number) reads as
// none with one error for it, and the leaderboard service posts the stored best at each
// successful sign-in, so a best posted while signed out (or while sign-in fails) is not lost and
// is posted once.

#include "persistence_fixture.h"

#include "core/data/climb_best_height.h"
#include "core/services/preference_keys.h"
#include "core/services/preferences_service.h"
#include "core/services/social_service.h"
#include "core/settings/application_settings.h"

#include "sdk/gameservices/local_game_services.h"

#include "engine/log.h"

#include <functional>

namespace {

using Core::Services::PreferencesService;
using Core::Services::SocialService;
using Data::PreferenceKeys;

class ClimbBestHeight : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        prefs = Add<PreferencesService>();
        Wire();
        RunAll();
    }
    PreferencesService* prefs = nullptr;
};

TEST_F(ClimbBestHeight, ADamagedStoredBestReadsAsNoneWithOneErrorForIt)
{
    EXPECT_EQ(Data::ReadClimbBestHeight(*prefs), 0) << "none stored";
    struct Case {
        const char* what;
        std::function<void()> store;
        std::int32_t read;
        bool damaged;
    };
    const Case cases[] = {
        {"a height", [this] { prefs->SetInt(PreferenceKeys::CLIMB_BEST_HEIGHT, 431); }, 431, false},
        {"zero", [this] { prefs->SetInt(PreferenceKeys::CLIMB_BEST_HEIGHT, 0); }, 0, false},
        {"the highest", [this] { prefs->SetInt(PreferenceKeys::CLIMB_BEST_HEIGHT, Data::MAX_CLIMB_BEST_HEIGHT); },
            Data::MAX_CLIMB_BEST_HEIGHT, false},
        {"negative", [this] { prefs->SetInt(PreferenceKeys::CLIMB_BEST_HEIGHT, -5); }, 0, true},
        {"huge", [this] { prefs->SetInt(PreferenceKeys::CLIMB_BEST_HEIGHT, 2'000'000'000); }, 0, true},
        {"a fraction", [this] { prefs->SetFloat(PreferenceKeys::CLIMB_BEST_HEIGHT, 12.5f); }, 0, true},
        {"a text", [this] { prefs->SetString(PreferenceKeys::CLIMB_BEST_HEIGHT, "lots"); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        Engine::LogCapture log;
        EXPECT_EQ(Data::ReadClimbBestHeight(*prefs), c.read);
        EXPECT_EQ(Data::ReadClimbBestHeight(*prefs), c.read) << "the same read again";
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), c.damaged ? 1u : 0u) << "one error for a damaged value";
        if (c.damaged) {
            EXPECT_TRUE(log.Contains("[Climb] The stored best height"));
        }
    }
}

TEST_F(ClimbBestHeight, TheStoredBestIsPostedOnceAtTheFirstSuccessfulSignIn)
{
    Core::Settings::ApplicationSettings settings;
    settings.androidLeaderBoardRatingName = "board";
    Sdk::GameServices::LocalGameServicesSettings failing;
    failing.signInResult = Sdk::GameServices::SignInStatus::NetworkError;
    Sdk::GameServices::LocalGameServices local(failing, false, dataDir / "board.sqlite");
    auto* social = Engine::GameObject::Create("Social")->AddComponent<SocialService>();
    social->SetClient(local);
    social->SetPreferences(prefs);
    social->Initialize(nullptr);

    // A climb ends with a best of 57 while sign-in fails: the post is kept.
    prefs->SetInt(PreferenceKeys::CLIMB_BEST_HEIGHT, 57);
    social->PostScore(57);
    social->ShowLeaderBoard();
    EXPECT_FALSE(social->IsActive());
    EXPECT_TRUE(social->NeedToPostScore());
    EXPECT_FALSE(local.Store().EntryOf("board", "local-player"));

    // The next run: the memory of the post is gone, the stored best is not.
    SocialService::TABLE_ALL_TIME = SocialService::DEFAULT_TABLE_ALL_TIME;
    Engine::GameObject::Destroy(&social->GetGameObject());
    social = Engine::GameObject::Create("Social2")->AddComponent<SocialService>();
    social->SetClient(local);
    social->SetPreferences(prefs);
    social->Initialize(nullptr);
    local.SetSettings({});  // sign-in works again
    Engine::LogCapture log;
    social->ShowLeaderBoard();
    EXPECT_TRUE(social->IsActive());
    const auto entry = local.Store().EntryOf(SocialService::TABLE_ALL_TIME, "local-player");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->score, 57);
    EXPECT_FALSE(social->NeedToPostScore());
    social->ShowLeaderBoard();  // signed in already: nothing is posted again
    EXPECT_EQ(log.Count("Social Service: Post score result; Success True"), 1u);
    SocialService::TABLE_ALL_TIME = SocialService::DEFAULT_TABLE_ALL_TIME;
}

}  // namespace
