// gen_assets: draws the game's pictures and sounds into a folder, the same bytes on
// every run. Usage: gen_assets [--font FILE.ttf] OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "art.h"
#include "desktop_icons.h"

int main(int argc, char** argv)
{
    std::string font = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf";
    std::string outDir;
    // A --font without a value, an unknown option or a second folder ends in the usage text and
    // exit code 2; failures while working return 1.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--font" && i + 1 < argc)
            font = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && outDir.empty())
            outDir = arg;
        else {
            std::fprintf(stderr, "usage: gen_assets [--font FILE.ttf] OUTPUT_DIR\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: gen_assets [--font FILE.ttf] OUTPUT_DIR\n");
        return 2;
    }
    Lettering lettering;
    std::string error;
    // The face must be open before any picture with text is built, since rendering uses it
    // unchecked.
    if (!lettering.Open(font, error)) {
        std::fprintf(stderr, "gen_assets: %s\n", error.c_str());
        return 1;
    }
    struct Output
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Everything in this table is built in memory before the first file is written.
    const Output outputs[] = {
        {"tilesheet.bmp", EncodeBmp24(BuildTileSheet(lettering))},
        {"gameover.bmp", EncodeBmp24(BuildBanner(lettering))},
        {"sidebar.bmp", EncodeBmp24(BuildSidebar(lettering))},
        {"backdrop.bmp", EncodeBmp24(BuildBackdrop(lettering))},
        {"icon.bmp", EncodeBmp24(BuildIcon())},
        {"eat.wav", BuildEatSound()},
        {"music.wav", BuildStartMusic()},
    };
    for (const Output& o : outputs) {
        const std::string path = outDir + "/" + o.name;
        if (!WriteBytes(path, o.bytes)) {
            std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // With an error_code the call reports failure without throwing. The result is not examined
    // here: if the folder is missing, the first icon cannot be written and the loop below stops
    // the run. A folder that already exists is no error.
    std::error_code made;
    std::filesystem::create_directories(outDir + "/icons", made);
    for (const IconFile& icon : BuildDesktopIcons(BuildIcon())) {
        const std::string path = outDir + "/" + icon.name;
        // Empty bytes mean that zlib failed in EncodePng; testing them first avoids leaving an
        // empty file. The icon's name already contains the icons/ folder.
        if (icon.bytes.empty() || !WriteBytes(path, icon.bytes)) {
            std::fprintf(stderr, "gen_assets: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
