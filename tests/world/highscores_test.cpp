// The highscore table: name entry, inserting and saving a score, the scroll of the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/default_table.h"
#include "support/temp_dir.h"
#include "world/highscores.h"
#include "world/world.h"

namespace {

std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// The 20 name bytes of entry i as the file holds them.
std::string NameBytesInFile(const std::vector<uint8_t>& file, int32_t w, int32_t h, int i)
{
    const size_t at = 8 + 4 * size_t(w) * h + 24 * size_t(i) + 4;
    return std::string(file.begin() + long(at), file.begin() + long(at) + 20);
}

using Highscores = DefaultTable;

} // namespace

TEST(EditName, TypingBackspaceAndTheLimit)
{
    struct Case
    {
        std::string before;
        InputCode code;
        std::string after;
    };
    const std::string twenty(20, 'x');
    const Case cases[] = {
        {"", 'a', "a"},
        {"An", ' ', "An "},
        {"An", '!', "An!"},
        {"An", 'a' | DirLeft, "Ana"}, // the direction bits are not the character
        {"An", 0, "An"},              // no new key this frame
        {"An", DirUp, "An"},          // a direction alone
        {"An", 31, "An"},             // control values are not typed
        {"An", 13, "An"},
        {"An", 10, "A"},                    // Backspace
        {"", 10, ""},                       // Backspace on nothing
        {twenty, 10, std::string(19, 'x')}, // Backspace at the limit
        {twenty, 'y', twenty},              // a 21st character is ignored
        {std::string(19, 'x'), 'y', std::string(19, 'x') + "y"},
        {"An", 0x10A, "A"}, // only the low byte counts
    };
    for (const Case& k : cases) {
        std::string name = k.before;
        EditName(name, k.code);
        EXPECT_EQ(name, k.after) << '"' << k.before << "\" + " << k.code;
    }
}

TEST_F(Highscores, WhereAScoreEntersTheDefaultTable)
{
    struct Case
    {
        int32_t score;
        int place; // -1: does not enter
    };
    const Case cases[] = {{100, -1}, {0, -1},    {-5, -1},   {101, 99},     {150, 99},
                          {9950, 1}, {10000, 1}, {10001, 0}, {INT32_MAX, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.score);
        world.highscores = DefaultHighscores();
        const HighscoreTable before = world.highscores;
        world.InsertHighscore(k.score, "Neu");
        if (k.place < 0) {
            for (int i = 0; i < 100; ++i) {
                EXPECT_EQ(world.highscores[i].score, before[i].score);
                EXPECT_EQ(world.highscores[i].Name(), before[i].Name());
            }
            continue;
        }
        EXPECT_EQ(world.highscores[k.place].score, k.score);
        EXPECT_EQ(world.highscores[k.place].Name(), "Neu");
        for (int i = 0; i < 100; ++i) {
            if (i == k.place)
                continue;
            // Above the new entry nothing moves; below it everything moves down one place.
            const HighscoreEntry& was = before[i < k.place ? i : i - 1];
            EXPECT_EQ(world.highscores[i].score, was.score) << i;
            EXPECT_EQ(world.highscores[i].Name(), was.Name()) << i;
        }
    }
}

TEST_F(Highscores, AmongEqualScoresTheNewestStandsLowest)
{
    world.InsertHighscore(5000, "erster");
    world.InsertHighscore(5000, "zweiter");
    EXPECT_EQ(world.highscores[50].Name(), "Unbekannt");
    EXPECT_EQ(world.highscores[51].Name(), "erster");
    EXPECT_EQ(world.highscores[52].Name(), "zweiter");
    EXPECT_EQ(world.highscores[53].score, 4900);
}

TEST_F(Highscores, ATwentyCharacterNameIsStoredAndSavedWhole)
{
    const std::string name = "ABCDEFGHIJKLMNOPQRST";
    ASSERT_EQ(name.size(), 20u);
    world.InsertHighscore(9950, name);
    EXPECT_EQ(world.highscores[1].Name(), name);
    EXPECT_EQ(world.highscores[0].Name(), "Unbekannt");
    EXPECT_EQ(world.highscores[2].Name(), "Unbekannt");
    EXPECT_EQ(world.highscores[2].score, 9900);

    const std::vector<uint8_t> file = ReadBytes(path);
    ASSERT_EQ(file.size(), 162408u);
    EXPECT_EQ(NameBytesInFile(file, 200, 200, 1), name) << "no terminating zero in the field";
    EXPECT_EQ(NameBytesInFile(file, 200, 200, 2), std::string("Unbekannt") + std::string(11, '\0'));

    World again;
    ASSERT_TRUE(again.Load(path, 200, 200));
    EXPECT_EQ(again.highscores[1].Name(), name);
    EXPECT_EQ(again.highscores[1].score, 9950);
    EXPECT_EQ(again.highscores[0].score, 10000);
    EXPECT_EQ(again.highscores[2].Name(), "Unbekannt");
}

