// The level tool: its text format round trip, its error messages, its level checks, and
// the shipped first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "tools/vokramap/map_check.h"
#include "tools/vokramap/map_text.h"
#include "tools/vokramap/tile_kinds.h"
#include "world/random.h"
#include "world/world.h"

using namespace vokramap;

namespace {

// A tiny map in the text format; rows given as they stand, '.' floor, '#' bricks.
std::string TextMap(const std::vector<std::string>& rows, const std::string& legend = "")
{
    std::ostringstream o;
    o << "vokramap 1\nsize " << rows[0].size() << " " << rows.size() << "\nlegend\n"
      << ". 660\n# 900 4x1\n"
      << legend << "end\nmap\n";
    for (const std::string& r : rows)
        o << r << "\n";
    o << "end\nhighscores default\n";
    return o.str();
}

// For text that must be good. A failed parse is reported but does not stop the test, which goes on
// with whatever the parser left in data.
DataFile Parse(const std::string& text)
{
    DataFile data;
    std::vector<TextError> errors;
    EXPECT_TRUE(ParseMapText(text, data, errors)) << (errors.empty() ? "" : errors[0].message);
    return data;
}

std::string Format(const DataFile& data)
{
    std::string text, error;
    EXPECT_TRUE(FormatMapText(data, text, error)) << error;
    return text;
}

// Data -> text -> data must give the same file, byte for byte, and the text is stable.
void ExpectRoundTrip(const DataFile& data)
{
    // The data is compared in encoded form, so whatever EncodeDataFile writes takes part. The
    // second Format catches text that parses correctly yet comes out differently the next time.
    const std::string text = Format(data);
    const DataFile back = Parse(text);
    EXPECT_EQ(EncodeDataFile(back), EncodeDataFile(data));
    EXPECT_EQ(Format(back), text);
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

const std::string ShippedData = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";
const std::string ShippedText = std::string(VOKRA_SOURCE_DIR) + "/res/levels/level1.txt";

} // namespace

// The 28 tiles fill 7 x 4 in row order. The table holds what a text format could easily lose: a
// negative score, quotes, a backslash, an empty name, and spaces at both ends.
TEST(VokramapText, RoundTripKeepsEveryByte)
{
    DataFile data;
    data.width = 7;
    data.height = 4;
    // Patterns in place and out of place, eaten floor, walls, values off the sheet.
    data.tiles = {660, 661,  600,  1140, 1141, 1142, 900,  1200, 1201, 1202, 1621, 1680, 1681, 903,
                  -5,  3600, 1500, 1501, 960,  961,  1020, 1143, 1260, 1261, 1262, 1560, 1561, 727};
    data.highscores = DefaultHighscores();
    data.highscores[0].score = -1;
    data.highscores[1].SetName("Quote\" and \\ slash");
    data.highscores[2].SetName("exactly twenty chars");
    // Set on the field itself, not through SetName: bytes after an embedded zero and bytes above
    // 0x7F must come back too.
    data.highscores[3].name = {'a', 0, 'j', 'u', 'n', 'k', char(0xE4), char(0xFF)};
    data.highscores[4].SetName("");
    data.highscores[5].SetName("  spaced  ");
    ExpectRoundTrip(data);
}

TEST(VokramapText, RoundTripWithLongerKeys)
{
    // More distinct tiles than one character can name: two, then three per tile.
    for (const int32_t side : {12, 100}) {
        DataFile data;
        data.width = data.height = side;
        data.highscores = DefaultHighscores();
        // No value repeats, so side 12 needs 144 keys and side 100 needs 10000. Even the 95
        // printable ASCII characters would make only 9025 pairs.
        for (int32_t i = 0; i < side * side; ++i)
            data.tiles.push_back(i * 3 + 1);
        const std::string text = Format(data);
        EXPECT_NE(text.find(side == 12 ? "codes 2" : "codes 3"), std::string::npos);
        ExpectRoundTrip(data);
    }
}

TEST(VokramapText, DefaultTableIsWrittenAsOneLine)
{
    DataFile data = Parse(TextMap({"..", "#."}));
    EXPECT_NE(Format(data).find("highscores default\n"), std::string::npos);
    // One differing entry, here the last of the hundred, must be enough to have the table written
    // out; otherwise the change would be lost in the text.
    data.highscores[99].score = 1;
    EXPECT_EQ(Format(data).find("highscores default"), std::string::npos);
}

// The map position modulo the pattern's size picks the tile: a step along x adds 1, a step along y
// adds 60. At (4, 1) the 3x3 pattern from 1140 gives 1140 + 60 + 4 % 3 = 1201, and at (4, 0) the
// 4x1 pattern from 900 starts over at 900.
TEST(VokramapText, PatternsFollowTheMapPosition)
{
    const DataFile data = Parse(TextMap({"#####", "T.T.T"}, "T 1140 3x3\n"));
    EXPECT_EQ(data.tiles[0], 900);
    EXPECT_EQ(data.tiles[3], 903);
    EXPECT_EQ(data.tiles[4], 900);
    EXPECT_EQ(data.tiles[5], 1140 + 60);
    EXPECT_EQ(data.tiles[7], 1140 + 60 + 2);
    EXPECT_EQ(data.tiles[9], 1140 + 60 + 1);
}

TEST(VokramapText, ErrorsNameTheLine)
{
    struct Case
    {
        const char* what;
        std::string text;
        int line;
        const char* message;
    };
    const std::string good = TextMap({"...", ".#."});
    // Changes the first match only. The searched text must occur in the good text: otherwise find
    // returns npos and std::string::replace throws std::out_of_range.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const Case cases[] = {
        {"missing header", replace("vokramap 1\n", ""), 1, "missing header"},
        {"header after a comment", "; a level\n\n" + replace("vokramap 1", "vokramap 2"), 3,
         "missing header"},
        {"bad char", replace(".#.\n", ".Q.\n"), 9, "unknown tile 'Q' at row 1, column 1"},
        {"short row", replace(".#.\n", ".#\n"), 9, "row 1 has 2 characters, expected 3"},
        {"long row", replace("...\n", "....\n"), 8, "row 0 has 4 characters, expected 3"},
        {"missing row", replace(".#.\n", ""), 9, "map has 1 rows, expected 2"},
        {"extra row", replace(".#.\n", ".#.\n...\n"), 10, "more than 2 rows"},
        {"missing size", replace("size 3 2\n", ""), 6, "needs a 'size' line"},
        {"size out of range", replace("size 3 2", "size 0 2"), 2, "out of range"},
        {"duplicate key", replace("# 900", ". 900"), 5, "defined twice"},
        {"pattern past the sheet", replace("# 900 4x1", "# 958 4x1"), 5, "right edge"},
        {"value not a number", replace("# 900 4x1", "# brick"), 5, "needs a tile value"},
        {"legend without end", "vokramap 1\nsize 3 2\nlegend\n. 660\n", 3, "legend has no 'end'"},
        {"missing table", replace("highscores default\n", ""), 11, "missing 'highscores'"},
        {"unknown line", replace("legend", "legends"), 3, "unknown line"},
        {"short table", replace("highscores default", "highscores\n10 \"a\"\nend"), 13,
         "1 entries, expected 100"},
        {"name too long", replace("highscores default", "highscores\n10 \"123456789012345678901\""),
         12, "at most 20 fit"},
        {"name without quotes", replace("highscores default", "highscores\n10 Bob"), 12,
         "double quotes"},
    };
    for (const Case& c : cases) {
        DataFile data;
        std::vector<TextError> errors;
        EXPECT_FALSE(ParseMapText(c.text, data, errors)) << c.what;
        // ASSERT, because errors[0] is read next; later errors are not compared.
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors[0].line, c.line) << c.what << ": " << errors[0].message;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
            << c.what << ": " << errors[0].message;
    }
}

