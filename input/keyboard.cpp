// Building the InputCode from the key snapshot, and the repeat limiter.
#include "input/keyboard.h"

#include "platform/keys.h"
#include "world/elapsed.h"

namespace {

struct CharacterKey
{
    uint8_t code;
    uint8_t plain;
    uint8_t shifted;
};

// In test order: when several are down the last one wins (so Z beats every other key).
constexpr CharacterKey characterKeys[] = {
    {0x39, 0x20, 0x20}, {0x0B, '0', '='}, {0x02, '1', '!'}, {0x03, '2', '"'},  {0x04, '3', '#'},
    {0x05, '4', '$'},   {0x06, '5', '%'}, {0x07, '6', '&'}, {0x08, '7', '\''}, {0x09, '8', '('},
    {0x0A, '9', ')'},   {0x1C, 13, 13},   {0x0E, 10, 10},   {0x1E, 'a', 'A'},  {0x30, 'b', 'B'},
    {0x2E, 'c', 'C'},   {0x20, 'd', 'D'}, {0x12, 'e', 'E'}, {0x21, 'f', 'F'},  {0x22, 'g', 'G'},
    {0x23, 'h', 'H'},   {0x17, 'i', 'I'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'},
    {0x32, 'm', 'M'},   {0x31, 'n', 'N'}, {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x10, 'q', 'Q'},
    {0x13, 'r', 'R'},   {0x1F, 's', 'S'}, {0x14, 't', 'T'}, {0x16, 'u', 'U'},  {0x2F, 'v', 'V'},
    {0x11, 'w', 'W'},   {0x2D, 'x', 'X'}, {0x15, 'y', 'Y'}, {0x2C, 'z', 'Z'},
};

bool Down(const uint8_t state[256], uint8_t code)
{
    return (state[code] & 0x80) != 0;
}

} // namespace

InputCode BuildInputCode(const uint8_t state[256], InputCode oldCode)
{
    InputCode code = 0;
    if (Down(state, key::Right) || Down(state, key::Pad6))
        code = DirRight;
    else if (Down(state, key::Left) || Down(state, key::Pad4))
        code = DirLeft;
    if (Down(state, key::Up) || Down(state, key::Pad8))
        code += DirUp;
    else if (Down(state, key::Down) || Down(state, key::Pad2))
        code += DirDown;
    if (code == 0)
        code = oldCode & DirMask;

    const bool shift = Down(state, key::LeftShift) || Down(state, key::RightShift);
    for (const CharacterKey& k : characterKeys) {
        if (Down(state, k.code))
            code = (code & 0xFF00) | (shift ? k.shifted : k.plain);
    }
    return code;
}

HRESULT Keyboard::Create(KeySource* keys)
{
    Destroy();
    device = keys;
    return keys != nullptr ? S_OK : E_POINTER;
}

void Keyboard::Poll()
{
    if (device == nullptr)
        return;
    uint8_t state[KeyCount] = {};
    if (!device->ReadKeys(state))
        return;
    currentCode = BuildInputCode(state, currentCode);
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
