// The prompts, per state and platform.
#include "app/prompts.h"

#include "app/text.h"

std::string ListPrompt(const PromptPlatform& on)
{
    if (on.pad)
        return on.escapeQuits
                   ? Text("A or Space to start · type your name · Enter to play · Esc quits")
                   : Text("A or Space to start · type your name · Enter to play");
    return on.escapeQuits ? Text("Space to start · type your name · Enter to play · Esc quits")
                          : Text("Space to start · type your name · Enter to play");
}

std::string NamePrompt(const PromptPlatform& on)
{
    return on.escapeQuits ? Text("Type your name · Enter to play · Esc quits")
                          : Text("Type your name · Enter to play");
}

std::string NameHint(const PromptPlatform& on)
{
    if (on.pad)
        return Text("Up/Down: letter · A: keep it · B: delete · Start plays");
    return Text("Backspace deletes · Enter plays");
}

std::string PlayPrompt(const PromptPlatform& on)
{
    return on.pad ? Text("Arrows or pad steer · F10 or Back: menu")
                  : Text("Arrows steer · F10: menu");
}

std::string GameOverPrompt(const PromptPlatform& on)
{
    return on.pad ? Text("Space or A: back to the list") : Text("Space: back to the list");
}
