// Sending shared runs, fetching the world lists and tickets, all through the BoardLink.
#include "app/board_client.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/player_secret.h"
#include "recording/recording.h"
#include "world/data_file.h"
#include "platform/private_files.h"

namespace {

// Answers after which a run is never sent again: the board looked at it and said no.
// A timeout, a rate limit and every server fault leave it waiting.
bool FinalRefusal(int status)
{
    // Answered deletes a run from the outbox when this is true, so widening the range loses runs:
    // 404 is final, while 408, 429, 503 and a redirect such as 302 leave the run waiting.
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

// Only what a name may hold (the game's characters), and never more than a name's length.
std::string Printable(const std::string& text, size_t max)
{
    std::string out;
    // Dropped characters do not count towards `max`, since the length tested is that of the
    // output. Bytes of a multi-byte character fall outside the range and vanish, so an accented
    // letter in UTF-8 is left out whole.
    for (const char c : text) {
        if (out.size() >= max)
            break;
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f)
            out += c;
    }
    return out;
}

std::string Trimmed(std::string url)
{
    // Paths are appended as "/api/...", so a trailing slash would double. An address of slashes
    // alone becomes empty, which Configured takes as no board.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

} // namespace

const char* BoardKindName(BoardKind kind)
{
    // The words go into the list address and the ticket request as they are, so they must need no
    // escaping.
    switch (kind) {
    case BoardKind::Daily:
        return "daily";
    case BoardKind::Weekly:
        return "weekly";
    case BoardKind::All:
        break;
    }
    return "all";
}

std::string RefusalText(const BoardReply& reply)
{
    if (reply.outcome == BoardOutcome::Failed)
        return reply.error;
    // With exceptions turned off, a malformed body gives a discarded value, for which is_object is
    // false; a plain-text error page therefore ends at the status line below.
    const nlohmann::json parsed = nlohmann::json::parse(reply.body, nullptr, false);
    if (parsed.is_object() && parsed.contains("error") && parsed["error"].is_string()) {
        // A body of {"error":"too old"} gives "refused: too old"; status 422 with no usable text
        // gives "refused by the board (422)".
        const std::string text = Printable(parsed["error"].get<std::string>(), 60);
        if (!text.empty())
            return "refused: " + text;
    }
    return "refused by the board (" + std::to_string(reply.status) + ")";
}

std::string RecordingLevelCrc(const std::string& recording)
{
    // The search wants a newline before the mark, so a mark on the very first line is not found.
    const std::string mark = "# level crc32 ";
    // Among the header lines, which come first; never the whole of a long recording.
    const size_t at = recording.substr(0, 4096).find("\n" + mark);
    if (at == std::string::npos)
        return "";
    const size_t start = at + 1 + mark.size();
    // Without a closing newline `end` is npos, and the min still limits the read to 8 characters.
    // A line that ends early yields fewer than 8, which the test below turns into an empty result,
    // as it does uppercase digits.
    const size_t end = recording.find('\n', start);
    const std::string crc = recording.substr(start, std::min<size_t>(end - start, 8));
    return crc.size() == 8 && crc.find_first_not_of("0123456789abcdef") == std::string::npos ? crc
                                                                                             : "";
}

std::string RunLevelUrl(const std::string& recordingUrl)
{
    const std::string tail = "/recording";
    // The size test must stand before the compare, because subtracting the tail from a shorter
    // address would wrap round.
    const size_t runs = recordingUrl.find("/api/v1/runs/");
    if (runs == std::string::npos || recordingUrl.size() < tail.size() ||
        recordingUrl.compare(recordingUrl.size() - tail.size(), tail.size(), tail) != 0)
        return "";
    return recordingUrl.substr(0, recordingUrl.size() - tail.size()) + "/level";
}

std::string LevelBytesCrc(const std::vector<uint8_t>& bytes)
{
    DataFile level;
    std::string message;
    // The checksum is taken over the decoded level, not the raw bytes, and a file whose status is
    // ShortTable still counts as a level.
    const DataFileStatus status = DecodeDataFile(bytes, level, message);
    return status == DataFileStatus::Ok || status == DataFileStatus::ShortTable ? LevelCrc32(level)
                                                                                : "";
}

bool ParseBoardList(const std::string& json, std::vector<BoardEntry>& entries)
{
    // Nothing is written to `entries` before the shape is checked, so a false return leaves the
    // caller's vector as it was.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("entries") || !parsed["entries"].is_array())
        return false;
    entries.clear();
    // A list holds at most the hundred places the local table holds.
    for (const nlohmann::json& e : parsed["entries"]) {
        if (entries.size() >= 100)
            break;
        if (!e.is_object())
            continue;
        BoardEntry entry;
        // A missing field, or one of the wrong type, keeps the entry's default instead of dropping
        // the row.
        if (e.contains("rank") && e["rank"].is_number_integer())
            entry.rank = static_cast<int32_t>(e["rank"].get<int64_t>());
        if (e.contains("score") && e["score"].is_number_integer())
            entry.score = static_cast<int32_t>(e["score"].get<int64_t>());
        if (e.contains("name") && e["name"].is_string())
            entry.name = Printable(e["name"].get<std::string>(), 20);
        if (e.contains("run") && e["run"].is_string())
            entry.run = Printable(e["run"].get<std::string>(), 64);
        // A row without a usable rank takes its place among the rows kept: with two already stored
        // it becomes 3. Skipped items do not count.
        if (entry.rank <= 0)
            entry.rank = static_cast<int32_t>(entries.size()) + 1;
        entries.push_back(entry);
    }
    return true;
}

// The parameter `config` has been moved from by the time the outbox is built, hence
// `this->config`. This relies on the class declaring `config` before `outbox`, as members are
// initialised in declaration order.
BoardClient::BoardClient(std::unique_ptr<BoardLink> link, BoardConfig config)
    : link(std::move(link)), config(std::move(config)), outbox(this->config.outbox)
{
    this->config.url = Trimmed(this->config.url);
}

BoardClient::~BoardClient()
{
    // Runs while the members are still alive, because Shutdown pumps once more and may touch the
    // outbox, the lists and the link.
    Shutdown();
}

std::string BoardClient::Secret()
{
    // Only a successful load is remembered; after a failure the next call tries the file again and
    // prints the reason again.
    if (secret.empty()) {
        std::string error;
        secret = LoadOrMakePlayerSecret(config.secretFile, error);
        if (secret.empty())
            std::fprintf(stderr, "vokra: %s\n", error.c_str());
    }
    return secret;
}

void BoardClient::Share(const std::string& recording, const std::string& runTicket, int64_t stamp)
{
    // If the random source fails, all eight bytes come from a counter that runs on between calls:
    // the first such share gets 1 to 8, the next 9 to 16.
    uint8_t random[8] = {};
    if (!FillSecureRandom(random, sizeof random))
        for (uint8_t& b : random)
            b = static_cast<uint8_t>(++unique);
    // The first byte ends up highest: bytes 1 to 8 give 0x0102030405060708.
    uint64_t tag = 0;
    for (const uint8_t b : random)
        tag = tag << 8 | b;
    std::string error;
    // The run is stored before anything is sent, so a dead board or a closed game does not lose
    // it. Sending then works from the outbox alone.
    const std::string name = outbox.Add(recording, runTicket, stamp, tag, error);
    if (name.empty()) {
        std::fprintf(stderr, "vokra: cannot keep the run for the board: %s\n", error.c_str());
        lastRun = RunState::NotKept;
        lastShared.clear();
        return;
    }
    ++storedChanges;
    lastShared = name;
    // Set before SendWaiting, which may change it to Waiting when there is no secret. Sending here
    // also covers a run still queued behind older ones.
    lastRun = Configured() ? RunState::Sending : RunState::Waiting;
    SendWaiting();
}

void BoardClient::SendWaiting()
{
    if (!Configured())
        return;
    // This is the one place that lifts the block, so after an unanswered send nothing more goes
    // out until the next call.
    sendBlocked = false;
    // The queue is rebuilt from the outbox rather than added to, so no name is queued twice. The
    // run in flight is still in the outbox until its answer comes and must be left out, or it
    // would be sent again.
    queue.clear();
    for (const std::string& name : outbox.Waiting())
        if (name != sending)
            queue.push_back(name);
    StartNextSend();
}

void BoardClient::StartNextSend()
{
    // A `sendId` of 0 means nothing is in flight. The loop goes round again to pass over
    // unreadable files, and stops once a request has an id.
    while (sendId == 0 && !sendBlocked && !queue.empty()) {
        // Copied, not referenced, because the erase below would leave a reference to the front
        // dangling.
        const std::string name = queue.front();
        queue.erase(queue.begin());
        OutboxRun run;
        std::string error;
        if (!outbox.Read(name, run, error)) {
            // Damaged or foreign: it is left where it is, never sent, never removed.
            std::fprintf(stderr, "vokra: outbox %s: %s\n", name.c_str(), error.c_str());
            continue;
        }
        const std::string token = Secret();
        // The name has left the queue but its file stays in the outbox, so the next SendWaiting
        // finds it again.
        if (token.empty()) {
            sendBlocked = true;
            if (name == lastShared)
                lastRun = RunState::Waiting;
            return;
        }
        BoardRequest request;
        request.method = "POST";
        request.url = config.url + "/api/v1/runs";
        request.headers = {{"Content-Type", "text/plain"}, {"Authorization", "Bearer " + token}};
        if (!run.ticket.empty())
            request.headers.emplace_back("X-Vokra-Ticket", run.ticket);
        // Only the copy in memory is given away; the file goes when Answered sees a final reply.
        request.body = std::move(run.recording);
        // Answered has only the reply to go by, so the name must be kept here to tell which file
        // to remove.
        sending = name;
        sendId = link->Start(std::move(request));
        if (name == lastShared)
            lastRun = RunState::Sending;
    }
}

void BoardClient::Answered(const BoardReply& reply)
{
    // The name is copied before `sending` is cleared, and `sendId` must be 0 before the
    // StartNextSend at the end, or its loop would not run.
    const std::string name = sending;
    sending.clear();
    sendId = 0;
    const bool last = name == lastShared;
    // Only 201 counts as taken. A 200 is no final refusal either, so it ends in the last branch
    // and the run is kept.
    if (reply.outcome == BoardOutcome::Answered && reply.status == 201) {
        ++storedChanges;
        std::string error;
        if (!outbox.Remove(name, error))
            std::fprintf(stderr, "vokra: %s\n", error.c_str());
        ++sent;
        const nlohmann::json parsed = nlohmann::json::parse(reply.body, nullptr, false);
        // An unreadable body still counts as taken; the rank stays 0 and LastRunLine then says
        // "sent" without a number.
        int32_t rank = 0;
        if (parsed.is_object()) {
            if (parsed.contains("rank") && parsed["rank"].is_number_integer())
                rank = static_cast<int32_t>(parsed["rank"].get<int64_t>());
            // Cleaned with the same limit of 64 as the `run` of a list entry, so that the two
            // compare equal when the list marks the player's rows.
            if (parsed.contains("id") && parsed["id"].is_string() && ownRuns.size() < 1000)
                ownRuns.push_back(Printable(parsed["id"].get<std::string>(), 64));
        }
        if (last) {
            lastRun = RunState::Ranked;
            lastRank = rank;
        }
    } else if (reply.outcome == BoardOutcome::Answered && FinalRefusal(reply.status)) {
        ++storedChanges;
        std::string error;
        if (!outbox.Remove(name, error))
            std::fprintf(stderr, "vokra: %s\n", error.c_str());
        ++sent;
        const std::string why = RefusalText(reply);
        std::fprintf(stderr, "vokra: the board %s\n", why.c_str());
        if (last) {
            lastRun = RunState::Refused;
            refusal = why;
        }
    } else {
        // No answer, or one that says "later": the run waits, and so do the rest.
        sendBlocked = true;
        // The second test covers a shared run still queued behind the one that failed: it will not
        // go out now, so its line must change from sending to waiting too.
        if (last || lastRun == RunState::Sending)
            lastRun = RunState::Waiting;
    }
    StartNextSend();
}

void BoardClient::Pump()
{
    if (sendId != 0) {
        const BoardReply reply = link->Take(sendId);
        if (reply.outcome != BoardOutcome::Pending)
            Answered(reply);
    }
    // The index doubles as the BoardKind value, so the bound, the arrays and the enum must change
    // together.
    for (int k = 0; k < 3; ++k) {
        if (listIds[k] == 0)
            continue;
        const BoardReply reply = link->Take(listIds[k]);
        if (reply.outcome != BoardOutcome::Pending) {
            listIds[k] = 0;
            ListAnswered(static_cast<BoardKind>(k), reply);
        }
    }
    if (ticketId != 0) {
        const BoardReply reply = link->Take(ticketId);
        if (reply.outcome != BoardOutcome::Pending) {
            ticketId = 0;
            TicketAnswered(reply);
        }
    }
    if (runId != 0) {
        const BoardReply reply = link->Take(runId);
        if (reply.outcome != BoardOutcome::Pending) {
            // Cleared before the call, because RunAnswered may start the level request and store
            // its id here; clearing afterwards would lose that answer.
            runId = 0;
            RunAnswered(reply);
        }
    }
}

void BoardClient::Shutdown()
{
    if (!link)
        return;
    // The order matters: the link gets its time to finish, Pump collects what came, and as that
    // may start the next queued run, the second call ends the link without waiting.
    link->Shutdown(BoardExitWaitMs);
    Pump(); // an answer that came in the wait still removes its run
    link->Shutdown(0);
}

std::string BoardClient::LastRunLine() const
{
    switch (lastRun) {
    case RunState::None:
        return "";
    case RunState::Sending:
        return "World board: sending...";
    case RunState::Ranked:
        return lastRank > 0 ? "World rank " + std::to_string(lastRank) : "World board: sent";
    case RunState::Waiting:
        return "World board offline: will send later";
    case RunState::Refused:
        // `refusal` begins with "refused", so the line reads "World board refused: too old".
        return "World board " + refusal;
    case RunState::NotKept:
        return "The run could not be kept for the world board";
    }
    return "";
}

void BoardClient::FetchList(BoardKind kind)
{
    BoardList& list = lists[static_cast<int>(kind)];
    ++listChanges;
    if (!Configured()) {
        list.state = BoardList::State::Failed;
        list.error = "no world board is set (--board URL)";
        return;
    }
    // A second request for the same list is dropped while the first is under way; lists of other
    // kinds can load beside it. The old entries stay in place meanwhile.
    if (listIds[static_cast<int>(kind)] != 0)
        return;
    BoardRequest request;
    request.url = config.url + "/api/v1/boards/" + BoardKindName(kind) + "?limit=100";
    listIds[static_cast<int>(kind)] = link->Start(std::move(request));
    list.state = BoardList::State::Loading;
}

void BoardClient::ListAnswered(BoardKind kind, const BoardReply& reply)
{
    ++listChanges;
    BoardList& list = lists[static_cast<int>(kind)];
    // Parsed into a local vector, so that a bad reply leaves the last good entries to be shown
    // with the error.
    std::vector<BoardEntry> entries;
    if (reply.outcome == BoardOutcome::Answered && reply.status == 200 &&
        ParseBoardList(reply.body, entries)) {
        list.entries = std::move(entries);
        list.state = BoardList::State::Shown;
        list.error.clear();
        return;
    }
    list.state = BoardList::State::Failed;
    if (reply.outcome == BoardOutcome::Failed)
        list.error = "offline: " + reply.error;
    else if (reply.status == 200)
        list.error = "the board's answer cannot be read";
    else
        list.error = RefusalText(reply);
}

void BoardClient::AskTicket(BoardKind kind)
{
    ticket = BoardTicket{};
    ticket.kind = kind;
    if (!Configured()) {
        ticket.state = BoardTicket::State::Failed;
        ticket.error = "No world board is set: the daily and weekly mazes need one";
        return;
    }
    BoardRequest request;
    request.method = "POST";
    request.url = config.url + "/api/v1/tickets";
    request.headers = {{"Content-Type", "application/json"}};
    // Unlike a run, a ticket is asked for even without a secret; the request then just lacks the
    // Authorization header.
    const std::string token = Secret();
    if (!token.empty())
        request.headers.emplace_back("Authorization", "Bearer " + token);
    request.body = std::string("{\"board\":\"") + BoardKindName(kind) + "\"}";
    // Asking again replaces the id, so only the newest request's answer is taken up.
    ticketId = link->Start(std::move(request));
    ticket.state = BoardTicket::State::Asking;
}

void BoardClient::TicketAnswered(const BoardReply& reply)
{
    // Without an answer `parsed` is a null value, so the object test below fails and no field is
    // looked up.
    const nlohmann::json parsed = reply.outcome == BoardOutcome::Answered
                                      ? nlohmann::json::parse(reply.body, nullptr, false)
                                      : nlohmann::json();
    // A negative or fractional seed is not an unsigned number and fails here; 4294967295 is the
    // largest accepted, so the cast to 32 bits loses nothing.
    if (reply.outcome == BoardOutcome::Answered && (reply.status == 200 || reply.status == 201) &&
        parsed.is_object() && parsed.contains("ticket") && parsed["ticket"].is_string() &&
        parsed.contains("seed") && parsed["seed"].is_number_unsigned() &&
        parsed["seed"].get<uint64_t>() <= 0xFFFFFFFFull) {
        ticket.ticket = parsed["ticket"].get<std::string>();
        ticket.seed = static_cast<uint32_t>(parsed["seed"].get<uint64_t>());
        if (parsed.contains("period") && parsed["period"].is_string())
            ticket.period = Printable(parsed["period"].get<std::string>(), 16);
        ticket.state =
            ticket.ticket.size() <= 4096 ? BoardTicket::State::Ready : BoardTicket::State::Failed;
        if (ticket.state == BoardTicket::State::Failed)
            ticket.error = "the board's ticket cannot be used";
        return;
    }
    ticket.state = BoardTicket::State::Failed;
    ticket.error =
        reply.outcome == BoardOutcome::Failed ? "offline: " + reply.error : RefusalText(reply);
}

std::string BoardClient::RecordingUrl(const std::string& run) const
{
    return config.url + "/api/v1/runs/" + run + "/recording";
}

void BoardClient::FetchRun(const std::string& run, const std::string& ownLevelCrc)
{
    if (runId != 0)
        return; // one run at a time
    // Besides clearing old results this resets the stage: RunAnswered takes an empty `recording`
    // to mean that the recording is the answer due.
    ForgetRun();
    // The id goes into the address unescaped, so only hexadecimal digits are let through.
    if (!Configured() || run.empty() ||
        run.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        watched.state = BoardRun::State::Failed;
        watched.error = run.empty() ? "this entry has no run to watch" : "no world board is set";
        return;
    }
    watchedId = run;
    ownCrc = ownLevelCrc;
    BoardRequest request;
    request.url = RecordingUrl(run);
    runId = link->Start(std::move(request));
    watched.state = BoardRun::State::Fetching;
}

void BoardClient::ForgetRun()
{
    if (runId != 0)
        return; // its answer is still on its way
    watched = BoardRun{};
    watchedId.clear();
    watchedCrc.clear();
}

void BoardClient::RunAnswered(const BoardReply& reply)
{
    // Serves both requests, the recording and then the level; a failure of either ends the fetch.
    if (reply.outcome != BoardOutcome::Answered || reply.status != 200) {
        watched.state = BoardRun::State::Failed;
        watched.error =
            reply.outcome == BoardOutcome::Failed ? "offline: " + reply.error : RefusalText(reply);
        return;
    }
    if (watched.recording.empty()) {
        watched.recording = reply.body;
        watchedCrc = RecordingLevelCrc(watched.recording);
        // An empty body has to stop here, since an empty recording would make the next answer look
        // like the first.
        if (watched.recording.empty()) {
            watched.state = BoardRun::State::Failed;
            watched.error = "the board sent an empty recording";
        } else if (watchedCrc.empty() || watchedCrc == ownCrc) {
            watched.state = BoardRun::State::Ready; // played on the player's own level
        } else {
            // The state stays Fetching and the new id keeps Busy true until a later Pump takes the
            // level.
            BoardRequest request;
            request.url = config.url + "/api/v1/runs/" + watchedId + "/level";
            runId = link->Start(std::move(request));
        }
        return;
    }
    watched.level.assign(reply.body.begin(), reply.body.end());
    // `watchedCrc` is never empty at this point, so bytes that decode to no level, whose checksum
    // is empty, fail here as well.
    if (LevelBytesCrc(watched.level) != watchedCrc) {
        watched.state = BoardRun::State::Failed;
        watched.error = "the board's level is not the one the run was played on";
        watched.level.clear();
        return;
    }
    watched.state = BoardRun::State::Ready;
}
