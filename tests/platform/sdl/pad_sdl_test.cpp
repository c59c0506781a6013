// The SDL pad, driven by SDL's virtual joysticks: plugged in and out while the game reads
// it, as a player would do mid-game. No display is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/input.h"

namespace {

// Plugs virtual joysticks into SDL and checks the pad part of the frames the input source reads. A
// test moves a device through the handle Plug returns; the change reaches the game's side only
// with the next Read, so each step is a change followed by a read. The down bits say what is held,
// the pressed bits what is new since the frame before, and each new press also gives a message.
// The fixture keeps the open handles so that devices are gone before the source is, even when a
// test stops half way.
class SdlPadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        input = CreateSdlInput();
        ASSERT_NE(input, nullptr);
        // Nothing in the fixture starts SDL's controller support itself; creating the source must
        // have done so, and the virtual joysticks depend on it.
        ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "no game controller support";
    }

    void TearDown() override
    {
        // Handles first, then devices, then the source: the joystick calls need the subsystem to
        // be still running.
        for (SDL_Joystick* j : opened)
            SDL_JoystickClose(j);
        // Device indexes move down after each detach, so index 0 is always the next one. The loop
        // stops at a joystick that is not virtual, as a real one cannot be detached.
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0))
            SDL_JoystickDetachVirtual(0);
        input.reset();
    }

    // Plugs in a pad SDL knows (buttons and axes as SDL's own controller numbering), or
    // a joystick it has no button names for; returns a handle to move it with.
    SDL_Joystick* Plug(bool known)
    {
        // The known pad has as many axes and buttons as SDL's controller enums, so their values
        // serve directly as indexes. The unknown one gets 2 axes, 3 buttons and 1 hat. Failures
        // are EXPECTs because ASSERT cannot be used in a function that returns a value.
        const int index =
            known ? SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                              SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0)
                  : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 3, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        opened.push_back(j);
        return j;
    }

    // The handle must come from Plug and still be plugged in, since it is looked up in `opened`
    // and erased there.
    void Unplug(SDL_Joystick* j)
    {
        // Detaching takes a device index, which shifts as other devices come and go; the instance
        // id stays the same, so the index is searched for by it.
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_JoystickClose(j);
        // Taken off the list so that TearDown does not close the handle again.
        opened.erase(std::find(opened.begin(), opened.end(), j));
    }

    InputFrame Read()
    {
        InputFrame frame;
        input->Read(frame);
        return frame;
    }

    std::unique_ptr<InputSource> input;
    std::vector<SDL_Joystick*> opened;
};

TEST_F(SdlPadTest, APadPluggedInDuringPlayDrivesAndUnpluggedLeavesNothingHeld)
{
    EXPECT_FALSE(Read().pad.connected);
    SDL_Joystick* pad = Plug(true);
    EXPECT_TRUE(Read().pad.connected);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    InputFrame frame = Read();
    // The whole mask is compared, so a stray extra bit fails too; the stick's extremes must come
    // through unscaled and with their signs kept.
    EXPECT_EQ(frame.pad.down, PadA | PadLeft);
    EXPECT_EQ(frame.pad.pressed, PadA | PadLeft);
    EXPECT_EQ(frame.pad.stickX, -32768);
    EXPECT_EQ(frame.pad.stickY, 32767);
    int buttonMessages = 0;
    for (const Event& e : frame.events)
        buttonMessages += e.type == EventType::PadButtonDown;
    // Only button messages are counted, one for each newly pressed button.
    EXPECT_EQ(buttonMessages, 2);

    frame = Read();
    EXPECT_EQ(frame.pad.down, PadA | PadLeft);
    EXPECT_EQ(frame.pad.pressed, 0) << "held, not pressed again";

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_GUIDE, 1);
    // A and Left are still held, yet only the new button may appear in the pressed bits.
    EXPECT_EQ(Read().pad.pressed, PadBack) << "Guide counts as Back";

    // Unplugged with three buttons held and the stick pushed over: no release events are sent by
    // the test, so the source has to clear the state itself.
    Unplug(pad);
    frame = Read();
    EXPECT_FALSE(frame.pad.connected);
    EXPECT_EQ(frame.pad.down, 0);
    EXPECT_EQ(frame.pad.stickX, 0);
    EXPECT_EQ(frame.pad.stickY, 0);
}

TEST_F(SdlPadTest, EveryButtonTheGameUsesReadsAsItsOwnBit)
{
    const struct
    {
        SDL_GameControllerButton button;
        uint16_t bit;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadRight},
        {SDL_CONTROLLER_BUTTON_A, PadA},
        {SDL_CONTROLLER_BUTTON_B, PadB},
        {SDL_CONTROLLER_BUTTON_X, PadX},
        {SDL_CONTROLLER_BUTTON_Y, PadY},
        {SDL_CONTROLLER_BUTTON_START, PadStart},
        {SDL_CONTROLLER_BUTTON_BACK, PadBack},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadRightShoulder},
    };
    SDL_Joystick* pad = Plug(true);
    // Takes the first frame, with its Activate message, out of the way; the frames below must hold
    // exactly one message.
    Read();
    for (const auto& b : buttons) {
        SDL_JoystickSetVirtualButton(pad, b.button, 1);
        InputFrame frame = Read();
        EXPECT_EQ(frame.pad.down, b.bit) << SDL_GameControllerGetStringForButton(b.button);
        ASSERT_EQ(frame.events.size(), 1u) << SDL_GameControllerGetStringForButton(b.button);
        EXPECT_EQ(frame.events[0].type, EventType::PadButtonDown);
        EXPECT_EQ(frame.events[0].button, b.bit);
        // Released and read before the next button, so that `down` can be compared with a single
        // bit.
        SDL_JoystickSetVirtualButton(pad, b.button, 0);
        EXPECT_EQ(Read().pad.down, 0);
    }
}

TEST_F(SdlPadTest, TheFirstPadDrivesAndTheNextTakesOverWhenItGoes)
{
    SDL_Joystick* first = Plug(true);
    SDL_Joystick* second = Plug(true);
    // The second pad is pressed before the first, so the choice cannot come from which one moved
    // first.
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_START, 1);
    // Start alone: B, held on the second pad, must not be mixed in.
    EXPECT_EQ(Read().pad.down, PadStart);
    Unplug(first);
    InputFrame frame = Read();
    EXPECT_TRUE(frame.pad.connected);
    EXPECT_EQ(frame.pad.down, PadB);
    EXPECT_EQ(frame.pad.pressed, PadB) << "a held button of the pad taking over is new";
}

TEST_F(SdlPadTest, AJoystickSdlDoesNotKnowIsIgnoredWithOneLine)
{
    testing::internal::CaptureStderr();
    SDL_Joystick* odd = Plug(false);
    SDL_JoystickSetVirtualButton(odd, 0, 1);
    InputFrame frame = Read();
    // Read again with nothing changed, to show that the line is not repeated every frame.
    frame = Read();
    Plug(true); // the joystick count changes: the list is looked at again
    frame = Read();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(frame.pad.connected) << "the known pad drives";
    // The unknown joystick still holds its button 0, which must not leak into the known pad's
    // state.
    EXPECT_EQ(frame.pad.down, 0);
    EXPECT_NE(err.find("ignoring the joystick"), std::string::npos) << err;
    // The first and last match are the same place only if there is one match; the line above rules
    // out that there is none.
    EXPECT_EQ(err.find("ignoring"), err.rfind("ignoring")) << "said once: " << err;
}

} // namespace
