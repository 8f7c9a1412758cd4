#pragma once
// The local game service's leaderboard screen: a panel over the game, drawn with the engine's
// renderer in the game's art, listing the best scores with the signed-in player's row marked
// (and the player's own rank in the last row when they are not among the best).
//
// While it is shown it takes every press (the touch library's overlay layer), so nothing beneath
// sees a finger that begins on it. A tap anywhere that began after it opened, or Escape, closes
// it.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/touch.h"
#include "sdk/gameservices/leaderboard_store.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class RenderContext;
class Renderer;
}  // namespace Engine

namespace Sdk::GameServices {

class LeaderboardOverlayDriver;

struct LeaderboardView {
    std::string title = "Leaderboard";
    std::string subtitle = "All time";
    std::vector<LeaderboardEntry> top;       // best first
    std::optional<LeaderboardEntry> player;  // the signed-in player's entry, if any
    std::string playerId;
};

// Where the parts go, in render-target pixels (y down).
struct LeaderboardLayout {
    static constexpr int MAX_ROWS = 7;

    float scale = 1;  // target pixels per pixel of the panel picture
    Engine::Rect panel;
    Engine::Rect title;
    Engine::Rect subtitle;
    Engine::Rect list;
    Engine::Rect rows[MAX_ROWS];
    Engine::Rect hint;

    static LeaderboardLayout For(int targetWidth, int targetHeight);
    // A rectangle given in the row picture's own pixels (440 × 72), inside `row`.
    Engine::Rect InRow(const Engine::Rect& row, float x, float y, float width, float height) const;
};

class LeaderboardOverlay {
public:
    LeaderboardOverlay() = default;
    ~LeaderboardOverlay();
    LeaderboardOverlay(const LeaderboardOverlay&) = delete;
    LeaderboardOverlay& operator=(const LeaderboardOverlay&) = delete;

    void Show(LeaderboardView view);
    void Hide();
    bool IsShown() const { return _shown; }
    const LeaderboardView& GetView() const { return _view; }

    // The entries drawn, row by row: the best ones, and the player's own last when they are
    // not among them.
    std::vector<LeaderboardEntry> RowsShown() const;

    // One frame: a tap or Escape closes (the driver calls it from its Update).
    void Tick();
    // Draws the panel when shown (a renderer overlay).
    void Draw(Engine::RenderContext& context) const;

private:
    void EnsureDriver();
    void EnsureOverlay();

    LeaderboardView _view;
    bool _shown = false;
    Engine::Touch::PressLayer _pressLayer;
    Engine::WeakRef<LeaderboardOverlayDriver> _driver;
    Engine::Renderer* _overlayRenderer = nullptr;
    int _overlayId = -1;
};

}  // namespace Sdk::GameServices
