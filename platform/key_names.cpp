// Looking keys up in the key table (by name, by code and by the layout's letter) and pad
// buttons by name, both ways: the names key scripts are read and written with.
#include "platform/keys.h"
#include "platform/pad.h"

#include <array>
#include <cstring>

namespace {

struct KeyAlias
{
    const char* name;
    uint8_t code;
};

// A few spellings people type for the same keys, and SDL's second Return key.
constexpr KeyAlias aliases[] = {
    {"Enter", key::Enter},
    {"Esc", key::Escape},
    {"Return2", key::Enter},
};

struct NamedButton
{
    const char* name;
    PadButton button;
};

// The pad buttons as key scripts name them.
constexpr NamedButton namedButtons[] = {
    {"Pad Up", PadUp},
    {"Pad Down", PadDown},
    {"Pad Left", PadLeft},
    {"Pad Right", PadRight},
    {"Pad A", PadA},
    {"Pad B", PadB},
    {"Pad Start", PadStart},
    {"Pad Back", PadBack},
    {"Pad Y", PadY},
    {"Pad X", PadX},
    {"Pad Left Shoulder", PadLeftShoulder},
    {"Pad Right Shoulder", PadRightShoulder},
};

// Key names are ASCII: folded here, not by the C library's tolower, which a replay
// called a few hundred times for every line of its recording.
char Folded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (Folded(a[i]) != Folded(b[i]))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

const std::array<const KeyInfo*, KeyCount>& RowsByCode()
{
    static const std::array<const KeyInfo*, KeyCount> rows = [] {
        std::array<const KeyInfo*, KeyCount> byCode{};
        for (const KeyInfo& k : keyTable)
            byCode[k.code] = &k;
        return byCode;
    }();
    return rows;
}

} // namespace

const KeyInfo* FindKey(uint8_t code)
{
    return RowsByCode()[code];
}

uint8_t KeyCodeFromName(const std::string& name)
{
    for (const KeyInfo& k : keyTable) {
        if (SameIgnoringCase(name, k.name))
            return k.code;
    }
    for (const KeyAlias& a : aliases) {
        if (SameIgnoringCase(name, a.name))
            return a.code;
    }
    return 0;
}

uint8_t KeyCodeFromPageCode(const char* code)
{
    for (const KeyInfo& k : keyTable) {
        if (k.page != nullptr && std::strcmp(code, k.page) == 0)
            return k.code;
    }
    return 0;
}

namespace {

bool IsLetter(uint32_t c)
{
    return c >= 'a' && c <= 'z';
}

} // namespace

uint8_t KeyCodeForLayout(uint8_t positionCode, uint32_t layoutChar)
{
    if (IsLetter(layoutChar)) {
        for (const KeyInfo& k : keyTable) {
            if (k.plain == layoutChar)
                return k.code;
        }
    }
    // A US letter position that types a sign here (the French M position types ",")
    // must not type the US letter: it would give a second key for one letter. Where
    // the layout types a letter the game has no glyph for (Cyrillic, Greek), the key
    // types the US letter of its position, so that a name can still be entered.
    const KeyInfo* atPosition = FindKey(positionCode);
    if (layoutChar != 0 && layoutChar < 0x80 && atPosition != nullptr &&
        IsLetter(atPosition->plain))
        return 0;
    return positionCode;
}

uint16_t PadButtonFromName(const std::string& name)
{
    for (const NamedButton& b : namedButtons) {
        if (SameIgnoringCase(name, b.name))
            return b.button;
    }
    return 0;
}

const char* NameOfPadButton(uint16_t button)
{
    for (const NamedButton& b : namedButtons) {
        if (b.button == button)
            return b.name;
    }
    return nullptr;
}
