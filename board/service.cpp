// The HTTP side of the board, its verification workers and the page.
#include "board/service.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "board/crypto.h"
#include "board/page.h"
#include "board/periods.h"
#include "board/tickets.h"
#include "platform/files.h"

using nlohmann::json;

namespace {

// Serves the board over HTTP and verifies uploaded runs in the background. An upload is read,
// inflated and stored as a job in the database; a worker thread claims it, replays it in a child
// process and stores either a run or a refusal, while the upload's thread waits for that result.
// Jobs pass through the database, so a worker on another node may finish them; the condition
// variables only shorten the wait within one node. The constructor sets the routes, Serve binds
// and then starts the workers, and Stop must come before they are joined.
constexpr const char* JsonType = "application/json";

void Reply(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    // A hostile byte in a message is replaced, never a reason to fail the answer.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), JsonType);
}

void Error(httplib::Response& res, int status, const std::string& message)
{
    Reply(res, status, json{{"error", message}});
}

// zlib's own format for the recordings kept in the database.
std::string Compress(const std::string& text)
{
    // compressBound is the largest size the packed text can need, so the one call suffices; size
    // then holds the real length and the string is cut to it.
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size,
                  reinterpret_cast<const Bytef*>(text.data()), text.size(), 6) != Z_OK)
        throw std::runtime_error("cannot compress a recording");
    out.resize(size);
    return out;
}

// Inflates at most `limit` bytes; false for damaged data or more than the limit.
bool Inflate(const std::string& packed, std::string& text, size_t limit)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    text.clear();
    char buffer[65536];
    int rc = Z_OK;
    // Each turn adds up to 64 KiB. A stream cut short makes inflate report that it can go no
    // further, which ends the loop without Z_STREAM_END, so it counts as damaged.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        text.append(buffer, sizeof buffer - z.avail_out);
        if (text.size() > limit) {
            // Stands for too much output, not for a lack of memory: any code but Z_STREAM_END
            // makes the result false. text then holds the part inflated so far.
            rc = Z_MEM_ERROR;
            break;
        }
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Keeps a body over the limit apart from a broken one, because the upload answers 413 to the first
// and 400 to the second.
enum class InflateResult
{
    Ok,
    TooLarge,
    Damaged,
};

// A gzip body, inflated to at most `limit` bytes: the rest is never inflated.
InflateResult Gunzip(const std::string& packed, std::string& text, size_t limit)
{
    z_stream z{};
    // 15 is zlib's largest window, and the added 16 makes it expect a gzip header and trailer
    // instead of its own format.
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return InflateResult::Damaged;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    text.clear();
    char buffer[65536];
    InflateResult result = InflateResult::Damaged;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        // Tested before the append, so text never grows past limit, even by one buffer.
        if (text.size() + (sizeof buffer - z.avail_out) > limit) {
            result = InflateResult::TooLarge;
            break;
        }
        text.append(buffer, sizeof buffer - z.avail_out);
        if (rc == Z_STREAM_END) {
            result = InflateResult::Ok;
            break;
        }
        // Input used up while output room was left means no more can come. With the buffer full
        // there may still be output waiting inside zlib, so the loop goes on.
        if (z.avail_in == 0 && z.avail_out != 0)
            break; // the stream ends before its end
    }
    inflateEnd(&z);
    return result;
}

// The value of a header comment ("# level crc32 ") among a recording's first lines.
std::string HeaderValue(const std::string& text, const std::string& prefix)
{
    size_t at = 0;
    // Looks at 16 lines at most, so a long recording is not searched through. The first line with
    // the prefix wins, and the value is the rest of it: the line "# level crc32 0a1b2c3d" gives
    // 0a1b2c3d.
    for (int line = 0; line < 16 && at < text.size(); ++line) {
        const size_t end = text.find('\n', at);
        const std::string l =
            text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (l.compare(0, prefix.size(), prefix) == 0)
            return l.substr(prefix.size());
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return "";
}

// Whether a request's Accept-Encoding takes `encoding` (a weight of zero refuses it).
bool AcceptsEncoding(const std::string& header, const std::string& encoding)
{
    size_t at = 0;
    while (at <= header.size()) {
        size_t end = header.find(',', at);
        if (end == std::string::npos)
            end = header.size();
        std::string part = header.substr(at, end - at);
        at = end + 1;
        const size_t semicolon = part.find(';');
        std::string name = part.substr(0, semicolon);
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != encoding)
            continue;
        if (semicolon == std::string::npos)
            return true;
        std::string weight = part.substr(semicolon + 1);
        weight.erase(std::remove_if(weight.begin(), weight.end(),
                                    [](char c) { return c == ' ' || c == '\t'; }),
                     weight.end());
        // Zero in any spelling has only 0 and . after q=: 0.000 refuses, while 0.5 is accepted for
        // its 5.
        return !(weight.compare(0, 2, "q=") == 0 &&
                 weight.find_first_not_of("0.", 2) == std::string::npos);
    }
    return false;
}