TEST(VokramapText, WindowsLineEndingsByteOrderMarkAndCommentsAreAccepted)
{
    const std::string text =
        "\xEF\xBB\xBF; my level\n" + TextMap({"..", "#x"}, "x 1020   ; bricks on white\n");
    std::string crlf;
    // If the parser took the added '\r' as part of a row, "#x" would seem three characters wide
    // and be refused.
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const DataFile data = Parse(crlf);
    EXPECT_EQ(data.width, 2);
    EXPECT_EQ(data.tiles[2], 900);
    EXPECT_EQ(data.tiles[3], 1020);
}

TEST(VokramapText, LinesOfOtherWhiteSpaceAreBlank)
{
    // A line of stray carriage returns, tabs and form feeds holds no words: it is skipped
    // like an empty line, never read as a keyword.
    const DataFile data = Parse("\r\r\t\f\v\n" + TextMap({"..", "#x"}, "x 1020\n"));
    EXPECT_EQ(data.width, 2);
    EXPECT_EQ(data.tiles[3], 1020);
}

TEST(VokramapText, TellsTextFromDataFiles)
{
    const std::string text = TextMap({".."});
    EXPECT_TRUE(LooksLikeMapText(std::vector<uint8_t>(text.begin(), text.end())));
    DataFile data = Parse(text);
    EXPECT_FALSE(LooksLikeMapText(EncodeDataFile(data)));
}

