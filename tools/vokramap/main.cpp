// vokramap: builds the game's data file from a level's text, writes the text of a data
// file, checks a level for faults, lists its highscores and draws it as a picture.
//
// Exit codes: 0 done, 1 the level has faults (check), 2 bad input or usage.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "tools/vokramap/level_generator.h"
#include "tools/vokramap/map_check.h"
#include "tools/vokramap/map_render.h"
#include "tools/vokramap/map_text.h"

using namespace vokramap;

namespace {

// Returned by Check alone, so a script can tell a level that loads but has faults from one that
// could not be loaded, which gives ExitBadInput.
constexpr int ExitFaults = 1;
constexpr int ExitBadInput = 2;

// Gives back the exit code as well as printing, so a command can end with "return Usage();". The
// text goes to stderr, leaving stdout for results.
int Usage()
{
    std::fprintf(stderr,
                 "usage: vokramap build TEXT OUT.dat      text to data file\n"
                 "       vokramap dump IN.dat OUT.txt     data file to text\n"
                 "       vokramap check IN                check a level (text or data file)\n"
                 "       vokramap scores IN               list the highscore table\n"
                 "       vokramap render IN OUT.png|OUT.ppm [--scale 1..10] [--sheet SHEET.bmp]\n"
                 "       vokramap generate OUT.txt [--seed N]   the first level's generator\n");
    return ExitBadInput;
}

// An output over one of the command's own inputs would destroy the level before it is
// read: refused, before anything is opened for writing.
bool OutputIsAnInput(const std::string& out, std::initializer_list<std::string> inputs)
{
    // Stops at the first match. Render passes two inputs, so a picture aimed at its own tile sheet
    // is refused just like one aimed at the level.
    for (const std::string& in : inputs)
        if (SameFile(out, in)) {
            std::fprintf(stderr, "vokramap: %s is also the input %s; refusing to write over it\n",
                         out.c_str(), in.c_str());
            return true;
        }
    return false;
}

// Truncates on opening, so the old contents are gone even if the write then fails. Callers
// therefore build the whole output in memory first. Binary mode keeps line ends in level text the
// same on every platform.
bool WriteFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closed before the test because buffered bytes may reach the disk only here; a full disk
    // would otherwise go unnoticed until the destructor, which reports nothing.
    out.close();
    if (!out) {
        std::fprintf(stderr, "vokramap: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Prints its own message on failure, so callers need only pass the failure on.
bool ReadLevelFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    if (ReadWholeFile(path, bytes))
        return true;
    std::fprintf(stderr, "vokramap: cannot read %s\n", path.c_str());
    return false;
}

// Reads a level from the bytes of a text or a data file, telling which by its first bytes.
bool ParseLevel(const std::string& path, const std::vector<uint8_t>& bytes, DataFile& data)
{
    if (LooksLikeMapText(bytes)) {
        std::vector<TextError> errors;
        if (ParseMapText(std::string(bytes.begin(), bytes.end()), data, errors))
            return true;
        // Every error found in the text is printed, in path:line form, so that one run shows all
        // there is to mend.
        for (const TextError& e : errors)
            std::fprintf(stderr, "%s:%d: error: %s\n", path.c_str(), e.line, e.message.c_str());
        return false;
    }
    std::string message;
    const DataFileStatus status = DecodeDataFile(bytes, data, message);
    // These two statuses leave no usable level. ShortTable does not end the load: it only warns
    // below, and the level goes on to the caller.
    if (status == DataFileStatus::Damaged || status == DataFileStatus::Missing) {
        std::fprintf(stderr, "%s: error: not a level (%s)\n", path.c_str(), message.c_str());
        return false;
    }
    if (status == DataFileStatus::ShortTable)
        std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), message.c_str());
    // Encoding the decoded level again gives the length it really needs. If that is 1000 bytes and
    // the file has 1012, 12 are reported as ignored. The comparison comes before the subtraction
    // because the sizes are unsigned.
    const size_t expected = EncodeDataFile(data).size();
    if (bytes.size() > expected)
        std::fprintf(stderr, "%s: warning: %zu bytes after the highscore table are ignored\n",
                     path.c_str(), bytes.size() - expected);
    return true;
}

