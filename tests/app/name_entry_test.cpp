// Name entry keeps every letter: each character key pressed is typed in the order pressed,
// several within one frame too, Backspace among them; a held key repeats at the entry's
// own rate. Each case types a name from a key script, plays, and saves a score: the name
// in the table must be exactly the one typed.
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "recording/keys_script.h"
#include "platform/video.h"
#include "support/temp_dir.h"

namespace {

struct NameCase
{
    const char* what;
    const char* previous; // the name from the game before
    const char* keys;     // from frame 10 on; Space at frame 2 opens the entry
    const char* saved;
};

const NameCase nameCases[] = {
    {"letters one frame apart", "",
     "10 down Z\n10 up Z\n11 down E\n11 up E\n12 down T\n12 up T\n13 down A\n13 up A\n", "zeta"},
    {"two within one frame", "", "10 down Z\n10 down E\n10 up Z\n10 up E\n", "ze"},
    {"three within one frame, Shift held", "",
     "10 down Left Shift\n10 down H\n10 up H\n11 up Left Shift\n12 down E\n12 down A\n"
     "12 down D\n12 up E\n12 up A\n12 up D\n",
     "Head"},
    {"Backspace in the same frame as letters", "",
     "10 down A\n10 down B\n10 down Backspace\n10 down C\n10 up A\n10 up B\n10 up Backspace\n"
     "10 up C\n",
     "ac"},
    {"a held key repeats every 250 ms", "", "10 down X\n48 up X\n", "xxx"},
    {"a key held only briefly types once", "", "10 down X\n20 up X\n", "x"},
    {"the previous name is offered and edited", "ester",
     "10 down Backspace\n10 up Backspace\n11 down A\n11 up A\n", "estea"},
    {"the previous name replaced", "ester",
     "10 down Backspace\n10 up Backspace\n11 down Backspace\n11 up Backspace\n"
     "12 down Backspace\n12 up Backspace\n13 down Backspace\n13 up Backspace\n"
     "14 down Backspace\n14 up Backspace\n15 down B\n15 down O\n15 up B\n15 up O\n16 down B\n"
     "16 up B\n",
     "bob"},
    {"letters typed with Enter in one frame", "",
     "10 down J\n10 down O\n10 down Return\n11 up J\n11 up O\n11 up Return\n", "jo"},
    {"the key that opened the entry is not typed", "", "", ""},
    {"at most 20 letters", "abcdefghijklmnopqrs",
     "10 down T\n10 down U\n10 down V\n10 up T\n10 up U\n10 up V\n", "abcdefghijklmnopqrst"},
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.what;
}

class NameEntry : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(NameEntry, TheSavedNameIsExactlyWhatWasTyped)
{
    const NameCase& c = GetParam();
    TempDir dir;
    std::unique_ptr<Video> video = CreateHeadlessVideo();
    const auto owned = std::make_unique<Game>(); // fresh for every case
    Game& game = *owned;
    game.clock.UseVirtual(1000000);
    game.settings.seed = 5;
    game.settings.dataFile = dir.File("SFeld.dat");
    game.playerName = c.previous;

    std::string text = std::string("2 down Space\n3 up Space\n") + c.keys;
    text += "70 down Return\n71 up Return\n80 down Space\n81 up Space\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(text, events, error)) << error;
    ScriptInput input(std::move(events));
    ShellOptions options;
    options.maxFrames = 90;
    ASSERT_TRUE(StartGame(game, Devices{video.get(), &input}, options));
    std::string typed;
    while (RunFrame(game)) {
        if (game.cycle.gameState == StatePlaying) {
            // The game itself is no part of this: it ends at once, with a score that
            // enters the table at the top.
            typed = game.playerName;
            game.cycle.player.score = 20000;
            game.cycle.gameState = StateGameOver;
        }
        game.clock.AdvanceVirtual(16);
    }
    EXPECT_EQ(EndGame(game), 0);
    EXPECT_EQ(typed, c.saved) << c.what;
    EXPECT_EQ(game.cycle.world.highscores[0].score, 20000) << c.what;
    EXPECT_EQ(game.cycle.world.highscores[0].Name(), c.saved) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, NameEntry, ::testing::ValuesIn(nameCases));

} // namespace
