// The words on screen: the language chosen from the environment or the browser, the
// German catalogue built into the game, and a damaged catalogue read safely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/menu.h"
#include "app/text.h"
#include "platform/resources.h"
#include "world/data_file.h"

namespace {

// The list is tried from left to right and the first language the game speaks wins: "fr_FR:de"
// passes over French and gives "de", while "en:de" stops at "en". Case and whatever follows the
// language code do not matter, but the code must match whole, so "dee" falls back to English.
TEST(Language, ChosenAsGettextNamesIt)
{
    const struct
    {
        const char* wanted;
        const char* chosen;
    } cases[] = {
        {"de_DE.UTF-8", "de"}, {"de", "de"},       {"de-AT", "de"}, {"DE-de", "de"},
        {"de_CH@euro", "de"},  {"en_GB", "en"},    {"C", "en"},     {"POSIX", "en"},
        {"C.UTF-8", "en"},     {"fr_FR:de", "de"}, {"en:de", "en"}, {"", "en"},
        {"fr", "en"},          {":::", "en"},      {"dee", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLanguage(c.wanted), c.chosen) << c.wanted;
    // The choice outlasts the call, and Text() takes no language of its own, so English is put
    // back for the tests that follow.
    ChooseLanguage("en");
}

TEST(Language, FromTheEnvironmentInGettextsOrder)
{
    // A null pointer stands for a variable that is not set at all.
    const struct
    {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char* result;
    } cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, nullptr, "de_AT.UTF-8", "en_US.UTF-8", "de_AT.UTF-8"},
        {nullptr, "en_US.UTF-8", "de_AT.UTF-8", "de_DE", "en_US.UTF-8"},
        {"de:en", nullptr, nullptr, "en_US.UTF-8", "de:en"},
        {"de", nullptr, nullptr, "C", "C"}, // LANGUAGE is not read in the C locale
        {"de", nullptr, nullptr, nullptr, ""},
    };
    const auto set = [](const char* name, const char* value) {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // Copies, since the pointers getenv returns may not survive the setenv and unsetenv calls
    // below.
    std::vector<std::string> kept;
    // Tells a variable that was unset from one that was set but empty, so that each goes back as
    // it was.
    std::vector<bool> had;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        had.push_back(v != nullptr);
        kept.push_back(v != nullptr ? v : "");
    }
    // All four are set or removed in every case, so neither the machine's own locale nor the case
    // before shows through.
    for (const auto& c : cases) {
        set("LANGUAGE", c.language);
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(LanguageFromEnvironment(), c.result);
    }
    for (size_t i = 0; i < 4; ++i)
        set(names[i], had[i] ? kept[i].c_str() : nullptr);
}

TEST(Text, GermanFromTheCatalogueEnglishOtherwise)
{
    ChooseLanguage("de");
    EXPECT_STREQ(Text("Resume"), "Weiter");
    EXPECT_STREQ(Text("Quit"), "Beenden");
    EXPECT_STREQ(Text("Enter Name"), "Name eingeben");
    // The German literal is split after \xBC because a hex escape takes in every hex digit that
    // follows, and the "c" of "cktaste" is one.
    EXPECT_STREQ(Text("Backspace deletes \xC2\xB7 Enter plays"),
                 "R\xC3\xBC"
                 "cktaste l\xC3\xB6scht \xC2\xB7 Enter spielt");
    EXPECT_STREQ(Text("no such text"), "no such text");
    EXPECT_STREQ(Text(""), "");
    // A label without an entry would come back unchanged, so a differing text shows that the
    // catalogue has it.
    for (int32_t i = 0; i < MenuItemCount; ++i)
        EXPECT_STRNE(Text(MenuItems[i].label), MenuItems[i].label) << "every item translated";
    ChooseLanguage("en");
    EXPECT_STREQ(Text("Resume"), "Resume");
}

TEST(Text, TheBuiltInDefaultTableKeepsItsNames)
{
    // Names are data, never words of the game: the default table is written as it always
    // was, in whatever language the game speaks.
    ChooseLanguage("de");
    const HighscoreTable table = DefaultHighscores();
    for (int i = 0; i < HighscoreCount; ++i) {
        EXPECT_EQ(table[i].score, 10000 - 100 * i);
        EXPECT_EQ(table[i].Name(), "Unbekannt");
    }
    ChooseLanguage("en");
}

TEST(Catalogue, ADamagedCatalogueGivesNoTranslationAndReadsNothingOutside)
{
    const Resource de = FindResource(ResCatalogueDe);
    ASSERT_TRUE(de);
    std::vector<unsigned char> mo(de.data, de.data + de.size);
    EXPECT_STREQ(LookUpInCatalogue(mo.data(), mo.size(), "Quit"), "Beenden");
    EXPECT_EQ(LookUpInCatalogue(mo.data(), mo.size(), "Quiz"), nullptr);
    // Cut short anywhere, no lookup reads past the end.
    for (size_t size = 0; size < mo.size(); size += 7) {
        // Each cut is a vector of its own with just `size` bytes, so a read past the end leaves
        // the buffer instead of landing in the rest of the catalogue.
        std::vector<unsigned char> cut(mo.begin(), mo.begin() + static_cast<std::ptrdiff_t>(size));
        // Either answer will do for a cut catalogue, but a translation that is found must start
        // inside the cut.
        const char* found = LookUpInCatalogue(cut.data(), cut.size(), "Quit");
        if (found != nullptr) {
            EXPECT_LT(reinterpret_cast<const unsigned char*>(found), cut.data() + cut.size());
        }
    }
    // A wrong magic number, a huge count, offsets beyond the end.
    std::vector<unsigned char> bad = mo;
    bad[0] ^= 0xFF;
    EXPECT_EQ(LookUpInCatalogue(bad.data(), bad.size(), "Quit"), nullptr);
    bad = mo;
    // Bytes 8 to 11 of a .mo file hold the number of strings. At 0xFFFFFFFF, the count times the 8
    // bytes of a table entry no longer fits in 32 bits.
    bad[8] = bad[9] = bad[10] = bad[11] = 0xFF;
    EXPECT_EQ(LookUpInCatalogue(bad.data(), bad.size(), "Quit"), nullptr);
    bad = mo;
    const size_t count = mo[8] | (mo[9] << 8);
    // The tables are taken to follow the 28-byte header, 8 bytes an entry with the length first:
    // 10 strings would give 20 lengths, from byte 28 up to 188. Byte i + 3 is the highest of a
    // little-endian length, which becomes at least 0x7F000000.
    for (size_t i = 28; i + 4 <= bad.size() && i < 28 + 16 * count; i += 8)
        bad[i + 3] = 0x7F; // lengths far beyond the file, in both tables
    EXPECT_EQ(LookUpInCatalogue(bad.data(), bad.size(), "Quit"), nullptr);
    EXPECT_EQ(LookUpInCatalogue(nullptr, 0, "Quit"), nullptr);
}

} // namespace
