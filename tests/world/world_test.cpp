// The world map and its data file: loading, saving byte for byte, wrapping, and every
// kind of damaged file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/system.h"
#include "support/temp_dir.h"
#include "world/random.h"
#include "world/world.h"

namespace {

// Builds a data file in memory: width and height, the tiles row after row, then the score entries
// of 24 bytes each. The tile values run through seven steps of two, so a base of 600 gives 600 to
// 612, which can be walked on, and a base of 900 gives 900 to 912, which cannot. A zero size
// simply leaves the grid out. The names differ from entry to entry, so a shifted or swapped entry
// shows up in a comparison.
std::vector<uint8_t> MakeFile(int32_t w, int32_t h, int32_t tile, int entries)
{
    std::vector<uint8_t> bytes;
    PutInt32LE(bytes, w);
    PutInt32LE(bytes, h);
    for (int64_t i = 0; i < int64_t(w) * h; ++i)
        PutInt32LE(bytes, tile + int32_t(i % 7) * 2);
    for (int i = 0; i < entries; ++i) {
        // Scores fall by one per entry, so entry 3 holds 4997. The 20 letters after it fill the
        // name field to its end, without a terminating zero.
        PutInt32LE(bytes, 5000 - i);
        for (int k = 0; k < 20; ++k)
            bytes.push_back(static_cast<uint8_t>('a' + (i + k) % 26));
    }
    return bytes;
}

} // namespace

// A missing file is no failure: Load returns true with a map of the given size, floor everywhere,
// and the default table from 10000 down to 100 in steps of 100.
TEST(World, FirstStartWithoutDataFile)
{
    TempDir dir;
    World world;
    world.random.Seed(7);
    ASSERT_TRUE(world.Load(dir.File("SFeld.dat"), 200, 200));
    EXPECT_EQ(world.width, 200);
    EXPECT_EQ(world.height, 200);
    EXPECT_EQ(world.cellCount, 40000);
    EXPECT_EQ(world.tiles.size(), 40000u);
    EXPECT_TRUE(
        std::all_of(world.tiles.begin(), world.tiles.end(), [](int32_t v) { return v == 660; }));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(world.highscores[i].score, 10000 - 100 * i);
        EXPECT_EQ(world.highscores[i].Name(), "Unbekannt");
    }
    // The view starts on a tile boundary, ten pixels to a tile, so the last tile of 200 puts it at
    // 1990 at most.
    EXPECT_EQ(world.viewX % 10, 0);
    EXPECT_EQ(world.viewY % 10, 0);
    EXPECT_LE(world.viewX, 1990);
    EXPECT_LE(world.viewY, 1990);
    EXPECT_FALSE(world.dataFileDamaged);
}

// Seeding again and repeating the two draws shows that Load takes x first, then y, and draws
// nothing before them. A further draw ahead of these, or the two swapped, would change every
// seeded start.
TEST(World, StartPositionDrawsFromTheSharedGenerator)
{
    TempDir dir;
    World world;
    world.random.Seed(12345);
    world.Load(dir.File("none.dat"), 200, 200);
    world.random.Seed(12345);
    const int32_t x = world.random.Next() % 200 * 10;
    const int32_t y = world.random.Next() % 200 * 10;
    EXPECT_EQ(world.viewX, x);
    EXPECT_EQ(world.viewY, y);
}

// Column 200 must come back to column 0 of the same row, not run on into row 6 as a flat index
// would. Writing wraps like reading: 430 and 229 land on tile (30, 29) and replace the 603 there.
TEST(World, TileAtWrapsEachAxis)
{
    World world;
    world.Reset(200, 200);
    world.SetTile(0, 5, 601);
    world.SetTile(30, 29, 603);
    EXPECT_EQ(world.TileAt(200, 5), 601);
    EXPECT_EQ(world.TileAt(230, 229), 603);
    world.SetTile(430, 229, 605);
    EXPECT_EQ(world.TileAt(30, 29), 605);
}