// The && skips parsing when reading failed. Whichever step fails has already printed why, so
// commands just return ExitBadInput.
bool LoadLevel(const std::string& path, DataFile& data)
{
    std::vector<uint8_t> bytes;
    return ReadLevelFile(path, bytes) && ParseLevel(path, bytes, data);
}

// Used by Build, whose input must be text: a data file, which LoadLevel would accept, is turned
// away here.
bool LoadTextOnly(const std::string& path, DataFile& data)
{
    std::vector<uint8_t> bytes;
    if (!ReadLevelFile(path, bytes))
        return false;
    if (!LooksLikeMapText(bytes)) {
        std::fprintf(stderr,
                     "%s:1: error: missing header: not a level text (the first line "
                     "must be 'vokramap 1')\n",
                     path.c_str());
        return false;
    }
    // The bytes have passed the same test that ParseLevel makes, so this takes its text branch.
    return ParseLevel(path, bytes, data);
}

// The output is not touched until the text has parsed without error, so a mistake in the text
// leaves an earlier data file as it was.
int Build(const std::string& in, const std::string& out)
{
    if (OutputIsAnInput(out, {in}))
        return ExitBadInput;
    DataFile data;
    if (!LoadTextOnly(in, data))
        return ExitBadInput;
    std::string error;
    if (!WriteDataFile(out, data, error)) {
        std::fprintf(stderr, "vokramap: %s\n", error.c_str());
        return ExitBadInput;
    }
    return 0;
}

// Loads through LoadLevel, so a level text is accepted too and comes out in the formatter's
// layout.
int Dump(const std::string& in, const std::string& out)
{
    if (OutputIsAnInput(out, {in}))
        return ExitBadInput;
    DataFile data;
    if (!LoadLevel(in, data))
        return ExitBadInput;
    std::string text, error;
    // Formatting can fail, so it is finished in memory before WriteFile empties the output.
    if (!FormatMapText(data, text, error)) {
        std::fprintf(stderr, "%s: error: %s\n", in.c_str(), error.c_str());
        return ExitBadInput;
    }
    return WriteFile(out, text.data(), text.size()) ? 0 : ExitBadInput;
}

// Findings go to stdout as the command's result, while load failures go to stderr.
int Check(const std::string& in)
{
    DataFile data;
    if (!LoadLevel(in, data))
        return ExitBadInput;
    const CheckReport report = CheckLevel(data);
    for (const std::string& w : report.warnings)
        std::printf("%s: warning: %s\n", in.c_str(), w.c_str());
    for (const std::string& e : report.errors)
        std::printf("%s: error: %s\n", in.c_str(), e.c_str());
    std::printf("%s: %s: %d x %d, %lld floor tiles, %lld pellets, %lld connected area%s\n",
                in.c_str(), report.errors.empty() ? "ok" : "FAULTY", data.width, data.height,
                static_cast<long long>(report.floorTiles), static_cast<long long>(report.pellets),
                static_cast<long long>(report.regions), report.regions == 1 ? "" : "s");
    // Warnings do not count: a level with warnings alone prints "ok" and exits with 0.
    return report.errors.empty() ? 0 : ExitFaults;
}

