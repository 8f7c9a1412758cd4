// Pictures the SVG rasteriser drew are kept in the picture cache, so a later launch reads them as
// it reads the build's bakes: the same pixels, alpha included, without loading the rasteriser.

#include "engine/log.h"
#include "engine/picture_loader.h"

#include "fakes/pixel_probe.h"
#include "fakes/temp_folder.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Engine::PictureLoader;
using SkyhopTest::PixelAt;

// Half-transparent edges and a see-through middle, so alpha must come back as it was drawn.
constexpr const char* BADGE_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="32">
<circle cx="16" cy="16" r="13" fill="#e04030"/><rect x="28" y="4" width="16" height="24" fill="#3070d0" opacity="0.5"/></svg>)";

// Checks the picture cache by asking PictureLoader for the same picture in two pretended launches
// and watching its count of rasterisations: one more means the SVG was drawn, no change means the
// cache answered. The loader's art root and cache folder are static, so SetUp points them at
// temporary folders and TearDown puts them back for the tests that follow. A test writes an SVG
// with Write, draws it once to fill the cache, then calls Relaunch before asking again. The
// surfaces handed back belong to the test, which frees them.
class PictureCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        PictureLoader::SetArtRoot(art.Path());
        PictureLoader::SetCacheFolder(cache.Path());
    }
    void TearDown() override
    {
        PictureLoader::SetCacheFolder({});
        PictureLoader::SetArtRoot(SKYHOP_SOURCE_DIR "/assets/art");
    }

    void Write(const std::string& picture, const std::string& text)
    {
        // A picture's name may hold a folder: "ui/badge" becomes ui/badge.svg under the art root,
        // so the parent folder has to be made before the file is written.
        std::filesystem::path file = art / (picture + ".svg");
        std::filesystem::create_directories(file.parent_path());
        SkyhopTest::WriteBytes(file, text);
        // Without this the loader could answer the next request from the text it parsed before the
        // file changed.
        PictureLoader::Reset();
    }
    // A later launch: nothing parsed or found yet.
    void Relaunch()
    {
        PictureLoader::Reset();
        PictureLoader::SetCacheFolder(cache.Path());
    }
    // Counts the pixels in which at least one of the four channels differs. It walks the size of
    // a, so b must be at least as large; callers check the sizes first.
    static int Differing(SDL_Surface* a, SDL_Surface* b)
    {
        int differing = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                auto p = PixelAt(a, x, y), q = PixelAt(b, x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) ++differing;
            }
        return differing;
    }

    SkyhopTest::TempFolder art{"picture_cache_art"};
    SkyhopTest::TempFolder cache{"picture_cache"};
};