// The size in pixels is ten times the size in tiles, taken for each axis on its own: 3007 in a
// world 1000 wide becomes 7, and 8999 in one 3000 high becomes 2999. The last case has a large
// origin: 1 << 30 modulo 40960 is 16384.
TEST(World, TheViewOriginIsKeptInTheWorldOnceAFrame)
{
    // The ticks only add to the origin (a step back adds the size less one); the frame
    // brings it back, to the same place in the world.
    const struct
    {
        int32_t width, height;
        int32_t viewX, viewY;
        int32_t keptX, keptY;
    } cases[] = {
        {200, 200, 0, 0, 0, 0},           {200, 200, 1999, 1999, 1999, 1999},
        {200, 200, 2000, 2001, 0, 1},     {100, 300, 3 * 1000 + 7, 2 * 3000 + 2999, 7, 2999},
        {4096, 3, 1 << 30, 35, 16384, 5},
    };
    for (const auto& c : cases) {
        World world;
        world.Reset(c.width, c.height);
        world.viewX = c.viewX;
        world.viewY = c.viewY;
        world.KeepViewInWorld();
        EXPECT_EQ(world.viewX, c.keptX) << c.viewX;
        EXPECT_EQ(world.viewY, c.keptY) << c.viewY;
    }
    World never; // no map: nothing to wrap into
    never.viewX = 12345;
    never.KeepViewInWorld();
    EXPECT_EQ(never.viewX, 12345);
}

// The passable values are 600 to 899, both ends included. Negative values must be refused as well,
// down to the smallest, where taking the absolute value would overflow.
TEST(World, IsPassable)
{
    const struct
    {
        int32_t value;
        bool passable;
    } cases[] = {{599, false}, {600, true}, {660, true},   {899, true},
                 {900, false}, {-1, false}, {-600, false}, {INT32_MIN, false}};
    for (const auto& c : cases)
        EXPECT_EQ(World::IsPassable(c.value), c.passable) << c.value;
}

// From seed 1 the state becomes 214013 + 2531011 = 2745024, and shifting that right by 16 gives
// 41; seed 0 leaves 2531011, which gives 38. Other tests rely on this sequence through their fixed
// seeds.
TEST(World, RandomGeneratorSequence)
{
    Random random;
    // The classic constants: state * 214013 + 2531011, result bits 16..30.
    random.Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected)
        EXPECT_EQ(random.Next(), e);
    random.Seed(0);
    EXPECT_EQ(random.Next(), 38);
}

// The file's own sizes win over the 200 by 200 passed to Load. The expected length is 8 bytes of
// sizes, 4 per tile and 2400 for the table: 100 by 300 gives 8 + 120000 + 2400 = 122408.
TEST(DataFile, SaveAndLoadRoundTripByteForByte)
{
    const struct
    {
        int32_t w, h;
        size_t size;
    } sizes[] = {{200, 200, 162408}, {100, 300, 122408}, {1, 1, 2412}};
    for (const auto& s : sizes) {
        TempDir dir;
        const std::string path = dir.File("SFeld.dat");
        const std::vector<uint8_t> original = MakeFile(s.w, s.h, 600, 100);
        ASSERT_EQ(original.size(), s.size);
        WriteBytes(path, original);

        World world;
        world.random.Seed(3);
        ASSERT_TRUE(world.Load(path, 200, 200));
        EXPECT_EQ(world.width, s.w);
        EXPECT_EQ(world.height, s.h);
        EXPECT_EQ(world.highscores[3].score, 4997);
        EXPECT_EQ(world.highscores[3].Name().size(), 20u); // a full field has no terminator
        // The start must be drawn within the loaded map, not the default one; in the 1 by 1 world
        // only the origin is left.
        EXPECT_LT(world.viewX, s.w * 10);
        EXPECT_LT(world.viewY, s.h * 10);
        ASSERT_TRUE(world.Save());
        // Nothing was changed between loading and saving, so the bytes must match to the last one,
        // full name fields included.
        EXPECT_EQ(ReadBytes(path), original) << s.w << " x " << s.h;
    }
}

// Width and height differ here, so exchanging them would read another tile: 199 wraps by 100 to
// 99, while 599 and 1799 both wrap by 300 to 299.
TEST(DataFile, OtherSizesWrapByTheirOwnWidthAndHeight)
{
    World world;
    world.Reset(100, 300);
    world.SetTile(99, 299, 700);
    EXPECT_EQ(world.TileAt(199, 599), 700);
    EXPECT_EQ(world.TileAt(99, 299 + 300 * 5), 700);
    EXPECT_TRUE(world.IsPassableAt(99, 299));
}

