// Writing the run trace.
#include "app/trace.h"

#include <cerrno>
#include <cstring>

#include "world/ghosts.h"
#include "world/ring.h"
#include "world/world.h"

Trace::~Trace()
{
    if (file != nullptr)
        std::fclose(file);
}

bool Trace::Open(const std::string& path)
{
    file = std::fopen(path.c_str(), "w");
    return file != nullptr;
}

void Trace::State(int64_t frame, int32_t state)
{
    if (file == nullptr)
        return;
    std::fprintf(file, "state %lld %d\n", static_cast<long long>(frame), state);
    // Written out at once, so that whoever drives a session can see the game change
    // state (the game over) while it runs; the state changes are few.
    std::fflush(file);
    Check();
}

void Trace::Check()
{
    if (failure == 0 && std::ferror(file))
        failure = errno != 0 ? errno : EIO;
}

bool Trace::Finish(std::string& error)
{
    if (file == nullptr)
        return true;
    std::fflush(file);
    Check();
    std::FILE* closing = file;
    file = nullptr;
    if (std::fclose(closing) != 0 && failure == 0)
        failure = errno != 0 ? errno : EIO;
    if (failure == 0)
        return true;
    error = std::strerror(failure);
    return false;
}

void Trace::Tick(int64_t frame, int64_t tick, const World& world, const GhostPack* pack,
                 int32_t score)
{
    if (file == nullptr)
        return;
    // The view origin runs freely past the world's edge; the trace shows where it stands.
    const int32_t vx = world.width > 0 ? WrapInto(world.viewX, world.PixelWidth()) : world.viewX;
    const int32_t vy = world.height > 0 ? WrapInto(world.viewY, world.PixelHeight()) : world.viewY;
    std::fprintf(file, "tick %lld %lld %d %d %d", static_cast<long long>(frame),
                 static_cast<long long>(tick), vx, vy, score);
    if (pack != nullptr) {
        for (const auto& ghost : pack->ghosts)
            std::fprintf(file, " %d %d %d", ghost->x, ghost->y, ghost->state);
    }
    std::fputc('\n', file);
    Check();
}
