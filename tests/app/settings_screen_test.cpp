// The settings screen's keys, pad buttons and clicks: every setting changes as a player
// expects, a control is bound to any key or button, a conflict keeps the screen open
// until it is resolved, and Reset brings the defaults back.
#include <gtest/gtest.h>

#include <initializer_list>

#include "app/settings_screen.h"
#include "platform/keys.h"
#include "platform/pad.h"

namespace {

struct Screen
{
    SettingsScreen screen;
    PlayerSettings settings;

    SettingsOutcome Keys(std::initializer_list<uint8_t> keys)
    {
        SettingsOutcome last = SettingsOutcome::None;
        for (uint8_t k : keys)
            last = SettingsKey(screen, settings, k);
        return last;
    }
    void GoTo(SettingsRow row) { screen.row = static_cast<int32_t>(row); }
};

constexpr int32_t RowOf(Control c)
{
    return static_cast<int32_t>(SettingsRow::FirstControl) + static_cast<int32_t>(c);
}

} // namespace

TEST(SettingsScreen, EverySettingChangesWithTheArrowsAndEnter)
{
    const struct
    {
        SettingsRow row;
        std::initializer_list<uint8_t> keys;
        int32_t music, effects;
        Look look;
        View view;
        bool still;
    } cases[] = {
        {SettingsRow::Music, {key::Left}, 90, 100, Look::Standard, View::Normal, false},
        {SettingsRow::Music, {key::Right}, 100, 100, Look::Standard, View::Normal, false},
        {SettingsRow::Music, {key::Enter}, 0, 100, Look::Standard, View::Normal, false},
        {SettingsRow::Effects,
         {key::Left, key::Left, key::Left, key::Pad4},
         100,
         60,
         Look::Standard,
         View::Normal,
         false},
        {SettingsRow::Look, {key::Right}, 100, 100, Look::ColourBlind, View::Normal, false},
        {SettingsRow::Look,
         {key::Enter, key::Enter},
         100,
         100,
         Look::Standard,
         View::Normal,
         false},
        {SettingsRow::View, {key::Space}, 100, 100, Look::Standard, View::Double, false},
        {SettingsRow::Flashes, {key::Left}, 100, 100, Look::Standard, View::Normal, true},
    };
    for (const auto& c : cases) {
        Screen s;
        s.GoTo(c.row);
        s.Keys(c.keys);
        EXPECT_EQ(s.settings.music, c.music) << static_cast<int>(c.row);
        EXPECT_EQ(s.settings.effects, c.effects) << static_cast<int>(c.row);
        EXPECT_EQ(s.settings.look, c.look) << static_cast<int>(c.row);
        EXPECT_EQ(s.settings.view, c.view) << static_cast<int>(c.row);
        EXPECT_EQ(s.settings.stillFlashes, c.still) << static_cast<int>(c.row);
    }
    // Down the rows and round: up from the first row is Back.
    Screen s;
    EXPECT_EQ(s.Keys({key::Up}), SettingsOutcome::None);
    EXPECT_EQ(s.screen.row, static_cast<int32_t>(SettingsRow::Back));
    EXPECT_EQ(s.Keys({key::Down, key::Down}), SettingsOutcome::None);
    EXPECT_EQ(s.screen.row, static_cast<int32_t>(SettingsRow::Effects));
    // A volume change is a change to use and keep; moving is not.
    EXPECT_EQ(s.Keys({key::Left}), SettingsOutcome::Changed);
    s.settings.effects = 0;
    EXPECT_EQ(s.Keys({key::Left}), SettingsOutcome::None) << "0 % is the least";
    // The view says what it costs.
    EXPECT_NE(SettingsValueText(s.settings, static_cast<int32_t>(SettingsRow::View)).find("1x"),
              std::string::npos);
    s.settings.view = View::Double;
    EXPECT_NE(SettingsValueText(s.settings, static_cast<int32_t>(SettingsRow::View))
                  .find("shows less of the maze"),
              std::string::npos);
}