TEST(VokramapCheck, FindsAnAreaCutOff)
{
    // The room at the right is closed on all sides, also across the wrap.
    const DataFile data = Parse(TextMap(
        {
            "......#####",
            "......#...#",
            "......#####",
            "...........",
        },
        ""));
    DataFile walled = data;
    for (int32_t x = 0; x < 11; ++x)
        walled.tiles[size_t(3 * 11 + x)] = 900; // close the bottom row too
    int64_t count = 0;
    FloorRegions(walled, count);
    EXPECT_EQ(count, 2);
    const CheckReport report = CheckLevel(walled);
    ASSERT_FALSE(report.errors.empty());
    // The last error, not the first: with the bottom row walled, 18 + 3 = 21 floor tiles remain,
    // which is also below the minimum of 41.
    const std::string all = report.errors.back();
    EXPECT_NE(all.find("2 unconnected areas"), std::string::npos) << all;
    EXPECT_NE(all.find("3 tiles at (7, 1)"), std::string::npos) << all;
}

TEST(VokramapCheck, ConnectivityWrapsAtEveryEdge)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        int64_t areas;
    };
    // In the walled-off case the tiles (1, 0) and (1, 2) touch across the top and bottom edge,
    // hence one area. In the two-column case column 0 wraps onto column 3, which is wall, so
    // columns 0 and 2 stay apart.
    const Case cases[] = {
        {"joined only across the left/right edge", {".#.", ".#.", ".#."}, 1},
        {"joined only across the top/bottom edge", {"...", "###", "..."}, 1},
        {"parted on both axes", {".#.", "###", ".#."}, 1}, // the four corners meet by wrap
        {"walled off", {"#.#", "###", "#.#"}, 1},
        {"two columns", {".#.#", ".#.#"}, 2},
        {"diagonal is no way", {".#", "#."}, 2},
    };
    for (const Case& c : cases) {
        int64_t count = 0;
        FloorRegions(Parse(TextMap(c.rows)), count);
        EXPECT_EQ(count, c.areas) << c.what;
    }
}

