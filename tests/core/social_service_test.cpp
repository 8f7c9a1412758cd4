// The leaderboard service: lazy sign-in, the exact log lines of each path, pending requests
// that survive failures, and the leaderboard id from the application settings.

#include "core_fixture.h"

#include "core/injection_aliases_parser.h"
#include "core/injector.h"
#include "core/services/social_service.h"
#include "core/settings/application_settings.h"

#include "engine/data_folder.h"
#include "engine/game_object.h"
#include "sdk/gameservices/local_game_services.h"

#include <random>
#include <string>
#include <vector>

using Core::Services::SocialService;
using Sdk::GameServices::SignInInteractivity;
using Sdk::GameServices::SignInStatus;

namespace {

// A platform client that answers as told and records what it was asked.
class FakeGameServices final : public Sdk::GameServices::IGameServicesClient {
public:
    void Activate() override { ++activations; }
    bool IsActivated() const override { return activations > 0; }
    // Answers before returning, so a whole sign-in runs inside the service's call and tests need
    // no waiting. `authenticated` is set before the callback so that a query made from within it
    // sees the new state; a failed result also ends an earlier session.
    void Authenticate(SignInInteractivity interactivity, SignInCallback callback) override
    {
        ++signIns;
        lastInteractivity = interactivity;
        authenticated = signInResult == SignInStatus::Success;
        callback(signInResult);
    }
    bool IsAuthenticated() const override { return authenticated; }
    std::optional<Sdk::GameServices::Player> LocalUser() const override
    {
        if (!authenticated) return std::nullopt;
        return Sdk::GameServices::Player{"p1", "Player"};
    }
    // Records the request before answering, so a report that fails is in `reports` too. A failed
    // score that is sent again therefore counts as two entries.
    void ReportScore(std::int64_t score, const std::string& leaderboardId, ReportCallback callback) override
    {
        reports.push_back({score, leaderboardId});
        callback(reportSucceeds);
    }
    void ShowLeaderboardUI(const std::string& leaderboardId) override { shown.push_back(leaderboardId); }

    struct Report {
        std::int64_t score;
        std::string board;
        // Lets the tests compare whole vectors of reports with EXPECT_EQ.
        bool operator==(const Report&) const = default;
    };
    SignInStatus signInResult = SignInStatus::Success;
    bool reportSucceeds = true;
    // Tests also clear this by hand to play a session ended by the platform, which the service
    // gets no callback about.
    bool authenticated = false;
    int activations = 0;
    int signIns = 0;
    // Starts at NoPrompt, so the CanPromptOnce that a test expects can only have come from a
    // sign-in.
    SignInInteractivity lastInteractivity = SignInInteractivity::NoPrompt;
    std::vector<Report> reports;
    std::vector<std::string> shown;
};

// Wires one SocialService to settings and a fake client owned by the fixture. Tests change
// `settings` before Make() and the client's answers at any time, since the fake reads them on each
// call.
class SocialServiceTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        settings.androidLeaderBoardRatingName = "CgkI_all_time";
    }
    void TearDown() override
    {
        // The id is static and initializing a service overwrites it, so without this reset one
        // test's id would leak into the next.
        SocialService::TABLE_ALL_TIME = SocialService::DEFAULT_TABLE_ALL_TIME;
        CoreTest::TearDown();
    }

    // The service injected with the settings and initialized, on the fake client.
    SocialService& Make(bool withClient = true)
    {
        // The order matters: the settings are injected before Initialize(), which needs them for
        // the leaderboard id. The log is cleared last, so tests see only the lines of their own
        // calls; a test of the startup lines has to do these steps itself.
        service = Engine::GameObject::Create("Social")->AddComponent<SocialService>();
        std::vector<Core::Attributes::Injectable*> objects{service, &settings};
        map = Core::InjectionAliasesParser::GenerateInjectionMap(objects, true);
        Core::Injector injector([this](const std::type_info& type) -> void* {
            auto it = map.find(type);
            return it == map.end() ? nullptr : it->second.pointer;
        });
        injector.Inject(*service, true);
        if (withClient) service->SetClient(client);
        service->Initialize(nullptr);
        log->Clear();
        return *service;
    }
    // The "Social Service: " lines written so far, without the prefix.
    std::vector<std::string> SocialLines() const
    {
        const std::string prefix = "Social Service: ";
        std::vector<std::string> lines;
        // rfind() with position 0 matches only at the start of the message, so a line that merely
        // mentions the prefix further on is left out.
        for (const Engine::LogLine& line : log->Lines())
            if (line.message.rfind(prefix, 0) == 0) lines.push_back(line.message.substr(prefix.size()));
        return lines;
    }

    Core::Settings::ApplicationSettings settings;
    Core::InjectionMap map;
    FakeGameServices client;
    SocialService* service = nullptr;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(SocialServiceTest, IsBoundAsISocialServiceAndTakesTheLeaderboardIdFromTheSettings)
{
    SocialService& s = Make();
    ASSERT_TRUE(map.count(typeid(Core::Services::ISocialService)));
    // The map holds an untyped pointer, so it must be the address of the interface part of the
    // object. The cast matters because that address can differ from the address of the service
    // itself.
    EXPECT_EQ(map.at(typeid(Core::Services::ISocialService)).pointer, static_cast<Core::Services::ISocialService*>(&s));
    EXPECT_EQ(SocialService::TABLE_ALL_TIME, "CgkI_all_time");
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(s.NeedToShowLeaderboard());
    EXPECT_FALSE(s.NeedToPostScore());
}

