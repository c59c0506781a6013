// The run trace of --trace: a line for every change of the game state and one after
// every game tick, so that a recorded key script can be checked to replay exactly.
#pragma once

#include <cstdint>
#include <string>

#include "platform/output_file.h"

class World;
class GhostPack;

class Trace
{
public:
    Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace() = default;

    bool Open(const std::string& path);
    // "state FRAME STATE"
    void State(int64_t frame, int32_t state);
    // "tick FRAME N VIEWX VIEWY SCORE" and "X Y STATE" for every ghost slot from 0 up.
    void Tick(int64_t frame, int64_t tick, const World& world, const GhostPack* pack,
              int32_t score);

    // Writes out the rest and closes the file; false with the reason in `error` when any
    // part of the trace could not be written (a full disk, a file that takes no data).
    bool Finish(std::string& error);

private:
    void Check(bool written);

    OutputFile file;
    std::string failure; // the reason of the first write that failed
};
