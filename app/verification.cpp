// The rules-only replay of one recorded game and the checks around it.
#include "app/verification.h"

#include <algorithm>
#include <vector>

#include "app/game.h"
#include "recording/recording.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "recording/keys_script.h"
#include "platform/scratch_dir.h"
#include "world/data_file.h"

namespace {

// Runs every check that needs no replay first: parsing, the game's origin, its name, its level and
// the pace of its clock. A run that passes them all is played again on a private copy of the
// level, with a virtual clock and input that both come from the recording's events. The first
// failure ends the work with a fresh verdict that holds nothing but the message. Name and score
// are read from the game the replay finished, while seed, version and frame count come from the
// recording.
RunVerdict Refused(const std::string& why)
{
    RunVerdict v;
    v.error = why;
    return v;
}

// The clock and calendar readings of a recording: the span of the clock, and whether the
// calendar kept pace with it.
std::string CheckPace(const KeyScript& script, const RunLimits& limits, uint32_t& clockMs,
                      int64_t& firstCalendar)
{
    bool haveClock = false, haveCalendar = false;
    int64_t firstClock = 0, lastClock = 0, lastCalendar = 0;
    // Just the first and last reading of each kind count, so a single clock reading gives a span
    // of 0.
    for (const ScriptEvent& e : script.events) {
        if (e.action == ScriptAction::Clock) {
            if (!haveClock)
                firstClock = e.value;
            lastClock = e.value;
            haveClock = true;
        } else if (e.action == ScriptAction::Time) {
            if (!haveCalendar)
                firstCalendar = e.value;
            lastCalendar = e.value;
            haveCalendar = true;
        }
    }
    if (!haveClock || !haveCalendar)
        return "the recording has no clock or calendar readings";
    const int64_t span = lastClock - firstClock; // never negative: the parser saw to it
    if (span > int64_t{limits.maxClockMs})
        return "the game is longer than the board takes (" + std::to_string(span / 60000) +
               " minutes of recorded clock, at most " + std::to_string(limits.maxClockMs / 60000) +
               ")";
    // A second that has begun counts in full: with the default 500 frames a second, 1500 ms allow
    // 1000 frames, and a span of 0 still allows 500.
    if (script.frames > (span / 1000 + 1) * limits.maxFramesPerSecond)
        return "the recording holds more frames than its clock allows (" +
               std::to_string(script.frames) + " frames in " + std::to_string(span) + " ms)";
    const int64_t calendarMs = (lastCalendar - firstCalendar) * 1000;
    // With the defaults a ten-minute game, 600000 ms, gets 3000 + 12000 = 15000 ms of slack.
    const int64_t slack = limits.paceSlackSeconds * 1000 + span * limits.paceSlackPercent / 100;
    // Tested in both directions, as the calendar may run ahead of the clock or behind it; a
    // difference of exactly the slack still passes.
    if (calendarMs - span > slack || span - calendarMs > slack)
        return "the clock does not keep pace with the calendar (" + std::to_string(span) +
               " ms of clock in " + std::to_string(calendarMs / 1000) +
               " s of calendar): a game played at another speed";
    // The cast cannot cut anything off: the span was held to maxClockMs, itself 32 bits wide.
    clockMs = static_cast<uint32_t>(span);
    return "";
}

} // namespace

bool IsPlayableName(const std::string& name)
{
    if (name.empty() || name.size() > HighscoreNameLength ||
        name.find_first_not_of(' ') == std::string::npos)
        return false;
    for (const char c : name) {
        // Where char is signed, a byte from 128 up would be negative and could not be compared as
        // a character code.
        const uint8_t u = static_cast<uint8_t>(c);
        const bool typed =
            std::any_of(std::begin(keyTable), std::end(keyTable), [u](const KeyInfo& k) {
                // Codes up to 31 never count as typed, even if the table holds one.
                return u > 31 && (k.plain == u || k.shifted == u);
            });
        // The pad's name picker offers upper-case letters, digits and space.
        if (!typed && !(u >= 'A' && u <= 'Z'))
            return false;
    }
    return true;
}