TEST_F(SocialServiceTest, AnEmptyLeaderboardSettingUsesTheDefaultIdWithOneWarning)
{
    // Make() is not used here because it clears the log after Initialize(), and the warning under
    // test would be lost.
    settings.androidLeaderBoardRatingName.clear();
    CoreTest::log->Clear();
    service = Engine::GameObject::Create("Social")->AddComponent<SocialService>();
    std::vector<Core::Attributes::Injectable*> objects{service, &settings};
    map = Core::InjectionAliasesParser::GenerateInjectionMap(objects, true);
    Core::Injector([this](const std::type_info& type) -> void* {
        auto it = map.find(type);
        return it == map.end() ? nullptr : it->second.pointer;
    }).Inject(*service, true);
    service->Initialize(nullptr);
    EXPECT_EQ(SocialService::TABLE_ALL_TIME, SocialService::DEFAULT_TABLE_ALL_TIME);
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(
        log->Contains(Engine::LogLevel::Warning, "Social Service: No leaderboard id in the application settings"));
}

TEST_F(SocialServiceTest, FirstPressSignsInAndOpensTheLeaderboardWithoutASecondPress)
{
    SocialService& s = Make();
    // One call runs the whole chain: the service is inactive, so it remembers the request and
    // signs in; the success callback activates it and shows the leaderboard again. That is why the
    // "Trying" line appears twice, first with False and then with True.
    s.ShowLeaderBoard();
    EXPECT_EQ(SocialLines(),
        (Lines{"Trying to show leaderboard; active = False", "GPG Auth result Success", "Activating Social Service...",
            "Trying to show leaderboard; active = True"}));
    EXPECT_EQ(client.activations, 1);
    EXPECT_EQ(client.signIns, 1);
    EXPECT_EQ(client.lastInteractivity, SignInInteractivity::CanPromptOnce);
    EXPECT_EQ(client.shown, (std::vector<std::string>{"CgkI_all_time"}));
    EXPECT_TRUE(s.IsActive());
    EXPECT_FALSE(s.NeedToShowLeaderboard());

    // Signed in: the next press shows it at once.
    log->Clear();
    s.ShowLeaderBoard();
    EXPECT_EQ(SocialLines(), (Lines{"Trying to show leaderboard; active = True"}));
    EXPECT_EQ(client.signIns, 1);
    EXPECT_EQ(client.shown.size(), 2u);
}

