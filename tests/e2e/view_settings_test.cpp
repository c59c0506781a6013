// The settings that change only how the game looks: the 2x view, the colour-blind look
// and the still flames leave every tick of the rules as it is, and the 2x view shows the
// middle of the 1x view at twice its size, the eater in the centre, the sidebar unchanged.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bitmap.h"
#include "tests/e2e/run_game.h"

namespace {

const std::string ShippedLevel = std::string(VOKRA_SOURCE_DIR) + "/res/SFeld.dat";

struct Shot
{
    std::string trace;
    std::unique_ptr<Surface> picture;
};

Shot Play(const TempDir& dir, const std::string& name, long frames,
          const std::vector<std::string>& settings)
{
    const std::string data = dir.File(name + ".dat");
    std::filesystem::copy_file(ShippedLevel, data);
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "11",
                                     "--data",
                                     data,
                                     "--keys",
                                     std::string(VOKRA_SOURCE_DIR) + "/docs/example.keys",
                                     "--frames",
                                     std::to_string(frames),
                                     "--trace",
                                     dir.File(name + ".trace"),
                                     "--screenshot",
                                     dir.File(name + ".bmp")};
    args.insert(args.end(), settings.begin(), settings.end());
    const GameRun run = RunGame(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string bmp = ReadText(dir.File(name + ".bmp"));
    return Shot{ReadText(dir.File(name + ".trace")),
                DecodeBmp(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size())};
}

} // namespace

TEST(ViewSettings, TheRulesPlayTheSameInEveryLook)
{
    if (!std::filesystem::exists(ShippedLevel))
        GTEST_SKIP() << "no shipped level";
    TempDir dir;
    const Shot plain = Play(dir, "plain", 1500, {});
    ASSERT_FALSE(TickLines(plain.trace).empty());
    const struct
    {
        const char* name;
        std::vector<std::string> settings;
    } cases[] = {
        {"doubled", {"--view", "2x"}},
        {"colourblind", {"--look", "colour-blind"}},
        {"still", {"--flashes", "still"}},
        {"all", {"--set", "view=2x", "--set", "look=colour-blind", "--set", "flashes=still"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Play(dir, c.name, 1500, c.settings).trace, plain.trace) << c.name;
}

TEST(ViewSettings, TheDoubledViewShowsTheMiddleAtTwiceTheSize)
{
    if (!std::filesystem::exists(ShippedLevel))
        GTEST_SKIP() << "no shipped level";
    TempDir dir;
    // Frame 300: a game in play (the example's name is typed by frame 52).
    const Shot one = Play(dir, "one", 300, {});
    const Shot two = Play(dir, "two", 300, {"--view", "2x"});
    ASSERT_TRUE(one.picture && two.picture);
    ASSERT_EQ(two.picture->Width(), 800);
    int64_t differ = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            differ += two.picture->PixelAt(x, y) != one.picture->PixelAt(150 + x / 2, 150 + y / 2);
    EXPECT_EQ(differ, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 600; x < 800; ++x)
            ASSERT_EQ(two.picture->PixelAt(x, y), one.picture->PixelAt(x, y)) << x << "," << y;
    // The eater, 10 pixels at 1x in the view's centre, covers the centre's 20 x 20 now.
    EXPECT_EQ(two.picture->PixelAt(300, 300), one.picture->PixelAt(300, 300));
    EXPECT_EQ(one.trace, two.trace);
}
