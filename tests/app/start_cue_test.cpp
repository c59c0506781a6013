// Finding the eater: the start cue, a ring closing in on it, shows in the first frames of
// every game and after the focus returns, and nothing else in the map view comes within a
// CIE76 distance of 25 of the eater's body colour. Checked on the shipped level for 16
// seeds, in the first second of play and a few seconds later.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/game.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/video.h"
#include "recording/keys_script.h"
#include "support/colour_distance.h"
#include "support/temp_dir.h"

namespace {

const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";
const uint16_t CueWhite = Rgb565(240, 255, 240);
const uint16_t CueShade = Rgb565(20, 24, 60);

struct ViewCheck
{
    int cuePixels = 0;    // the ring's light pixels in the view
    int nearTheEater = 0; // other pixels within the distance of the eater's colour
    int firstX = -1, firstY = -1;
};

ViewCheck CheckView(const Surface& frame)
{
    static const Lab body = EaterBody();
    // Whether a pixel value lies within the distance of the eater's colour, worked out
    // once for each value the view shows (a few hundred of its 360000 pixels): -1 not yet.
    std::vector<int8_t> near(65536, -1);
    ViewCheck check;
    for (int y = 0; y < 600; ++y) {
        const uint16_t* row = frame.Row(y);
        for (int x = 0; x < 600; ++x) {
            const uint16_t p = row[x];
            if (p == CueWhite)
                ++check.cuePixels;
            const bool eatersBox = x >= 290 && x < 300 && y >= 290 && y < 300;
            if (eatersBox || p == CueWhite || p == CueShade)
                continue;
            if (near[p] < 0)
                near[p] = DeltaE76(p, body) < EaterColourDistance ? 1 : 0;
            if (near[p] == 1) {
                if (check.nearTheEater++ == 0) {
                    check.firstX = x;
                    check.firstY = y;
                }
            }
        }
    }
    return check;
}

class FindTheEater : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P(FindTheEater, TheCueShowsAtTheStartAndNothingButTheEaterHasItsColour)
{
    TempDir dir;
    std::filesystem::copy_file(ShippedLevel, dir.File("SFeld.dat"));
    std::unique_ptr<Video> video = CreateHeadlessVideo();
    const auto owned = std::make_unique<Game>(); // fresh for every case
    Game& game = *owned;
    game.clock.UseVirtual(1000000);
    game.settings.seed = GetParam();
    game.settings.dataFile = dir.File("SFeld.dat");
    // Play starts in frame 5; the view moves from frame 60 on; the focus goes and comes
    // back in frames 200 and 230.
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("2 down Space\n3 up Space\n5 down Return\n6 up Return\n"
                               "60 down Right\n100 up Right\n100 down Down\n140 up Down\n"
                               "200 focus out\n230 focus in\n",
                               events, error))
        << error;
    ScriptInput input(std::move(events));
    ShellOptions options;
    options.maxFrames = 330;
    ASSERT_TRUE(StartGame(game, Devices{video.get(), &input}, options));
    std::vector<std::pair<int64_t, ViewCheck>> checks;
    while (RunFrame(game)) {
        const int64_t shown = game.frameNumber - 1;
        if (shown == 8 || shown == 50 || shown == 180 || shown == 236 || shown == 325) {
            if (game.cycle.gameState == StatePlaying)
                checks.emplace_back(shown, CheckView(*game.screen.backBuffer));
        }
        game.clock.AdvanceVirtual(16);
    }
    EndGame(game);
    for (const auto& [frame, check] : checks) {
        EXPECT_EQ(check.nearTheEater, 0)
            << "frame " << frame << ": first at " << check.firstX << ", " << check.firstY;
        // The cue shows for 1.5 s (94 frames of 16 ms) after play starts and after the
        // focus came back.
        const bool cue = frame < 5 + 94 || (frame >= 230 && frame < 230 + 94);
        if (cue) {
            EXPECT_GT(check.cuePixels, 100) << "frame " << frame;
        } else {
            EXPECT_EQ(check.cuePixels, 0) << "frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FindTheEater, ::testing::Range(uint32_t{1}, uint32_t{17}));

} // namespace
