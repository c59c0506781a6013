// Remapped controls on the real binary, headless: the newly bound key steers, the old
// one no longer does, and a recording that says which keys it was played with replays
// the same whatever the replaying player has bound.
#include <gtest/gtest.h>

#include "tests/e2e/run_game.h"

namespace {

// A game started with a letter and Enter, then steering with `steer` for a while.
std::string Game(const std::string& map, const std::string& start, const std::string& steer)
{
    return map + "5 down " + start + "\n7 up " + start + "\n20 down Return\n22 up Return\n" +
           "30 down " + steer + "\n200 up " + steer + "\n";
}

struct Played
{
    int status = -1;
    std::string trace;
    std::string err;
};

Played Play(const TempDir& dir, const std::string& name, const std::string& script,
            std::vector<std::string> extra = {})
{
    WriteText(dir.File(name + ".keys"), script);
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "3",
                                     "--data",
                                     dir.File("none.dat"),
                                     "--keys",
                                     dir.File(name + ".keys"),
                                     "--frames",
                                     "260",
                                     "--trace",
                                     dir.File(name + ".trace")};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun run = RunGame(dir, args);
    return Played{run.status, ReadText(dir.File(name + ".trace")), run.err};
}

const std::string Bound = "0 map key.left = A\n0 map key.start = Enter\n";

} // namespace

TEST(RemappedControls, TheNewKeySteersAndTheOldOneNoLonger)
{
    TempDir dir;
    const Played arrows = Play(dir, "arrows", Game("", "B", "Left"));
    const Played letter = Play(dir, "letter", Game(Bound, "B", "A"));
    const Played old = Play(dir, "old", Game(Bound, "B", "Left"));
    const Played still = Play(dir, "still", Game("", "B", "F1"));
    for (const Played* r : {&arrows, &letter, &old, &still})
        ASSERT_EQ(r->status, 0) << r->err;
    ASSERT_FALSE(TickStates(arrows.trace).empty());
    // A bound to Left plays the very game the Left arrow plays ...
    EXPECT_EQ(TickStates(letter.trace), TickStates(arrows.trace));
    // ... and Left, no longer bound, steers no more than a key that does nothing.
    EXPECT_EQ(TickStates(old.trace), TickStates(still.trace));
    EXPECT_NE(TickStates(old.trace), TickStates(arrows.trace));
}

TEST(RemappedControls, ARecordingKeepsItsControlsWhateverThePlayerBound)
{
    TempDir dir;
    // The replaying player has bound other keys in the settings file: they play no part.
    WriteText(dir.File("settings.ini"), "key.left = J\nkey.right = Left\n");
    const std::string recording = "vokra-recording 1\n" + Bound +
                                  "5 down B\n7 up B\n20 down Return\n22 up Return\n"
                                  "30 down A\n200 up A\n260 quit\n";
    const Played played = Play(dir, "played", recording);
    const Played replayed =
        Play(dir, "replayed", recording, {"--settings", dir.File("settings.ini")});
    const Played withDefaults = Play(dir, "defaults", Game("", "B", "Left"));
    ASSERT_EQ(played.status, 0) << played.err;
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(played.trace, replayed.trace);
    EXPECT_EQ(TickStates(played.trace), TickStates(withDefaults.trace));
    // A script without map lines uses the default keys, also under a player's settings.
    const Played plain =
        Play(dir, "plain", Game("", "B", "Left"), {"--settings", dir.File("settings.ini")});
    EXPECT_EQ(plain.trace, withDefaults.trace);
}

