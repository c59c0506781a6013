// Parsing the command line, with every value checked.
#include "app/options.h"

#include <cerrno>
#include <cstdlib>

namespace {

// strtoull alone is too lenient: it takes a sign and stops quietly at the first character it
// cannot use. So a leading sign, empty text and more than 20 characters (the digits of the largest
// 64-bit number) are refused first, and the end pointer must reach the terminator: "12x" stops at
// the x and fails. `value` is written only on success.
bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t& value)
{
    if (text.empty() || text.size() > 20 || text[0] == '-' || text[0] == '+')
        return false;
    // strtoull sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v > max)
        return false;
    value = v;
    return true;
}

// The options whose value is a file name, taken as given.
std::string Options::*FileOption(const std::string& arg)
{
    // Pairs each name with a pointer to the member it fills, so that one branch of ParseOptions
    // serves all of them: "--keys" gives &Options::keysFile and the caller writes through o.*file.
    // A new file option needs only a row here and its member. The null result means the argument
    // is none of these.
    static const struct
    {
        const char* name;
        std::string Options::*file;
    } options[] = {{"--keys", &Options::keysFile},     {"--level", &Options::levelFile},
                   {"--trace", &Options::traceFile},   {"--screenshot", &Options::screenshotFile},
                   {"--record", &Options::recordFile}, {"--record-games", &Options::recordGamesDir},
                   {"--replay", &Options::replayFile}, {"--timedemo", &Options::timedemoFile},
                   {"--verify", &Options::verifyFile}, {"--settings", &Options::settingsFile}};
    for (const auto& option : options)
        if (arg == option.name)
            return option.file;
    return nullptr;
}

} // namespace

// The text is one literal joined from adjacent pieces, so the pointer stays valid for the whole
// run and nobody frees it. Names, limits and defaults are repeated here by hand: a change in
// ParseOptions or Options, such as the 16 of frameMs, has to be made here too.
const char* UsageText()
{
    return "Usage: vokra [options]\n"
           "\n"
           "  --windowed          play in a window instead of full screen (Alt+Enter toggles)\n"
           "  --renderer KIND     'software' or 'accelerated' (default: chosen per machine)\n"
           "  --scale MODE        'fit' (default), 'integer' or 'stretch': how the picture fills\n"
           "                      a larger window or screen\n"
           "  --data FILE         the data file with map and highscores\n"
           "                      (default: as told below)\n"
           "  --level FILE        with --data: the level played (read only) when that file\n"
           "                      is damaged or missing, as the installed level is\n"
           "  --print-data-path   print the file the highscores are kept in, and exit\n"
           "  --seed N            seed every game cycle with N instead of the time\n"
           "  --mute              no sound\n"
           "  --headless          no window and no sound; a virtual clock\n"
           "  --frame-ms N        headless: milliseconds the clock moves per frame (default 16)\n"
           "  --frames N          end after N frames (headless default: 3600)\n"
           "  --keys FILE         headless: key script, lines 'FRAME down KEY' / 'FRAME up KEY'\n"
           "                      (KEY also 'Pad A', 'Pad Start', ...) / 'FRAME stick X Y';\n"
           "                      FILE may be a run's address on the world board\n"
           "  --trace FILE        write state changes and every game tick to FILE\n"
           "  --screenshot FILE   at exit, write the last frame as an 800 x 600 BMP\n"
           "  --record FILE       write the session as a recording (every frame's clock,\n"
           "                      keys, pad and focus changes) that --keys and --replay play\n"
           "  --record-games DIR  write every finished game into DIR as a recording of its\n"
           "                      own (in a window, or headless with --keys), which\n"
           "                      --verify scores alone and the world board takes\n"
           "  --replay FILE       show a recording in a window at its recorded pace; FILE may\n"
           "                      be a run's address on the world board (http://...)\n"
           "  --timedemo FILE     replay a recording headless as fast as possible; prints\n"
           "                      frames, game ticks and frames per second\n"
           "  --verify FILE       replay a recording's rules alone (nothing is drawn) and\n"
           "                      print each game's name and score and the highscore table\n"
           "  --settings FILE     read and keep the settings in FILE (default: the per-user\n"
           "                      settings.ini; headless runs read none unless told)\n"
           "  --set KEY=VALUE     one setting for this run only, as settings.ini writes it\n"
           "                      (for example --set key.left=A)\n"
           "  --look LOOK         'standard' or 'colour-blind', for this run\n"
           "  --view SIZE         '1x' or '2x' (the map view at twice the size), for this run\n"
           "  --flashes MODE      'on' or 'still' (flames stand still), for this run\n"
           "  --music N           music volume 0..100 (steps of 10), for this run\n"
           "  --effects N         sound effects volume 0..100 (steps of 10), for this run\n"
           "  --board URL         the world board to share scores on and show the world\n"
           "                      lists from (also 'board = URL' in settings.ini)\n"
           "  --share             share this run's games on the world board without asking\n"
           "                      (settings.ini: 'share = yes' or 'share = no')\n"
           "  --help              show this help\n"
           "  --version           show the version\n"
           "\n"
           "In the game: arrow keys or keypad 8/4/6/2 steer, F10 opens the menu, F12 saves a\n"
           "screenshot, Escape quits.\n"
           "A game pad steers with the D-pad or the stick; A or Start goes on, Back opens the "
           "menu.\n"
           "The menu's Settings screen binds the controls to other keys and sets the volumes,\n"
           "the look, the view and the flashes; they are kept in settings.ini.\n";
}

