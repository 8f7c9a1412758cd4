// Drawing of the house-ad screens: the banner, the interstitial card, the rewarded video frame
// with its progress, the countdown, the close button and the mediation debugger page.

#include "engine/render_context.h"
#include "engine/text_renderer.h"
#include "engine/texture_cache.h"
#include "sdk/ads/house_ads_sdk.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Sdk::Ads {
namespace {

const Engine::Color INK = Engine::Color::Hex(0x2E2A4F);
const Engine::Color SHADE = Engine::Color(0.05f, 0.04f, 0.12f, 0.86f);
const Engine::Color YELLOW = Engine::Color::Hex(0xFFD23F);

// The cache is asked for the size the picture will be drawn at. When it returns no texture the
// picture is skipped and the rest of the screen is still drawn.
void Picture(Engine::RenderContext& c, std::string_view name, const Engine::Rect& r)
{
    if (auto texture = c.Textures().GetNear(name, r.width, r.height)) c.DrawTexture(*texture, r);
}

// The floor of 8 pixels keeps text from shrinking to nothing on small targets. Banner preparation
// and drawing both get their style here, so the two match.
Engine::TextStyle Style(int pixelSize, Engine::Color color, Engine::FontWeight weight, Engine::TextAlign align)
{
    Engine::TextStyle style;
    style.pixelSize = std::max(8, pixelSize);
    style.weight = weight;
    style.color = color;
    style.align = align;
    style.verticalAlign = Engine::TextVerticalAlign::Middle;
    style.wrap = false;
    return style;
}

void Text(Engine::RenderContext& c, std::string_view text, const Engine::Rect& r, int pixelSize, Engine::Color color,
    Engine::FontWeight weight = Engine::FontWeight::Bold, Engine::TextAlign align = Engine::TextAlign::Center)
{
    c.Text().Draw(text, Style(pixelSize, color, weight, align), r);
}

// A rectangle given in the picture's own pixels, placed inside `frame` drawn at `pictureWidth`.
Engine::Rect Inside(const Engine::Rect& frame, float pictureWidth, float x, float y, float w, float h)
{
    // One scale, taken from the width, serves both axes, so the frame must keep the picture's
    // proportions for y positions to line up. With a frame 240 wide and a picture width of 480, s
    // is 0.5 and an x of 156 lands 78 pixels in.
    float s = frame.width / pictureWidth;
    return {frame.x + x * s, frame.y + y * s, w * s, h * s};
}

}  // namespace