TEST(VokramapCheck, LevelRules)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        std::string legend;
        const char* error; // nullptr: no error expected
    };
    // Exactly the minimum number of floor tiles. As the first row it satisfies that rule, so
    // errors[0] belongs to the tile under test in the second row.
    const std::string wide(41, '.');
    const Case cases[] = {
        {"enough floor", {wide}, "", nullptr},
        {"too little floor", {std::string(40, '.')}, "", "need at least 41"},
        {"no floor", {"###"}, "", "no floor tile"},
        {"off the sheet", {wide, "x" + std::string(40, '#')}, "x 3600\n", "off the tile sheet"},
        {"negative", {wide, "x" + std::string(40, '#')}, "x -1\n", "off the tile sheet"},
        {"empty cell", {wide, "x" + std::string(40, '#')}, "x 2000\n", "leaves empty"},
        {"empty floor kind", {wide, "x" + std::string(40, '.')}, "x 606\n", "leaves empty"},
        {"player cell as wall", {wide, "x" + std::string(40, '#')}, "x 5\n", "leaves empty"},
    };
    for (const Case& c : cases) {
        const CheckReport report = CheckLevel(Parse(TextMap(c.rows, c.legend)));
        if (c.error == nullptr) {
            EXPECT_TRUE(report.errors.empty()) << c.what << ": " << report.errors[0];
            continue;
        }
        ASSERT_FALSE(report.errors.empty()) << c.what;
        EXPECT_NE(report.errors[0].find(c.error), std::string::npos)
            << c.what << ": " << report.errors[0];
    }
}

TEST(VokramapCheck, CountsPelletsAndWarnsOfEatenFloor)
{
    // Both 660 and 661 are floor, so the count is 42 and above the minimum, but the two tiles of
    // 661 carry no pellet.
    const CheckReport report = CheckLevel(Parse(TextMap({std::string(40, '.') + ",,"}, ", 661\n")));
    EXPECT_EQ(report.floorTiles, 42);
    EXPECT_EQ(report.pellets, 40);
    ASSERT_FALSE(report.warnings.empty());
    EXPECT_NE(report.warnings.back().find("2 floor tiles start without"), std::string::npos);
}

TEST(VokramapCheck, WarnsOfATableOutOfOrder)
{
    DataFile data = Parse(TextMap({std::string(41, '.')}));
    // Index 7 is entry 8 in the message, which counts from 1.
    data.highscores[7].score = 99999;
    const CheckReport report = CheckLevel(data);
    EXPECT_TRUE(report.errors.empty());
    ASSERT_FALSE(report.warnings.empty());
    EXPECT_NE(report.warnings.back().find("entry 8 beats entry 7"), std::string::npos)
        << report.warnings.back();
}

TEST(ShippedLevel, TextBuildsTheDataFile)
{
    const std::vector<uint8_t> shipped = ReadBytes(ShippedData);
    // An unreadable file gives an empty vector, so the test stops here. The next line ties both
    // files together: after a change to the text, the data file must be rebuilt from it.
    ASSERT_EQ(shipped.size(), 162408u);
    EXPECT_EQ(EncodeDataFile(Parse(ReadText(ShippedText))), shipped);
}

TEST(ShippedLevel, PassesTheCheckWithPelletsOnAllFloor)
{
    DataFile data;
    std::string message;
    ASSERT_EQ(ReadDataFile(ShippedData, data, message), DataFileStatus::Ok) << message;
    const CheckReport report = CheckLevel(data);
    EXPECT_TRUE(report.errors.empty()) << report.errors[0];
    EXPECT_TRUE(report.warnings.empty()) << report.warnings[0];
    EXPECT_EQ(report.regions, 1);
    EXPECT_EQ(report.pellets, report.floorTiles);
    EXPECT_GT(report.floorTiles, 15000);
    // Our own players' names, best first, and a table a first game can enter: its lowest
    // score at most 10, and no two places alike, so that each game climbs.
    for (int i = 0; i < HighscoreCount; ++i) {
        EXPECT_NE(data.highscores[i].Name(), "Unbekannt");
        EXPECT_FALSE(data.highscores[i].Name().empty());
        if (i > 0) {
            EXPECT_LT(data.highscores[i].score, data.highscores[i - 1].score) << i;
        }
    }
    EXPECT_LE(data.highscores[HighscoreCount - 1].score, 10);
    EXPECT_GT(data.highscores[HighscoreCount - 1].score, 0);
}

