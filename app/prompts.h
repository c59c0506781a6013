// What the screen tells the player to press, by state and by platform: one place for
// every prompt, so that none says what the platform does not do (a page cannot quit, so
// its prompts never offer Escape). Each is English through Text(); the page's own script
// asks for the same texts (vokra_text in app/main_web.cpp).
#pragma once

#include <string>

// Where the game runs, as far as its prompts are concerned.
struct PromptPlatform
{
    bool escapeQuits = true; // false in a browser page
    bool pad = false;        // a pad is plugged in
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