TEST_F(PictureCache, ALaterLaunchReadsWhatTheRasteriserDrewWithTheSamePixels)
{
    Write("ui/badge", BADGE_SVG);
    std::size_t before = PictureLoader::SvgRasterisations();
    SDL_Surface* drawn = PictureLoader::Rasterize("ui/badge", 48, 32);
    ASSERT_EQ(PictureLoader::SvgRasterisations(), before + 1);

    Relaunch();
    before = PictureLoader::SvgRasterisations();
    // Starts as true so that the check below proves the loader cleared it, for a picture read from
    // the cache as well as for a drawn one.
    bool isMarker = true;
    SDL_Surface* cached = PictureLoader::Rasterize("ui/badge", 48, 32, &isMarker);
    EXPECT_EQ(PictureLoader::SvgRasterisations(), before) << "read from the cache";
    EXPECT_FALSE(isMarker);
    // The format and size checks are ASSERTs because the comparison below reads the cached surface
    // at every position of the drawn one, and a smaller surface would be read past its end.
    ASSERT_EQ(cached->format->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(cached->w, 48);
    ASSERT_EQ(cached->h, 32);
    EXPECT_EQ(Differing(drawn, cached), 0);
    // Pixel (2, 2) is about 19.8 from the circle's centre at (16, 16), beyond its radius of 13,
    // and left of the rectangle that starts at 28, so nothing was painted there.
    EXPECT_EQ(PixelAt(cached, 2, 2).a, 0) << "the clear corner stays clear";
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(cached);

    // Another size is the rasteriser's again.
    before = PictureLoader::SvgRasterisations();
    // The size is part of what identifies a cached picture: the 48 × 32 one is not scaled down to
    // answer a request for 24 × 16.
    SDL_FreeSurface(PictureLoader::Rasterize("ui/badge", 24, 16));
    EXPECT_EQ(PictureLoader::SvgRasterisations(), before + 1);
}

TEST_F(PictureCache, AnEditedOrDamagedPictureIsDrawnAgain)
{
    struct Case {
        const char* what;
        bool edit, damage;
    };
    const Case cases[] = {{"the SVG edited since", true, false}, {"the cached file damaged", false, true}};
    for (const Case& c : cases) {
        Write("ui/badge", BADGE_SVG);
        SDL_FreeSurface(PictureLoader::Rasterize("ui/badge", 48, 32));
        std::string svg = BADGE_SVG;
        // Seven characters replace seven, so the edited SVG is exactly as long as the old one and
        // its length alone cannot give the change away.
        if (c.edit) svg.replace(svg.find("#e04030"), 7, "#20c040");
        // In the damage case this writes the same text again, which is why red is still the colour
        // expected there.
        Write("ui/badge", svg);
        // The replacement begins with the two letters of a bitmap's signature but has no usable
        // header, so the loader has to notice that decoding failed and fall back to the SVG.
        if (c.damage)
            for (const auto& entry : std::filesystem::recursive_directory_iterator(cache.Path()))
                if (entry.is_regular_file()) SkyhopTest::WriteBytes(entry.path(), "BM not a bitmap");
        Relaunch();
        std::size_t before = PictureLoader::SvgRasterisations();
        bool isMarker = true;
        SDL_Surface* surface = PictureLoader::Rasterize("ui/badge", 48, 32, &isMarker);
        EXPECT_EQ(PictureLoader::SvgRasterisations(), before + 1) << c.what;
        EXPECT_FALSE(isMarker) << c.what;
        SkyhopTest::Rgba red{0xe0, 0x40, 0x30, 255}, green{0x20, 0xc0, 0x40, 255};
        // Pixel (16, 16) is the centre of the opaque circle, away from its blended edge: green
        // after the edit, red when only the cached file was damaged.
        EXPECT_TRUE(SkyhopTest::Near(PixelAt(surface, 16, 16), c.edit ? green : red)) << c.what;
        SDL_FreeSurface(surface);
        // Removes the folder itself too, so the next case's first drawing has to create it again;
        // the walk over the cache in the damage case would throw if it were missing.
        std::filesystem::remove_all(cache.Path());
    }
}

TEST_F(PictureCache, ACacheThatCannotBeWrittenIsOneWarningAndThePicturesStillShow)
{
    Write("ui/badge", BADGE_SVG);
    // A plain file in the middle of the path makes creating the folder fail for every user,
    // whereas a folder without write permission would not stop root.
    SkyhopTest::WriteBytes(cache / "taken", "a file where the cache's folder would go");
    PictureLoader::SetCacheFolder(cache / "taken" / "pictures");
    Engine::LogCapture log;
    // Two sizes mean two pictures that cannot be stored, yet one warning is expected. The heights
    // come to 32 and 16, which keeps the picture's 3:2 shape.
    for (int width : {48, 24}) {
        bool isMarker = true;
        SDL_Surface* surface = PictureLoader::Rasterize("ui/badge", width, width * 2 / 3, &isMarker);
        EXPECT_FALSE(isMarker);
        // A third of the width is the circle's centre at both scales: (16, 16) at 48 wide and (8,
        // 8) at 24 wide.
        EXPECT_TRUE(SkyhopTest::Near(PixelAt(surface, width / 3, width / 3), {0xe0, 0x40, 0x30, 255}));
        SDL_FreeSurface(surface);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "picture cache"));
}

// The player's progress needs the room more than the cache does.
TEST_F(PictureCache, ANearlyFullDiskKeepsNothingNewAndSaysSoOnce)
{
    Write("ui/badge", BADGE_SVG);
    std::error_code ec;
    const std::uintmax_t available = std::filesystem::space(cache.Path(), ec).available;
    // On failure space() reports the largest possible value, and adding to it below would wrap
    // round to a small demand that the disk could meet.
    ASSERT_FALSE(ec);
    // Asking for more free room than the disk has makes it a nearly full one.
    PictureLoader::SetCacheFolder(cache.Path(), PictureLoader::CACHE_BYTES, available + (1u << 30));
    Engine::LogCapture log;
    for (int width : {48, 24}) {
        bool isMarker = true;
        SDL_Surface* surface = PictureLoader::Rasterize("ui/badge", width, width * 2 / 3, &isMarker);
        EXPECT_FALSE(isMarker);
        SDL_FreeSurface(surface);
    }
    // The folder must be wholly empty: not even a subfolder for "ui" may be left behind by a
    // picture that was not kept.
    EXPECT_TRUE(std::filesystem::is_empty(cache.Path()));
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "nearly full"));
}

