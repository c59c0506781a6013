// Building the InputCode from the keys and the pad, and the repeat limiter.
#include "input/keyboard.h"

#include <cstring>

#include "platform/clock.h"

namespace {

// When several character keys are down the last one in this order wins: a letter (later
// letters first) beats Backspace, Backspace beats Enter, Enter beats the digits, a digit
// beats space.
int32_t CharacterRank(uint8_t plain)
{
    if (plain == ' ')
        return 0;
    if (plain >= '0' && plain <= '9')
        return 1 + (plain - '0');
    if (plain == CharEnter)
        return 11;
    if (plain == CharBackspace)
        return 12;
    return 13 + (plain - 'a');
}

bool Down(const uint8_t state[KeyCount], uint8_t code)
{
    return (state[code] & KeyDownBit) != 0;
}

uint16_t StickSteering(const PadState& pad)
{
    const int64_t x = pad.stickX, y = pad.stickY;
    const int64_t lean = x * x + y * y;
    if (lean <= int64_t{StickDeadZone} * StickDeadZone)
        return 0;
    // Eight sectors of 45 degrees: an axis counts when the stick is more than 22.5
    // degrees away from the other axis (sin 22.5 = 0.3827).
    uint16_t bits = 0;
    const auto counts = [lean](int64_t c) { return c * c * 10000 > lean * 1464; };
    if (counts(x))
        bits |= x > 0 ? PadRight : PadLeft;
    if (counts(y))
        bits |= y > 0 ? PadDown : PadUp;
    return bits;
}

constexpr uint16_t SteeringBits = PadUp | PadDown | PadLeft | PadRight;

} // namespace

uint16_t PadSteering(const PadState& pad)
{
    return static_cast<uint16_t>((pad.down & SteeringBits) | StickSteering(pad));
}

InputCode BuildInputCode(const uint8_t state[KeyCount], uint16_t padDown, bool padTypesSpace,
                         InputCode oldCode)
{
    InputCode code = 0;
    if (Down(state, key::Right) || Down(state, key::Pad6) || (padDown & PadRight) != 0)
        code = DirRight;
    else if (Down(state, key::Left) || Down(state, key::Pad4) || (padDown & PadLeft) != 0)
        code = DirLeft;
    if (Down(state, key::Up) || Down(state, key::Pad8) || (padDown & PadUp) != 0)
        code += DirUp;
    else if (Down(state, key::Down) || Down(state, key::Pad2) || (padDown & PadDown) != 0)
        code += DirDown;
    if (code == 0)
        code = oldCode & DirMask;

    const bool shift = Down(state, key::LeftShift) || Down(state, key::RightShift);
    int32_t bestRank = -1;
    if (padTypesSpace && (padDown & (PadA | PadStart)) != 0) {
        code = (code & 0xFF00) | ' ';
        bestRank = CharacterRank(' ');
    }
    for (const KeyInfo& k : keyTable) {
        if (k.plain == 0 || !Down(state, k.code))
            continue;
        const int32_t rank = CharacterRank(k.plain);
        if (rank > bestRank) {
            bestRank = rank;
            code = (code & 0xFF00) | (shift ? k.shifted : k.plain);
        }
    }
    return code;
}

void Keyboard::Feed(const InputFrame& frame)
{
    // Bounded: far more than anyone types in a frame, even a frame of a stalled game.
    constexpr size_t MaxTyped = 64;
    for (const Event& e : frame.events) {
        if (e.type != EventType::KeyDown || heldBefore[e.key] != 0 ||
            pendingTyped.size() >= MaxTyped)
            continue;
        const KeyInfo* k = FindKey(e.key);
        if (k != nullptr && k->plain != 0)
            pendingTyped.push_back(e.key);
    }
    std::memcpy(heldBefore, frame.keysDown, sizeof heldBefore);
    keysReadable = frame.keysReadable;
    for (int k = 0; k < KeyCount; ++k) {
        keysDown[k] = frame.keysDown[k];
        keysPressed[k] |= frame.keysPressed[k];
    }
    pad = frame.pad;
    pendingPadPresses |= frame.pad.pressed;
}

void Keyboard::Poll(bool padTypesSpace)
{
    uint8_t state[KeyCount];
    // A swallowed key counts again once it was let go. Written with masks instead of
    // branches, so that the compiler runs the loop many keys at a time.
    for (int k = 0; k < KeyCount; ++k) {
        const uint8_t down = keysDown[k];
        const uint8_t held = static_cast<uint8_t>(0 - (down != 0));
        const uint8_t swallowed = static_cast<uint8_t>(swallowedKeys[k] & held);
        swallowedKeys[k] = swallowed;
        const uint8_t counts = static_cast<uint8_t>(0 - (swallowed == 0));
        state[k] = static_cast<uint8_t>((down | keysPressed[k]) & counts);
    }
    for (uint8_t& p : keysPressed)
        p = 0;
    typed.clear();
    const bool shift = (state[key::LeftShift] | state[key::RightShift]) != 0;
    for (uint8_t code : pendingTyped) {
        const KeyInfo* k = FindKey(code);
        if (keysReadable && swallowedKeys[code] == 0 && k != nullptr)
            typed.push_back(shift ? k->shifted : k->plain);
    }
    pendingTyped.clear();
    swallowedPad &= pad.down;
    pad.down &= static_cast<uint16_t>(~swallowedPad);
    const uint16_t stick = StickSteering(pad);
    padPresses = static_cast<uint16_t>(pendingPadPresses | (stick & ~lastStickSteering));
    pendingPadPresses = 0;
    lastStickSteering = stick;
    padSteering = static_cast<uint16_t>((pad.down & SteeringBits) | stick);
    padConnected = pad.connected;
    if (!keysReadable)
        return;
    currentCode =
        BuildInputCode(state, static_cast<uint16_t>(pad.down | stick), padTypesSpace, currentCode);
}

void Keyboard::ForgetPadPresses()
{
    pendingPadPresses = 0;
}

void Keyboard::SwallowUntilReleased(uint8_t key, uint16_t padButtons)
{
    if (key != 0) {
        swallowedKeys[key] = KeyDownBit;
        keysPressed[key] = 0;
    }
    pendingTyped.clear();
    swallowedPad |= padButtons;
    pendingPadPresses &= static_cast<uint16_t>(~padButtons);
}

InputCode Keyboard::Read(uint32_t now, int32_t rate)
{
    if (rate <= 0)
        rate = 1;
    if (currentCode == lastCode && ElapsedSigned(now, lastTime) < 1000 / rate)
        return 0;
    lastTime = static_cast<int32_t>(now);
    lastCode = currentCode;
    return currentCode;
}