TEST_F(Highscores, ALongerNameIsCutToTheField)
{
    world.InsertHighscore(9950, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(world.highscores[1].Name(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(world.highscores[2].Name(), "Unbekannt");
}

TEST_F(Highscores, AnEmptyNameIsStoredEmpty)
{
    world.InsertHighscore(10001, "");
    EXPECT_EQ(world.highscores[0].Name(), "");
    EXPECT_EQ(world.highscores[0].score, 10001);
    World again;
    ASSERT_TRUE(again.Load(path, 200, 200));
    EXPECT_EQ(again.highscores[0].Name(), "");
    EXPECT_EQ(again.highscores[1].score, 10000);
}

TEST_F(Highscores, SavingKeepsTheStoredMap)
{
    // A map of its own size on disk; the game reloads it before inserting, so the
    // eaten pellets of the game never reach the file.
    World map;
    map.Reset(30, 20);
    map.dataFilePath = path;
    map.SetTile(3, 4, 1234);
    ASSERT_TRUE(map.Save());

    ASSERT_TRUE(world.Load(path, 200, 200));
    world.InsertHighscore(777, "Karte");
    const std::vector<uint8_t> file = ReadBytes(path);
    EXPECT_EQ(file.size(), 8u + 4 * 600 + 2400);
    World again;
    ASSERT_TRUE(again.Load(path, 200, 200));
    EXPECT_EQ(again.width, 30);
    EXPECT_EQ(again.TileAt(3, 4), 1234);
    EXPECT_EQ(again.highscores[93].Name(), "Karte");
}

TEST_F(Highscores, AScoreThatDoesNotEnterLeavesTheFileAlone)
{
    // Without a file, nothing is created.
    world.InsertHighscore(100, "Niemand");
    EXPECT_TRUE(FilesIn(dir.Path()).empty());

    world.InsertHighscore(200, "Jemand"); // enters last and creates the file
    ASSERT_TRUE(world.Load(path, 200, 200));
    ASSERT_EQ(world.highscores[99].score, 200);
    const std::vector<uint8_t> before = ReadBytes(path);
    ASSERT_FALSE(before.empty());
    world.InsertHighscore(100, "Niemand");
    world.InsertHighscore(200, "Gleich"); // equal to the lowest: does not enter
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"SFeld.dat"});
}

TEST_F(Highscores, TheListScrollsOnePixelPerStep)
{
    struct Step
    {
        uint32_t now;
        int32_t offset;
    };
    // From a fresh load (last step at 0): due at once, then at most every 6 ms,
    // by exactly one pixel however long the gap.
    const Step steps[] = {{1000, 1}, {1003, 1}, {1005, 1},  {1006, 2},
                          {1011, 2}, {1012, 3}, {90000, 4}, {90001, 4}};
    for (const Step& s : steps) {
        world.ScrollHighscores(s.now);
        EXPECT_EQ(world.scrollOffset, s.offset) << s.now;
    }
}

TEST_F(Highscores, TheListStartsOverAfterItsLastOffset)
{
    struct Case
    {
        int32_t from, to;
    };
    const Case cases[] = {{2815, 2816}, {2816, 0}, {0, 1},         {-1, 0},
                          {-100, 0},    {5000, 0}, {INT32_MAX, 0}, {INT32_MIN, 0}};
    for (const Case& k : cases) {
        world.scrollOffset = k.from;
        world.scrollTime = 0;
        world.ScrollHighscores(100000);
        EXPECT_EQ(world.scrollOffset, k.to) << k.from;
    }
    // One whole pass takes 2817 steps.
    world.scrollOffset = 0;
    uint32_t now = 200000;
    for (int i = 0; i < 2817; ++i, now += 6)
        world.ScrollHighscores(now);
    EXPECT_EQ(world.scrollOffset, 0);
}

TEST_F(Highscores, TheListTimerSurvivesTheClockWrap)
{
    world.scrollTime = static_cast<int32_t>(0xFFFFFFFCu);
    world.ScrollHighscores(1); // 5 ms later, across the wrap
    EXPECT_EQ(world.scrollOffset, 0);
    world.ScrollHighscores(2);
    EXPECT_EQ(world.scrollOffset, 1);
}
