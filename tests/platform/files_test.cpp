// Reading whole files: the size bound, and paths that are no plain file or cannot be read.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "support/system.h"
#include "support/temp_dir.h"

// Checks that ReadFileBounded returns the bytes of a plain file within a size bound and otherwise
// an explaining status and error text. The tests build real files, links and a fifo in a temporary
// directory and also use special system paths. KindOfPath is checked beside it, because the two
// sort broken links differently.
TEST(Files, ReadsPlainFilesWithinTheBound)
{
    TempDir dir;
    const std::string path = dir.File("ten");
    const std::vector<uint8_t> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    WriteBytes(path, ten);
    const struct
    {
        size_t bound;
        // Decides what happens to a file above the bound: for ten bytes, Refuse at 9 gives
        // TooLarge and no bytes, while KeepFirst at 4 gives Ok and the bytes 0 to 3. A bound equal
        // to the size is enough.
        Oversize oversize;
        FileReadStatus status;
        size_t size;
    } cases[] = {
        {10, Oversize::Refuse, FileReadStatus::Ok, 10},
        {100, Oversize::Refuse, FileReadStatus::Ok, 10},
        {9, Oversize::Refuse, FileReadStatus::TooLarge, 0},
        {4, Oversize::KeepFirst, FileReadStatus::Ok, 4},
        {0, Oversize::KeepFirst, FileReadStatus::Ok, 0},
    };
    for (const auto& c : cases) {
        const FileRead read = ReadFileBounded(path, c.bound, c.oversize);
        EXPECT_EQ(read.status, c.status) << c.bound;
        EXPECT_EQ(read.bytes, std::vector<uint8_t>(ten.begin(), ten.begin() + c.size)) << c.bound;
    }
}

TEST(Files, ThingsThatAreNoPlainFileAreNeverRead)
{
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_TRUE(MakeFifo(fifo));
    std::filesystem::create_directory(dir.File("folder"));
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    std::filesystem::create_symlink(dir.File("loop"), dir.File("loop"));
    std::filesystem::create_symlink(dir.File("folder"), dir.File("to-folder"));
    const struct
    {
        std::string path;
        FileReadStatus status;
        // A dangling or looping link is Other, not Missing: the name itself exists even though
        // nothing can be read through it.
        PathKind kind;
    } cases[] = {
        {dir.File("missing"), FileReadStatus::Missing, PathKind::Missing},
        {dir.File("missing/below"), FileReadStatus::Missing, PathKind::Missing},
        {fifo, FileReadStatus::NotAFile, PathKind::Other}, // would block if it were read
        {dir.File("folder"), FileReadStatus::NotAFile, PathKind::Other},
        {dir.File("to-folder"), FileReadStatus::NotAFile, PathKind::Other},
        {"/dev/zero", FileReadStatus::NotAFile, PathKind::Other}, // would never end
        {dir.File("dangling"), FileReadStatus::Unreadable, PathKind::Other},
        {dir.File("loop"), FileReadStatus::Unreadable, PathKind::Other},
    };
    for (const auto& c : cases) {
        // KeepFirst matters here: a plain bounded read of /dev/zero would succeed with 1 MiB, so
        // the refusal has to come from the kind of file and not from its size.
        const FileRead read = ReadFileBounded(c.path, 1 << 20, Oversize::KeepFirst);
        EXPECT_EQ(read.status, c.status) << c.path;
        EXPECT_TRUE(read.bytes.empty()) << c.path;
        EXPECT_FALSE(read.error.empty()) << c.path;
        EXPECT_EQ(KindOfPath(c.path), c.kind) << c.path;
    }
}

TEST(Files, AFileWithoutReadPermissionIsUnreadableNotMissing)
{
    TempDir dir;
    const std::string path = dir.File("locked");
    WriteBytes(path, {1, 2, 3});
    std::filesystem::permissions(path, std::filesystem::perms::none);
    ASSERT_TRUE(GiveToNobody(dir.Path()) && GiveToNobody(path));
    // Root may read any file: this runs as an ordinary user.
    const int status = RunAsOrdinaryUser([&] {
        const FileRead read = ReadFileBounded(path, 100, Oversize::Refuse);
        if (read.status != FileReadStatus::Unreadable)
            return 1;
        // The result comes back as a number that names the failed check: 1 for a wrong status, 2
        // for an error text without the permission message. Leaving out the first letter matches
        // either case.
        return read.error.find("ermission") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

TEST(Files, AReadErrorIsUnreadable)
{
    // A plain file whose first read fails with EIO: nothing is mapped at address 0.
    const FileRead read = ReadFileBounded("/proc/self/mem", 100, Oversize::Refuse);
    // The open succeeds and only the read fails, so a reader that took the failure for the end of
    // the file would report Ok with no bytes.
    EXPECT_EQ(read.status, FileReadStatus::Unreadable);
    EXPECT_NE(read.error.find("read error"), std::string::npos) << read.error;
}
