// The outbox and the player's secret: files written whole and private, damaged ones left
// alone, nothing lost.
#include <gtest/gtest.h>

#include <set>

#include "app/outbox.h"
#include "app/player_secret.h"
#include "platform/private_files.h"
#include "support/temp_dir.h"

// A kept run goes through its whole life here: added, listed, read back and removed.
TEST(Outbox, KeepsRunsPrivateAndInOrderUntilRemoved)
{
    TempDir dir;
    Outbox outbox(dir.File("data/vokra/outbox")); // made on the first run kept
    std::string error;
    // The run with the larger third argument is added first, so Waiting can pass only if it sorts
    // by that value (100 before 200) and not by the order of adding. The fourth argument, 1 here
    // and 2 below, would also give the wrong order.
    const std::string later = outbox.Add("vokra-recording 1\nB\n", "", 200, 1, error);
    const std::string first = outbox.Add("vokra-recording 1\nA\n", "TICKET.42", 100, 2, error);
    ASSERT_FALSE(later.empty()) << error;
    ASSERT_FALSE(first.empty()) << error;
    // Add returns a bare file name, so the folder has to be put in front. Mode 0600 lets only the
    // owner read and write.
    EXPECT_EQ(FileModeBits(outbox.Folder() + "/" + first), 0600);
    EXPECT_EQ(outbox.Waiting(), (std::vector<std::string>{first, later}));

    OutboxRun run;
    ASSERT_TRUE(outbox.Read(first, run, error)) << error;
    EXPECT_EQ(run.recording, "vokra-recording 1\nA\n");
    EXPECT_EQ(run.ticket, "TICKET.42");
    // The same OutboxRun is used again and still holds TICKET.42 from the read before, so the
    // empty ticket below also shows that Read overwrites old contents.
    ASSERT_TRUE(outbox.Read(later, run, error)) << error;
    EXPECT_EQ(run.ticket, "");

    ASSERT_TRUE(outbox.Remove(first, error)) << error;
    EXPECT_EQ(outbox.Waiting(), (std::vector<std::string>{later}));
}

TEST(Outbox, DamagedAndForeignFilesAreNeitherReadNorRemoved)
{
    TempDir dir;
    Outbox outbox(dir.Path());
    // Each text breaks the layout at a different place: the first line, the ticket line, or the
    // recording that must follow it.
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"a.run", "vokra-recording 1\nnot an outbox file\n"},
        {"b.run", "vokra-outbox 1\n"},
        {"c.run", "vokra-outbox 1\nticket -\n"},                      // no recording
        {"d.run", "vokra-outbox 1\nticket a b\nvokra-recording 1\n"}, // a space in the ticket
        {"e.run", "vokra-outbox 1\nticket\nvokra-recording 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text;
        WriteBytes(dir.File(c.name), std::vector<uint8_t>(text.begin(), text.end()));
        // Fresh for each file, so a message found in error can only come from this Read.
        OutboxRun run;
        std::string error;
        EXPECT_FALSE(outbox.Read(c.name, run, error));
        EXPECT_FALSE(error.empty());
    }
    // Not a run at all, and a write in progress: not listed.
    WriteBytes(dir.File("notes.txt"), {'x'});
    WriteBytes(dir.File(".vokra-private-abc123"), {'x'});
    // The five .run files are all still listed although every Read of them failed: a damaged run
    // stays on disk and is not dropped. The two other files do not count.
    EXPECT_EQ(outbox.Waiting().size(), 5u);
    std::string error;
    // A ticket with a space is refused on adding, just as d.run is on reading; otherwise Add could
    // write a run that can never be read back.
    EXPECT_TRUE(outbox.Add("r", "bad ticket", 1, 1, error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(Outbox, AnUnwritableFolderSaysWhy)
{
    // On Linux nobody can create a folder under /proc, not even root, so this fails whoever runs
    // the tests. Add reports it with an empty name and a message, and Waiting on the folder that
    // does not exist gives an empty list.
    Outbox outbox("/proc/vokra-outbox");
    std::string error;
    EXPECT_TRUE(outbox.Add("vokra-recording 1\n", "", 1, 1, error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(outbox.Waiting().empty());
}

TEST(PlayerSecret, MadeOnceFromRandomAndKeptPrivate)
{
    TempDir dir;
    const std::string path = dir.File("config/vokra/board-secret");
    std::string error;
    // The folders above the file do not exist yet, so this call has to make them along with the
    // secret. The second call below must return the stored secret and not make a new one.
    const std::string secret = LoadOrMakePlayerSecret(path, error);
    ASSERT_TRUE(IsPlayerSecret(secret)) << error;
    EXPECT_EQ(FileModeBits(path), 0600);
    EXPECT_EQ(LoadOrMakePlayerSecret(path, error), secret);

    // Another player (another folder) gets another secret.
    std::set<std::string> seen{secret};
    // Each number is a new path in the same folder. The insert fails on a repeated value, and so
    // also if two of the calls gave back an empty string.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(seen.insert(LoadOrMakePlayerSecret(dir.File(std::to_string(i)), error)).second);
}

TEST(PlayerSecret, ADamagedSecretIsLeftAloneAndNothingIsSent)
{
    TempDir dir;
    // An empty file counts as damaged, not as missing: it too must give an error and must not be
    // filled with a new secret.
    for (const std::string& text :
         {std::string("short"), std::string(), std::string(64, 'G'), std::string(200, 'a')}) {
        SCOPED_TRACE(text);
        const std::string path = dir.File("secret");
        WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
        std::string error;
        EXPECT_EQ(LoadOrMakePlayerSecret(path, error), "");
        EXPECT_FALSE(error.empty());
        // The bytes are read back because an empty result alone would not show that the file was
        // left as it was.
        const std::vector<uint8_t> after = ReadBytes(path);
        EXPECT_EQ(std::string(after.begin(), after.end()), text);
    }
}
