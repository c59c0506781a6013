// vokra-board: the world board. Takes runs, verifies each by replaying it, keeps the
// boards; see docs/board.md.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/crypto.h"
#include "board/periods.h"
#include "board/service.h"
#include "platform/files.h"

namespace {

// Turns the command line into a BoardConfig, prepares what the service needs and runs it until it
// stops. The same program has a second role: started with --verify-worker and a level, it replays
// one recording and exits, which is how the service runs its verifications. Start-up goes in order
// from options to listen address, state folder, secret, levels and database, and each step may end
// the program with a message. Exit code 2 stands for a wrong command line and 1 for a failure
// while starting or serving.
const char* Usage =
    "Usage: vokra-board [options]\n"
    "\n"
    "  --listen HOST:PORT    where to serve (default 127.0.0.1:8765; port 0 picks one)\n"
    "  --db URL              sqlite:PATH (default sqlite:board.db, WAL mode) or\n"
    "                        postgresql://USER@HOST:PORT/DB\n"
    "  --level FILE          a level whose runs the all-time board takes (repeatable;\n"
    "                        the first is the one the page shows)\n"
    "  --allow-unticketed    take runs without a ticket onto the all-time board\n"
    "  --state DIR           the board's own files: the secret, the mazes of the days\n"
    "                        and weeks (default: board-state)\n"
    "  --secret-file FILE    the secret that signs tickets and picks the mazes (default:\n"
    "                        DIR/secret, made on first start); every node needs the same\n"
    "  --today YYYY-MM-DD    the day (and its week) the daily and weekly boards and mazes\n"
    "                        are at, instead of today's (tests; a day played again)\n"
    "  --web DIR             the browser build, served under /play/ for the Watch links\n"
    "  --workers N           verifications at a time on this node (default 2)\n"
    "  --threads N           requests at a time on this node (default 16)\n"
    "  --connections N       PostgreSQL connections of this node (default threads+workers)\n"
    "  --ticket-slack S      seconds a ticketed run may take beyond its length (default 60)\n"
    "  --player-rate N       uploads per player per minute (default 30)\n"
    "  --address-rate N      requests per address per minute (default 120)\n"
    "  --verify-seconds S    real and CPU time of one verification (default 20)\n"
    "  --verify-memory MB    address space of one verification (default 1024)\n"
    "  --node NAME           this node's name in the job queue (default: host:port)\n";

bool Number(const std::string& text, long long low, long long high, long long& out)
{
    // Digits only, so no sign or space gets by, and at most 12 of them, which stoll holds without
    // overflow. out is set before the range is tested, so use it only after a true result.
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoll(text);
    return out >= low && out <= high;
}

std::string LoadSecret(const std::string& path, std::string& error)
{
    // A secret of 32 bytes or more is used byte for byte, a newline at its end included, so nodes
    // that share tickets need identical files.
    const FileRead read = ReadFileBounded(path, 4096, Oversize::Refuse);
    if (read.status == FileReadStatus::Ok && read.bytes.size() >= 32)
        return std::string(read.bytes.begin(), read.bytes.end());
    // A short secret ends the start instead of being replaced, since a new one would change the
    // mazes and void tickets already signed.
    if (read.status == FileReadStatus::Ok) {
        error = "the secret in " + path + " is shorter than 32 bytes";
        return "";
    }
    const std::string secret = RandomHex(32);
    // Stored before it is used: if it cannot be kept, the start fails, as a secret lost at the
    // next start would make other mazes.
    if (!ReplaceFile(path, std::vector<uint8_t>(secret.begin(), secret.end()), error))
        return "";
    return secret;
}

} // namespace