// Each case fails for its own reason, yet Load still returns true with the default map and table.
// The file stays untouched until the first save, which first puts it aside under another name.
TEST(DataFile, DamagedFilesPlayTheDefaultMapAndAreKept)
{
    // With a base of 900 no tile is passable, so the player would have nowhere to start, although
    // sizes and length are in order.
    std::vector<uint8_t> noFloor = MakeFile(4, 4, 900, 100);
    std::vector<uint8_t> shortGrid = MakeFile(200, 200, 600, 0);
    // The sizes promise 40000 tiles, but only the first 100 are left in the file.
    shortGrid.resize(8 + 4 * 100);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the sizes", {200, 0, 0, 0, 200, 0}},
        {"width zero", MakeFile(0, 200, 600, 100)},
        {"height zero", MakeFile(200, 0, 600, 100)},
        {"negative width",
         [] {
             // The two sizes alone are enough here, since a negative one must be refused before it
             // is used to count tiles.
             std::vector<uint8_t> b;
             PutInt32LE(b, -5);
             PutInt32LE(b, 10);
             return b;
         }()},
        {"negative height",
         [] {
             std::vector<uint8_t> b;
             PutInt32LE(b, 10);
             PutInt32LE(b, INT32_MIN);
             return b;
         }()},
        {"too large",
         [] {
             std::vector<uint8_t> b;
             // One above 4096. The padding below makes the file long enough for 4097 tiles, so it
             // is the width that is refused and not a missing grid.
             PutInt32LE(b, 4097);
             PutInt32LE(b, 1);
             b.resize(100000);
             return b;
         }()},
        {"huge product",
         [] {
             std::vector<uint8_t> b;
             // 65536 times 65536 is 2 to the power of 32, which wraps to 0 in 32 bits. A tile
             // count of 0 would then seem to fit a file that ends after its sizes.
             PutInt32LE(b, 65536);
             PutInt32LE(b, 65536);
             return b;
         }()},
        {"more than the file holds", shortGrid},
        {"no floor tile", noFloor},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.File("SFeld.dat");
        WriteBytes(path, c.bytes);
        World world;
        world.random.Seed(1);
        ASSERT_TRUE(world.Load(path, 200, 200)) << c.what;
        EXPECT_TRUE(world.dataFileDamaged) << c.what;
        EXPECT_EQ(world.width, 200) << c.what;
        EXPECT_EQ(world.height, 200) << c.what;
        EXPECT_EQ(world.TileAt(17, 33), 660) << c.what;
        EXPECT_EQ(world.highscores[0].score, 10000) << c.what;
        EXPECT_EQ(ReadBytes(path), c.bytes) << "loading must not touch the file: " << c.what;

        // The first save moves the damaged file aside instead of losing it.
        world.InsertHighscore(20000, "Ada");
        world.Save();
        EXPECT_EQ(ReadBytes(path + ".damaged"), c.bytes) << c.what;
        EXPECT_EQ(ReadBytes(path).size(), 162408u) << c.what;
    }
}

// A short table is not damage, because the map is whole. Entry 3 still has its score of 4997 in
// the file, but its name is cut after 6 of 20 letters, so the entire entry falls back to the
// default of 9700.
TEST(DataFile, FileEndingInTheTableKeepsDefaultsForTheRest)
{
    TempDir dir;
    const std::string path = dir.File("SFeld.dat");
    std::vector<uint8_t> bytes = MakeFile(10, 10, 600, 100);
    bytes.resize(8 + 400 + 24 * 3 + 10); // three whole entries and part of a fourth
    WriteBytes(path, bytes);
    World world;
    ASSERT_TRUE(world.Load(path, 200, 200));
    EXPECT_FALSE(world.dataFileDamaged);
    EXPECT_EQ(world.width, 10);
    EXPECT_EQ(world.highscores[2].score, 4998);
    EXPECT_EQ(world.highscores[3].score, 9700);
    EXPECT_EQ(world.highscores[3].Name(), "Unbekannt");
}