// The form of the ids the API takes: 32 characters of lower-case hex. The routes let hex of other
// lengths through, so this is what keeps those from the store.
bool IsHexId(const std::string& s)
{
    if (s.size() != 32)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

// A token bucket for each key: it starts with perMinute tokens, refills evenly and pays one per
// allowed call. With 30 a minute, 30 calls may come at once and then one every 2 s.
bool RateLimiter::Allow(const std::string& key, int64_t nowMs)
{
    std::lock_guard<std::mutex> hold(lock);
    // A flood of addresses must not grow the table without end: forget the full ones.
    if (buckets.size() > 100000)
        for (auto it = buckets.begin(); it != buckets.end();)
            it = nowMs - it->second.at > 60000 ? buckets.erase(it) : std::next(it);
    // What was dropped above had been idle for over a minute and so was full again; starting such
    // a key anew with a full bucket changes nothing for it.
    auto found = buckets.find(key);
    if (found == buckets.end())
        found = buckets.emplace(key, Bucket{double(perMinute), nowMs}).first;
    Bucket& b = found->second;
    // at moves forward on refused calls too, and tokens keeps its fraction, so a caller that asks
    // too often still gains its share: 500 ms at 30 a minute adds 0.25.
    b.tokens = std::min<double>(perMinute, b.tokens + (nowMs - b.at) * perMinute / 60000.0);
    b.at = nowMs;
    if (b.tokens < 1)
        return false;
    b.tokens -= 1;
    return true;
}

// Shared by httplib's request threads and the worker threads. lock guards finishedHere and goes
// with both condition variables; the limiters lock themselves, and stopping is atomic because it
// is read outside the lock.
struct BoardService::Impl
{
    BoardConfig config;
    std::unique_ptr<Store> store;
    std::unique_ptr<LevelBook> levels;
    httplib::Server server;
    RateLimiter players;
    RateLimiter addresses;
    std::atomic<bool> stopping{false};
    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable work;       // a job was queued here
    std::condition_variable finished;   // a job was finished here ...
    std::set<std::string> finishedHere; // ... these, until their uploads have seen it

    // config comes first among the members and so is ready when the limiters read it; the
    // parameter c has been moved from by then.
    Impl(BoardConfig c, std::unique_ptr<Store> s, std::unique_ptr<LevelBook> l)
        : config(std::move(c)), store(std::move(s)), levels(std::move(l)),
          players(config.playerPerMinute), addresses(config.addressPerMinute)
    {
    }

    // ---- players and periods ----

    // The player named by the bearer secret, as the hash the board keeps; empty without one.
    std::string PlayerOf(const httplib::Request& req)
    {
        const std::string auth = req.get_header_value("Authorization");
        const std::string bearer = "Bearer ";
        if (auth.compare(0, bearer.size(), bearer) != 0)
            return "";
        const std::string secret = auth.substr(bearer.size());
        // The length is checked on the secret alone; the hash covers a fixed prefix as well, and
        // changing that prefix would make each player a new one.
        if (secret.size() < 16 || secret.size() > 256)
            return "";
        return Sha256Hex("player:" + secret);
    }

    // The time whose day and week the boards are at now.
    int64_t PeriodNow() const { return config.todayMs ? *config.todayMs : NowMs(); }

    // For the two timed boards the period is a day or a week; for the all-time board it is a
    // level's CRC-32, here that of the first shipped level, and ms plays no part.
    std::string PeriodOf(const std::string& board, int64_t ms)
    {
        if (board == "daily")
            return DayOf(ms);
        if (board == "weekly")
            return WeekOf(ms);
        return levels->First().crc;
    }

    // ---- the verification workers ----

    void Worker(int number)
    {
        const std::string name = config.nodeName + "/" + std::to_string(number);
        while (!stopping) {
            std::optional<Job> job;
            const int64_t now = NowMs();
            try {
                // The last argument lies three verification times and 10 s back, 70 s for a limit
                // of 20 s, so that a claim still being worked on is younger than it.
                job = store->Claim(name, now, now - 3 * int64_t(config.child.wallMs) - 10000);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "vokra-board: claiming a job: %s\n", e.what());
                std::unique_lock<std::mutex> hold(lock);
                work.wait_for(hold, std::chrono::milliseconds(500));
                continue;
            }
            if (!job) {
                std::unique_lock<std::mutex> hold(lock);
                // A job queued on another node signals nothing here, so the queue is looked at
                // every 200 ms as well.
                work.wait_for(hold, std::chrono::milliseconds(200));
                continue;
            }
            Process(*job);
            {
                // Done after Process, so an upload woken by it looks when the work is over, and
                // under the lock the uploads test the set with, so none misses the signal.
                std::lock_guard<std::mutex> hold(lock);
                finishedHere.insert(job->id);
            }
            finished.notify_all();
        }
    }

    // Settles one job: Verify either fills run or gives the reason it does not, and the first is
    // stored as accepted, the second as refused. Both steps catch std::exception, since an
    // exception that escapes a thread ends the whole program.
    void Process(const Job& job)
    {
        std::string refusal;
        std::optional<RunRecord> run;
        try {
            refusal = Verify(job, run);
        } catch (const std::exception& e) {
            refusal = std::string("the board could not verify the run: ") + e.what();
        }
        try {
            if (run)
                store->Accept(job, *run, NowMs());
            else
                store->Refuse(job, refusal);
        } catch (const std::exception& e) {
            // Another worker finished it first (the run is stored once: its recording is
            // unique), or the database went away: then the job is claimed again later.
            std::fprintf(stderr, "vokra-board: finishing job %s: %s\n", job.id.c_str(), e.what());
        }
    }

    // Replays the job in a child process; the reason for a refusal, or "" with `run` set.
    std::string Verify(const Job& job, std::optional<RunRecord>& run)
    {
        std::string text;
        if (!Inflate(job.recording, text, config.maxInflatedBytes))
            return "the stored recording is damaged";
        LevelFile level;
        // On the all-time board the recording names its level, and only shipped ones are taken. On
        // the others the maze follows from the ticket's seed, whatever the recording says.
        if (job.board == "all") {
            const std::string crc = HeaderValue(text, "# level crc32 ");
            if (!levels->Shipped(crc, level))
                return "the game was played on a level this board does not take (CRC-32 " +
                       (crc.empty() ? std::string("not given") : crc) + ")";
        } else {
            level = levels->Generated(static_cast<uint32_t>(job.ticketSeed.value_or(0)));
        }
        const ChildResult child =
            RunChild({config.workerProgram, "--verify-worker", level.path}, text, config.child);
        if (!child.started)
            return "the board could not start a verification: " + child.error;
        // Tested before the exit state, so a child that ran out of time is reported as slow even
        // if a signal ended it.
        if (child.timedOut)
            return "the replay took longer than the board allows";
        if (child.signal != 0 || child.exitStatus != 0)
            return "the replay went beyond the time or memory the board allows";
        // Without exceptions, text that is no JSON gives a value that is not an object, so it
        // falls under the same refusal.
        json v = json::parse(child.output, nullptr, false);
        if (!v.is_object())
            return "the verification gave no verdict";
        if (!v.value("accepted", false))
            return v.value("error", std::string("refused"));
        const int64_t score = v.value("score", int64_t{0});
        const int64_t seed = v.value("seed", int64_t{0});
        const int64_t clockMs = v.value("clock_ms", int64_t{0});
        if (job.ticketSeed && seed != *job.ticketSeed)
            return "the game does not start from its ticket's seed";
        // A game of 300 s with the slack at 60 s must arrive within 360 s of its ticket. At 400 s
        // it is refused, and the message gives 100 s, the delay with the slack not taken off.
        if (job.ticketIssued && job.receivedAt > *job.ticketIssued + clockMs + config.ticketSlackMs)
            return "the run arrived " +
                   std::to_string((job.receivedAt - *job.ticketIssued - clockMs) / 1000) +
                   " s later than its recorded length after its ticket: a game played in "
                   "slow motion is not taken";
        if (job.claimedScore && *job.claimedScore != score)
            return "the claimed score " + std::to_string(*job.claimedScore) +
                   " is not the replay's " + std::to_string(score);
        RunRecord r;
        r.id = NewId();
        r.playerId = job.playerId;
        r.name = v.value("name", std::string());
        r.score = score;
        r.board = job.board;
        // The job of an all-time run carries the first level's CRC-32; the run is filed under the
        // level it was really played on.
        r.period = job.board == "all" ? level.crc : job.period;
        r.levelCrc = level.crc;
        r.seed = seed;
        r.frames = v.value("frames", int64_t{0});
        r.ticks = v.value("ticks", int64_t{0});
        r.clockMs = clockMs;
        r.playedAt = job.receivedAt;
        // Set last: Process takes a filled run as acceptance, so nothing thrown before this point
        // can leave one behind.
        run = r;
        return "";
    }

    // ---- the API ----

    // The run an address names; none for an id that is no run's, or no id at all.
    std::optional<RunRecord> RunNamed(const std::string& id)
    {
        return IsHexId(id) ? store->FindRun(id) : std::nullopt;
    }

    void Tickets(const httplib::Request& req, httplib::Response& res)
    {
        const std::string player = PlayerOf(req);
        if (player.empty())
            return Error(res, 401, "a ticket needs the player's secret (Authorization: Bearer)");
        // The query parameter goes before the JSON body; a body without a usable board is no error
        // and gives the all-time board.
        std::string board = req.has_param("board") ? req.get_param_value("board") : "";
        if (board.empty() && !req.body.empty()) {
            const json body = json::parse(req.body, nullptr, false);
            if (body.is_object() && body.contains("board") && body["board"].is_string())
                board = body["board"].get<std::string>();
        }
        if (board.empty())
            board = "all";
        if (board != "all" && board != "daily" && board != "weekly")
            return Error(res, 422, "the board is \"all\", \"daily\" or \"weekly\"");
        Ticket t;
        t.board = board;
        // Real time even when todayMs fixes the day, because Verify compares it with the arrival
        // time, which is real too.
        t.issuedMs = NowMs();
        t.period = PeriodOf(board, PeriodNow());
        // An all-time game gets a seed of its own. A timed board's seed comes from secret, board
        // and period, so nodes with the same secret give each player the same maze.
        t.seed = board == "all" ? RandomSeed() : PeriodSeed(config.secret, board, t.period);
        // Runs compares the same first 32 characters, so both cuts must change together.
        t.player = player.substr(0, 32);
        t.nonce = RandomHex(8);
        json body{{"ticket", SignTicket(t, config.secret)},
                  {"seed", t.seed},
                  {"board", board},
                  {"period", t.period},
                  {"issued", IsoTime(t.issuedMs)}};
        if (board != "all")
            body["level_crc32"] = levels->Generated(t.seed).crc;
        Reply(res, 200, body);
    }

    void Runs(const httplib::Request& req, httplib::Response& res,
              const httplib::ContentReader& reader)
    {
        // Taken before the body is read, so a slow upload does not count against the ticket's
        // time.
        const int64_t received = NowMs();
        const std::string player = PlayerOf(req);
        // The body as sent, at most maxBodyBytes (httplib refuses more); inflated here,
        // never past the cap, whatever the body claims.
        std::string body;
        // sent goes on counting past the cap while the surplus is dropped: the body is read to its
        // end, and the client gets the 413 instead of a cut connection.
        size_t sent = 0;
        if (!reader([&](const char* data, size_t size) {
                sent += size;
                if (sent <= config.maxBodyBytes)
                    body.append(data, size);
                return true;
            }))
            return Error(res, 400, "the body could not be read");
        if (sent > config.maxBodyBytes)
            return Error(res, 413,
                         "the body is larger than " + std::to_string(config.maxBodyBytes >> 20) +
                             " MB");
        std::string text;
        if (req.has_header("X-Vokra-Gzip")) {
            const InflateResult inflated = Gunzip(body, text, config.maxInflatedBytes);
            if (inflated == InflateResult::TooLarge)
                return Error(res, 413,
                             "the recording inflates beyond " +
                                 std::to_string(config.maxInflatedBytes >> 20) + " MB");
            if (inflated != InflateResult::Ok)
                return Error(res, 400, "the body is not gzip (Content-Encoding: gzip)");
        } else {
            text.swap(body);
        }
        if (player.empty())
            return Error(res, 401, "a run needs the player's secret (Authorization: Bearer)");
        // Charged after the body and secret have passed, so a 400, 401 or 413 above costs the
        // player none of the allowance.
        if (!players.Allow(player, received)) {
            res.set_header("Retry-After", "10");
            return Error(res, 429, "too many runs from this player; try again in a little while");
        }
        Job job;
        job.id = NewId();
        job.playerId = player;
        // Hashed after inflating, so a game sent plain and the same one sent as gzip have one
        // hash.
        job.recordingHash = Sha256Hex(text);
        job.receivedAt = received;
        const std::string ticketText = req.get_header_value("X-Vokra-Ticket");
        if (!ticketText.empty()) {
            Ticket t;
            if (!ReadTicket(ticketText, config.secret, t))
                return Error(res, 422, "the ticket is not one this board signed");
            if (t.player != player.substr(0, 32))
                return Error(res, 422, "the ticket was given to another player");
            // Board, period, seed and time come from the signed ticket, not from the upload, so
            // the request cannot change them.
            job.board = t.board;
            job.period = t.period;
            job.ticketSeed = t.seed;
            job.ticketIssued = t.issuedMs;
        } else if (!config.allowUnticketed) {
            return Error(res, 422,
                         "this board takes runs with a ticket only (POST /api/v1/tickets "
                         "before the game)");
        } else {
            job.board = "all";
            job.period = levels->First().crc;
        }
        const std::string claimed = req.get_header_value("X-Vokra-Score");
        if (!claimed.empty()) {
            if (claimed.size() > 10 || claimed.find_first_not_of("0123456789") != std::string::npos)
                return Error(res, 422, "the claimed score is not a number");
            job.claimedScore = std::stoll(claimed);
        }
        // The prefix takes in the opening quote and pop_back the closing one: from # name "Ada"
        // the value is Ada" and then Ada.
        std::string name = HeaderValue(text, "# name \"");
        if (!name.empty())
            name.pop_back();
        Job stored;
        try {
            // All three steps share one try: a failure in them tells the client to send the run
            // again. A name that IsPlayableName turns down is stored as a question mark and does
            // not refuse the run.
            store->TouchPlayer(player, IsPlayableName(name) ? name : "?", received);
            job.recording = Compress(text);
            stored = store->Enqueue(job);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vokra-board: queueing a run: %s\n", e.what());
            res.set_header("Retry-After", "2");
            return Error(res, 503, "the board cannot take runs just now; send it again");
        }
        // Enqueue hands back the job that stands for this recording, which may be an earlier one;
        // only the player who sent it first gets its result.
        if (stored.playerId != player)
            return Error(res, 422, "this game was sent by another player");
        work.notify_one();
        // A different id means the recording was queued before, so the answer is 200 instead of
        // 201; the load client counts these apart.
        const bool again = stored.id != job.id;
        // The answer waits for the verification, wherever it runs; 201 once it is committed.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(config.waitMs);
        for (;;) {
            std::optional<Job> now;
            try {
                // A failed look leaves now empty and is tried again until the time is up, so a
                // short database outage does not lose the answer.
                now = store->FindJob(stored.id);
            } catch (const std::exception&) {
            }
            if (now && (now->state == "done" || now->state == "refused")) {
                std::lock_guard<std::mutex> hold(lock);
                finishedHere.erase(stored.id);
            }
            if (now && now->state == "done")
                return Accepted(res, now->runId, again ? 200 : 201);
            if (now && now->state == "refused")
                return Error(res, 422, now->error);
            // Ending the wait does not end the job: it stays queued, and the same recording sent
            // again finds it through Enqueue and waits on.
            if (std::chrono::steady_clock::now() > until || stopping) {
                res.set_header("Retry-After", "5");
                return Error(res, 503,
                             "the run is still being verified; send it again to see the "
                             "result");
            }
            // A worker of this node says when it is done; one on another node is seen
            // at the next look, twice a second.
            std::unique_lock<std::mutex> hold(lock);
            // The test runs under lock, so a job finished between FindJob and this line is already
            // in the set and the wait returns at once.
            finished.wait_for(hold, std::chrono::milliseconds(500),
                              [&] { return finishedHere.count(stored.id) != 0 || stopping; });
        }
    }

    void Accepted(httplib::Response& res, const std::string& runId, int status)
    {
        std::optional<RunRecord> run;
        int rank = 0;
        try {
            run = store->FindRun(runId);
            // Only a ranked run has a place. If the rank cannot be read, run is still set and the
            // answer goes out with rank null.
            if (run && run->ranked)
                rank = store->RankOf(run->board, run->period, run->playerId);
        } catch (const std::exception&) {
        }
        if (!run)
            return Error(res, 503, "the run was accepted; its result cannot be read just now");
        json body{{"id", run->id},       {"score", run->score},   {"name", run->name},
                  {"board", run->board}, {"ranked", run->ranked}, {"period", run->period}};
        body["rank"] = rank > 0 ? json(rank) : json(nullptr);
        Reply(res, status, body);
    }

    json RunJson(const RunRecord& r)
    {
        return json{{"id", r.id},
                    {"name", r.name},
                    {"score", r.score},
                    {"board", r.board},
                    {"period", r.period},
                    {"ranked", r.ranked},
                    {"level_crc32", r.levelCrc},
                    {"seed", r.seed},
                    {"frames", r.frames},
                    {"ticks", r.ticks},
                    {"duration_ms", r.clockMs},
                    {"played", IsoTime(r.playedAt)},
                    {"recording", "/api/v1/runs/" + r.id + "/recording"}};
    }

    // The board and period a query names: ?date=YYYY-MM-DD (daily and weekly), ?level=CRC.
    bool BoardPeriod(const std::string& board, const httplib::Request& req, std::string& period,
                     std::string& error)
    {
        int64_t at = PeriodNow();
        // at keeps the current period unless the date parses, as ParseDay writes it only on
        // success. For the all-time board a date changes nothing, but a malformed one is still
        // refused.
        if (req.has_param("date") && !ParseDay(req.get_param_value("date"), at)) {
            error = "the date is YYYY-MM-DD";
            return false;
        }
        period = PeriodOf(board, at);
        if (board == "all" && req.has_param("level")) {
            LevelFile level;
            if (!levels->Shipped(req.get_param_value("level"), level)) {
                error = "this board takes no level with that CRC-32";
                return false;
            }
            period = level.crc;
        }
        return true;
    }

    void Boards(const httplib::Request& req, httplib::Response& res)
    {
        const std::string board = req.matches[1];
        int limit = 100;
        if (req.has_param("limit")) {
            const std::string l = req.get_param_value("limit");
            // Four digits keep stoi in range; the number is then moved within the limits, not
            // refused: 0 gives 1 and 5000 gives 1000.
            if (l.empty() || l.size() > 4 || l.find_first_not_of("0123456789") != std::string::npos)
                return Error(res, 422, "the limit is a number from 1 to 1000");
            limit = std::max(1, std::min(1000, std::stoi(l)));
        }
        std::string period, error;
        if (!BoardPeriod(board, req, period, error))
            return Error(res, 422, error);
        json entries = json::array();
        for (const Entry& e : store->Board(board, period, limit))
            entries.push_back(json{{"rank", e.rank},
                                   {"name", e.name},
                                   {"score", e.score},
                                   {"run", e.runId},
                                   {"played", IsoTime(e.playedAt)}});
        Reply(res, 200, json{{"board", board}, {"period", period}, {"entries", entries}});
    }

    void Page(const httplib::Request&, httplib::Response& res)
    {
        // Read once for all three boards, so a midnight between two queries cannot split the page
        // over two days.
        const int64_t now = PeriodNow();
        std::vector<PageBoard> boards;
        for (const char* b : {"all", "daily", "weekly"}) {
            PageBoard pb;
            pb.board = b;
            pb.period = PeriodOf(b, now);
            pb.entries = store->Board(b, pb.period, 20);
            boards.push_back(pb);
        }
        res.set_content(RenderPage(boards, !config.webDir.empty()), "text/html; charset=utf-8");
    }

    // The page's build writes a brotli and a gzip copy beside each of its files
    // (NAME.br, NAME.gz): the one the browser takes goes in place of the file, a fifth
    // of the game's bytes.
    void SendPackedCopy(const httplib::Request& req, httplib::Response& res)
    {
        // Expects the file's own bytes in res.body already; it may swap them for a packed copy,
        // and adds the validator to whichever form is sent.
        const std::string mount = "/play";
        if (req.path.compare(0, mount.size(), mount) != 0)
            return;
        std::string sub = req.path.substr(mount.size());
        // Both /play and /play/ come to /index.html, the name the packed copy is stored under.
        if (sub.empty() || sub.back() == '/')
            sub += sub.empty() ? "/index.html" : "index.html";
        if (sub.find("..") != std::string::npos)
            return;
        // Set for the plain file too, so a cache does not hand one browser's packed copy to
        // another that cannot read it.
        res.set_header("Vary", "Accept-Encoding");
        // A validator, so that the page's service worker, which asks again for each file
        // it keeps, is told 304 instead of being sent the game a second time.
        const auto validate = [&](const std::string& encoding) {
            // Computed over the bytes about to be sent, with the encoding in the tag, so the
            // packed and plain forms of one file have different validators.
            const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(res.body.data()),
                                    static_cast<uInt>(res.body.size()));
            char tag[48];
            std::snprintf(tag, sizeof tag, "\"%08lx-%zx-%s\"", static_cast<unsigned long>(crc),
                          res.body.size(), encoding.c_str());
            res.set_header("ETag", tag);
            if (req.get_header_value("If-None-Match") == tag) {
                res.status = 304;
                res.body.clear();
            }
        };
        const std::string accepted = req.get_header_value("Accept-Encoding");
        // Brotli is tried first; a copy that is absent, unreadable or over 64 MiB falls through to
        // the next form.
        for (const auto& [encoding, suffix] :
             {std::pair<std::string, std::string>{"br", ".br"},
              std::pair<std::string, std::string>{"gzip", ".gz"}}) {
            if (!AcceptsEncoding(accepted, encoding))
                continue;
            const FileRead read =
                ReadFileBounded(config.webDir + sub + suffix, size_t(64) << 20, Oversize::Refuse);
            if (read.status != FileReadStatus::Ok)
                continue;
            res.body.assign(read.bytes.begin(), read.bytes.end());
            res.set_header("Content-Encoding", encoding);
            // httplib would compress a text file's copy once more on its way out.
            const_cast<httplib::Headers&>(req.headers).erase("Accept-Encoding");
            validate(encoding);
            return;
        }
        validate("plain");
    }

    void Routes()
    {
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // Counts each request before routing, so page files and reads draw on the same
            // allowance as uploads.
            if (!addresses.Allow(req.remote_addr, NowMs())) {
                res.set_header("Retry-After", "10");
                Error(res, 429, "too many requests from this address; try again in a little while");
                return httplib::Server::HandlerResponse::Handled;
            }
            if (req.method == "POST") {
                // Refused before a byte of the body is read.
                const std::string length = req.get_header_value("Content-Length");
                const std::string encoding = req.get_header_value("Content-Encoding");
                // A chunked body gives no length in advance, so it cannot be measured by the
                // checks below.
                if (req.has_header("Transfer-Encoding") && length.empty()) {
                    Error(res, 411, "send the body with a Content-Length");
                    return httplib::Server::HandlerResponse::Handled;
                }
                if (!length.empty() &&
                    length.find_first_not_of("0123456789") != std::string::npos) {
                    Error(res, 400, "the Content-Length is not a number");
                    return httplib::Server::HandlerResponse::Handled;
                }
                // A body a little too large is read and refused, so that the client sees
                // the answer; a far larger one is refused unread.
                if (!length.empty() &&
                    (length.size() > 12 || std::stoull(length) > 4 * config.maxBodyBytes)) {
                    // More than 12 digits is refused by length alone, so stoull never meets a
                    // number it cannot hold.
                    Error(res, 413,
                          "the body is larger than " + std::to_string(config.maxBodyBytes >> 20) +
                              " MB");
                    return httplib::Server::HandlerResponse::Handled;
                }
                if (!encoding.empty() && encoding != "gzip" && encoding != "identity") {
                    Error(res, 415, "a run is sent plain or with Content-Encoding: gzip");
                    return httplib::Server::HandlerResponse::Handled;
                }
                // httplib would inflate a gzip body itself, without bound: the board takes
                // the header away and inflates the body itself, up to its cap.
                if (encoding == "gzip") {
                    // Runs is later given this same request object and reads the marker from it.
                    auto& headers = const_cast<httplib::Headers&>(req.headers);
                    headers.erase("Content-Encoding");
                    headers.emplace("X-Vokra-Gzip", "1");
                }
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
            json body{{"ok", true}, {"database", store->Db().Kind()}, {"node", config.nodeName}};
            try {
                body["runs"] = store->CountRuns();
                body["waiting"] = store->CountWaiting();
            } catch (const std::exception& e) {
                body["ok"] = false;
                body["error"] = e.what();
                return Reply(res, 503, body);
            }
            Reply(res, 200, body);
        });
        server.Post("/api/v1/tickets", [this](const httplib::Request& req, httplib::Response& res) {
            Tickets(req, res);
        });
        server.Post("/api/v1/runs",
                    [this](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) { Runs(req, res, reader); });
        server.Get(
            "/api/v1/boards/(all|daily|weekly)",
            [this](const httplib::Request& req, httplib::Response& res) { Boards(req, res); });
        server.Get("/api/v1/runs/([0-9a-f]+)",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       const std::optional<RunRecord> run = RunNamed(req.matches[1]);
                       if (!run)
                           return Error(res, 404, "no such run");
                       Reply(res, 200, RunJson(*run));
                   });
        server.Get("/api/v1/runs/([0-9a-f]+)/recording", [this](const httplib::Request& req,
                                                                httplib::Response& res) {
            const std::string id = req.matches[1];
            std::optional<std::string> packed;
            if (IsHexId(id))
                packed = store->Recording(id);
            std::string text;
            if (!packed)
                return Error(res, 404, "no such run");
            if (!Inflate(*packed, text, config.maxInflatedBytes))
                return Error(res, 500, "the stored recording is damaged");
            res.set_header("Content-Disposition", "inline; filename=\"" + id + ".vrec\"");
            res.set_content(text, "text/plain; charset=utf-8");
        });
        server.Get("/api/v1/runs/([0-9a-f]+)/level", [this](const httplib::Request& req,
                                                            httplib::Response& res) {
            const std::optional<RunRecord> run = RunNamed(req.matches[1]);
            if (!run)
                return Error(res, 404, "no such run");
            // An empty vector stands for a shipped level, which is read from its file below; a
            // maze is made from the run's seed, so it needs no file on this node.
            const std::vector<uint8_t> bytes = run->board == "all"
                                                   ? std::vector<uint8_t>()
                                                   : levels->GeneratedBytes(uint32_t(run->seed));
            if (bytes.empty()) {
                LevelFile level;
                if (!levels->Shipped(run->levelCrc, level))
                    return Error(res, 404, "the level of this run is no longer on the board");
                const FileRead read =
                    ReadFileBounded(level.path, size_t(80) << 20, Oversize::Refuse);
                if (read.status != FileReadStatus::Ok)
                    return Error(res, 500, "the level cannot be read");
                res.set_content(std::string(read.bytes.begin(), read.bytes.end()),
                                "application/octet-stream");
                return;
            }
            res.set_content(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
        });
        server.Get("/",
                   [this](const httplib::Request& req, httplib::Response& res) { Page(req, res); });
        if (!config.webDir.empty()) {
            server.set_mount_point("/play", config.webDir);
            server.set_file_request_handler(
                [this](const httplib::Request& req, httplib::Response& res) {
                    SendPackedCopy(req, res);
                });
        }
        // Takes what a route throws, such as a store failure in Boards or Page. The detail goes to
        // stderr; the client gets a general 503 that says when to try again.
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
                std::string what = "unknown";
                try {
                    std::rethrow_exception(ep);
                } catch (const std::exception& e) {
                    what = e.what();
                } catch (...) {
                }
                std::fprintf(stderr, "vokra-board: %s\n", what.c_str());
                res.set_header("Retry-After", "2");
                Error(res, 503, "the board cannot answer just now");
            });
        // Four times the cap, as in the pre-routing check, so that a body a little too large
        // reaches Runs and its own message.
        server.set_payload_max_length(4 * config.maxBodyBytes);
        // A client that asks first (Expect: 100-continue, as curl does) is told before
        // it sends a byte too many.
        server.set_expect_100_continue_handler(
            [this](const httplib::Request& req, httplib::Response& res) {
                const std::string length = req.get_header_value("Content-Length");
                if (!length.empty() && length.size() < 13 &&
                    length.find_first_not_of("0123456789") == std::string::npos &&
                    std::stoull(length) > config.maxBodyBytes) {
                    Error(res, 413,
                          "the body is larger than " + std::to_string(config.maxBodyBytes >> 20) +
                              " MB");
                    return 413;
                }
                return 100;
            });
        // A connection holds a pool thread while it is open, so short waits free threads from slow
        // or idle clients. An upload also holds its thread until its run is verified or its wait
        // runs out.
        server.set_read_timeout(5, 0);
        server.set_write_timeout(5, 0);
        server.set_idle_interval(0, 100000);
        server.set_keep_alive_timeout(5);
        server.set_keep_alive_max_count(100);
        const int threads = config.httpThreads;
        server.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    }
};