int main(int argc, char** argv)
{
    // A verification child that ends early must not end the service with it.
    std::signal(SIGPIPE, SIG_IGN);
    // Tested before the options, since this role needs no config, folder or database; it takes
    // exactly one argument, the level's path.
    if (argc == 3 && std::string(argv[1]) == "--verify-worker")
        return RunVerifyWorker(argv[2]);

    BoardConfig config;
    std::string stateDir = "board-state", secretFile, listen = "127.0.0.1:8765";
    long long connections = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read the value as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vokra-board: option %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            out = argv[++i];
        };
        auto number = [&](long long low, long long high) {
            std::string text;
            value(text);
            long long n = 0;
            if (!Number(text, low, high, n)) {
                std::fprintf(stderr, "vokra-board: option %s takes a number from %lld to %lld\n",
                             arg.c_str(), low, high);
                std::exit(2);
            }
            return n;
        };
        std::string text;
        if (arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg == "--listen") {
            value(listen);
        } else if (arg == "--db") {
            value(config.db);
        } else if (arg == "--level") {
            value(text);
            config.levels.push_back(text);
        } else if (arg == "--allow-unticketed") {
            config.allowUnticketed = true;
        } else if (arg == "--state") {
            value(stateDir);
        } else if (arg == "--secret-file") {
            value(secretFile);
        } else if (arg == "--today") {
            value(text);
            int64_t start = 0;
            if (!ParseDay(text, start)) {
                std::fprintf(stderr, "vokra-board: --today takes a date YYYY-MM-DD, got '%s'\n",
                             text.c_str());
                return 2;
            }
            config.todayMs = start;
        } else if (arg == "--web") {
            value(config.webDir);
        } else if (arg == "--workers") {
            config.workers = int(number(1, 256));
        } else if (arg == "--threads") {
            config.httpThreads = int(number(1, 1024));
        } else if (arg == "--connections") {
            connections = number(1, 1024);
        } else if (arg == "--ticket-slack") {
            config.ticketSlackMs = number(0, 86400) * 1000;
        } else if (arg == "--player-rate") {
            config.playerPerMinute = int(number(1, 1000000));
        } else if (arg == "--address-rate") {
            config.addressPerMinute = int(number(1, 1000000));
        } else if (arg == "--verify-seconds") {
            // One number sets both limits: 20 gives 20000 ms of real time and 20 s of CPU. The
            // workers' claim cutoff is reckoned from wallMs too.
            const long long s = number(1, 3600);
            config.child.wallMs = uint32_t(s * 1000);
            config.child.cpuSeconds = uint32_t(s);
        } else if (arg == "--verify-memory") {
            // Megabytes to bytes: 1024 shifted by 20 is 1073741824.
            config.child.memoryBytes = size_t(number(64, 65536)) << 20;
        } else if (arg == "--node") {
            value(config.nodeName);
        } else {
            std::fprintf(stderr, "vokra-board: unknown option '%s'\nTry 'vokra-board --help'.\n",
                         arg.c_str());
            return 2;
        }
    }
    // The last colon parts host and port, and the brackets around an IPv6 host are dropped for
    // binding: [::1]:8765 gives ::1 and 8765.
    const size_t colon = listen.rfind(':');
    long long port = 0;
    if (colon == std::string::npos || !Number(listen.substr(colon + 1), 0, 65535, port)) {
        std::fprintf(stderr, "vokra-board: --listen takes HOST:PORT, got '%s'\n", listen.c_str());
        return 2;
    }
    config.host = listen.substr(0, colon);
    if (config.host.size() > 2 && config.host.front() == '[' && config.host.back() == ']')
        config.host = config.host.substr(1, config.host.size() - 2);
    config.port = int(port);
    // Named after the listen text as typed, so port 0 stays 0 in the name.
    if (config.nodeName.empty())
        config.nodeName = listen;
    if (config.levels.empty()) {
        std::fprintf(stderr, "vokra-board: no level: give the levels it takes with --level FILE\n");
        return 2;
    }
    std::string error;
    // Made before the secret and the mazes, which are written into it by default.
    if (!CreateDirectories(stateDir, 0700, error)) {
        std::fprintf(stderr, "vokra-board: cannot make the state folder %s: %s\n", stateDir.c_str(),
                     error.c_str());
        return 1;
    }
    config.stateDir = stateDir;
    config.secret = LoadSecret(secretFile.empty() ? stateDir + "/secret" : secretFile, error);
    if (config.secret.empty()) {
        std::fprintf(stderr, "vokra-board: no secret: %s\n", error.c_str());
        return 1;
    }
    // Verifications start this same program by path, so the binary must keep this name in its
    // folder.
    config.workerProgram = ExecutableDirectory() + "/vokra-board";
    try {
        // Levels are read before the database is opened, so a wrong path fails with no change made
        // to the data, and Migrate runs before the service can use a table.
        auto levels = std::make_unique<LevelBook>(config.levels, stateDir);
        // Without --connections each request thread and worker can hold one: 16 + 2 = 18 with the
        // defaults in the help text.
        auto db = OpenDatabase(
            config.db, int(connections > 0 ? connections : config.httpThreads + config.workers));
        db->Migrate();
        BoardService service(config, std::make_unique<Store>(std::move(db)), std::move(levels));
        if (!service.Serve()) {
            std::fprintf(stderr, "vokra-board: cannot listen on %s\n", listen.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vokra-board: %s\n", e.what());
        return 1;
    }
    return 0;
}