TEST(ShippedLevel, WrapsOntoOpenFloor)
{
    // Row 0 and column 0 are avenue: the world joins itself at the edges without a seam.
    DataFile data;
    std::string message;
    ASSERT_EQ(ReadDataFile(ShippedData, data, message), DataFileStatus::Ok);
    for (int32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(data.tiles[size_t(i)], DefaultTile) << "row 0, x " << i;
        // Tiles lie row by row, 200 to a row: index i is (i, 0) and index i * 200 is (0, i).
        EXPECT_EQ(data.tiles[size_t(i) * 200], DefaultTile) << "column 0, y " << i;
    }
}

TEST(ShippedLevel, PipePiecesJoinUp)
{
    // Every pipe piece has pipe where its picture leads and none where it does not.
    DataFile data;
    std::string message;
    ASSERT_EQ(ReadDataFile(ShippedData, data, message), DataFileStatus::Ok);
    // Coordinates wrap, so a pipe may run across the map's edge. Adding 200 first matters because
    // % keeps the sign in C++: x = -1 must give 199.
    auto at = [&](int32_t x, int32_t y) {
        return data.tiles[size_t((y + 200) % 200) * 200 + size_t((x + 200) % 200)];
    };
    auto isPipe = [](int32_t v) {
        return v == PipeVertical || v == PipeHorizontal || v == PipeCrossing ||
               (v >= 1622 && v <= 1628 && v % 2 == 0);
    };
    // Where each piece's picture leads: left, right, up, down.
    const struct
    {
        int32_t value;
        bool to[4];
    } joins[] = {{PipeVertical, {false, false, true, true}},
                 {PipeHorizontal, {true, true, false, false}},
                 {PipeCrossing, {true, true, true, true}},
                 {PipeEndFromRight, {false, true, false, false}},
                 {PipeEndFromLeft, {true, false, false, false}},
                 {PipeEndFromTop, {false, false, true, false}},
                 {PipeEndFromBottom, {false, false, false, true}}};
    int pieces = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const int32_t v = at(x, y);
            if (!isPipe(v))
                continue;
            ++pieces;
            const bool l = isPipe(at(x - 1, y)), r = isPipe(at(x + 1, y)), u = isPipe(at(x, y - 1)),
                       d = isPipe(at(x, y + 1));
            // A value that isPipe accepts but joins does not list keeps four false entries and is
            // expected to have no pipe beside it, so a new piece must be added in both places.
            bool want[4] = {false, false, false, false}; // l r u d
            for (const auto& piece : joins)
                if (piece.value == v)
                    std::copy(piece.to, piece.to + 4, want);
            // Asking only whether the neighbour is pipe is enough for both ends to fit: the
            // neighbour is visited too and must itself lead back.
            EXPECT_EQ(l, want[0]) << x << ", " << y;
            EXPECT_EQ(r, want[1]) << x << ", " << y;
            EXPECT_EQ(u, want[2]) << x << ", " << y;
            EXPECT_EQ(d, want[3]) << x << ", " << y;
        }
    // Without pipes the loop would check nothing and pass.
    EXPECT_GT(pieces, 500);
}

TEST(ShippedLevel, LoadsWithTheStartOnFloor)
{
    World world;
    // The same world is loaded again for each seed, so Load must also replace a level already
    // there. Seeding first makes any draw during Load repeatable.
    for (uint32_t seed : {1u, 2u, 77u, 1234567u}) {
        world.random.Seed(seed);
        ASSERT_TRUE(world.Load(ShippedData, 200, 200));
        EXPECT_FALSE(world.dataFileDamaged);
        EXPECT_EQ(world.width, 200);
        EXPECT_EQ(world.height, 200);
        EXPECT_EQ(world.viewX % 10, 0);
        EXPECT_EQ(world.viewY % 10, 0);
        // A tile is 10 pixels wide, and the tile tested is 29 to the right of and 29 below the
        // view's corner: a view at 100 gives tile 39.
        EXPECT_TRUE(World::IsPassable(world.TileAt(world.viewX / 10 + 29, world.viewY / 10 + 29)))
            << "seed " << seed;
    }
}
