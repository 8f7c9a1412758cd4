// The leaderboard screen drawn headless with the game's art: written to a PNG and read back.

#include "fakes/pixel_probe.h"
#include "fakes/temp_folder.h"
#include "gameservices_fixture.h"

#include "engine/picture_loader.h"
#include "engine/renderer.h"
#include "sdk/gameservices/local_game_services.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

using namespace Sdk::GameServices;

namespace {

using Rgb = SkyhopTest::Rgba;
using SkyhopTest::PixelAt;

bool CloseTo(Rgb a, Rgb b, int tolerance = 6) { return SkyhopTest::Near(a, b, tolerance); }

// Pixels in the rectangle that differ clearly from `fill`: text and pictures drawn on it.
int InkPixels(SDL_Surface* surface, const Engine::Rect& r, Rgb fill)
{
    // The edges are cut down to whole pixels and the right and bottom ones are left out, so a 120
    // by 30 rectangle at whole coordinates covers 3600 pixels. The tolerance of 40 is wider than
    // the default 6, so that only clear differences from the fill are counted.
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (!CloseTo(PixelAt(surface, x, y), fill, 40)) ++count;
    return count;
}

class LeaderboardScreenshotTest : public SdkDataFolderTest { };

}  // namespace

TEST_F(LeaderboardScreenshotTest, TheOverlayShowsTheBestScoresWithThePlayersRowMarked)
{
    // The loader is reset through its class and not an object, so its state outlasts a test. It is
    // reset here and again at the end.
    Engine::PictureLoader::Reset();
    Engine::RendererSettings settings;
    settings.headless = true;
    settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
    auto renderer = std::make_unique<Engine::Renderer>(*world, settings);

    LocalGameServices services;
    services.Activate();
    ASSERT_EQ(services.GetSettings().player.displayName, "You");
    services.Authenticate(SignInInteractivity::CanPromptOnce, nullptr);
    const std::pair<const char*, std::int64_t> rivals[]
        = {{"Aiko", 48210}, {"Bruno", 35120}, {"Chloé", 29875}, {"Dmitri", 18400}, {"Élodie", 9050}};
    // The rivals go straight into the store, past the report path of the signed-in player, with
    // the name as both player id and display name.
    for (const auto& [name, score] : rivals) services.Store().Submit("all_time", {name, name}, score, 1);
    services.ReportScore(31337, "all_time", nullptr);  // third
    services.ShowLeaderboardUI("all_time");
    ASSERT_TRUE(services.GetOverlay().IsShown());
    ASSERT_EQ(services.GetOverlay().RowsShown().size(), 6u);

    const SkyhopTest::TempFolder folder("skyhop_leaderboard_overlay");
    const std::filesystem::path file = folder / "overlay.png";
    ASSERT_TRUE(renderer->WriteScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr);
    // The pixels are converted to one known 32-bit format, whatever the PNG loader chose. The
    // conversion makes a new surface, so the loaded one is freed here and `shot` at the end.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(shot->w, 540);
    ASSERT_EQ(shot->h, 960);

    const LeaderboardLayout layout = LeaderboardLayout::For(540, 960);
    const Rgb white{255, 255, 255}, paleGold{0xFF, 0xF3, 0xB8}, purple{0x9A, 0x66, 0xF2}, listArea{0xEE, 0xF1, 0xFB};
    // The header band, and the empty list area below the last row.
    EXPECT_TRUE(
        CloseTo(PixelAt(shot, static_cast<int>(layout.panel.x + 30), static_cast<int>(layout.panel.y + 60)), purple));
    // Six rows are filled, so the last slot shows the bare list area as long as MAX_ROWS is above
    // six.
    const Engine::Rect& lastSlot = layout.rows[LeaderboardLayout::MAX_ROWS - 1];
    EXPECT_TRUE(
        CloseTo(PixelAt(shot, static_cast<int>(lastSlot.Center().x), static_cast<int>(lastSlot.Center().y)), listArea));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Engine::Rect& row = layout.rows[i];
        // The player's 31337 lies between Bruno's 35120 and Chloé's 29875, so the third row, index
        // 2, is the gold one.
        bool player = i == 2;
        Rgb fill = player ? paleGold : white;
        // The row's own colour between the name and the score, then ink where they are written.
        Engine::Vector2 gap = {row.x + 286 * row.width / 440, row.y + 12 * row.width / 440};
        // The gap point lies 286/440 of the row's width from its left edge. The y offset is scaled
        // by the width as well, so the point keeps its place in a row of another size.
        EXPECT_TRUE(CloseTo(PixelAt(shot, static_cast<int>(gap.x), static_cast<int>(gap.y)), fill));
        EXPECT_GT(InkPixels(shot, layout.InRow(row, 150, 20, 120, 30), fill), 40) << "the name";
        EXPECT_GT(InkPixels(shot, layout.InRow(row, 330, 20, 88, 30), fill), 40) << "the score";
        EXPECT_GT(InkPixels(shot, layout.InRow(row, 80, 10, 48, 48), fill), 200) << "the avatar";
    }
    // Outside the panel the game is shaded.
    Rgb corner = PixelAt(shot, 3, 3);
    EXPECT_LT(corner.r + corner.g + corner.b, 100);
    SDL_FreeSurface(shot);
    // The renderer is destroyed before the loader is reset, the reverse of the order they were set
    // up in.
    renderer.reset();
    Engine::PictureLoader::Reset();
    std::cout << "leaderboard screenshot: " << file.string() << "\n";
}