TEST(SettingsScreen, AControlTakesAnyKeyOrButtonAndAConflictMustBeResolved)
{
    Screen s;
    s.screen.row = RowOf(Control::Left);
    EXPECT_EQ(s.Keys({key::Enter}), SettingsOutcome::None);
    EXPECT_TRUE(s.screen.binding);
    EXPECT_EQ(s.Keys({key::A}), SettingsOutcome::Changed);
    EXPECT_EQ(s.settings.controls[Control::Left].keys, std::vector<uint8_t>{key::A});
    EXPECT_FALSE(s.screen.binding);
    // Escape while binding keeps the binding; the pad binds the pad's side.
    s.Keys({key::Enter, key::Escape});
    EXPECT_EQ(s.settings.controls[Control::Left].keys, std::vector<uint8_t>{key::A});
    s.Keys({key::Enter});
    EXPECT_EQ(SettingsPadButton(s.screen, s.settings, PadB), SettingsOutcome::Changed);
    EXPECT_EQ(s.settings.controls[Control::Left].pad, PadB);
    EXPECT_EQ(s.settings.controls[Control::Left].keys, std::vector<uint8_t>{key::A});

    // Up takes Right's arrow: both are marked and the screen is not left ...
    s.screen.row = RowOf(Control::Up);
    s.Keys({key::Enter, key::Right});
    EXPECT_FALSE(s.screen.notice.empty());
    EXPECT_NE(s.screen.notice.find("Right"), std::string::npos) << s.screen.notice;
    EXPECT_EQ(s.Keys({key::Escape}), SettingsOutcome::None);
    EXPECT_EQ(SettingsPadButton(s.screen, s.settings, PadBack), SettingsOutcome::None);
    s.screen.row = static_cast<int32_t>(SettingsRow::Back);
    EXPECT_EQ(s.Keys({key::Enter}), SettingsOutcome::None);
    EXPECT_NE(s.screen.notice.find("before leaving"), std::string::npos) << s.screen.notice;
    // ... until one of them is bound anew.
    s.screen.row = RowOf(Control::Up);
    s.Keys({key::Enter, key::W});
    EXPECT_TRUE(FindConflicts(s.settings.controls).empty());
    EXPECT_EQ(s.Keys({key::Escape}), SettingsOutcome::Close);

    // Reset brings every default back and keeps the board's settings.
    s.settings.board = "http://127.0.0.1:1/";
    s.settings.music = 20;
    s.screen.row = static_cast<int32_t>(SettingsRow::Reset);
    EXPECT_EQ(s.Keys({key::Enter}), SettingsOutcome::Changed);
    EXPECT_EQ(s.settings.controls, DefaultControls());
    EXPECT_EQ(s.settings.music, 100);
    EXPECT_EQ(s.settings.board, "http://127.0.0.1:1/");
}

TEST(SettingsScreen, ThePadAndTheMouseWorkItToo)
{
    Screen s;
    EXPECT_EQ(SettingsPadButton(s.screen, s.settings, PadDown), SettingsOutcome::None);
    EXPECT_EQ(SettingsPadButton(s.screen, s.settings, PadLeft), SettingsOutcome::Changed);
    EXPECT_EQ(s.settings.effects, 90);
    EXPECT_EQ(SettingsPadButton(s.screen, s.settings, PadB), SettingsOutcome::Close);

    // A click on a row chooses it and does what Enter does there.
    const Rect panel = SettingsPanel();
    int32_t lookY = -1;
    for (int32_t y = panel.top; y < panel.bottom && lookY < 0; ++y)
        if (SettingsRowAt(panel.left + 100, y) == static_cast<int32_t>(SettingsRow::Look))
            lookY = y;
    ASSERT_GE(lookY, 0);
    EXPECT_EQ(SettingsClick(s.screen, s.settings, panel.left + 100, lookY),
              SettingsOutcome::Changed);
    EXPECT_EQ(s.settings.look, Look::ColourBlind);
    EXPECT_EQ(s.screen.row, static_cast<int32_t>(SettingsRow::Look));
    EXPECT_EQ(SettingsClick(s.screen, s.settings, 5, 5), SettingsOutcome::Close)
        << "outside the panel";
}
