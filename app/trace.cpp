// Writing the run trace.
#include "app/trace.h"

#include "world/ghosts.h"
#include "world/ring.h"
#include "world/world.h"

bool Trace::Open(const std::string& path)
{
    std::string error;
    return file.Create(path, error);
}

void Trace::State(int64_t frame, int32_t state)
{
    if (!file.IsOpen())
        return;
    Check(file.Write("state " + std::to_string(frame) + " " + std::to_string(state) + "\n"));
    // Written out at once, so that whoever drives a session can see the game change
    // state (the game over) while it runs; the state changes are few.
    Check(file.Flush());
}

void Trace::Check(bool written)
{
    if (!written && failure.empty())
        failure = file.LastError();
}

bool Trace::Finish(std::string& error)
{
    if (!file.IsOpen())
        return true;
    Check(file.Close());
    if (failure.empty())
        return true;
    error = failure;
    return false;
}

void Trace::Tick(int64_t frame, int64_t tick, const World& world, const GhostPack* pack,
                 int32_t score)
{
    if (!file.IsOpen())
        return;
    // The view origin runs freely past the world's edge; the trace shows where it stands.
    const int32_t vx = world.width > 0 ? WrapInto(world.viewX, world.PixelWidth()) : world.viewX;
    const int32_t vy = world.height > 0 ? WrapInto(world.viewY, world.PixelHeight()) : world.viewY;
    std::string line = "tick " + std::to_string(frame) + " " + std::to_string(tick) + " " +
                       std::to_string(vx) + " " + std::to_string(vy) + " " + std::to_string(score);
    if (pack != nullptr) {
        for (const auto& ghost : pack->ghosts)
            line += " " + std::to_string(ghost->x) + " " + std::to_string(ghost->y) + " " +
                    std::to_string(ghost->state);
    }
    line += '\n';
    Check(file.Write(line));
}