// Every window size keeps its own pictures: without a bound the cache would grow with each one.
TEST_F(PictureCache, TheCacheIsPrunedToItsBoundTheLongestUnusedFirst)
{
    Write("ui/badge", BADGE_SVG);
    auto cachedSizes = [&] {
        std::vector<std::string> sizes;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(cache.Path()))
            if (entry.is_regular_file()) {
                std::string name = entry.path().filename().string();  // badge.48x32.<hash>.bmp
                // Takes what lies between the first two dots: "badge." is 6 characters and the
                // next dot of badge.48x32 is at 11, so 5 characters, "48x32", are cut out.
                sizes.push_back(name.substr(6, name.find('.', 6) - 6));
            }
        // Directory order is unspecified, so the names are sorted to compare with a fixed list;
        // the widths all have two digits, so text order is also number order.
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    };
    std::uintmax_t largest = 0;
    for (int width : {48, 60, 72, 84}) {
        SDL_FreeSurface(PictureLoader::Rasterize("ui/badge", width, 32));
        // Written hours apart, the narrowest first.
        std::string prefix = fmt::format("badge.{}x32.", width);
        for (const auto& entry : std::filesystem::directory_iterator(cache / "ui"))
            if (entry.path().filename().string().starts_with(prefix)) {
                // Integer division gives ages of 6, 5, 4 and 3 hours for widths 48, 60, 72 and 84.
                std::filesystem::last_write_time(
                    entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(10 - width / 12));
                largest = std::max(largest, entry.file_size());
            }
    }
    ASSERT_EQ(cachedSizes(), (std::vector<std::string>{"48x32", "60x32", "72x32", "84x32"}));
    Relaunch();
    // Reading from the cache has to renew the file's time; otherwise 48x32, written six hours ago,
    // would be the first to go.
    SDL_FreeSurface(PictureLoader::Rasterize("ui/badge", 48, 32));  // the oldest, read again
    // Over a bound of three of the largest: pruned to three quarters of it, the least lately used
    // going first.
    PictureLoader::SetCacheFolder(cache.Path(), 3 * largest);
    // Setting the folder prunes at once. At four bytes a pixel, headers aside, the files hold
    // 6144, 7680, 9216 and 10752 bytes: 33792 in all, over the bound of 32256. Pruning aims for
    // 24192, so 60x32 goes (26112 left) and then 72x32 (16896 left).
    EXPECT_EQ(cachedSizes(), (std::vector<std::string>{"48x32", "84x32"}));
}

TEST_F(PictureCache, APlainSvgsSizeIsReadWithoutTheRasteriser)
{
    struct Case {
        const char* what;
        const char* svg;
        float width, height;
        bool parsed;  // by the rasteriser
    };
    // Width and height win over a view box, as 12.5 × 30 against 25 × 60 shows. Inches are left to
    // the rasteriser, which counts 90 pixels to each.
    const Case cases[] = {
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960"></svg>)", 540, 960,
            false},
        {"in pixels, the view box after", R"(<?xml version="1.0"?>
<svg width="12.5px" height='30px' viewBox="0 0 25 60" xmlns="http://www.w3.org/2000/svg"/>)",
            12.5f, 30, false},
        {"a view box alone", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 48"><rect/></svg>)", 64, 48,
            false},
        {"in other units", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="2in"></svg>)", 90, 180, true},
    };
    for (const Case& c : cases) {
        // Every case reuses one name, so it relies on Write's reset to drop the size found for the
        // case before.
        Write("plain", c.svg);
        std::size_t before = PictureLoader::SvgDocumentsParsed();
        Engine::Vector2 size = PictureLoader::IntrinsicSize("plain");
        EXPECT_FLOAT_EQ(size.x, c.width) << c.what;
        EXPECT_FLOAT_EQ(size.y, c.height) << c.what;
        EXPECT_EQ(PictureLoader::SvgDocumentsParsed() != before, c.parsed) << c.what;
    }
}

}  // namespace
