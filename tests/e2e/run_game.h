// Runs the real game binary headless and collects what it left behind.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/system.h"
#include "tests/support/temp_dir.h"

struct GameRun
{
    int status = -1; // exit status, or -1 when the game did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The game under test: VOKRA_TEST_GAME runs the tests against another build, e.g. one
// from before a fix.
inline std::string GameBinary()
{
    const char* other = std::getenv("VOKRA_TEST_GAME");
    return other != nullptr ? other : VOKRA_BINARY;
}

// The leak checker of a sanitizer build is told what libdbus keeps for the life of a
// windowed game; nothing else is suppressed. Without effect on other builds.
inline std::string LeakSuppressions()
{
    return "LSAN_OPTIONS=suppressions=" + std::string(VOKRA_SOURCE_DIR) +
           "/tests/sanitizer/lsan.supp";
}

// The environment that preloads tests/support/file_faults.c into the game with its
// `settings` (e.g. "VOKRA_CRASH_IN_SAVE=1"); a sanitized game lets it load beside its
// runtime.
inline std::string FileFaults(const std::string& settings)
{
    return "LD_PRELOAD=" + std::string(VOKRA_FILE_FAULTS) +
           " ASAN_OPTIONS=verify_asan_link_order=0 " + settings;
}

// `env` is prefixed to the command line, e.g. FileFaults(...); `binary` is the shipped
// game unless a test plays an installed or portable copy of it.
inline GameRun RunGame(const TempDir& dir, const std::vector<std::string>& args,
                       const std::string& env = "", const std::string& binary = VOKRA_BINARY)
{
    std::string command = LeakSuppressions() + " " + (env.empty() ? "" : env + " ");
    command += Quoted(binary == VOKRA_BINARY ? GameBinary() : binary);
    for (const auto& a : args)
        command += " " + Quoted(a);
    command += " >" + Quoted(dir.File("stdout.txt")) + " 2>" + Quoted(dir.File("stderr.txt"));
    const int raw = std::system(command.c_str());
    GameRun run;
    run.status = ExitStatusOf(raw);
    run.out = ReadText(dir.File("stdout.txt"));
    run.err = ReadText(dir.File("stderr.txt"));
    return run;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> StateLines(const std::string& trace)
{
    std::vector<std::string> states;
    for (const auto& line : Lines(trace))
        if (line.rfind("state ", 0) == 0)
            states.push_back(line);
    return states;
}

// The frame of the first "state FRAME S" line, or -1.
inline long FirstFrameOfState(const std::string& trace, int state)
{
    for (const auto& line : StateLines(trace)) {
        long frame = 0;
        int s = 0;
        if (std::sscanf(line.c_str(), "state %ld %d", &frame, &s) == 2 && s == state)
            return frame;
    }
    return -1;
}

// The "tick FRAME N VIEWX VIEWY SCORE ghosts..." lines of a trace, in order.
struct TickLine
{
    int vx = 0, vy = 0, score = 0;
    std::string ghosts; // every ghost's " X Y STATE", as written
};

inline std::vector<TickLine> TickLines(const std::string& trace)
{
    std::vector<TickLine> ticks;
    for (const auto& line : Lines(trace)) {
        long frame = 0, n = 0;
        TickLine t;
        int used = 0;
        if (std::sscanf(line.c_str(), "tick %ld %ld %d %d %d%n", &frame, &n, &t.vx, &t.vy, &t.score,
                        &used) == 5) {
            t.ghosts = line.substr(static_cast<size_t>(used));
            ticks.push_back(t);
        }
    }
    return ticks;
}

// The tick lines without their frame numbers: what the rules did, tick by tick.
inline std::vector<std::string> TickStates(const std::string& trace)
{
    std::vector<std::string> states;
    for (const TickLine& t : TickLines(trace))
        states.push_back(std::to_string(t.vx) + " " + std::to_string(t.vy) + " " +
                         std::to_string(t.score) + t.ghosts);
    return states;
}
