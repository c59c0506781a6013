// What the screen tells the player to press, by state and by platform: one place for
// every prompt, so that none says what the platform does not do (a page cannot quit, so
// its prompts never offer Escape). Each is English through Text(); the page's own script
// asks for the same texts (vokra_text in app/main_web.cpp). A prompt names the keys the
// player has bound: with the default binding each is the English text as written here (or
// its translation), with another binding the default key's word is replaced by the names
// of the bound keys ("W/A/S/D steer · F10: menu").
#pragma once

#include <string>
#include <vector>

#include "input/controls.h"

// Where the game runs, as far as its prompts are concerned.
struct PromptPlatform
{
    bool escapeQuits = true;                 // false in a browser page
    bool pad = false;                        // a pad is plugged in
    ControlMap controls = DefaultControls(); // the keys the player has bound
};

// The line between the title and the list, on the highscore list.
std::string ListPrompt(const PromptPlatform& on);
// The same place during name entry.
std::string NamePrompt(const PromptPlatform& on);
// The hint in the band below the name being typed.
std::string NameHint(const PromptPlatform& on);
// The sidebar's lines between the name and the radar, during play and at game over.
std::string PlayPrompt(const PromptPlatform& on);
std::string GameOverPrompt(const PromptPlatform& on);
// The help page's lines about the keys and the pad, top to bottom.
std::vector<std::string> HelpKeyLines(const PromptPlatform& on);
// What the settings screen calls a control ("Left", "Start / continue", ...).
const char* ControlText(Control control);
