// The board as the player meets it: the answer on the settings screen, Tab through the
// lists, nothing taken from the game's own keys.
#include <gtest/gtest.h>

#include "app/board_session.h"
#include "app/settings_screen.h"
#include "platform/keys.h"
#include "support/temp_dir.h"

namespace {

BoardSessionOptions WithBoard(const std::string& url, const TempDir& dir, SettingsKeeper& keeper)
{
    BoardSessionOptions options;
    options.config = BoardConfig{url, dir.File("outbox"), dir.File("secret")};
    options.settings = &keeper;
    return options;
}

} // namespace

TEST(BoardSession, TheSettingsScreenChangesTheAnswerRoundAndTheSessionFollows)
{
    SettingsScreen screen;
    screen.open = true;
    screen.row = static_cast<int32_t>(SettingsRow::Share);
    SettingsKeeper keeper;
    TempDir dir;
    BoardSession session(CreateNullBoardLink(), WithBoard("http://127.0.0.1:9", dir, keeper));
    const struct
    {
        uint8_t key;
        const char* share;
        ShareChoice choice;
    } steps[] = {
        {key::Right, "yes", ShareChoice::Yes},  {key::Right, "no", ShareChoice::No},
        {key::Right, "", ShareChoice::Unasked}, {key::Left, "no", ShareChoice::No},
        {key::Enter, "", ShareChoice::Unasked},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(SettingsKey(screen, keeper.current, s.key), SettingsOutcome::Changed);
        EXPECT_EQ(keeper.current.share, s.share);
        EXPECT_EQ(session.Share(), s.choice);
    }
    EXPECT_EQ(SettingsValueText(keeper.current, static_cast<int32_t>(SettingsRow::Share)),
              "Ask at the next game over");
}

TEST(BoardSession, TabGoesThroughTheListsOnlyOnTheListAndOnlyWithABoard)
{
    TempDir dir;
    SettingsKeeper keeper;
    BoardSession none(CreateNullBoardLink(), WithBoard("", dir, keeper));
    Event tab;
    tab.type = EventType::KeyDown;
    tab.key = key::Tab;
    EXPECT_FALSE(none.HandleEvent(tab, StateHighscores));
    EXPECT_EQ(none.ListLabel(), "");

    BoardSession board(CreateNullBoardLink(), WithBoard("http://127.0.0.1:9", dir, keeper));
    EXPECT_FALSE(board.HandleEvent(tab, StatePlaying));
    EXPECT_EQ(board.View(), ListView::Local);
    const ListView order[] = {ListView::World, ListView::Today, ListView::Week, ListView::Local};
    for (const ListView v : order) {
        EXPECT_TRUE(board.HandleEvent(tab, StateHighscores));
        EXPECT_EQ(board.View(), v);
    }
    EXPECT_EQ(board.ListLabel(), "Local   Tab: World");
    // Y and N are no answer when nothing was asked.
    Event y;
    y.type = EventType::KeyDown;
    y.key = key::Y;
    EXPECT_FALSE(board.HandleEvent(y, StateGameOver));
    EXPECT_EQ(keeper.current.share, "");
}
