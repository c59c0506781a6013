// The web page as the game's platform: the canvas it draws on, the page's keys, Web
// Audio, the browser's storage and the animation-frame loop. Only the browser build
// has it; the page script (web/page.js) does the page's side of each.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/video.h"

// Shows every frame on the page's canvas, scaled to fit by the page.
std::unique_ptr<Video> CreatePageVideo();
// The page's keys (letters by the player's layout, the rest by position), the pad, the
// pointer over the picture and the page's focus as activation. Escape is not the game's on a
// page (a page cannot quit) and never reaches it.
std::unique_ptr<InputSource> CreatePageInput();
// The first game pad in the browser's standard layout, through the Gamepad API.
std::unique_ptr<Pad> CreatePagePad();
// Web Audio; the page lets it sound from the first key press on.
std::unique_ptr<Audio> CreatePageAudio();

// Calls `frame` once per animation frame, from the browser's own loop, until it returns
// false; then tells the page that the game has ended. Returns at once.
void RunOnAnimationFrames(std::function<bool()> frame);

// The language the browser asks for (navigator.language, e.g. "de-DE"); empty when
// it says none.
std::string BrowserLanguage();

// Writes the page's stored files (the highscore table) back to the browser's database.
void KeepStoredFiles();
