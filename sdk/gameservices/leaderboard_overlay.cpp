/*
 * Draws a leaderboard panel over the game and closes it on input. Show stores the view, then makes
 * sure that a press layer, a hidden driver object and a renderer overlay exist; after that the
 * driver calls Tick for input and the renderer calls Draw. Hide only clears _shown, which Tick,
 * Draw and the press layer test, so the registrations remain for the next Show. Draw works out the
 * layout from the target size on each call and takes its entries from RowsShown.
 */
#include "sdk/gameservices/leaderboard_overlay.h"

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/render_context.h"
#include "engine/renderer.h"
#include "engine/text_renderer.h"
#include "engine/texture_cache.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/world.h"

#include <fmt/format.h>

#include <algorithm>

namespace Sdk::GameServices {

// Ticks the overlay once a frame from a hidden object that survives scene loads.
class LeaderboardOverlayDriver final : public Engine::Component {
public:
    explicit LeaderboardOverlayDriver(LeaderboardOverlay* overlay)
        : overlay(overlay)
    {
    }
    void Update() override
    {
        if (overlay) overlay->Tick();
    }
    // Not owned. The overlay's destructor sets it to null, which is why Update tests it.
    LeaderboardOverlay* overlay;
};

namespace {

constexpr int HIDE_IN_HIERARCHY_AND_DONT_SAVE = 61;
constexpr int OVERLAY_ORDER = 100100;  // above the interface and the house ads

constexpr float PANEL_WIDTH = 480, PANEL_HEIGHT = 760;
constexpr float ROW_WIDTH = 440, ROW_HEIGHT = 72, ROW_GAP = 8, LIST_PADDING = 22;

const Engine::Color INK = Engine::Color::Hex(0x2E2A4F);
const Engine::Color SCORE = Engine::Color::Hex(0x6C3FCC);
const Engine::Color SUBTITLE = Engine::Color::Hex(0xEDE2FF);
const Engine::Color SHADE = Engine::Color(0.05f, 0.04f, 0.12f, 0.72f);

void Picture(Engine::RenderContext& c, std::string_view name, const Engine::Rect& r)
{
    if (auto texture = c.Textures().GetNear(name, r.width, r.height)) c.DrawTexture(*texture, r);
}

void Text(Engine::RenderContext& c, std::string_view text, const Engine::Rect& r, int pixelSize, Engine::Color color,
    Engine::TextAlign align, Engine::FontWeight weight = Engine::FontWeight::Bold)
{
    Engine::TextStyle style;
    // The floor of 8 keeps text from shrinking to nothing on a very small target; the best-fit
    // search below may go down to half the requested size, but not under 8 either.
    style.pixelSize = std::max(8, pixelSize);
    style.weight = weight;
    style.color = color;
    style.align = align;
    style.verticalAlign = Engine::TextVerticalAlign::Middle;
    style.wrap = false;
    // Long names shrink to their box instead of running into the score.
    style.pixelSize = c.Text().BestFitSize(text, style, {r.width, r.height}, std::max(8, pixelSize / 2));
    c.Text().Draw(text, style, r);
}

// Scores as players read them: 12,345.
std::string Grouped(std::int64_t score)
{
    // The sign is taken off first so that it does not count as a digit when commas are placed.
    std::string digits = std::to_string(score < 0 ? -score : score);
    std::string result;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains. For 12345 that is i = 2,
        // with three digits left, giving 12,345; i > 0 prevents a leading comma in 123.
        if (i > 0 && (digits.size() - i) % 3 == 0) result += ',';
        result += digits[i];
    }
    return score < 0 ? "-" + result : result;
}

}  // namespace