// Works in two stages: the loop reads each argument into `o`, then the checks after it judge
// combinations, which therefore do not depend on the order of the options. The first failure
// returns at once with its message, leaving `o` partly filled. A single-valued option given twice
// keeps the last value. --help and --version only set flags, so a bad option beside them still
// fails.
bool ParseOptions(int argc, const char* const* argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not read it again as an
        // option. It is taken whatever it looks like: "--data --mute" names a file "--mute" and
        // leaves the sound on.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Whichever step fails has already written the message, so the branches below only return
        // false.
        auto number = [&](uint64_t max, uint64_t& out) {
            std::string text;
            if (!value(text))
                return false;
            if (!ParseUnsigned(text, max, out)) {
                error = "option " + arg + " needs a whole number from 0 to " + std::to_string(max) +
                        ", got '" + text + "'";
                return false;
            }
            return true;
        };
        uint64_t n = 0;
        if (arg == "--windowed") {
            o.windowed = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--share") {
            o.share = true;
        } else if (arg == "--board") {
            if (!value(o.board))
                return false;
            // rfind from position 0 can match only at the start, which makes this a prefix test.
            // It is case-sensitive, and an empty address fails it too.
            if (o.board.rfind("http://", 0) != 0 && o.board.rfind("https://", 0) != 0) {
                error = "option --board needs a web address (http://... or https://...), got '" +
                        o.board + "'";
                return false;
            }
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--print-data-path") {
            o.printDataPath = true;
        } else if (arg == "--renderer") {
            if (!value(o.renderer))
                return false;
            if (o.renderer != "software" && o.renderer != "accelerated") {
                error =
                    "option --renderer takes 'software' or 'accelerated', got '" + o.renderer + "'";
                return false;
            }
        } else if (arg == "--scale") {
            std::string mode;
            if (!value(mode))
                return false;
            if (!ParseScaleMode(mode.c_str(), o.scale)) {
                error = "option --scale takes 'fit', 'integer' or 'stretch', got '" + mode + "'";
                return false;
            }
        } else if (arg == "--data") {
            if (!value(o.dataFile))
                return false;
            // Options starts with an empty dataFile, so an empty name let through here could not
            // be told from no --data at all.
            if (o.dataFile.empty()) {
                error = "option --data needs a file name";
                return false;
            }
        } else if (arg == "--seed") {
            // The limit is the largest 32-bit number, so the cast loses nothing. The member is
            // optional, which keeps "--seed 0" distinct from no seed.
            if (!number(0xFFFFFFFFull, n))
                return false;
            o.seed = static_cast<uint32_t>(n);
        } else if (arg == "--frame-ms") {
            if (!number(60000, n))
                return false;
            o.frameMs = static_cast<uint32_t>(n);
        } else if (arg == "--frames") {
            // The limit of 2^40 fits in int64_t, so a given count cannot turn negative and be
            // mistaken for the default of -1.
            if (!number(1ull << 40, n))
                return false;
            o.frames = static_cast<int64_t>(n);
        } else if (arg == "--set") {
            std::string setting;
            if (!value(setting))
                return false;
            // Only the '=' is required here; the key and the value go on unjudged. "--set music"
            // fails, while "--set music=abc" passes this function.
            if (setting.find('=') == std::string::npos) {
                error = "option --set takes KEY=VALUE, got '" + setting + "'";
                return false;
            }
            o.settingOverrides.push_back(setting);
        } else if (arg == "--look" || arg == "--view" || arg == "--flashes" || arg == "--music" ||
                   arg == "--effects") {
            std::string setting;
            if (!value(setting))
                return false;
            // Dropping the two dashes gives the form that --set stores: "--music 50" becomes
            // "music=50". Both kinds share one list, so their order on the command line is kept.
            o.settingOverrides.push_back(arg.substr(2) + "=" + setting);
        } else if (std::string Options::*file = FileOption(arg)) {
            // An empty name is accepted, and the checks after the loop then treat the option as
            // not given, since they test with empty().
            if (!value(o.*file))
                return false;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // At most one source of play: the player, a script, or a recording played one way.
    int sources = 0;
    // Counts the options that were given a file: --keys with --verify makes 2 and is refused.
    for (const std::string* file : {&o.keysFile, &o.replayFile, &o.timedemoFile, &o.verifyFile})
        sources += file->empty() ? 0 : 1;
    if (sources > 1) {
        error = "options --keys, --replay, --timedemo and --verify exclude each other";
        return false;
    }
    // Here `headless` is still what the command line said, as --timedemo and --verify set it only
    // further down. Those two are caught through `sources`, as are --keys and --replay.
    if (!o.recordFile.empty() && (sources > 0 || o.headless)) {
        error = "option --record records play in a window; it takes no --headless, --keys, "
                "--replay, --timedemo or --verify";
        return false;
    }
    // "--record-games DIR --headless" alone fails, as no script plays the games; adding --keys
    // makes it pass. With --keys but no --headless it passes here and the last check refuses it.
    if (!o.recordGamesDir.empty() &&
        (!o.replayFile.empty() || !o.timedemoFile.empty() || !o.verifyFile.empty() ||
         (o.headless && o.keysFile.empty()))) {
        error = "option --record-games records games played in a window or headless with "
                "--keys; it takes no --replay, --timedemo or --verify";
        return false;
    }
    if (!o.replayFile.empty() && o.headless) {
        error = "option --replay shows a window; replay headless with --keys";
        return false;
    }
    // Both replay headless, so they need no --headless of their own.
    if (!o.timedemoFile.empty() || !o.verifyFile.empty())
        o.headless = true;
    // Only a --headless on the command line can satisfy this, because the two options that switch
    // it on themselves were already refused beside --keys.
    if (!o.keysFile.empty() && !o.headless) {
        error = "option --keys needs --headless";
        return false;
    }
    return true;
}
