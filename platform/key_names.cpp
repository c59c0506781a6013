// Looking keys up in the key table: by name, by code and by the layout's letter.
#include "platform/keys.h"

#include <array>
#include <cctype>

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

bool SameIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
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