LeaderboardLayout LeaderboardLayout::For(int targetWidth, int targetHeight)
{
    LeaderboardLayout l;
    auto w = static_cast<float>(targetWidth);
    auto h = static_cast<float>(targetHeight);
    // The tighter side decides. A 1080 × 1920 target gives 2.115 by width and about 2.17 by
    // height, so the scale is 2.115 and the panel about 1015 × 1607 pixels.
    l.scale = std::min(w * 0.94f / PANEL_WIDTH, h * 0.86f / PANEL_HEIGHT);
    float pw = PANEL_WIDTH * l.scale, ph = PANEL_HEIGHT * l.scale;
    float hintHeight = 44 * l.scale;
    // Panel and hint are centred together as one block, so the panel sits half a hint height above
    // the middle.
    l.panel = {(w - pw) / 2, (h - ph - hintHeight) / 2, pw, ph};
    auto inPanel = [&](float x, float y, float width, float height) {
        return Engine::Rect{l.panel.x + x * l.scale, l.panel.y + y * l.scale, width * l.scale, height * l.scale};
    };
    l.title = inPanel(40, 24, 400, 58);
    l.subtitle = inPanel(40, 78, 400, 28);
    l.list = inPanel(20, 136, ROW_WIDTH, 592);
    // Rows are 80 panel pixels apart: the first starts at y 158 and the seventh ends at 710,
    // inside the list that ends at 728. Raising MAX_ROWS or the row height needs a taller list.
    for (int i = 0; i < MAX_ROWS; ++i)
        l.rows[i] = inPanel(20, 136 + LIST_PADDING + i * (ROW_HEIGHT + ROW_GAP), ROW_WIDTH, ROW_HEIGHT);
    l.hint = {0, l.panel.y + ph + 6 * l.scale, w, hintHeight};
    return l;
}

Engine::Rect LeaderboardLayout::InRow(const Engine::Rect& row, float x, float y, float width, float height) const
{
    // The scale is recovered from the row's own width, so the result fits whatever row rectangle
    // is passed in.
    float s = row.width / ROW_WIDTH;
    return {row.x + x * s, row.y + y * s, width * s, height * s};
}

LeaderboardOverlay::~LeaderboardOverlay()
{
    // The stored pointer is only compared, and used once it equals the current renderer, because
    // the renderer it was taken from may be gone by now.
    if (_overlayRenderer && Engine::Renderer::HasCurrent() && &Engine::Renderer::Current() == _overlayRenderer)
        _overlayRenderer->RemoveOverlay(_overlayId);
    if (Engine::World::HasCurrent())
        if (LeaderboardOverlayDriver* driver = _driver.Get()) {
            // Cut the link before destroying, so that an Update still to come cannot reach this
            // overlay.
            driver->overlay = nullptr;
            Engine::GameObject::Destroy(&driver->GetGameObject());
        }
}

void LeaderboardOverlay::Show(LeaderboardView view)
{
    _view = std::move(view);
    _shown = true;
    // The layer is added again only when the current Touch does not know it, for example after
    // Touch was replaced. Its predicate returns _shown, so a hidden board claims no presses
    // although the layer stays registered.
    if (Engine::Touch::HasCurrent() && !Engine::Touch::Current().HasPressLayer(_pressLayer.id))
        _pressLayer = Engine::Touch::Current().AddPressLayer(
            Engine::Touch::OVERLAY_LAYER, [this](Engine::Vector2) { return _shown; });
    EnsureDriver();
    EnsureOverlay();
}

void LeaderboardOverlay::Hide() { _shown = false; }

std::vector<LeaderboardEntry> LeaderboardOverlay::RowsShown() const
{
    std::vector<LeaderboardEntry> rows(_view.top.begin(),
        _view.top.begin()
            + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(_view.top.size()), LeaderboardLayout::MAX_ROWS));
    bool playerListed
        = std::any_of(rows.begin(), rows.end(), [&](const LeaderboardEntry& e) { return e.playerId == _view.playerId; });
    // With seven best entries and a player ranked 12th, the seventh entry gives way and the list
    // shows ranks 1 to 6, then 12. With fewer than seven, the player's row is simply added. Either
    // way the result never exceeds MAX_ROWS, which Draw relies on.
    if (_view.player && !playerListed) {
        if (rows.size() == LeaderboardLayout::MAX_ROWS) rows.pop_back();
        rows.push_back(*_view.player);
    }
    return rows;
}

void LeaderboardOverlay::EnsureDriver()
{
    // Checked on each Show, so a driver whose object has died is replaced, while a living one is
    // kept.
    if (_driver.IsAlive() || !Engine::World::HasCurrent()) return;
    Engine::GameObject* host = Engine::GameObject::Create("LeaderboardOverlay");
    host->hideFlags = HIDE_IN_HIERARCHY_AND_DONT_SAVE;
    host->DontDestroyOnLoad();
    _driver = host->AddComponent<LeaderboardOverlayDriver>(this);
}