RunVerdict VerifyRun(const std::string& recording, const std::string& levelPath,
                     const RunLimits& limits)
{
    KeyScript script;
    std::string error;
    if (!ParseKeyScript(recording, script, error))
        return Refused("the recording does not parse: " + error);
    if (!script.recording)
        return Refused("this is no recording (its first line is not \"" +
                       std::string(RecordingHeader) + "\")");
    if (!script.warning.empty())
        return Refused("the recording is damaged: " + script.warning);
    GameOrigin origin;
    // A failure without a message marks a whole session; otherwise the reader's own message is
    // passed on.
    if (!ReadGameOrigin(script, origin, error))
        return Refused(error.empty() ? "the recording holds a whole session, not one game "
                                       "(record with --record-games)"
                                     : error);
    if (!IsPlayableName(origin.name))
        return Refused("the name is not one the game can type (1 to 20 of its characters)");
    const std::string level = LevelFileCrc32(levelPath);
    if (script.levelCrc32 != level)
        return Refused("the game was played on another level (CRC-32 " +
                       (script.levelCrc32.empty() ? std::string("not given") : script.levelCrc32) +
                       ", this board's is " + level + ")");
    RunVerdict verdict;
    error = CheckPace(script, limits, verdict.clockMs, verdict.firstCalendar);
    if (!error.empty())
        return Refused(error);

    // The game never writes the level: it plays on a copy.
    ScratchDir scratch;
    if (!scratch.Create(error))
        return Refused("the board cannot replay now: " + error);
    const std::string copy = scratch.File("SFeld.dat");
    const size_t limit = MaxDataFileBytes;
    const FileRead read = ReadFileBounded(levelPath, limit, Oversize::Refuse);
    if (read.status != FileReadStatus::Ok || !ReplaceFile(copy, read.bytes, error))
        return Refused("the board cannot read its level " + levelPath);

    // A game of its own: nothing an earlier replay in this process left counts.
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    game.settings.rulesOnly = true;
    game.settings.dataFile = copy;
    game.settings.seed = origin.seed;
    game.clock.UseVirtual(1000000);
    // Has to be built before the next line moves the events out of the script.
    ScriptClock clock(script.events);
    ScriptInput input(std::move(script.events));
    std::vector<FinishedGame> games;
    // -1 until the first game over; later ones leave the frame number as it is.
    int64_t gameOverFrame = -1;
    ShellOptions shell;
    shell.maxFrames = script.frames;
    shell.games = &games;
    shell.onGameOver = [&gameOverFrame, &game] {
        if (gameOverFrame < 0)
            gameOverFrame = game.frameNumber;
    };
    shell.startInNameEntry = true;
    shell.startName = origin.name;
    shell.startSteering = origin.steering;
    // Frame 0's readings must be in place before the game starts.
    clock.Apply(0, game.clock);
    if (StartGame(game, Devices{nullptr, &input}, shell)) {
        while (RunFrame(game)) {
            // The plain 16 ms step comes first, so that recorded readings for the coming frame are
            // applied on top of it.
            game.clock.AdvanceVirtual(16);
            clock.Apply(game.frameNumber, game.clock);
        }
        EndGame(game);
    }

    if (games.empty())
        return Refused("the recording ends before the game is over");
    // Frames count from 0: a game over in frame 4999 fits a recording of exactly 5000 frames, and
    // one frame more is refused.
    if (games.size() > 1 || gameOverFrame + 1 != script.frames)
        return Refused("the recording goes on after its game over");
    verdict.accepted = true;
    verdict.name = games.front().name;
    verdict.score = games.front().score;
    verdict.seed = origin.seed;
    verdict.levelCrc32 = level;
    verdict.version = script.version;
    verdict.frames = script.frames;
    verdict.ticks = game.tickNumber;
    return verdict;
}
