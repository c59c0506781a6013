// The key table: names, codes and characters from one list, and keys under a layout.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "platform/keys.h"

namespace {

// Walks the whole key table to check it against its lookup functions, then runs hand-picked cases
// for the names and layouts a loop cannot cover. Code 0 serves throughout as the answer for no
// key, which is why no table entry may use it. The lookups by name, by page code and by layout
// each have their own matching rules, so a spelling that one accepts may give 0 in another.
TEST(KeyTable, EveryKeyHasOneCodeAndOneNameThatFindsIt)
{
    std::set<int> codes;
    std::set<std::string> names;
    for (const KeyInfo& k : keyTable) {
        EXPECT_NE(k.code, 0) << k.name;
        // The second member of insert's result is false when the value was already there, which
        // reveals a duplicate. The code is printed as an int because a uint8_t would come out as a
        // character.
        EXPECT_TRUE(codes.insert(k.code).second) << "code used twice: " << int(k.code);
        EXPECT_TRUE(names.insert(k.name).second) << "name used twice: " << k.name;
        EXPECT_EQ(KeyCodeFromName(k.name), k.code) << k.name;
        // Fatal, since the next line dereferences the result.
        ASSERT_NE(FindKey(k.code), nullptr) << k.name;
        // Wrapping one side in std::string compares the text and not two pointers.
        EXPECT_EQ(FindKey(k.code)->name, std::string(k.name));
    }
    EXPECT_EQ(FindKey(0), nullptr);
    EXPECT_EQ(FindKey(0xFF), nullptr);
}

TEST(KeyTable, ThePagesNamesFindTheirKeysAndOnlyThem)
{
    std::set<std::string> pageNames;
    for (const KeyInfo& k : keyTable) {
        // A null page marks a key that has no page code; it is skipped because there is nothing to
        // look up.
        if (k.page == nullptr)
            continue;
        EXPECT_TRUE(pageNames.insert(k.page).second) << "page name used twice: " << k.page;
        EXPECT_EQ(KeyCodeFromPageCode(k.page), k.code) << k.page;
    }
    // Page codes match exactly, case included: "KeyA" is found and "keya" is not, unlike the names
    // people type.
    const struct
    {
        const char* code; // KeyboardEvent.code
        uint8_t key;
    } cases[] = {
        {"KeyA", key::A},
        {"Digit7", key::Digit7},
        {"Numpad4", key::Pad4},
        {"NumpadEnter", key::PadEnter},
        {"ArrowLeft", key::Left},
        {"Enter", key::Enter},
        {"F12", key::F12},
        {"Quote", key::Apostrophe},
        {"ContextMenu", key::Application},
        // Left to the browser, or no key the game knows.
        {"PrintScreen", 0},
        {"F13", 0},
        {"IntlBackslash", 0},
        {"keya", 0},
        {"Key1", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeFromPageCode(c.code), c.key) << '"' << c.code << '"';
}

TEST(KeyTable, NamesIgnoreCaseAndKnowTheCommonSpellings)
{
    // Case is ignored but spaces are not trimmed, so "Left " gives 0. "Pad A", a button name in
    // key scripts, is no key name here.
    const struct
    {
        const char* name;
        uint8_t code;
    } cases[] = {
        {"left", key::Left},   {"KEYPAD 4", key::Pad4},
        {"Enter", key::Enter}, {"Return", key::Enter},
        {"esc", key::Escape},  {"left shift", key::LeftShift},
        {"NoSuchKey", 0},      {"", 0},
        {"Pad A", 0},          {"Left ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeFromName(c.name), c.code) << '"' << c.name << '"';
}

TEST(KeyTable, TheCharactersAreThoseOfAUsLayout)
{
    for (const KeyInfo& k : keyTable) {
        if (k.plain >= 'a' && k.plain <= 'z') {
            // For 'c' this is 99 - 97 + 65 = 67, which is 'C'; the key's name must be that same
            // capital.
            EXPECT_EQ(k.shifted, k.plain - 'a' + 'A') << k.name;
            EXPECT_EQ(std::string(1, static_cast<char>(k.shifted)), k.name);
        }
    }
    EXPECT_EQ(FindKey(key::Digit0)->shifted, '=');
    EXPECT_EQ(FindKey(key::Backspace)->plain, 10);
    EXPECT_EQ(FindKey(key::Enter)->plain, 13);
    EXPECT_EQ(FindKey(key::PadEnter)->plain, 0);
}

TEST(KeyboardLayouts, LettersFollowTheLayoutEverythingElseThePosition)
{
    // A letter from a to z typed by the layout decides the key, wherever it sits. Otherwise the
    // position mostly decides, with one exception: a comma at the US M position gives 0, because
    // the French M is already found at the semicolon position and would otherwise exist twice.
    const struct
    {
        const char* what;
        uint8_t position;
        // Needs 32 bits: the arrow and keypad cases pass values above 0x40000000.
        uint32_t layoutChar;
        uint8_t expected;
    } cases[] = {
        {"German: the key marked Z, at the US Y position", key::Y, 'z', key::Z},
        {"German: the key marked Y, at the US Z position", key::Z, 'y', key::Y},
        {"German: o-umlaut at the US ; position types no letter", key::Semicolon, 0xF6,
         key::Semicolon},
        {"French: A at the US Q position", key::Q, 'a', key::A},
        {"French: Q at the US A position", key::A, 'q', key::Q},
        {"French: M at the US ; position", key::Semicolon, 'm', key::M},
        {"French: the US M position types a comma, no letter", key::M, ',', 0},
        {"French: the digit row types signs, digits stay by position", key::Digit1, '&',
         key::Digit1},
        {"Russian: a Cyrillic letter types the US letter of its place", key::F, 0x430, key::F},
        {"Czech: a letter with a caron at a digit's place stays the digit", key::Digit2, 0x11B,
         key::Digit2},
        {"US: a letter stays", key::A, 'a', key::A},
        {"US: Z stays", key::Z, 'z', key::Z},
        {"arrows steer by position", key::Left, 0x40000050, key::Left},
        {"the keypad steers by position", key::Pad8, 0x40000060, key::Pad8},
        {"no layout known: by position", key::Y, 0, key::Y},
        {"Space", key::Space, ' ', key::Space},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCodeForLayout(c.position, c.layoutChar), c.expected) << c.what;
    // On a US layout the mapping must change nothing, so each letter key is fed its own character
    // and has to come back as itself.
    for (const KeyInfo& k : keyTable) {
        if (k.plain >= 'a' && k.plain <= 'z') {
            EXPECT_EQ(KeyCodeForLayout(k.code, k.plain), k.code) << "US layout, " << k.name;
        }
    }
}

} // namespace