BoardService::BoardService(BoardConfig config, std::unique_ptr<Store> store,
                           std::unique_ptr<LevelBook> levels)
    : impl(std::make_unique<Impl>(std::move(config), std::move(store), std::move(levels)))
{
    impl->Routes();
}

BoardService::~BoardService()
{
    // Workers asleep or between jobs leave when stopping is set; one in the middle of a replay
    // finishes it first, so this can take as long as a verification. A thread destroyed unjoined
    // would end the program.
    Stop();
    for (std::thread& t : impl->workers)
        if (t.joinable())
            t.join();
}

bool BoardService::Serve()
{
    int port = impl->config.port;
    if (port == 0)
        port = impl->server.bind_to_any_port(impl->config.host);
    else if (!impl->server.bind_to_port(impl->config.host, port))
        port = -1;
    if (port < 0)
        return false;
    // Started only after the port is bound, so a failed bind leaves no worker that claims jobs.
    for (int i = 0; i < impl->config.workers; ++i)
        impl->workers.emplace_back([this, i] { impl->Worker(i); });
    std::printf("vokra-board: listening on http://%s:%d/ (%s)\n", impl->config.host.c_str(), port,
                impl->store->Db().Kind());
    // stdout to a pipe or file is buffered, and listening below does not return until the end;
    // without this the line, with the port picked for 0, would stay unseen.
    std::fflush(stdout);
    boundPort = port;
    return impl->server.listen_after_bind();
}

void BoardService::Stop()
{
    // Set before the wake-ups, so a thread that wakes sees it and leaves.
    impl->stopping = true;
    impl->work.notify_all();
    impl->finished.notify_all();
    impl->server.stop();
}

int RunVerifyWorker(const std::string& levelPath)
{
    // The recording on standard input, bounded as the service bounds it.
    std::string text;
    char buffer[65536];
    size_t got;
    // Reading stops once past 16 MiB, with at most one buffer more than that in text.
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        text.append(buffer, got);
        if (text.size() > (size_t(16) << 20))
            break;
    }
    const RunVerdict v = VerifyRun(text, levelPath, RunLimits{});
    json out{{"accepted", v.accepted}};
    if (!v.accepted) {
        out["error"] = v.error;
    } else {
        out["name"] = v.name;
        out["score"] = v.score;
        out["seed"] = v.seed;
        out["level_crc32"] = v.levelCrc32;
        out["frames"] = v.frames;
        out["ticks"] = v.ticks;
        out["clock_ms"] = v.clockMs;
    }
    std::printf("%s\n", out.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
    // 0 for a refused run as well: Verify takes another exit code as a replay that went beyond its
    // limits.
    return 0;
}
