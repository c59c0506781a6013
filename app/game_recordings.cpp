// Cutting one game out of a session as it is played, and writing it as a recording.
#include "app/game_recordings.h"

#include <cstdio>

#include "recording/recording.h"
#include "platform/clock.h"
#include "platform/files.h"

bool GameRecordings::Open(const std::string& to, const std::string& data, std::string& error)
{
    if (!to.empty() && !CreateDirectories(to, 0755, error)) {
        error = "cannot record games into " + to + ": " + error;
        return false;
    }
    if (!to.empty() && !IsWritableDirectory(to)) {
        error = "cannot record games into " + to + ": the folder is not writable";
        return false;
    }
    dir = to;
    dataPath = data;
    open = true;
    return true;
}

void GameRecordings::BeginFrame(int64_t at, uint32_t readClock, int64_t readCalendar)
{
    if (!open)
        return;
    frame = at;
    clock = readClock;
    calendar = readCalendar;
    // The first cycle is set up before frame 0 with frame 0's readings.
    if (!haveSeed) {
        cycleSeed = played.settings.seed ? *played.settings.seed : static_cast<uint32_t>(calendar);
        haveSeed = true;
    }
    if (game)
        game->BeginFrame(frame - startFrame, clock, calendar);
}

void GameRecordings::Input(int64_t at, const InputFrame& in)
{
    if (!open)
        return;
    if (game) {
        game->Input(at - startFrame, in);
        return;
    }
    input = in;
    // The keyboard has not taken this frame yet: its direction is the one held over.
    steeringBefore = played.keyboard.currentCode & DirMask;
}

void GameRecordings::StateChanged(int64_t at, GameState from, GameState to)
{
    if (!open)
        return;
    if (from == StateGameOver && to == StateHighscores) {
        // InitGame seeded the new cycle in this frame, from this frame's calendar.
        cycleSeed = played.settings.seed ? *played.settings.seed : static_cast<uint32_t>(calendar);
    } else if (to == StatePlaying && !game && at == frame) {
        game = std::make_unique<Recorder>();
        startFrame = at;
        startCalendar = calendar;
        game->OpenInMemory(GamePreamble(dataPath, calendar,
                                        GameOrigin{cycleSeed, played.playerName, steeringBefore}));
        game->BeginFrame(0, clock, calendar);
        // The keys are read as the player had bound them when the game started.
        game->Controls(0, ControlLines(played.settings.controls));
        game->Input(0, input);
        game->Hold(0, input);
    } else if (to == StateGameOver && game) {
        game->Finish(at - startFrame + 1);
        const std::string text = game->TakeText();
        game.reset();
        if (sink)
            sink(text, calendar);
        if (dir.empty())
            return;
        const std::string name = FormatCalendar(startCalendar, "%Y%m%d-%H%M%S", true) + "-" +
                                 std::to_string(at) + ".vrec";
        std::string error;
        if (!ReplaceFile(dir + "/" + name, std::vector<uint8_t>(text.begin(), text.end()), error))
            std::fprintf(stderr, "vokra: cannot write the game's recording %s/%s: %s\n",
                         dir.c_str(), name.c_str(), error.c_str());
    }
}

void GameRecordings::ControlsChanged(int64_t at, const ControlMap& controls)
{
    if (open && game && at > startFrame)
        game->Controls(at - startFrame, ControlLines(controls));
}

void GameRecordingInput::Read(InputFrame& in)
{
    source.Read(in);
    games.Input(frame++, in);
}
