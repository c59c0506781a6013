// The SDL key source and message queue, fed with events pushed into SDL's own queue:
// no display is needed for that.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/sdl/input_sdl.h"
#include "platform/keys.h"

namespace {

// Feeds made-up events into SDL's queue and checks what the input source makes of them. The
// mapping tests call KeyCodeFromScancode directly and need no source; the others run on a fixture
// that creates a new source for each test. An event goes in through Key, Window or SDL_PushEvent
// and comes out of the next Read, as key state, as messages or as both. Every Read uses up what
// was queued, so the order of pushes and reads is part of each test. The first Read also carries
// the Activate message of a new source, which is why tests that count messages call Drain before
// anything else.
struct ScancodeCase
{
    SDL_Scancode scancode;
    uint8_t code;
};

TEST(SdlKeyMapping, KeysMapToTheirPcPositions)
{
    const ScancodeCase cases[] = {
        {SDL_SCANCODE_UP, key::Up},
        {SDL_SCANCODE_DOWN, key::Down},
        {SDL_SCANCODE_LEFT, key::Left},
        {SDL_SCANCODE_RIGHT, key::Right},
        {SDL_SCANCODE_A, key::A},
        {SDL_SCANCODE_Q, key::Q},
        {SDL_SCANCODE_Z, key::Z},
        {SDL_SCANCODE_M, key::M},
        {SDL_SCANCODE_1, key::Digit1},
        {SDL_SCANCODE_0, key::Digit0},
        {SDL_SCANCODE_7, key::Digit7},
        {SDL_SCANCODE_KP_8, key::Pad8},
        {SDL_SCANCODE_KP_4, key::Pad4},
        {SDL_SCANCODE_KP_6, key::Pad6},
        {SDL_SCANCODE_KP_2, key::Pad2},
        {SDL_SCANCODE_KP_5, key::Pad5},
        {SDL_SCANCODE_KP_ENTER, key::PadEnter},
        {SDL_SCANCODE_LSHIFT, key::LeftShift},
        {SDL_SCANCODE_RSHIFT, key::RightShift},
        {SDL_SCANCODE_LCTRL, key::LeftControl},
        {SDL_SCANCODE_RETURN, key::Enter},
        {SDL_SCANCODE_BACKSPACE, key::Backspace},
        {SDL_SCANCODE_SPACE, key::Space},
        {SDL_SCANCODE_ESCAPE, key::Escape},
        {SDL_SCANCODE_TAB, key::Tab},
        {SDL_SCANCODE_F10, key::F10},
    };
    for (const ScancodeCase& c : cases)
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
}

TEST(SdlKeyMapping, KeysWithoutACodeAndBadScancodesGiveZero)
{
    // Zero is SDL's unknown scancode; -1 and SDL_NUM_SCANCODES lie just outside the two ends of
    // the valid range, where a plain table lookup would read out of bounds. The int{} wrappers
    // give the list a single element type, without which the loop would not compile.
    for (int sc : {0, int{SDL_SCANCODE_F24}, int{SDL_SCANCODE_AUDIONEXT}, -1,
                   int{SDL_NUM_SCANCODES}, 100000})
        EXPECT_EQ(KeyCodeFromScancode(sc), 0) << sc;
}

TEST(SdlKeyMapping, NoTwoPositionsShareACodeExceptTheTwoReturnKeys)
{
    // Indexed by key code: the scancode last seen to give that code, or -1 while none has. Every
    // code must be below KeyCount for the indexing to hold.
    std::vector<int> owner(KeyCount, -1);
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const uint8_t code = KeyCodeFromScancode(sc);
        // Zero is shared by all keys without a code, so it is no clash. RETURN2 is the one
        // scancode allowed to repeat another's code.
        if (code == 0 || sc == SDL_SCANCODE_RETURN2)
            continue;
        EXPECT_EQ(owner[code], -1) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc))
                                   << " and scancode " << owner[code];
        owner[code] = sc;
    }
}

class SdlInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        input = CreateSdlInput();
        // A fatal failure in SetUp keeps the test body from running, so no test reads through a
        // null source.
        ASSERT_NE(input, nullptr);
    }

    // Queues one key event. With the default sym of 0 the event names no layout character, so the
    // tests that leave it out expect the code of the key's position. A failed assertion here
    // returns from this helper only; the test itself goes on.
    static void Key(SDL_Scancode sc, bool down, uint16_t mod = KMOD_NONE, uint8_t repeat = 0,
                    SDL_Keycode sym = 0)
    {
        SDL_Event e{};
        e.key.keysym.sym = sym;
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        // SDL copies the event into its queue, so the local may go. The result is 1 when queued, 0
        // when an event filter dropped it and negative on an error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    static void Window(SDL_WindowEventID what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    InputFrame Read()
    {
        // A new frame each time: whatever is still reported as held must come from the source's
        // own memory, not from values left over in the frame.
        InputFrame frame;
        input->Read(frame);
        return frame;
    }

    // Takes a whole frame and keeps only its messages; the key state read with them is dropped, so
    // a press consumed here does not show up as new in a later Down.
    std::vector<Event> Drain() { return Read().events; }

    // Down now or pressed since the last frame.
    bool Down(uint8_t code)
    {
        // Both arrays are needed: a key already released again by the time of the read is no
        // longer down but was still pressed. Each call is a full Read and also throws away that
        // frame's messages.
        const InputFrame frame = Read();
        return ((frame.keysDown[code] | frame.keysPressed[code]) & KeyDownBit) != 0;
    }

    std::unique_ptr<InputSource> input;
};

TEST_F(SdlInputTest, AKeyTappedBetweenTwoPollsIsSeenByTheNextOneOnly)
{
    Key(SDL_SCANCODE_A, true);
    Key(SDL_SCANCODE_A, false);
    EXPECT_TRUE(Down(key::A));
    // Nothing was pushed since the call before, so the tap must have been used up by it.
    EXPECT_FALSE(Down(key::A));
}

TEST_F(SdlInputTest, AHeldKeyStaysDownUntilReleased)
{
    Key(SDL_SCANCODE_RIGHT, true);
    EXPECT_TRUE(Down(key::Right));
    // No new event is queued between the two calls; the held state has to last without key
    // repeats.
    EXPECT_TRUE(Down(key::Right));
    Key(SDL_SCANCODE_RIGHT, false);
    EXPECT_FALSE(Down(key::Right));
    EXPECT_FALSE(Down(key::Left));
}

TEST_F(SdlInputTest, TheWindowStartsActiveAndAnEmptyQueueAnswersAtOnce)
{
    const std::vector<Event> events = Drain();
    // No event was pushed: the source reports the activation by itself, and only in its first
    // frame.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::Activate);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(SdlInputTest, PressesBecomeKeyDownMessagesInOrder)
{
    Drain();
    Key(SDL_SCANCODE_ESCAPE, true);
    Key(SDL_SCANCODE_ESCAPE, false);
    Key(SDL_SCANCODE_F10, true);
    Key(SDL_SCANCODE_F10, true, KMOD_NONE, 1); // held: the system repeats it
    Key(SDL_SCANCODE_F24, true);               // no code: no message
    const std::vector<Event> events = Drain();
    // Five events give three messages: Escape's release and F24 yield none, while the repeat of
    // F10 counts as another press.
    ASSERT_EQ(events.size(), 3u);
    for (const Event& e : events)
        EXPECT_EQ(e.type, EventType::KeyDown);
    EXPECT_EQ(events[0].key, key::Escape);
    EXPECT_EQ(events[1].key, key::F10);
    EXPECT_EQ(events[2].key, key::F10);
}

TEST_F(SdlInputTest, AltEnterTogglesFullScreenWithoutTypingEnter)
{
    Drain();
    Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT, 1);
    const std::vector<Event> events = Drain();
    // Three events, two messages: the repeated Return adds none, so holding the keys does not
    // toggle the mode back.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].key, key::LeftAlt); // the Alt key itself
    EXPECT_EQ(events[1].type, EventType::ToggleFullscreen);
    // This is the frame after the toggle, so it shows that Return was not recorded as held either.
    EXPECT_FALSE(Down(key::Enter));
}