TEST_F(SocialServiceTest, AFailedSignInLogsTheStatusAndKeepsTheRequestForTheNextPress)
{
    SocialService& s = Make();
    client.signInResult = SignInStatus::NetworkError;
    // While the service is inactive this only stores 120. The failed sign-in that follows must
    // leave both the score and the leaderboard request pending.
    s.PostScore(120);
    s.ShowLeaderBoard();
    EXPECT_EQ(SocialLines(),
        (Lines{"Going to post score 120", "Trying to show leaderboard; active = False", "GPG Auth result NetworkError"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(s.NeedToShowLeaderboard());
    EXPECT_TRUE(s.NeedToPostScore());
    EXPECT_TRUE(client.reports.empty());
    EXPECT_TRUE(client.shown.empty());
    // A failed sign-in is an ordinary outcome: its status is logged, but neither as a warning nor
    // as an error.
    EXPECT_EQ(log->Count(Engine::LogLevel::Error) + log->Count(Engine::LogLevel::Warning), 0u);

    // The next press succeeds: the waiting score is posted first, then the leaderboard opens.
    log->Clear();
    client.signInResult = SignInStatus::Success;
    s.ShowLeaderBoard();
    EXPECT_EQ(SocialLines(),
        (Lines{"Trying to show leaderboard; active = False", "GPG Auth result Success", "Activating Social Service...",
            "Going to post score 120", "Post score result; Success True", "FinalizeScorePosting",
            "Trying to show leaderboard; active = True"}));
    EXPECT_EQ(client.reports, (std::vector<FakeGameServices::Report>{{120, "CgkI_all_time"}}));
    EXPECT_EQ(client.shown.size(), 1u);
    EXPECT_FALSE(s.NeedToPostScore());
    EXPECT_FALSE(s.NeedToShowLeaderboard());
}

TEST_F(SocialServiceTest, AScoreBeforeSignInWaitsAndSignInIsStartedOnlyByTheLeaderboard)
{
    SocialService& s = Make();
    // There is one slot for a waiting score, not a queue: 9 replaces 7, although both calls are
    // logged. Neither call starts a sign-in.
    s.PostScore(7);
    s.PostScore(9);
    EXPECT_EQ(SocialLines(), (Lines{"Going to post score 7", "Going to post score 9"}));
    EXPECT_EQ(client.signIns, 0);
    EXPECT_EQ(s.ScoreToReport(), 9) << "the latest score waits";
    EXPECT_TRUE(s.NeedToPostScore());
    EXPECT_FALSE(s.NeedToShowLeaderboard());
}

TEST_F(SocialServiceTest, WhileActiveAScoreIsPostedAtOnce)
{
    SocialService& s = Make();
    s.ShowLeaderBoard();
    log->Clear();
    s.PostScore(2500);
    EXPECT_EQ(
        SocialLines(), (Lines{"Going to post score 2500", "Post score result; Success True", "FinalizeScorePosting"}));
    EXPECT_EQ(client.reports.back(), (FakeGameServices::Report{2500, "CgkI_all_time"}));
    EXPECT_FALSE(s.NeedToPostScore());
    EXPECT_EQ(client.shown.size(), 1u) << "posting alone opens nothing";
}

TEST_F(SocialServiceTest, AFailedReportKeepsTheScoreForTheNextSignIn)
{
    SocialService& s = Make();
    s.ShowLeaderBoard();
    client.reportSucceeds = false;
    log->Clear();
    s.PostScore(300);
    EXPECT_EQ(SocialLines(), (Lines{"Going to post score 300", "Post score result; Success False"}));
    EXPECT_TRUE(s.NeedToPostScore());

    // The platform ends the session; the next press signs in again and posts the score.
    client.authenticated = false;
    client.reportSucceeds = true;
    log->Clear();
    s.ShowLeaderBoard();
    // The first line already says True because the service stays active after the session ends;
    // the client's own state triggers the new sign-in. `reports` ends with 2 entries, the failed
    // 300 and the repeated one.
    EXPECT_EQ(SocialLines(),
        (Lines{"Trying to show leaderboard; active = True", "GPG Auth result Success", "Activating Social Service...",
            "Going to post score 300", "Post score result; Success True", "FinalizeScorePosting",
            "Trying to show leaderboard; active = True"}));
    EXPECT_EQ(client.signIns, 2);
    EXPECT_EQ(client.reports.size(), 2u);
    EXPECT_EQ(client.shown.size(), 2u);
}

TEST_F(SocialServiceTest, NoLongerAuthenticatedStartsSignInAgain)
{
    SocialService& s = Make();
    s.ShowLeaderBoard();
    client.authenticated = false;
    client.signInResult = SignInStatus::NotAuthenticated;
    log->Clear();
    // Being active is not enough to open the leaderboard. The client no longer reports a signed-in
    // user, so the service signs in again, and after the refusal `shown` stays at 1 and the
    // request stays pending.
    s.ShowLeaderBoard();
    EXPECT_EQ(SocialLines(), (Lines{"Trying to show leaderboard; active = True", "GPG Auth result NotAuthenticated"}));
    EXPECT_EQ(client.signIns, 2);
    EXPECT_EQ(client.shown.size(), 1u);
    EXPECT_TRUE(s.NeedToShowLeaderboard());
    EXPECT_TRUE(s.IsActive()) << "active stays set for the run";
}

// End to end on the desktop's local game service, with sign-in failing by its development setting.
TEST_F(SocialServiceTest, OnTheLocalGameServiceSignInFailsBySettingAndScoresAreKeptAsTheBest)
{
    // The random suffix keeps parallel or repeated runs from sharing a folder.
    const std::filesystem::path data
        = std::filesystem::temp_directory_path() / ("skyhop_social_" + std::to_string(std::random_device{}()));
    // The folder comes first because ofstream does not create directories. The data path and the
    // settings file are in place before the local service is created, and the Canceled result
    // below shows that the file took effect.
    std::filesystem::create_directories(data / "sdk");
    Engine::DataFolder::SetPath(data);
    std::ofstream(data / Sdk::GameServices::LocalGameServicesSettings::FILE_NAME) << R"({"signInResult": "Canceled"})";
    {
        Sdk::GameServices::LocalGameServices local({}, true);
        // Passing false leaves out the fake, and the local service is set after Initialize() but
        // before the first request.
        SocialService& s = Make(false);
        s.SetClient(local);
        s.PostScore(40);
        s.ShowLeaderBoard();
        EXPECT_EQ(SocialLines(),
            (Lines{"Going to post score 40", "Trying to show leaderboard; active = False", "GPG Auth result Canceled"}));
        EXPECT_FALSE(local.GetOverlay().IsShown());

        local.SetSettings({});  // the tester allows sign-in again
        s.ShowLeaderBoard();
        EXPECT_TRUE(s.IsActive());
        EXPECT_TRUE(local.GetOverlay().IsShown());
        s.PostScore(25);
        s.PostScore(60);
        // The store has been offered 40 (kept from before the sign-in), 25 and 60. It holds one
        // entry per player with the best score, so the count is 1 and the score 60.
        std::optional<Sdk::GameServices::LeaderboardEntry> best = local.Store().EntryOf("CgkI_all_time", "local-player");
        ASSERT_TRUE(best);
        EXPECT_EQ(best->score, 60);
        EXPECT_EQ(local.Store().EntryCount("CgkI_all_time"), 1);
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
    }
    std::error_code ec;
    // The inner block has already destroyed the local service, so it no longer uses the folder.
    // The error_code overload keeps a failed cleanup from throwing.
    std::filesystem::remove_all(data, ec);
}