TEST(RemappedControls, ADamagedMapLineIsRefusedWithItsLine)
{
    TempDir dir;
    const Played bad = Play(dir, "bad", "0 map nothing here\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("line 1"), std::string::npos) << bad.err;
    const Played unknown = Play(dir, "unknown", "0 map key.left = Nokey\n10 down A\n");
    EXPECT_EQ(unknown.status, 0) << unknown.err;
    EXPECT_NE(unknown.err.find("unknown key \"Nokey\""), std::string::npos) << unknown.err;
}

namespace {

std::string At(long frame, const std::string& key)
{
    return std::to_string(frame) + " down " + key + "\n" + std::to_string(frame + 2) + " up " +
           key + "\n";
}

// A game started, then the menu's Settings (the second item) opened at frame 40, the
// Left row chosen (five rows down) and `bindKey` pressed after Enter, the screen and the
// menu left with Escape; then `steer` held.
std::string SettingsSession(const std::string& bindKey, const std::string& steer)
{
    std::string s = At(5, "B") + At(20, "Return");
    s += At(40, "F10") + At(50, "Down") + At(60, "Return");
    for (int i = 0; i < 5; ++i)
        s += At(70 + 6 * i, "Down");
    s += At(110, "Return") + At(116, bindKey) + At(130, "Escape") + At(140, "Escape");
    s += "160 down " + steer + "\n400 up " + steer + "\n";
    return s;
}

} // namespace

TEST(SettingsScreenInPlay, ABindingMadeOnTheScreenHoldsAtOnceAndIsKept)
{
    TempDir dir;
    const std::string file = dir.File("config/vokra/settings.ini");
    const Played bound =
        Play(dir, "bound", SettingsSession("A", "A"), {"--settings", file, "--frames", "420"});
    // Escape while binding keeps Left as it was: the same frames, steered with the arrow.
    const Played arrow = Play(dir, "arrow", SettingsSession("Escape", "Left"),
                              {"--settings", dir.File("other.ini"), "--frames", "420"});
    ASSERT_EQ(bound.status, 0) << bound.err;
    ASSERT_EQ(arrow.status, 0) << arrow.err;
    ASSERT_FALSE(TickStates(arrow.trace).empty());
    EXPECT_EQ(TickStates(bound.trace), TickStates(arrow.trace));
    const std::string kept = ReadText(file);
    EXPECT_NE(kept.find("key.left = A\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("key.right = Right, Keypad 6\n"), std::string::npos) << kept;
    // The next run starts with it: a recording made then says so in its map lines.
    const Played next = Play(dir, "next", Game("", "B", "A"), {"--settings", file});
    EXPECT_EQ(next.status, 0) << next.err;
}

TEST(SettingsScreenInPlay, SettingsThatCannotBeKeptAreSaidAndPlayGoesOn)
{
    TempDir dir;
    // A settings file whose folder cannot be made: below a plain file.
    WriteText(dir.File("plain"), "x");
    const Played run =
        Play(dir, "run", SettingsSession("A", "A"),
             {"--settings", dir.File("plain/vokra/settings.ini"), "--frames", "420"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("cannot keep the settings"), std::string::npos) << run.err;
    const Played arrow = Play(dir, "arrow", SettingsSession("Escape", "Left"), {"--frames", "420"});
    // The binding holds for the run all the same.
    EXPECT_EQ(TickStates(run.trace), TickStates(arrow.trace));
}

TEST(SettingsScreenInPlay, KeysThatWorkTheScreenDoNothingInTheGame)
{
    TempDir dir;
    // On the list and in play: the menu opened, the settings screen worked with letters
    // and arrows, both closed; against the menu opened and closed at the same frames.
    auto session = [](bool working) {
        std::string s = At(10, "F10");
        s +=
            working ? At(14, "S") + At(20, "Down") + At(26, "Right") + At(32, "Up") : std::string();
        s += working ? At(40, "Escape") + At(46, "Escape") : At(46, "Escape");
        s += At(60, "B") + At(70, "Return") + "80 down Right\n100 up Right\n";
        s += At(120, "F10");
        s += working ? At(124, "Down") + At(130, "Return") + At(136, "Down") + At(142, "Left") +
                           At(148, "Up") + At(154, "Escape")
                     : std::string();
        s += At(160, "Escape");
        return s;
    };
    const Played worked = Play(dir, "worked", session(true), {"--frames", "400"});
    const Played plain = Play(dir, "plain", session(false), {"--frames", "400"});
    ASSERT_EQ(worked.status, 0) << worked.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_FALSE(TickStates(plain.trace).empty());
    EXPECT_EQ(StateLines(worked.trace), StateLines(plain.trace));
    EXPECT_EQ(TickStates(worked.trace), TickStates(plain.trace));
}
