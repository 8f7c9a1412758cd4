/*
 * Checks keyboard state as the Input reports it frame by frame: held, pressed and released, and
 * presses that can be taken once. Keys arrive either through InjectKey or as made-up SDL events
 * through HandleEvent, and RunFrames has to run a frame before they can be read. The InputTest
 * fixture gives each TEST_F a new world and input, so no key stays held from one test to the next.
 * The last test checks the mapping between names, scancodes and keys and needs no world.
 */
#include "input_fixture.h"

#include "engine/key.h"

#include <SDL.h>

using Engine::Key;

namespace {

// Only the scancode names the key; the keycode stays zero, so these tests rest on scancodes alone.
SDL_Event KeyEvent(SDL_Scancode code, bool down, bool repeat = false)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = code;
    return e;
}

struct KeyFrame {
    bool held, pressed, released;
};

}  // namespace

// Keys change between frames, so each edge shows in the next frame only: frame 1 reads held and
// pressed, frames 2 and 3 held, frame 4 released and frame 5 nothing.
TEST_F(InputTest, HeldKeysLastAcrossFramesAndEdgesLastOneFrame)
{
    std::vector<KeyFrame> seen;
    auto look = [&] {
        seen.push_back({input->KeyHeld(Key::Right), input->KeyPressed(Key::Right), input->KeyReleased(Key::Right)});
    };

    input->InjectKey(Key::Right, true);
    RunFrames(1), look();
    RunFrames(1), look();
    RunFrames(1), look();
    input->InjectKey(Key::Right, false);
    RunFrames(1), look();
    RunFrames(1), look();

    const std::vector<KeyFrame> expected
        = {{true, true, false}, {true, false, false}, {true, false, false}, {false, false, true}, {false, false, false}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].held, expected[i].held);
        EXPECT_EQ(seen[i].pressed, expected[i].pressed);
        EXPECT_EQ(seen[i].released, expected[i].released);
    }
    EXPECT_FALSE(input->KeyHeld(Key::Left));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameReadsBothEdgesButNotHeld)
{
    input->InjectKey(Key::Space, true);
    input->InjectKey(Key::Space, false);
    RunFrames(1);
    EXPECT_TRUE(input->KeyPressed(Key::Space));
    EXPECT_TRUE(input->KeyReleased(Key::Space));
    EXPECT_FALSE(input->KeyHeld(Key::Space));
}

// Taking a press hides it from later takers in the same frame but leaves KeyPressed as it was.
TEST_F(InputTest, AKeyPressIsTakenOnceAFrame)
{
    EXPECT_FALSE(input->TakeKeyPress(Key::Escape)) << "nothing to take";
    input->InjectKey(Key::Escape, true);
    RunFrames(1);
    EXPECT_TRUE(input->TakeKeyPress(Key::Escape));
    EXPECT_FALSE(input->TakeKeyPress(Key::Escape)) << "the overlay on top had it";
    EXPECT_TRUE(input->KeyPressed(Key::Escape));
    RunFrames(1);
    EXPECT_FALSE(input->TakeKeyPress(Key::Escape)) << "held is no new press";
    // Up and down again between two frames leaves the key held as before, yet it counts as a new
    // press.
    input->InjectKey(Key::Escape, false);
    input->InjectKey(Key::Escape, true);
    RunFrames(1);
    EXPECT_TRUE(input->TakeKeyPress(Key::Escape));
}

TEST_F(InputTest, KeyboardEventsFromSdlIgnoreRepeatsAndUntrackedKeys)
{
    input->HandleEvent(KeyEvent(SDL_SCANCODE_LEFT, true));
    input->HandleEvent(KeyEvent(SDL_SCANCODE_KP_5, true));
    RunFrames(1);
    EXPECT_TRUE(input->KeyPressed(Key::Left));
    EXPECT_EQ(input->AnyKeyHeld(), true);

    input->HandleEvent(KeyEvent(SDL_SCANCODE_LEFT, true, /*repeat=*/true));
    RunFrames(1);
    EXPECT_TRUE(input->KeyHeld(Key::Left));
    EXPECT_FALSE(input->KeyPressed(Key::Left));
    EXPECT_FALSE(input->AnyKeyPressed());

    input->HandleEvent(KeyEvent(SDL_SCANCODE_LEFT, false));
    RunFrames(1);
    EXPECT_TRUE(input->KeyReleased(Key::Left));
    // The keypad 5 never got a key-up, so this also shows that its key-down was not tracked.
    EXPECT_FALSE(input->AnyKeyHeld());
}

TEST_F(InputTest, AndroidBackAndEscapeAreOneKey)
{
    // Each round ends with the key released, so the second code starts from a key that is up.
    for (SDL_Scancode code : {SDL_SCANCODE_AC_BACK, SDL_SCANCODE_ESCAPE}) {
        SCOPED_TRACE(code);
        input->HandleEvent(KeyEvent(code, true));
        RunFrames(1);
        EXPECT_TRUE(input->KeyPressed(Key::Back));
        EXPECT_TRUE(input->KeyHeld(Key::Escape));
        input->HandleEvent(KeyEvent(code, false));
        RunFrames(1);
        EXPECT_TRUE(input->KeyReleased(Key::Back));
    }
}

TEST_F(InputTest, LosingFocusReleasesHeldKeys)
{
    input->InjectKey(Key::Left, true);
    RunFrames(1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up follows, so the focus event alone has to end the hold, and it does so with a
    // release edge.
    input->HandleEvent(e);
    RunFrames(1);
    EXPECT_FALSE(input->KeyHeld(Key::Left));
    EXPECT_TRUE(input->KeyReleased(Key::Left));
}

TEST(KeyNames, NamesScancodesAndAliases)
{
    struct Case {
        const char* name;
        Key key;
    };
    const Case cases[] = {{"Left", Key::Left}, {"right", Key::Right}, {"Escape", Key::Escape}, {"Back", Key::Escape},
        {"Esc", Key::Escape}, {"Space", Key::Space}, {"Return", Key::Return}, {"enter", Key::Return}, {"A", Key::A},
        {"z", Key::Z}, {"Num0", Key::Num0}, {"F12", Key::F12}, {"Sideways", Key::Unknown}, {"", Key::Unknown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Engine::KeyFromName(c.name), c.key);
    }
    // Each key from 1 up must have a name that leads back to it, so no two of them can share one.
    for (int i = 1; i < Engine::KEY_COUNT; ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(Engine::KeyFromName(Engine::KeyName(k)), k) << Engine::KeyName(k);
    }
    EXPECT_EQ(Engine::KeyFromScancode(SDL_SCANCODE_RIGHT), Key::Right);
    EXPECT_EQ(Engine::KeyFromScancode(SDL_SCANCODE_Q), Key::Q);
    EXPECT_EQ(Engine::KeyFromScancode(SDL_SCANCODE_0), Key::Num0);
    EXPECT_EQ(Engine::KeyFromScancode(SDL_SCANCODE_KP_ENTER), Key::Return);
    EXPECT_EQ(Engine::KeyFromScancode(SDL_SCANCODE_AC_BACK), Key::Back);
    EXPECT_EQ(Engine::KeyName(Key::Count), "Unknown");
}
