// Screenshot files on POSIX: the XDG directories, exclusive creation so that no two
// shots and no file of the player's are overwritten, and a worker thread per shot.
#include "platform/screenshots.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/png.h"

namespace {

std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    // The XDG rules ignore relative paths.
    return value != nullptr && value[0] == '/' ? value : "";
}

void WriteShot(const Surface& frame, const std::string& directory, const std::string& stem)
{
    std::string error;
    if (!CreateDirectories(directory, 0700, error)) {
        std::fprintf(stderr, "vokra: cannot save the screenshot in %s: %s\n", directory.c_str(),
                     error.c_str());
        return;
    }
    const std::vector<uint8_t> png = EncodePng(frame);
    for (int n = 1; n < 100; ++n) {
        const std::string path =
            directory + "/" + stem + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        // "x": never over an existing file.
        std::FILE* out = std::fopen(path.c_str(), "wbx");
        if (out == nullptr) {
            if (errno == EEXIST)
                continue;
            std::fprintf(stderr, "vokra: cannot save the screenshot %s: %s\n", path.c_str(),
                         std::strerror(errno));
            return;
        }
        const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
        const bool closed = std::fclose(out) == 0;
        if (written && closed) {
            std::fprintf(stderr, "vokra: screenshot saved as %s\n", path.c_str());
        } else {
            std::fprintf(stderr,
                         "vokra: cannot save the screenshot %s: the disk is full or "
                         "failing\n",
                         path.c_str());
            std::remove(path.c_str());
        }
        return;
    }
    std::fprintf(stderr, "vokra: cannot save the screenshot: %s/%s-*.png are all taken\n",
                 directory.c_str(), stem.c_str());
}

} // namespace

std::string ScreenshotDirectory()
{
    const std::string pictures = AbsoluteEnv("XDG_PICTURES_DIR");
    if (!pictures.empty())
        return pictures;
    const std::string data = UserDataDirectory();
    return (data.empty() ? std::string(".") : data) + "/vokra";
}

ScreenshotWriter::~ScreenshotWriter()
{
    Finish();
}

void ScreenshotWriter::Finish()
{
    if (worker.joinable())
        worker.join();
}

void ScreenshotWriter::Save(const Surface& frame, int64_t calendarSeconds)
{
    Finish(); // the shot before is long written by the time a key is pressed again
    const std::string stem = "vokra-" + FormatCalendar(calendarSeconds, "%Y%m%d-%H%M%S", false);
    auto copy = std::make_shared<Surface>(frame);
    const std::string directory = ScreenshotDirectory();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    WriteShot(*copy, directory, stem); // no threads on this build
#else
    worker = std::thread([copy, directory, stem] { WriteShot(*copy, directory, stem); });
#endif
}
