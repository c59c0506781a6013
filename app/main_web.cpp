// The browser entry point: the options the page passes (from its address), the game on
// the page's platform, one frame per animation frame. With --headless (the page's `keys`
// parameter) the page plays a key script on the virtual clock, as the headless runner
// does, and shows every frame.
#include <cstdio>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/data_location.h"
#include "app/options.h"
#include "recording/recording.h"
#include "app/shell.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "recording/keys_script.h"
#include "platform/page.h"

namespace {

// What the frames use; it lives on after main has returned.
struct PageGame
{
    std::unique_ptr<Video> video;
    std::unique_ptr<InputSource> input;
    uint32_t frameMs = 16;
    bool virtualClock = false;
    std::unique_ptr<ScriptClock> scriptClock; // a recording's clock and calendar readings
    HighscoreTable keptTable{};
    int64_t keptSettings = 0; // the settings saves the browser's storage has
};

PageGame& Game()
{
    static PageGame game;
    return game;
}

bool SameTable(const HighscoreTable& a, const HighscoreTable& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].score != b[i].score || a[i].name != b[i].name)
            return false;
    return true;
}

// One animation frame: the game's frame, then the table back to the browser's storage
// whenever a save has changed it.
bool PageFrame()
{
    PageGame& game = Game();
    const bool more = RunFrame();
    if (game.virtualClock) {
        AdvanceVirtualClock(game.frameMs);
        game.scriptClock->Apply(frameNumber);
    }
    if (!SameTable(world.highscores, game.keptTable) ||
        settings.player.saves != game.keptSettings) {
        game.keptTable = world.highscores;
        game.keptSettings = settings.player.saves;
        KeepStoredFiles();
    }
    if (!more) {
        EndGame();
        InstallAudio(nullptr);
    }
    return more;
}

} // namespace

// What the page's tests read: the game's state, the menu and the table it shows.
extern "C" int vokra_game_state()
{
    return gameState;
}

extern "C" int vokra_menu_open()
{
    return menuOpen ? 1 : 0;
}

extern "C" const char* vokra_highscore_text()
{
    static std::string text;
    text.clear();
    for (const HighscoreEntry& e : world.highscores)
        text += std::to_string(e.score) + " " + e.Name() + "\n";
    return text.c_str();
}

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return 2;
    }
    settings.seed = options.seed;
    settings.dataFile = options.dataFile;
    settings.onPage = true;
    if (!LoadSettings(settings.player, options.settingsFile, options.settingOverrides, error)) {
        std::fprintf(stderr, "vokra: %s\n", error.c_str());
        return 2;
    }
    // A key script plays with the default keys unless it binds others.
    settings.controls = options.headless ? DefaultControls() : settings.player.current.controls;

    PageGame& game = Game();
    game.video = CreatePageVideo();
    game.frameMs = options.frameMs;
    if (options.headless) {
        KeyScript script;
        if (!options.keysFile.empty() &&
            !LoadKeyScript(options.keysFile, FileToRead(FindDataLocation(settings.dataFile)),
                           script))
            return 2;
        // A recording made with --seed replays on that seed, as natively.
        std::optional<uint32_t> seed;
        if (!ReadScriptSeed(script, seed, error)) {
            std::fprintf(stderr, "vokra: %s\n", error.c_str());
            return 2;
        }
        if (!settings.seed)
            settings.seed = seed;
        UseVirtualClock(1000000);
        game.virtualClock = true;
        InstallAudio(CreateSilentAudio());
        game.scriptClock = std::make_unique<ScriptClock>(script.events);
        // Frame 0's readings hold for the set-up before it, which seeds the first cycle.
        game.scriptClock->Apply(0);
        if (options.frames < 0 && script.frames >= 0)
            options.frames = script.frames;
        game.input = std::make_unique<ScriptInput>(std::move(script.events));
    } else {
        InstallAudio(options.mute ? CreateSilentAudio() : CreatePageAudio());
        game.input = CreatePageInput();
    }
    ShellOptions shell;
    shell.maxFrames = options.frames;
    if (!StartGame(Devices{game.video.get(), game.input.get()}, shell))
        return 1;
    game.keptTable = world.highscores;
    RunOnAnimationFrames(PageFrame);
    return 0;
}