// The count at the end would be 2 if the save left its temporary file behind.
TEST(DataFile, SaveReplacesThroughATemporaryFile)
{
    TempDir dir;
    const std::string path = dir.File("SFeld.dat");
    World world;
    world.Load(path, 200, 200);
    ASSERT_TRUE(world.Save());
    EXPECT_EQ(ReadBytes(path).size(), 162408u);
    // Nothing but the data file is left in the directory.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// The result of the forked-off part comes back as its exit status, so each way to fail has its own
// number instead of an expectation inside it.
TEST(DataFile, SaveIntoAnUnwritableDirectoryFailsAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.File("SFeld.dat");
    ASSERT_TRUE(GiveToNobody(dir.Path()));
    // Root may write into any directory: this runs as an ordinary user.
    const int status = RunAsOrdinaryUser([&] {
        World world;
        world.Load(path, 200, 200);
        if (!world.Save())
            return 1;
        const std::vector<uint8_t> before = ReadBytes(path);
        // Without the write right no file can be created or renamed here, but the existing one
        // could still be opened and overwritten. Unchanged bytes therefore show that the save does
        // not fall back to writing in place.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
        // Makes the new contents differ from the old, or an overwrite would go unnoticed in the
        // comparison.
        world.highscores[0].score = 123;
        const bool saved = world.Save();
        // Given back before either return, so that the directory is not left read-only on any way
        // out.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
        if (saved)
            return 2;
        return ReadBytes(path) == before ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << "1: the first save failed, 2: the save succeeded, 3: the file changed";
}

// Such a path gives the default world, and Save must refuse it: renaming a finished file over the
// pipe would succeed and destroy it. The checks at the end tell that neither was replaced or put
// aside.
TEST(DataFile, PathsThatAreNoPlainFileAreNeverReadReplacedOrMoved)
{
    TempDir dir;
    const std::string pipe = dir.File("pipe");
    const std::string folder = dir.File("folder");
    ASSERT_TRUE(MakeFifo(pipe));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    for (const std::string& path : {pipe, folder}) {
        World world;
        // A pipe would block here for good if it were opened.
        ASSERT_TRUE(world.Load(path, 200, 200)) << path;
        EXPECT_EQ(world.width, 200);
        EXPECT_EQ(world.highscores[0].score, 10000);
        world.highscores[0].score = 20000;
        EXPECT_FALSE(world.Save()) << path;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_FALSE(std::filesystem::is_regular_file(path)) << path;
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged")) << path;
    }
}

// Renaming a new file onto the link would replace the link itself and leave the target with the
// old table. The last load goes to the target directly to see that the score arrived there.
TEST(DataFile, SaveWritesThroughASymbolicLink)
{
    TempDir dir;
    const std::string real = dir.File("real.dat");
    const std::string link = dir.File("SFeld.dat");
    World world;
    world.Load(real, 200, 200);
    ASSERT_TRUE(world.Save());
    std::filesystem::create_symlink(real, link);
    World linked;
    ASSERT_TRUE(linked.Load(link, 200, 200));
    linked.highscores[0].score = 12345;
    ASSERT_TRUE(linked.Save());
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    World again;
    again.Load(real, 200, 200);
    EXPECT_EQ(again.highscores[0].score, 12345);
}

// Folders are made only when createFolderOnSave is set, and here it is not, so a mistyped path
// gives an error instead of a new tree.
TEST(DataFile, SaveToAMissingDirectoryFails)
{
    TempDir dir;
    World world;
    world.Load(dir.File("no/such/dir/SFeld.dat"), 200, 200);
    EXPECT_FALSE(world.Save());
}

// Twelve folders of 40 letters each make the path longer than 400 bytes while every single name
// stays short. A path cut anywhere would differ in dataFilePath or save to another place.
TEST(DataFile, LongPathsAreKeptWhole)
{
    TempDir dir;
    std::string deep = dir.Path();
    for (int i = 0; i < 12; ++i) {
        deep += "/" + std::string(40, char('a' + i));
        // Creates just the last part of the path, so each level has to exist before the next is
        // added.
        std::filesystem::create_directory(deep);
    }
    const std::string path = deep + "/SFeld.dat";
    ASSERT_GT(path.size(), 400u);
    World world;
    world.Load(path, 200, 200);
    EXPECT_EQ(world.dataFilePath, path);
    ASSERT_TRUE(world.Save());
    EXPECT_EQ(ReadBytes(path).size(), 162408u);
}

// A link to nothing must not be taken for a first start without a file. In these cases the
// contents are unknown, so Save refuses even with a new score to write, and says why in saveError.
TEST(DataFile, AFileThatCannotBeReadIsKeptAndNeverReplaced)
{
    TempDir dir;
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    std::filesystem::create_symlink(dir.File("loop"), dir.File("loop"));
    std::vector<std::string> paths = {dir.File("dangling"), dir.File("loop"),
                                      // A plain file whose first read fails with EIO.
                                      "/proc/self/mem"};
    for (const std::string& path : paths) {
        World world;
        world.random.Seed(1);
        ASSERT_TRUE(world.Load(path, 200, 200)) << path;
        EXPECT_TRUE(world.dataFileUnreadable) << path;
        EXPECT_FALSE(world.dataFileDamaged) << path << ": a read error is no damage";
        EXPECT_EQ(world.width, 200) << path;
        EXPECT_EQ(world.highscores[0].score, 10000) << path;
        world.InsertHighscore(20000, "Ada");
        EXPECT_FALSE(world.Save()) << path;
        EXPECT_NE(world.saveError.find("could not be read"), std::string::npos) << path;
        // symlink_status looks at the name itself; following a moved dangling link would report
        // that nothing exists.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".damaged")));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling")));
    // Saving through the dangling link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("loop")));
}

// The user owns the directory and could rename the file in it, so the missing read right alone
// does not protect it: Save has to hold back because Load could not read it.
TEST(DataFile, AFileThePlayerMayNotReadIsKeptAsItIs)
{
    TempDir dir;
    const std::string path = dir.File("SFeld.dat");
    const std::vector<uint8_t> bytes = MakeFile(10, 10, 600, 100);
    WriteBytes(path, bytes);
    ASSERT_TRUE(GiveToNobody(dir.Path()) && GiveToNobody(path));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // Root may read any file: the player's part runs as an ordinary user.
    const int status = RunAsOrdinaryUser([&] {
        World world;
        world.random.Seed(1);
        if (!world.Load(path, 200, 200) || !world.dataFileUnreadable || world.width != 200)
            return 1;
        world.InsertHighscore(20000, "Ada");
        return world.Save() ? 2 : 0;
    });
    EXPECT_EQ(status, 0) << "1: not seen as unreadable, 2: saved over it";
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::none);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

// The save works on the link's target: the copy gets the target's name and lies beside it, and the
// new table takes its place, while nothing is made next to the link.
TEST(DataFile, ADamagedFileBehindALinkIsMovedAsideAndTheLinkKept)
{
    TempDir dir;
    const std::string real = dir.File("real.dat");
    const std::string link = dir.File("SFeld.dat");
    const std::vector<uint8_t> damaged = {1, 2, 3};
    WriteBytes(real, damaged);
    std::filesystem::create_symlink(real, link);
    World world;
    world.random.Seed(1);
    ASSERT_TRUE(world.Load(link, 200, 200));
    EXPECT_TRUE(world.dataFileDamaged);
    world.InsertHighscore(20000, "Ada");
    ASSERT_TRUE(world.Save()) << world.saveError;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(ReadBytes(real + ".damaged"), damaged) << "the damaged target is kept";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link + ".damaged")));
    World again;
    ASSERT_TRUE(again.Load(real, 200, 200));
    EXPECT_EQ(again.highscores[0].score, 20000) << "the new table is behind the link";
}

// Every round damages the same path anew, and the save must pick the next free name rather than
// replace an earlier copy. The three contents differ, which ties each copy to its round.
TEST(DataFile, EveryDamagedCopyIsKept)
{
    TempDir dir;
    const std::string path = dir.File("SFeld.dat");
    const std::vector<std::vector<uint8_t>> damages = {{1}, {2, 2}, {3, 3, 3}};
    for (const auto& bytes : damages) {
        WriteBytes(path, bytes);
        World world;
        world.random.Seed(1);
        ASSERT_TRUE(world.Load(path, 200, 200));
        world.InsertHighscore(20000, "Ada");
        ASSERT_TRUE(world.Save()) << world.saveError;
    }
    EXPECT_EQ(ReadBytes(path + ".damaged"), damages[0]);
    EXPECT_EQ(ReadBytes(path + ".damaged.1"), damages[1]);
    EXPECT_EQ(ReadBytes(path + ".damaged.2"), damages[2]);
}

// A save puts a new file in place of the old, which would otherwise get the rights of a fresh one.
// The third mode lets the group write, a right that the common umask of 022 would strip.
TEST(DataFile, SaveKeepsTheModeAndGroupOfTheFileItReplaces)
{
    using std::filesystem::perms;
    const perms modes[] = {perms::owner_read | perms::owner_write,
                           perms::owner_read | perms::owner_write | perms::group_read,
                           perms::owner_read | perms::owner_write | perms::group_write |
                               perms::group_read | perms::others_read};
    for (const perms mode : modes) {
        TempDir dir;
        const std::string path = dir.File("SFeld.dat");
        WriteBytes(path, MakeFile(10, 10, 600, 100));
        std::filesystem::permissions(path, mode);
        constexpr unsigned NoGroup = 65534; // nogroup; only root may give a file to it
        // Only root gets as far as changing the group, and the group is compared later only if
        // that worked.
        const bool regrouped = RunningAsRoot() && SetGroup(path, NoGroup);
        World world;
        ASSERT_TRUE(world.Load(path, 200, 200));
        world.InsertHighscore(20000, "Ada");
        ASSERT_TRUE(world.Save()) << world.saveError;
        EXPECT_EQ(std::filesystem::status(path).permissions(), mode);
        if (regrouped) {
            EXPECT_EQ(GroupOf(path), NoGroup);
        }
    }
}

// A name of 255 bytes leaves no room for a suffix, so the temporary name cannot be built by adding
// to it.
TEST(DataFile, ANameOfTheLongestLengthCanBeSaved)
{
    TempDir dir;
    const std::string path = dir.File(std::string(251, 'n') + ".dat"); // 255 bytes
    World world;
    world.Load(path, 200, 200);
    ASSERT_TRUE(world.Save()) << world.saveError;
    EXPECT_EQ(ReadBytes(path).size(), 162408u);
}

// Leftovers are known by the prefix followed by exactly six characters. A shorter ending or
// another prefix belongs to someone else, and such files must survive with their contents.
TEST(DataFile, SaveRemovesTemporaryFilesThatADeadSaveLeft)
{
    TempDir dir;
    const std::string path = dir.File("SFeld.dat");
    const std::vector<std::string> stale = {".vokra-save-Ab12Cd", ".vokra-save-zzzzzz"};
    const std::vector<std::string> others = {".vokra-save-abc", "SFeld.dat.tmp-Ab12Cd", "notes"};
    for (const auto& name : stale)
        WriteBytes(dir.File(name), {1, 2, 3});
    for (const auto& name : others)
        WriteBytes(dir.File(name), {4, 5, 6});
    World world;
    world.Load(path, 200, 200);
    ASSERT_TRUE(world.Save()) << world.saveError;
    for (const auto& name : stale)
        EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    for (const auto& name : others)
        EXPECT_EQ(ReadBytes(dir.File(name)), (std::vector<uint8_t>{4, 5, 6})) << name;
}

// The player's own file does not exist yet, so the map comes from the installed level, or is the
// default one if that is damaged or missing. From then on dataFilePath names the player's file,
// and a save carries map and scores there.
TEST(DataFile, AnInstalledLevelIsOnlyReadAndTheSaveGoesToThePlayersFile)
{
    const std::vector<uint8_t> level = MakeFile(10, 10, 600, 100);
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes; // empty: no installed level at all
        int32_t width;              // the map played
    } cases[] = {
        {"a good level", level, 10},
        {"a damaged level", {1, 2, 3}, 200},
        {"no level", {}, 200},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string installed = dir.File("share/SFeld.dat");
        const std::string own = dir.File("user/vokra/SFeld.dat");
        std::filesystem::create_directories(dir.File("share"));
        if (!c.bytes.empty())
            WriteBytes(installed, c.bytes);
        World world;
        world.random.Seed(1);
        ASSERT_TRUE(world.LoadLevel(installed, own, 200, 200)) << c.what;
        EXPECT_EQ(world.width, c.width) << c.what;
        EXPECT_FALSE(world.dataFileDamaged) << c.what << ": the installed level is never moved";
        EXPECT_EQ(world.dataFilePath, own) << c.what;
        // Must be set before Save, since user/vokra does not exist yet. The new folder is open to
        // its owner alone.
        world.createFolderOnSave = true;
        world.InsertHighscore(20000, "Ada");
        ASSERT_TRUE(world.Save()) << c.what << ": " << world.saveError;
        EXPECT_EQ(std::filesystem::status(dir.File("user/vokra")).permissions(),
                  std::filesystem::perms::owner_all)
            << c.what;
        EXPECT_EQ(ReadBytes(installed), c.bytes) << c.what;
        // Tells a level that was never there from one that is empty.
        EXPECT_EQ(std::filesystem::exists(installed), !c.bytes.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(installed + ".damaged")) << c.what;
        World again;
        ASSERT_TRUE(again.Load(own, 200, 200)) << c.what;
        EXPECT_EQ(again.width, c.width) << c.what;
        EXPECT_EQ(again.highscores[0].score, 20000) << c.what;
    }
}