void LeaderboardOverlay::EnsureOverlay()
{
    if (!Engine::Renderer::HasCurrent()) return;
    Engine::Renderer& renderer = Engine::Renderer::Current();
    // One registration per renderer: a second would draw the panel twice.
    if (_overlayRenderer == &renderer) return;
    _overlayRenderer = &renderer;
    _overlayId = renderer.AddOverlay([this](Engine::RenderContext& context) { Draw(context); }, OVERLAY_ORDER);
}

void LeaderboardOverlay::Tick()
{
    if (!_shown || !Engine::Input::HasCurrent()) return;
    Engine::Input& input = Engine::Input::Current();
    // The result is ignored: Return does not close the board.
    input.TakeKeyPress(Engine::Key::Return);
    if (input.TakeKeyPress(Engine::Key::Escape)) {
        Hide();
        return;
    }
    if (!Engine::Touch::HasCurrent()) return;
    // Only presses it took, so never the tap that asked for the board.
    for (const Engine::Finger& f : Engine::Touch::Current().FingersOwnedBy(_pressLayer.id))
        if (f.up && !f.cancelled) {
            Hide();
            return;
        }
}

void LeaderboardOverlay::Draw(Engine::RenderContext& c) const
{
    if (!_shown) return;
    const int w = c.TargetWidth();
    const int h = c.TargetHeight();
    const LeaderboardLayout l = LeaderboardLayout::For(w, h);
    const float s = l.scale;

    c.FillRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, SHADE);
    Picture(c, "leaderboard/overlay_panel", l.panel);
    Text(c, _view.title, l.title, static_cast<int>(40 * s), Engine::Color::White(), Engine::TextAlign::Center);
    Text(c, _view.subtitle, l.subtitle, static_cast<int>(20 * s), SUBTITLE, Engine::TextAlign::Center,
        Engine::FontWeight::Regular);

    std::vector<LeaderboardEntry> rows = RowsShown();
    if (rows.empty())
        Text(c, "No scores yet", l.list, static_cast<int>(28 * s), INK, Engine::TextAlign::Center,
            Engine::FontWeight::Regular);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LeaderboardEntry& e = rows[i];
        // The index stays within l.rows because RowsShown returns at most MAX_ROWS entries.
        const Engine::Rect& row = l.rows[i];
        bool isPlayer = e.playerId == _view.playerId;
        Picture(c, isPlayer ? "leaderboard/row_player" : "leaderboard/row", row);
        // This test also bounds the MEDALS index. Other ranks get a numbered badge, including 0,
        // which the store gives when it could not count the rank.
        if (e.rank >= 1 && e.rank <= 3) {
            static constexpr const char* MEDALS[]
                = {"leaderboard/medal_gold", "leaderboard/medal_silver", "leaderboard/medal_bronze"};
            Picture(c, MEDALS[e.rank - 1], l.InRow(row, 24, 6, 40, 50));
        } else {
            Engine::Rect badge = l.InRow(row, 24, 15, 40, 40);
            Picture(c, "leaderboard/rank_badge", badge);
            // Three digits need the smaller size to fit the round 40-pixel badge.
            Text(c, std::to_string(e.rank), badge, static_cast<int>((e.rank < 100 ? 22 : 16) * s),
                Engine::Color::White(), Engine::TextAlign::Center);
        }
        Picture(c, "leaderboard/avatar", l.InRow(row, 76, 7, 56, 56));
        // Drawn after the avatar to overlap its top edge. It rises 20 row pixels above the row,
        // which the 22 pixels of list padding leave room for.
        if (e.rank == 1) Picture(c, "leaderboard/crown", l.InRow(row, 85, -20, 38, 34));
        Text(c, e.displayName, l.InRow(row, 144, 8, 150, 54), static_cast<int>(24 * s), INK, Engine::TextAlign::Left,
            isPlayer ? Engine::FontWeight::Bold : Engine::FontWeight::Regular);
        Text(c, Grouped(e.score), l.InRow(row, 296, 8, 124, 54), static_cast<int>(26 * s), SCORE,
            Engine::TextAlign::Right);
    }
    Text(c, "Tap to close", l.hint, static_cast<int>(22 * s), Engine::Color::White(), Engine::TextAlign::Center);
}

}  // namespace Sdk::GameServices
