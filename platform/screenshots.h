// The screenshot key's files: PNGs named after the moment, written in the background so
// that play never waits for the disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/surface.h"

// $XDG_PICTURES_DIR when it is an absolute path, else the game's folder in the per-user
// data directory ($XDG_DATA_HOME/vokra, or ~/.local/share/vokra).
std::string ScreenshotDirectory();

class ScreenshotWriter
{
public:
    ScreenshotWriter() = default;
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
    ~ScreenshotWriter(); // waits for the last file to be written

    // Copies `frame` and writes it as vokra-YYYYMMDD-HHMMSS.png (local time of
    // `calendarSeconds`; "-2", "-3", ... added when the name is taken) into
    // ScreenshotDirectory(), made if missing; then says on stderr where it went, or why
    // it could not.
    void Save(const Surface& frame, int64_t calendarSeconds);
    // Waits until the file of the last Save is written.
    void Finish();

private:
    std::thread worker;
};
