// The message loop and the window procedure of the game.
#include "app/shell.h"

#include <cstdio>
#include <fstream>

#include "app/game.h"
#include "app/menu.h"
#include "app/trace.h"
#include "platform/bitmap.h"
#include "platform/keys.h"
#include "platform/video.h"

namespace {

Video* shellVideo = nullptr;

bool WriteScreenshot(const std::string& path)
{
    const Surface* frame = screen.frontBuffer.get();
    if (frame == nullptr)
        return false;
    const std::vector<uint8_t> bytes = EncodeBmp(*frame);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void CloseMenu()
{
    menuOpen = false;
    // The game stood still while the menu was open: no burst of ticks for that time.
    ResetTimers();
}

} // namespace

void ActivateApp(bool active)
{
    appActive = active;
    if (shellVideo != nullptr)
        shellVideo->SetCursorVisible(!active);
    if (!active)
        return;
    // Surfaces in plain memory are never lost; the pictures are loaded anew all the same
    // because the map view has used the backdrop's surface as its scroll cache.
    // Before the game has loaded them there is nothing to load anew.
    if (backdropImage.surface != nullptr || tileSheet.surface != nullptr)
        LoadPictures();
    if (tileSheet.surface != nullptr)
        RepointSheetUsers();
    else
        BuildGlyphTable(glyphs, tileSheet);
    world.cacheX = -1;
    ResetTimers();
}

void MainWindowProc(const Event& event)
{
    switch (event.type) {
    case EventType::Activate:
        ActivateApp(true);
        break;
    case EventType::Deactivate:
        ActivateApp(false);
        break;
    case EventType::ToggleFullscreen:
        if (shellVideo != nullptr)
            shellVideo->ToggleFullscreen();
        break;
    case EventType::KeyDown:
        if (menuOpen) {
            const MenuAction action = MenuKey(event.key);
            if (action == MenuAction::Quit)
                running = false;
            else if (action == MenuAction::Close)
                CloseMenu();
        } else if (event.key == key::Escape) {
            running = false;
        } else if (event.key == key::F10) {
            menuOpen = true;
        }
        break;
    case EventType::Quit:
        running = false;
        break;
    }
}

int RunGame(const ShellPlatform& platform, const ShellOptions& options)
{
    shellVideo = platform.video;
    mainWindow = GameWindow{platform.video, platform.keys};
    InitGame(mainWindow);
    if (!screen.backBuffer) {
        std::fprintf(stderr, "vokra: cannot open the display\n");
        shellVideo = nullptr;
        return 1;
    }
    gameState = StateHighscores;
    running = true;

    GameState tracedState = gameState;
    do {
        Event event;
        if (platform.events->PollEvent(event)) {
            if (event.type == EventType::Quit)
                break; // the window was closed: no further frame
            MainWindowProc(event);
        }
        if (!menuOpen)
            UpdateFrame();
        if (gameState != tracedState) {
            tracedState = gameState;
            if (settings.trace)
                settings.trace->State(frameNumber, gameState);
        }
        RenderFrame();
        platform.events->EndFrame();
        ++frameNumber;
        if (options.maxFrames >= 0 && frameNumber >= options.maxFrames)
            break;
    } while (running);

    int status = 0;
    if (!options.screenshot.empty() && !WriteScreenshot(options.screenshot)) {
        std::fprintf(stderr, "vokra: cannot write the screenshot %s\n", options.screenshot.c_str());
        status = 1;
    }

    // Shut down in the reverse order of construction; the display goes last.
    ghostPack.reset();
    startMusic.Destroy();
    eatSound.Destroy();
    keyboard.Destroy();
    tileAnimator.Destroy();
    screen.Destroy();
    shellVideo = nullptr;
    return status;
}
