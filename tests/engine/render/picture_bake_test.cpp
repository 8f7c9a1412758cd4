// Pictures the build bakes (the launch picture, the window icon) are read by SDL alone, with the
// very pixels the rasteriser makes, and never when the SVG changed after the bake.

#include "engine/picture_loader.h"

#include "fakes/pixel_probe.h"
#include "fakes/temp_folder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::PictureLoader;
using SkyhopTest::PixelAt;

// An opaque picture of two halves, and one with a transparent border.
constexpr const char* OPAQUE_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="80">
<rect width="60" height="40" fill="#3060c0"/><rect y="40" width="60" height="40" fill="#f0a020"/></svg>)";
constexpr const char* CLEAR_EDGED_SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="80">
<rect x="10" y="10" width="40" height="60" fill="#20a040"/></svg>)";

// The art root is static, so each test points it at its own temporary folder and TearDown puts the
// project's art back. GoogleTest runs TearDown before the fixture's members are destroyed, so the
// root never names a folder that has gone.
class PictureBake : public ::testing::Test {
protected:
    void SetUp() override { PictureLoader::SetArtRoot(art.Path()); }
    void TearDown() override { PictureLoader::SetArtRoot(SKYHOP_SOURCE_DIR "/assets/art"); }

    void Write(const std::string& picture, const std::string& text)
    {
        SkyhopTest::WriteBytes(art / (picture + ".svg"), text);
        // Reset makes the next Rasterize start from the files on disk, not from what the loader
        // held about the picture before.
        PictureLoader::Reset();
    }
    // What the build does: the rasteriser's own pixels, saved as the bake.
    void Bake(const std::string& picture, int width, int height)
    {
        SDL_Surface* surface = PictureLoader::Rasterize(picture, width, height);
        // The bake's name is derived from the SVG's path and the size, so Write has to come first
        // and the size must be the one the loader will look for.
        ASSERT_EQ(SDL_SaveBMP(surface, PictureLoader::BakedFileOf(art / (picture + ".svg"), width, height).c_str()), 0);
        SDL_FreeSurface(surface);
        PictureLoader::Reset();
    }

    SkyhopTest::TempFolder art{"picture_bake"};
};

TEST_F(PictureBake, ABakedSizeIsReadWithoutTheRasteriserWithTheSamePixels)
{
    Write("sky", OPAQUE_SVG);
    // Drawn before any bake exists, so this reference comes from the SVG itself.
    SDL_Surface* drawn = PictureLoader::Rasterize("sky", 60, 80);
    Bake("sky", 60, 80);
    std::size_t before = PictureLoader::SvgRasterisations();
    // Starts true so that the false checked below must have been written by Rasterize.
    bool isMarker = true;
    SDL_Surface* baked = PictureLoader::Rasterize("sky", 60, 80, &isMarker);
    EXPECT_EQ(PictureLoader::SvgRasterisations(), before);
    EXPECT_FALSE(isMarker);
    ASSERT_EQ(baked->format->format, SDL_PIXELFORMAT_ARGB8888);
    // Differences are counted and checked once, so a mismatch gives one failure instead of up to
    // 4800.
    int differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x) {
            auto a = PixelAt(drawn, x, y), b = PixelAt(baked, x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
        }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(baked);
}

TEST_F(PictureBake, WhichSizesComeFromTheBake)
{
    struct Case {
        const char* what;
        const char* svg;
        int width, height;
        bool fromBake;
    };
    // The bake is 60 × 80. 45 × 60 keeps its 3:4 shape at three quarters of the size, and 30 × 40
    // is exactly half and still accepted; 27 × 36 is 0.45 of it and is drawn from the SVG.
    const Case cases[] = {
        {"the baked size", OPAQUE_SVG, 60, 80, true},
        {"an opaque picture smaller, same proportions", OPAQUE_SVG, 45, 60, true},
        {"an opaque picture at half the bake", OPAQUE_SVG, 30, 40, true},
        {"below half the bake", OPAQUE_SVG, 27, 36, false},
        {"larger than the bake", OPAQUE_SVG, 90, 120, false},
        {"other proportions", OPAQUE_SVG, 60, 60, false},
        {"a picture with transparent parts, smaller", CLEAR_EDGED_SVG, 45, 60, false},
    };
    for (const Case& c : cases) {
        Write("sky", c.svg);
        Bake("sky", 60, 80);
        // Read after Bake, whose own Rasterize call may raise the counter.
        std::size_t before = PictureLoader::SvgRasterisations();
        SDL_Surface* surface = PictureLoader::Rasterize("sky", c.width, c.height);
        ASSERT_NE(surface, nullptr) << c.what;
        EXPECT_EQ(surface->w, c.width) << c.what;
        EXPECT_EQ(surface->h, c.height) << c.what;
        EXPECT_EQ(PictureLoader::SvgRasterisations() == before, c.fromBake) << c.what;
        // Comparing pointers is enough, as the table stores this very constant. The probes at a
        // fifth and four fifths of the height stay clear of the seam in the middle, where scaling
        // may mix the two colours.
        if (c.svg == OPAQUE_SVG) {
            // Scaled or not, the halves keep their colours.
            EXPECT_TRUE(SkyhopTest::Near(PixelAt(surface, c.width / 2, c.height / 5), {0x30, 0x60, 0xc0, 255})) << c.what;
            EXPECT_TRUE(SkyhopTest::Near(PixelAt(surface, c.width / 2, c.height * 4 / 5), {0xf0, 0xa0, 0x20, 255}))
                << c.what;
        }
        SDL_FreeSurface(surface);
    }
}

TEST_F(PictureBake, AnEditedPictureIsNeverShownFromTheOlderBake)
{
    Write("sky", OPAQUE_SVG);
    Bake("sky", 60, 80);
    std::string edited = OPAQUE_SVG;
    // The new colour is as long as the old, so the file keeps its size and a check by length alone
    // would miss the edit. The bake from before the edit stays on disk.
    edited.replace(edited.find("#3060c0"), 7, "#c03030");
    Write("sky", edited);
    std::size_t before = PictureLoader::SvgRasterisations();
    SDL_Surface* surface = PictureLoader::Rasterize("sky", 60, 80);
    EXPECT_EQ(PictureLoader::SvgRasterisations(), before + 1) << "drawn from the edited SVG";
    EXPECT_TRUE(SkyhopTest::Near(PixelAt(surface, 30, 10), {0xc0, 0x30, 0x30, 255}));
    SDL_FreeSurface(surface);
}

TEST_F(PictureBake, ADamagedBakeFallsBackToTheRasteriser)
{
    Write("sky", OPAQUE_SVG);
    // The bytes open with a bitmap's BM signature but hold no valid header, so the bake is found
    // and then fails to load. The counter rising by one and the clear marker flag show that the
    // real picture was drawn instead.
    SkyhopTest::WriteBytes(PictureLoader::BakedFileOf(art / "sky.svg", 60, 80), "BM not a bitmap");
    std::size_t before = PictureLoader::SvgRasterisations();
    bool isMarker = true;
    SDL_Surface* surface = PictureLoader::Rasterize("sky", 60, 80, &isMarker);
    EXPECT_FALSE(isMarker);
    EXPECT_EQ(PictureLoader::SvgRasterisations(), before + 1);
    EXPECT_TRUE(SkyhopTest::Near(PixelAt(surface, 30, 10), {0x30, 0x60, 0xc0, 255}));
    SDL_FreeSurface(surface);
}

}  // namespace