void HouseAdsSdk::Draw(Engine::RenderContext& c)
{
    const int w = c.TargetWidth();
    const int h = c.TargetHeight();
    // Sizes are written for a 540x960 screen, and the smaller ratio is used so they fit both ways:
    // 1080x1920 gives 2, while 1920x1080 gives 1.125.
    const float unit = std::min(static_cast<float>(w) / 540.0f, static_cast<float>(h) / 960.0f);

    // The order of the blocks is the paint order: the banner gives way to a full-screen ad, and
    // the debugger page comes last so that it covers either.
    if (IsBannerShown() && !_showing) DrawBanner(c, false);

    if (_showing) {
        HouseAdLayout layout = HouseAdLayout::For(_showing->kind, w, h);
        c.FillRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, SHADE);
        float left = SecondsLeft();
        if (_showing->kind == AdKind::Interstitial) {
            Picture(c, "ads/house_ad_card", layout.card);
            // Positions here are in the pixels of a card picture 480 wide, but the text sizes
            // follow the screen's unit.
            Text(c, "Skyhop", Inside(layout.card, 480, 156, 462, 220, 34), static_cast<int>(30 * unit), INK);
            Text(c, "Bounce to the clouds!", Inside(layout.card, 480, 156, 498, 220, 28), static_cast<int>(20 * unit),
                INK, Engine::FontWeight::Regular);
            Text(c, "PLAY FREE", Inside(layout.card, 480, 40, 600, 400, 78), static_cast<int>(36 * unit),
                Engine::Color::White());
        } else {
            Picture(c, "ads/rewarded_video_frame", layout.card);
            // A countdown of 0 would divide by zero, so it counts as a full bar. With 3 of 10
            // seconds elapsed, progress is 0.3 and the yellow part covers 0.3 of the track.
            float progress
                = _showing->countdown > 0 ? std::clamp(_showing->elapsed / _showing->countdown, 0.0f, 1.0f) : 1.0f;
            Engine::Rect track = Inside(layout.card, 480, 24, 234, 432, 10);
            c.FillRect(track, Engine::Color::Hex(0x6C6886));
            c.FillRect({track.x, track.y, track.width * progress, track.height}, YELLOW);
            Engine::Rect caption{
                layout.card.x, layout.card.y + layout.card.height + 16 * unit, layout.card.width, 48 * unit};
            // The earned flag picks the text, not the seconds left. Rounding up makes 9.2 read as
            // 10 and keeps the number at 1 or more until the time has run out.
            std::string text = _showing->rewardEarned ? std::string("Reward earned!")
                                                      : fmt::format("Reward in {} s", static_cast<int>(std::ceil(left)));
            Text(c, text, caption, static_cast<int>(30 * unit), Engine::Color::White());
        }
        Picture(c, "ads/ad_tag", {16 * unit, 16 * unit, 44 * unit, 24 * unit});
        // The button and the number exclude each other, so the seconds are written only while the
        // button is hidden.
        if (IsCloseButtonShown()) {
            Picture(c, "ads/close_button", layout.closeButton);
        } else {
            Text(c, fmt::format("{}", static_cast<int>(std::ceil(left))), layout.countdown, static_cast<int>(30 * unit),
                Engine::Color::White());
        }
    }

    if (_debuggerShown) {
        c.FillRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, Engine::Color(0.97f, 0.97f, 1.0f, 0.97f));
        float y = 24 * unit;
        float lineHeight = 30 * unit;
        for (const std::string& line : MediationDebuggerLines()) {
            Text(c, line, {16 * unit, y, static_cast<float>(w) - 32 * unit, lineHeight}, static_cast<int>(17 * unit),
                INK, Engine::FontWeight::Regular, Engine::TextAlign::Left);
            // Lines are stacked at a fixed step: at unit 1 the first starts at y 24, the second at
            // 54, the third at 84.
            y += lineHeight;
        }
        Text(c, "Tap to close", {0, static_cast<float>(h) - 60 * unit, static_cast<float>(w), 40 * unit},
            static_cast<int>(22 * unit), INK);
    }
}

void HouseAdsSdk::PrepareBanner(Engine::RenderContext& c) { DrawBanner(c, true); }

// Both modes share one layout and one table of lines, so what is prepared has the same sizes as
// what is drawn later, provided the target size has not changed. Keep new texts in the table so
// that they are prepared too.
void HouseAdsSdk::DrawBanner(Engine::RenderContext& c, bool prepareOnly)
{
    HouseAdLayout layout = HouseAdLayout::For(AdKind::Banner, c.TargetWidth(), c.TargetHeight());
    // The banner picture is measured as 320 wide and its text scales with it: a banner 640 wide
    // gives s = 2, and the 13 pixel title becomes 26.
    float s = layout.banner.width / 320.0f;
    struct Line {
        std::string_view text;
        Engine::Rect rect;
        int pixelSize;
        Engine::Color color;
    };
    const Line lines[] = {{"Skyhop", Inside(layout.banner, 320, 54, 5, 120, 18), static_cast<int>(13 * s), INK},
        {"PLAY", Inside(layout.banner, 320, 222, 8, 88, 30), static_cast<int>(16 * s), Engine::Color::White()}};
    if (prepareOnly) {
        // The member holds a reference that keeps the texture alive after this call. The drawing
        // path below does not read it but asks the cache again with the same name and size.
        _bannerPicture = c.Textures().GetNear("ads/banner", layout.banner.width, layout.banner.height);
        for (const Line& line : lines) {
            Engine::TextStyle style
                = Style(line.pixelSize, line.color, Engine::FontWeight::Bold, Engine::TextAlign::Center);
            c.Text().Prepare(c.Text().Layout(line.text, style), style);
        }
        return;
    }
    Picture(c, "ads/banner", layout.banner);
    for (const Line& line : lines) Text(c, line.text, line.rect, line.pixelSize, line.color);
}

}  // namespace Sdk::Ads
