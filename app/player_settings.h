// The player's settings as the text of settings.ini: plain "key = value" lines, read at
// start and written whole whenever a setting changes. Pure text in, text out: the file
// itself is platform/settings_file.h's.
//
//   key.left = Left, Keypad 4     the keys of a control (names as key scripts write them);
//   pad.start = Pad A, Pad Start  ... and its pad buttons ("none" binds nothing)
//                                 controls: left right up down start menu quit screenshot
//   music = 100                   volumes in per cent, 0 to 100 in steps of 10
//   effects = 100
//   look = standard               or colour-blind
//   view = 1x                     or 2x: the map view at twice the size
//   flashes = on                  or still: flames and other flashing tiles stand still
//   board = URL                   the world board; empty: none
//   share = yes                   yes or no: the answer to sharing scores; empty: ask
//
// "#" starts a comment line. A line that cannot be used (no "=", a bad value) is
// reported and left out; an unknown key is reported and kept, written back as it was.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "input/controls.h"

enum class Look : uint8_t
{
    Standard,
    ColourBlind,
};

enum class View : uint8_t
{
    Normal, // 1x
    Double, // 2x: a 300 x 300 world-pixel part of the map in the 600 x 600 view
};

struct PlayerSettings
{
    ControlMap controls = DefaultControls();
    int32_t music = 100;   // per cent, a multiple of 10
    int32_t effects = 100; // per cent, a multiple of 10
    Look look = Look::Standard;
    View view = View::Normal;
    bool stillFlashes = false;
    std::string board; // the world board's address; empty: none
    std::string share; // "yes", "no" or empty (ask)
    // Lines with a key this game does not know, kept in order and written back as read.
    std::vector<std::pair<std::string, std::string>> unknown;
};

// Volumes step by this much on the settings screen and in the file.
constexpr int32_t VolumeStep = 10;

// Reads the text of a settings file over `settings` (the lines it lacks keep their
// values). Every problem is one entry in `problems`, as "line N: why".
void ParseSettings(const std::string& text, PlayerSettings& settings,
                   std::vector<std::string>& problems);

// The text of a settings file for `settings`: every key, the unknown lines at the end.
std::string FormatSettings(const PlayerSettings& settings);

// One "key = value" setting, as a line of the file or a command-line option gives it;
// false with the reason when the key is unknown or the value does not fit it.
bool ApplySetting(const std::string& key, const std::string& value, PlayerSettings& settings,
                  std::string& error);

// The lines of a recording that say which controls it was played with ("key.left = A",
// ...), and the reverse: the controls such lines give, starting from the defaults.
std::vector<std::string> ControlLines(const ControlMap& controls);
bool ControlsFromLines(const std::vector<std::string>& lines, ControlMap& controls,
                       std::string& error);

// "1x"/"2x", "standard"/"colour-blind", "on"/"still": how the file writes each choice.
const char* ViewName(View view);
const char* LookName(Look look);
