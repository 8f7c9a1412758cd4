#pragma once
// The bot's constants, shared by its parts: what it sees (autoplay_bot_vision.cpp), its flight
// model (autoplay_bot_flight.cpp), its planner (autoplay_bot_planner.cpp), its input
// (autoplay_bot_input.cpp) and its frame loop (autoplay_bot.cpp).

#include "engine/game_object.h"

#include <cstdint>

namespace AutoplayBotTuning {

inline constexpr int FINGER = 7;
// Frames a finger stays down for a tap (well inside the tap time).
inline constexpr int TAP_FRAMES = 2;
// Frames the privacy dialog is left to open before its button is tapped, and between retries.
inline constexpr int CONSENT_WAIT_FRAMES = 24;
inline constexpr int CONSENT_RETRY_FRAMES = 60;
// Frames the game is watched after the logo has gone before the first touch.
inline constexpr int START_WAIT_FRAMES = 12;
inline constexpr int START_RETRY_FRAMES = 45;
// Frames standing still after which the hero is taken to wait for its first touch again.
inline constexpr int RESTART_WAIT_FRAMES = 45;
// The share of the view's half-height below its centre where a fall ends the run.
inline constexpr float BOTTOM_LINE_SHARE = 0.859375f;
// The steering dead zone: half a frame's worth of sideways travel, so the hero settles.
inline constexpr float DEAD_ZONE = 0.17f;
inline constexpr float SIM_STEP = 1.0f / 30;
inline constexpr float PHYSICS_STEP = 0.02f;
// Room kept around an enemy's box while another way is open.
inline constexpr float ENEMY_MARGIN = 0.18f;
// A hopper's flight sweeps fast across the field: the room kept around it is this many times
// wider.
inline constexpr float HOPPER_ROOM = 2.5f;
// How long after a take-off the hero is taken to rise straight up before steering helps; the
// next jump's own plan judges the rest.
inline constexpr float TAKE_OFF_LOOK = 0.7f;
// In a later jump's take-off the hero may steer clear of an enemy above, after this long.
inline constexpr float ESCAPE_AFTER = 0.1f;
inline constexpr float SIM_HORIZON = 2.4f;
// How the pictures read: a platform's surface is 0.2 above its centre and it is 1.9 wide
// underfoot; an enemy is 0.8 tall and 0.9 wide about its middle.
inline constexpr float PLATFORM_TOP = 0.2f;
inline constexpr float PLATFORM_HALF_WIDTH = 0.95f;
inline constexpr float LEDGE_THICKNESS = 0.3f;
// An enemy stands this far above the centre of its ledge.
inline constexpr float ENEMY_STAND = 0.65f;
// A hopper's rhythm, as watched frame by frame: a hop takes HOP_TIME and rises HOP_HEIGHT; it is
// seen standing HOP_LANDED after it left, and leaves again HOP_REST after that (it waits, then
// squats).
inline constexpr float HOP_TIME = 0.55f;
inline constexpr float HOP_HEIGHT = 1.2f;
inline constexpr float HOP_LANDED = 0.6f;
inline constexpr float HOP_REST = 0.6f;
inline constexpr float GROUND_HALF_WIDTH = 7.0f;
inline constexpr float ENEMY_HALF_WIDTH = 0.45f;
inline constexpr float ENEMY_BOTTOM = -0.4f;
inline constexpr float ENEMY_TOP = 0.4f;
inline constexpr float PICKUP_REACH = 0.75f;
// Landings judged by the jump after them as well.
inline constexpr int SECOND_LOOKS = 6;
// The spacing of the steering targets a second look tries across the playfield.
inline constexpr float SECOND_LOOK_STEP = 0.6f;
inline constexpr int REPLAN_FRAMES = 1;
// A climb that gains no more than CLIMB_STEP for STALL_SECONDS of play has stalled: the surfaces
// it then stands on lose STALE_PENALTY (less than any death costs), a booster is worth
// STALL_BOOSTER pickups.
inline constexpr float CLIMB_STEP = 0.5f;
inline constexpr float STALL_SECONDS = 20;
inline constexpr float STALE_PENALTY = 400;
inline constexpr int STALL_BOOSTER = 40;

inline std::uint64_t Key(const Engine::GameObject& o)
{
    Engine::ObjectId id = o.Id();
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace AutoplayBotTuning