int Scores(const std::string& in)
{
    DataFile data;
    if (!LoadLevel(in, data))
        return ExitBadInput;
    // Entries are listed in stored order without sorting; only the printed rank starts at 1.
    for (int i = 0; i < HighscoreCount; ++i)
        std::printf("%3d. %10d  %s\n", i + 1, data.highscores[i].score,
                    FormatName(data.highscores[i].name).c_str());
    return 0;
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The length test must come first: for "a.c" and ".png", 3 - 4 would wrap to a huge unsigned
    // position. The match is case-sensitive, so ".PNG" is not accepted.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Arguments are checked before any file is read, so a mistyped option fails at once.
int Render(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return Usage();
    int scale = 4;
    std::string sheetPath;
    for (size_t i = 2; i < args.size(); ++i) {
        // The option takes the next argument as its value and ++i steps over it. An option in last
        // place has no value and falls through to Usage. When one is given twice, the last wins.
        if (args[i] == "--scale" && i + 1 < args.size())
            scale = std::atoi(args[++i].c_str());
        else if (args[i] == "--sheet" && i + 1 < args.size())
            sheetPath = args[++i];
        else
            return Usage();
    }
    // atoi gives 0 for text that is not a number, so "--scale big" is also caught by this range.
    if (scale < 1 || scale > 10) {
        std::fprintf(stderr, "vokramap: --scale must be 1..10\n");
        return ExitBadInput;
    }
    const std::string& out = args[1];
    if (!EndsWith(out, ".png") && !EndsWith(out, ".ppm")) {
        std::fprintf(stderr, "vokramap: %s: the picture must end in .png or .ppm\n", out.c_str());
        return ExitBadInput;
    }
    if (OutputIsAnInput(out, {args[0], sheetPath}))
        return ExitBadInput;
    DataFile data;
    if (!LoadLevel(args[0], data))
        return ExitBadInput;
    std::vector<uint8_t> bmp;
    if (!sheetPath.empty()) {
        if (!ReadWholeFile(sheetPath, bmp)) {
            std::fprintf(stderr, "vokramap: cannot read %s\n", sheetPath.c_str());
            return ExitBadInput;
        }
    } else {
        // The built-in sheet is copied into the same buffer as a sheet from disk, so both go
        // through one decoding path.
        const Resource r = FindResource(ResTileSheet);
        bmp.assign(r.data, r.data + r.size);
    }
    std::string error;
    const std::unique_ptr<Surface> sheet = DecodePicture(bmp.data(), bmp.size(), &error);
    if (!sheet) {
        std::fprintf(stderr, "vokramap: tile sheet: %s\n", error.c_str());
        return ExitBadInput;
    }
    const Image image = RenderLevel(data, *sheet, scale);
    // The ending was checked above, so whatever is not .png here must be .ppm.
    const std::vector<uint8_t> bytes = EndsWith(out, ".png") ? EncodePng(image) : EncodePpm(image);
    return WriteFile(out, bytes.data(), bytes.size()) ? 0 : ExitBadInput;
}

int Generate(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage();
    // A fixed default, so running the command without --seed gives the same level each time.
    uint32_t seed = 1;
    // Only one or three arguments are accepted; "--seed" without its number makes two and ends in
    // Usage.
    if (args.size() == 3 && args[1] == "--seed")
        seed = static_cast<uint32_t>(std::strtoul(args[2].c_str(), nullptr, 10));
    else if (args.size() != 1)
        return Usage();
    std::string text, error;
    if (!FormatMapText(GenerateLevel(seed), text, error)) {
        std::fprintf(stderr, "vokramap: %s\n", error.c_str());
        return ExitBadInput;
    }
    return WriteFile(args[0], text.data(), text.size()) ? 0 : ExitBadInput;
}

} // namespace

int main(int argc, char** argv)
{
    // Needed before the args vector below: with argc of 1, argv + 2 would lie past argv + argc.
    // With argc of 2 the range is simply empty.
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "build" && args.size() == 2)
        return Build(args[0], args[1]);
    if (command == "dump" && args.size() == 2)
        return Dump(args[0], args[1]);
    if (command == "check" && args.size() == 1)
        return Check(args[0]);
    if (command == "scores" && args.size() == 1)
        return Scores(args[0]);
    // Render and Generate take options, so they count their own arguments; the commands above have
    // a fixed number.
    if (command == "render")
        return Render(args);
    if (command == "generate")
        return Generate(args);
    // Reached by an unknown command and also by a known one with the wrong number of arguments.
    return Usage();
}