// Here the damage is in the player's own file, so the flag is set even when the fallback level
// loads well, and the save puts the broken file aside. The fallback only decides which map is
// played.
TEST(DataFile, ADamagedPerUserTableFallsBackToTheInstalledLevelAndIsKept)
{
    const std::vector<uint8_t> level = MakeFile(10, 10, 600, 100);
    const struct
    {
        const char* what;
        bool haveLevel;
        int32_t width; // the map played
    } cases[] = {{"with the installed level", true, 10}, {"without one", false, 200}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string installed = dir.File("SFeld-level.dat");
        const std::string own = dir.File("SFeld.dat");
        if (c.haveLevel)
            WriteBytes(installed, level);
        WriteBytes(own, {9, 9, 9});
        World world;
        // Has to be set before Load, which turns to it when the player's file proves damaged.
        world.fallbackLevel = installed;
        world.random.Seed(1);
        ASSERT_TRUE(world.Load(own, 200, 200)) << c.what;
        EXPECT_EQ(world.width, c.width) << c.what;
        EXPECT_TRUE(world.dataFileDamaged) << c.what;
        world.InsertHighscore(20000, "Ada");
        ASSERT_TRUE(world.Save()) << c.what << ": " << world.saveError;
        EXPECT_EQ(ReadBytes(own + ".damaged"), (std::vector<uint8_t>{9, 9, 9})) << c.what;
        if (c.haveLevel) {
            EXPECT_EQ(ReadBytes(installed), level) << c.what << ": the level is only read";
        }
    }
}

// Adding .damaged to 255 bytes would be too long for a file name, so the base is cut by 12 bytes
// to 243. That leaves room for the suffix and a number of up to three digits, as in .damaged.999.
// The second round checks that the shortened names are counted up too.
TEST(DataFile, ADamagedFileWithTheLongestNameIsMovedAsideUnderAShorterOne)
{
    TempDir dir;
    const std::string name = std::string(251, 'n') + ".dat"; // 255 bytes
    const std::string path = dir.File(name);
    for (int save = 0; save < 2; ++save) {
        WriteBytes(path, {7});
        World world;
        world.Load(path, 200, 200);
        ASSERT_TRUE(world.dataFileDamaged);
        world.InsertHighscore(20000, "Ada");
        ASSERT_TRUE(world.Save()) << world.saveError;
    }
    const std::string base = dir.File(name.substr(0, 255 - 12));
    EXPECT_EQ(ReadBytes(base + ".damaged"), std::vector<uint8_t>{7});
    EXPECT_EQ(ReadBytes(base + ".damaged.1"), std::vector<uint8_t>{7});
    EXPECT_EQ(ReadBytes(path).size(), 162408u);
}