TEST_F(SdlInputTest, LettersFollowTheLayoutOfTheEvent)
{
    Drain();
    // A German layout: the key at the US Y position types "z".
    Key(SDL_SCANCODE_Y, true, KMOD_NONE, 0, SDLK_z);
    // Keys and messages are checked on one and the same frame, because a second Read would no
    // longer hold the message.
    const InputFrame frame = Read();
    EXPECT_EQ(frame.keysDown[key::Z], KeyDownBit);
    EXPECT_EQ(frame.keysDown[key::Y], 0);
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].key, key::Z);
    // It goes up under the code it went down with, whatever the layout says by then.
    Key(SDL_SCANCODE_Y, false, KMOD_NONE, 0, SDLK_y);
    // The release arrives with the letter y. Were it translated afresh, Y would be released and Z
    // would stay held for good.
    EXPECT_FALSE(Down(key::Z));
    EXPECT_FALSE(Down(key::Y));
    // The arrows stay by position.
    Key(SDL_SCANCODE_LEFT, true, KMOD_NONE, 0, SDLK_LEFT);
    EXPECT_TRUE(Down(key::Left));
}

TEST_F(SdlInputTest, TheMouseGivesItsLastPositionAndLeftClicks)
{
    Drain();
    // Three moves within one frame; with y as half of x the last is (300, 150).
    for (int x : {10, 200, 300}) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = x / 2;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The right button goes first and must give no message, so the click found at index 0 is the
    // left one.
    for (Uint8 button : {Uint8{SDL_BUTTON_RIGHT}, Uint8{SDL_BUTTON_LEFT}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = button;
        e.button.x = 7;
        e.button.y = 9;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    const std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::MouseButtonDown);
    EXPECT_EQ(events[0].x, 7);
    EXPECT_EQ(events[0].y, 9);
    // The move comes after the click although it was pushed before it, and it keeps the position
    // of the last motion event, not the click's (7, 9).
    EXPECT_EQ(events[1].type, EventType::MouseMove) << "one move a frame, at the end";
    EXPECT_EQ(events[1].x, 300);
    EXPECT_EQ(events[1].y, 150);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(SdlInputTest, TheCloseButtonQuits)
{
    Drain();
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    const std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::Quit);
}

TEST_F(SdlInputTest, LosingAndRegainingFocusDeactivatesAndActivatesOnce)
{
    Drain();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // The window is already inactive by now, so minimizing it must not deactivate it a second
    // time.
    Window(SDL_WINDOWEVENT_MINIMIZED);
    const std::vector<Event> away = Drain();
    ASSERT_EQ(away.size(), 1u);
    EXPECT_EQ(away[0].type, EventType::Deactivate);

    EXPECT_FALSE(Read().keysReadable) << "a window in the background reads no keys";

    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    const std::vector<Event> back = Drain();
    // Three events that all point to the window being back give one activation between them.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].type, EventType::Activate);
    EXPECT_TRUE(Read().keysReadable);
}

TEST_F(SdlInputTest, AWindowAppearingIsNoDeactivation)
{
    Drain();
    for (SDL_WindowEventID what :
         {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN,
          SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_FOCUS_GAINED})
        Window(what);
    // The source already counts as active, so gaining focus gives no second Activate, and being
    // hidden for a moment gives no Deactivate.
    EXPECT_TRUE(Drain().empty());
}

} // namespace
