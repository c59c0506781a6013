// The checks behind the fuzzers; see fuzz_checks.h.
#include "fuzz/fuzz_checks.h"

#include <memory>
#include <optional>
#include <vector>

#include "app/game.h"
#include "app/options.h"
#include "app/player_settings.h"
#include "recording/recording.h"
#include "app/shell.h"
#include "platform/clock.h"
#include "recording/keys_script.h"
#include "platform/video.h"
#include "tools/vokramap/map_text.h"
#include "world/data_file.h"

namespace {

// A fuzzed script runs for this many frames: enough for the list, the name and a few
// seconds of play, few enough for thousands of runs a minute.
constexpr int64_t ScriptFrames = 90;

// Stands for equality in the round trips of both CheckDataFile and CheckMapText: map size, tiles
// and the whole highscore table. A field of DataFile that is to survive those trips has to be
// compared here as well.
bool SameContents(const DataFile& a, const DataFile& b)
{
    if (a.width != b.width || a.height != b.height || a.tiles != b.tiles)
        return false;
    for (int i = 0; i < HighscoreCount; ++i) {
        if (a.highscores[i].score != b.highscores[i].score ||
            a.highscores[i].name != b.highscores[i].name)
            return false;
    }
    return true;
}

} // namespace

std::string CheckDataFile(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    DataFile first;
    std::string message;
    const DataFileStatus status = DecodeDataFile(bytes, first, message);
    // A short table still leaves contents to carry on with. Other failures are a proper refusal,
    // so they end the check without a finding.
    if (status != DataFileStatus::Ok && status != DataFileStatus::ShortTable)
        return "";
    const std::vector<uint8_t> encoded = EncodeDataFile(first);
    DataFile second;
    // Stricter than the first decode: ShortTable is a finding here, because the encoder has to
    // write a full table.
    if (DecodeDataFile(encoded, second, message) != DataFileStatus::Ok)
        return "an encoded data file does not decode: " + message;
    if (!SameContents(first, second))
        return "decoding the encoded data file gives other contents";
    // The two encodings are compared with each other, not with the input, whose bytes may rightly
    // differ, as when its table was short.
    if (EncodeDataFile(second) != encoded)
        return "encoding is not stable";
    return "";
}

std::string CheckKeyScript(const uint8_t* data, size_t size)
{
    KeyScript parsed;
    std::string error;
    if (!ParseKeyScript(std::string(data, data + size), parsed, error))
        return error.empty() ? "a refused script gives no reason" : "";
    // A recording's seed line seeds the game as a replay does; a bad one is refused.
    std::optional<uint32_t> seed;
    if (!ReadScriptSeed(parsed, seed, error))
        return error.empty() ? "a refused seed line gives no reason" : "";
    if (!parsed.seed.empty() && !seed)
        return "a seed line that was accepted gives no seed";
    // The events are moved out only after ReadScriptSeed has seen the parsed script; parsed.events
    // must not be read below this.
    std::vector<ScriptEvent> script = std::move(parsed.events);

    // The default map (the data file cannot exist) with the recording's seed or a fixed
    // one; a save at the end of a game fails with a message instead of writing anywhere.
    std::unique_ptr<Video> video = CreateHeadlessVideo();
    const auto owned = std::make_unique<Game>();
    Game& game = *owned;
    // Tests whether a seed is present, not its value, so a script's seed of 0 is kept. The fixed 1
    // lets an input without a seed line run alike each time.
    game.settings.seed = seed ? *seed : 1;
    game.settings.dataFile = "/nonexistent/vokra-fuzz/SFeld.dat";
    game.clock.UseVirtual(1000000);
    ScriptInput input(std::move(script));
    ShellOptions shell;
    shell.maxFrames = ScriptFrames;
    std::string problem;
    // Devices takes plain pointers, so video and input have to live until EndGame has run.
    if (StartGame(game, Devices{video.get(), &input}, shell)) {
        int64_t frames = 0;
        while (RunFrame(game)) {
            game.clock.AdvanceVirtual(16);
            // Counts the calls of RunFrame that returned true: 90 are within the limit, the 91st
            // is a finding.
            if (++frames > ScriptFrames)
                problem = "the game ran past its frame limit";
        }
        EndGame(game);
    } else {
        problem = "the headless game did not start";
    }
    return problem;
}

std::string CheckCommandLine(const uint8_t* data, size_t size)
{
    std::vector<std::string> words{"vokra"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    // The last word has no newline to end it. The bytes "a", newline, "b" give vokra, a, b; empty
    // input gives the program name alone.
    if (size > 0)
        words.push_back(word);
    // Pointers are taken only once words is complete, since a later push_back could move the
    // strings and leave them dangling. A zero byte inside a word ends it early for the parser.
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    // Ends the array as main's argv does; the count passed below leaves this entry out.
    argv.push_back(nullptr);
    Options options;
    std::string error;
    if (!ParseOptions(static_cast<int>(words.size()), argv.data(), options, error) && error.empty())
        return "a refused command line gives no reason";
    return "";
}

std::string CheckMapText(const uint8_t* data, size_t size)
{
    DataFile first;
    std::vector<vokramap::TextError> errors;
    if (!vokramap::ParseMapText(std::string(data, data + size), first, errors))
        return errors.empty() ? "refused level text gives no reason" : "";
    std::string text, error;
    // Level text may parse and yet be refused by the writer; that is no finding.
    if (!vokramap::FormatMapText(first, text, error))
        return "";
    DataFile second;
    if (!vokramap::ParseMapText(text, second, errors))
        return "written level text does not parse: line " + std::to_string(errors.at(0).line) +
               ": " + errors.at(0).message;
    if (!SameContents(first, second))
        return "level text written and read again gives another level";
    return "";
}

std::string CheckSettingsText(const uint8_t* data, size_t size)
{
    PlayerSettings first;
    std::vector<std::string> problems;
    ParseSettings(std::string(data, data + size), first, problems);
    // A message of 300 bytes passes, one of 301 is reported with only its first 80.
    for (const std::string& p : problems)
        if (p.size() > 300)
            return "a problem of the settings text is said at length: " + p.substr(0, 80);
    const std::string written = FormatSettings(first);
    PlayerSettings second;
    problems.clear();
    ParseSettings(written, second, problems);
    // Compares the settings by their written form, so a value that FormatSettings leaves out is
    // not covered.
    if (FormatSettings(second) != written)
        return "settings written and read again give other settings";
    return "";
}
