// The entry point: reads the command line, sets up the platform (SDL2 or headless) and
// runs the window shell.
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/data_location.h"
#include "app/game.h"
#include "app/options.h"
#include "app/shell.h"
#include "app/trace.h"
#include "platform/audio.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/keys_script.h"
#include "platform/video.h"

namespace {

// Far beyond any script a person or a recorder writes; keeps a wrong file from filling memory.
constexpr size_t MaxKeyScriptBytes = size_t(64) << 20;

// An output file must be a plain file or not exist yet: writing into a pipe would block the
// game, and a device or directory is never what was meant.
bool RefuseOutputPath(const char* what, const std::string& path)
{
    if (path.empty() || KindOfPath(path) != PathKind::Other)
        return false;
    std::fprintf(stderr, "vokra: the %s %s is not a plain file\n", what, path.c_str());
    return true;
}

int RunHeadless(const Options& options)
{
    std::vector<ScriptEvent> script;
    if (!options.keysFile.empty()) {
        const FileRead read =
            ReadFileBounded(options.keysFile, MaxKeyScriptBytes, Oversize::Refuse);
        if (read.status != FileReadStatus::Ok) {
            std::fprintf(stderr, "vokra: cannot read the key script %s: %s\n",
                         options.keysFile.c_str(), read.error.c_str());
            return 2;
        }
        std::string error;
        if (!ParseKeyScript(std::string(read.bytes.begin(), read.bytes.end()), script, error)) {
            std::fprintf(stderr, "vokra: %s: %s\n", options.keysFile.c_str(), error.c_str());
            return 2;
        }
    }
    UseVirtualClock(1000000);
    InstallAudio(CreateSilentAudio());
    auto video = CreateHeadlessVideo();
    ScriptInput input(std::move(script));

    ShellOptions shell;
    shell.maxFrames = options.frames >= 0 ? options.frames : 3600;
    shell.screenshot = options.screenshotFile;
    int status = 1;
    if (StartGame(Devices{video.get(), &input}, shell)) {
        // The virtual clock moves by the frame time after every frame, however long the
        // frame took to compute.
        while (RunFrame())
            AdvanceVirtualClock(options.frameMs);
        status = EndGame();
    }
    InstallAudio(nullptr);
    return status;
}

int RunWindowed(const Options& options)
{
    VideoOptions video;
    video.windowed = options.windowed;
    video.softwareRenderer = options.renderer == "software";
    video.acceleratedRenderer = options.renderer == "accelerated";
    video.scale = options.scale;
    auto display = CreateSdlVideo(video);
    if (!display) {
        std::fprintf(stderr, "vokra: cannot open a display; is DISPLAY or WAYLAND_DISPLAY set? "
                             "(--headless runs without one)\n");
        return 1;
    }
    auto input = CreateSdlInput(display.get());
    if (!input)
        return 1;
    InstallAudio(options.mute ? CreateSilentAudio() : CreateSdlAudio());
    ShellOptions shell;
    shell.maxFrames = options.frames;
    shell.screenshot = options.screenshotFile;
    int status = 1;
    if (StartGame(Devices{display.get(), input.get()}, shell)) {
        // Present paces the frames near the display's refresh rate.
        while (RunFrame()) {
        }
        status = EndGame();
    }
    InstallAudio(nullptr);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "vokra: %s\nTry 'vokra --help'.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        std::printf("\n%sFor this copy: %s\n", DataLocationHelp(),
                    FindDataLocation(options.dataFile).file.c_str());
        return 0;
    }
    if (options.printDataPath) {
        std::printf("%s\n", FindDataLocation(options.dataFile).file.c_str());
        return 0;
    }
    if (options.version) {
        std::printf("vokra %s\n", VOKRA_VERSION);
        return 0;
    }

    if (RefuseOutputPath("trace", options.traceFile) ||
        RefuseOutputPath("screenshot", options.screenshotFile))
        return 2;
    settings.seed = options.seed;
    settings.dataFile = options.dataFile;
    Trace trace;
    if (!options.traceFile.empty()) {
        if (!trace.Open(options.traceFile)) {
            std::fprintf(stderr, "vokra: cannot write the trace %s\n", options.traceFile.c_str());
            return 2;
        }
        settings.trace = &trace;
    }
    const int status = options.headless ? RunHeadless(options) : RunWindowed(options);
    settings.trace = nullptr;
    return status;
}
