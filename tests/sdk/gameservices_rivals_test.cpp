// The local game service's rivals: the settings file's own list (or a dozen fixed ones when it
// names none) joins every board at sign-in, so the player's best is ranked among them; a bad
// list is reported once and the defaults stand.

#include "gameservices_fixture.h"

#include "sdk/gameservices/local_game_services.h"

#include <fstream>
#include <string>

using namespace Sdk::GameServices;

namespace {

class GameServicesRivals : public SdkDataFolderTest {
protected:
    void WriteSettings(const std::string& text)
    {
        std::filesystem::create_directories(dataDir / "sdk");
        std::ofstream(dataDir / LocalGameServicesSettings::FILE_NAME) << text;
    }
};

TEST_F(GameServicesRivals, TheSettingsRivalsAreOnEveryBoardAndThePlayerRanksAmongThem)
{
    struct Case {
        const char* file;  // nullptr: no settings file
        std::size_t rivals;
        bool error;
    };
    const Case cases[] = {
        {nullptr, LocalGameServicesSettings::DefaultRivals().size(), false},
        {R"({"displayName": "Ana"})", LocalGameServicesSettings::DefaultRivals().size(), false},
        {R"({"rivals": [{"name": "Kim", "score": 50}, {"name": "Lee", "score": 10}]})", 2, false},
        {R"({"rivals": []})", 0, false},
        {R"({"rivals": [{"name": "Kim", "score": -3}]})", LocalGameServicesSettings::DefaultRivals().size(), true},
        {R"({"rivals": [{"name": "", "score": 3}]})", LocalGameServicesSettings::DefaultRivals().size(), true},
        {R"({"rivals": "many"})", LocalGameServicesSettings::DefaultRivals().size(), true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        std::filesystem::remove(dataDir / LocalGameServicesSettings::FILE_NAME);
        if (c.file) WriteSettings(c.file);
        log->Clear();
        LocalGameServices services({}, true, dataDir / ("board_" + std::to_string(round++) + ".sqlite"));
        services.Activate();
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), c.error ? 1u : 0u);
        bool answered = false;
        services.Authenticate(SignInInteractivity::CanPromptOnce, [&](SignInStatus) { answered = true; });
        ASSERT_TRUE(answered);
        bool posted = false;
        services.ReportScore(30, "board", [&](bool success) { posted = success; });
        EXPECT_TRUE(posted);
        services.ReportScore(30, "board", nullptr);  // a second report adds no rival twice
        EXPECT_EQ(services.Store().EntryCount("board"), static_cast<int>(c.rivals) + 1);
        const auto player = services.Store().EntryOf("board", "local-player");
        ASSERT_TRUE(player);
        int above = 0;
        for (const LeaderboardEntry& entry : services.Store().Top("board", 100))
            if (entry.playerId != "local-player" && entry.score >= 30) ++above;
        EXPECT_EQ(player->rank, above + 1) << "ranked among the rivals, after those of its score";
    }
}

}  // namespace
