// The board's queries, one prepared statement each.
#include "board/store.h"

#include <openssl/rand.h>

#include <cstdio>

namespace {

// A returning player keeps the first created_at, because the conflict branch sets nothing but the
// name.
const Statement TouchPlayerSql{"touch_player",
                               "INSERT INTO players (id, name, created_at) VALUES (?, ?, ?) "
                               "ON CONFLICT (id) DO UPDATE SET name = excluded.name"};
// A recording hash can stand in the table once. A second insert with it changes nothing and raises
// no error, so Enqueue has to read the row back to learn which job holds the recording.
const Statement InsertJobSql{
    "insert_job",
    "INSERT INTO jobs (id, player_id, recording_hash, board, period, ticket_seed, "
    "ticket_issued, claimed_score, received_at, recording, state) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'queued') ON CONFLICT (recording_hash) DO NOTHING"};
// A refused upload may be sent again (with its ticket, say): it is verified anew.
const Statement RequeueRefusedSql{
    "requeue_refused",
    "UPDATE jobs SET id = ?, player_id = ?, board = ?, period = ?, ticket_seed = ?, "
    "ticket_issued = ?, claimed_score = ?, received_at = ?, recording = ?, state = 'queued', "
    "claimed_at = NULL, claimed_by = NULL, error = NULL WHERE recording_hash = ? AND state = "
    "'refused'"};
// JobOf reads these by position, so a column added or moved here must be added or moved there too.
// The recording is left out, which keeps its bytes out of plain lookups; Claim fetches it with
// JobRecordingSql.
#define JOB_COLUMNS                                                                                \
    "id, player_id, recording_hash, board, period, ticket_seed, ticket_issued, claimed_score, "    \
    "received_at, state, run_id, error"
const Statement JobByHashSql{"job_by_hash",
                             "SELECT " JOB_COLUMNS " FROM jobs WHERE recording_hash = ?"};
const Statement JobByIdSql{"job_by_id", "SELECT " JOB_COLUMNS " FROM jobs WHERE id = ?"};
// The parameters are the new claimed_at, the worker and the stale limit. With a limit of 1500, a
// running job claimed at 1400 can be taken again and one claimed at 1500 cannot. Stale and queued
// jobs compete by received_at alone. The second text differs only in FOR UPDATE SKIP LOCKED: on
// PostgreSQL, a claim passes over a row another transaction holds instead of waiting for it.
const Statement ClaimSql{
    "claim_job",
    "UPDATE jobs SET state = 'running', claimed_at = ?, claimed_by = ? WHERE id = (SELECT id "
    "FROM jobs WHERE state = 'queued' OR (state = 'running' AND claimed_at < ?) ORDER BY "
    "received_at LIMIT 1) RETURNING " JOB_COLUMNS,
    "UPDATE jobs SET state = 'running', claimed_at = ?, claimed_by = ? WHERE id = (SELECT id "
    "FROM jobs WHERE state = 'queued' OR (state = 'running' AND claimed_at < ?) ORDER BY "
    "received_at LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING " JOB_COLUMNS};
const Statement JobRecordingSql{"job_recording", "SELECT recording FROM jobs WHERE id = ?"};
// The hash and the recording are copied from the job's row inside the database, so this must run
// before JobDoneSql empties that recording. The casts give the parameters a number type, which a
// SELECT list, unlike VALUES, does not take from the target columns. With an unknown job id
// nothing is inserted and no error comes.
const Statement InsertRunSql{
    "insert_run",
    "INSERT INTO runs (id, player_id, name, score, board, period, ranked, level_crc, seed, "
    "frames, ticks, clock_ms, played_at, accepted_at, recording_hash, recording) "
    "SELECT ?, ?, ?, CAST(? AS BIGINT), ?, ?, CAST(? AS INTEGER), ?, CAST(? AS BIGINT), "
    "CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS BIGINT), "
    "CAST(? AS BIGINT), recording_hash, recording FROM jobs "
    "WHERE id = ?"};
// RETURNING gives a row only when the insert took place, so an empty answer means that the player
// already had a try on this board and period.
const Statement FirstTrySql{
    "first_try", "INSERT INTO first_tries (board, period, player_id, run_id) VALUES (?, ?, ?, ?) "
                 "ON CONFLICT (board, period, player_id) DO NOTHING RETURNING run_id"};
// Only a strictly better score replaces the entry. With 800 stored, another 800 leaves the older
// run and its played_at in place, and 801 replaces run, name, score and time together.
const Statement UpsertEntrySql{
    "upsert_entry",
    "INSERT INTO entries (board, period, player_id, run_id, name, score, played_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (board, period, player_id) DO UPDATE SET "
    "run_id = excluded.run_id, name = excluded.name, score = excluded.score, played_at = "
    "excluded.played_at WHERE excluded.score > entries.score"};
const Statement JobDoneSql{
    "job_done",
    "UPDATE jobs SET state = 'done', run_id = ?, recording = ? WHERE id = ? AND state <> 'done'"};
// Only a running job can be refused, so a late refusal cannot undo one that is already done.
const Statement JobRefusedSql{
    "job_refused",
    "UPDATE jobs SET state = 'refused', error = ?, recording = ? WHERE id = ? AND state = "
    "'running'"};
// RunOf reads these by position, so both must change together. The recording is fetched on its own
// by RunRecordingSql.
#define RUN_COLUMNS                                                                                \
    "id, player_id, name, score, board, period, ranked, level_crc, seed, frames, ticks, "          \
    "clock_ms, played_at, accepted_at"
const Statement RunByIdSql{"run_by_id", "SELECT " RUN_COLUMNS " FROM runs WHERE id = ?"};
const Statement RunRecordingSql{"run_recording", "SELECT recording FROM runs WHERE id = ?"};
// Equal scores go to the earlier game, then to the smaller run id, so that the order is the same
// on each query.
const Statement BoardSql{"board_entries",
                         "SELECT name, score, run_id, played_at FROM entries WHERE board = ? "
                         "AND period = ? ORDER BY score DESC, played_at, run_id LIMIT ?"};
// Counts the entries that come before the player's and adds one, by the same three keys as
// BoardSql; the two must stay in step. For scores 900, 800 and 800, played at 5, 10 and 20, the
// ranks are 1, 2 and 3. A player without an entry gets no row at all.
const Statement RankSql{
    "entry_rank",
    "SELECT (SELECT COUNT(*) FROM entries o WHERE o.board = e.board AND o.period = e.period "
    "AND (o.score > e.score OR (o.score = e.score AND (o.played_at < e.played_at OR "
    "(o.played_at = e.played_at AND o.run_id < e.run_id))))) + 1 FROM entries e WHERE "
    "e.board = ? AND e.period = ? AND e.player_id = ?"};
const Statement CountRunsSql{"count_runs", "SELECT COUNT(*) FROM runs"};
// Jobs being verified count as waiting too, not just the queued ones.
const Statement CountWaitingSql{"count_waiting",
                                "SELECT COUNT(*) FROM jobs WHERE state IN ('queued', 'running')"};

// NULL reads as 0; where the difference matters, MaybeInt keeps it. Text that is no number makes
// stoll throw.
int64_t Int(const std::optional<std::string>& v)
{
    return v ? std::stoll(*v) : 0;
}
// Keeps NULL apart from 0, so a job without a ticket is not taken for one whose seed is 0.
std::optional<int64_t> MaybeInt(const std::optional<std::string>& v)
{
    if (!v)
        return std::nullopt;
    return std::stoll(*v);
}
Param MaybeNumber(const std::optional<int64_t>& v)
{
    return v ? Number(*v) : Null();
}

// Takes a row selected with JOB_COLUMNS. The job's recording stays empty here.
Job JobOf(const Row& r)
{
    Job j;
    j.id = r[0].value_or("");
    j.playerId = r[1].value_or("");
    j.recordingHash = r[2].value_or("");
    j.board = r[3].value_or("");
    j.period = r[4].value_or("");
    j.ticketSeed = MaybeInt(r[5]);
    j.ticketIssued = MaybeInt(r[6]);
    j.claimedScore = MaybeInt(r[7]);
    j.receivedAt = Int(r[8]);
    j.state = r[9].value_or("");
    j.runId = r[10].value_or("");
    j.error = r[11].value_or("");
    return j;
}

RunRecord RunOf(const Row& r)
{
    RunRecord run;
    run.id = r[0].value_or("");
    run.playerId = r[1].value_or("");
    run.name = r[2].value_or("");
    run.score = Int(r[3]);
    run.board = r[4].value_or("");
    run.period = r[5].value_or("");
    run.ranked = Int(r[6]) != 0;
    run.levelCrc = r[7].value_or("");
    run.seed = Int(r[8]);
    run.frames = Int(r[9]);
    run.ticks = Int(r[10]);
    run.clockMs = Int(r[11]);
    run.playedAt = Int(r[12]);
    run.acceptedAt = Int(r[13]);
    return run;
}

} // namespace

// Throws rather than return an id made without random bytes.
std::string NewId()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw DatabaseError("no random bytes for an id");
    // 32 digits and the closing zero. Each snprintf writes two digits and a zero that the next one
    // overwrites; the last starts at 30 and puts its zero at index 32.
    char hex[33];
    for (size_t i = 0; i < sizeof bytes; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", bytes[i]);
    return std::string(hex, 32);
}

void Store::TouchPlayer(const std::string& playerId, const std::string& name, int64_t now)
{
    db->Transaction([&](Connection& c) {
        c.Run(TouchPlayerSql, {Text(playerId), Text(name), Number(now)});
    });
}

// One of three things happens to the hash. Unknown: the update matches nothing and the insert adds
// the job. Refused: the update queues the old row under the new id, and the insert meets a
// conflict. Queued, running or done: neither changes anything. The job returned therefore has the
// caller's id only if this upload was queued; otherwise it is the earlier job with its state and
// run.
Job Store::Enqueue(const Job& job)
{
    Job stored;
    db->Transaction([&](Connection& c) {
        c.Run(RequeueRefusedSql,
              {Text(job.id), Text(job.playerId), Text(job.board), Text(job.period),
               MaybeNumber(job.ticketSeed), MaybeNumber(job.ticketIssued),
               MaybeNumber(job.claimedScore), Number(job.receivedAt), Blob(job.recording),
               Text(job.recordingHash)});
        c.Run(InsertJobSql,
              {Text(job.id), Text(job.playerId), Text(job.recordingHash), Text(job.board),
               Text(job.period), MaybeNumber(job.ticketSeed), MaybeNumber(job.ticketIssued),
               MaybeNumber(job.claimedScore), Number(job.receivedAt), Blob(job.recording)});
        const Rows rows = c.Run(JobByHashSql, {Text(job.recordingHash)});
        if (rows.empty())
            throw DatabaseError("the job just queued is not there");
        stored = JobOf(rows[0]);
    });
    return stored;
}

std::optional<Job> Store::FindJob(const std::string& id)
{
    std::optional<Job> job;
    db->Transaction([&](Connection& c) {
        const Rows rows = c.Run(JobByIdSql, {Text(id)});
        if (!rows.empty())
            job = JobOf(rows[0]);
    });
    return job;
}

std::optional<Job> Store::Claim(const std::string& worker, int64_t now, int64_t staleBefore)
{
    std::optional<Job> job;
    db->Transaction([&](Connection& c) {
        const Rows rows = c.Run(ClaimSql, {Number(now), Text(worker), Number(staleBefore)});
        // An empty queue is no error: the caller gets nullopt.
        if (rows.empty())
            return;
        job = JobOf(rows[0]);
        // Read in the transaction that made the claim, so the worker gets the job and its
        // recording together.
        const Rows blob = c.Run(JobRecordingSql, {Text(job->id)});
        job->recording = blob.empty() ? "" : blob[0][0].value_or("");
    });
    return job;
}

// Works on its own copy of the run, sets ranked and acceptedAt in it and returns it. As all writes
// share a transaction, a failure leaves neither a run without its finished job nor a used first
// try without its run.
RunRecord Store::Accept(const Job& job, RunRecord run, int64_t now)
{
    db->Transaction([&](Connection& c) {
        // Runs are ranked except on the daily board, where only the player's first of the period
        // is. A second daily game is stored with ranked 0 and never reaches the entries, even with
        // a higher score.
        run.ranked = true;
        if (run.board == "daily") {
            run.ranked = !c.Run(FirstTrySql, {Text(run.board), Text(run.period), Text(run.playerId),
                                              Text(run.id)})
                              .empty();
        }
        c.Run(InsertRunSql,
              {Text(run.id), Text(run.playerId), Text(run.name), Number(run.score), Text(run.board),
               Text(run.period), Number(run.ranked ? 1 : 0), Text(run.levelCrc), Number(run.seed),
               Number(run.frames), Number(run.ticks), Number(run.clockMs), Number(run.playedAt),
               Number(now), Text(job.id)});
        if (run.ranked)
            c.Run(UpsertEntrySql,
                  {Text(run.board), Text(run.period), Text(run.playerId), Text(run.id),
                   Text(run.name), Number(run.score), Number(run.playedAt)});
        // The recording now lives with the run; the job keeps only its outcome.
        c.Run(JobDoneSql, {Text(run.id), Blob(""), Text(job.id)});
    });
    run.acceptedAt = now;
    return run;
}

void Store::Refuse(const Job& job, const std::string& error)
{
    db->Transaction([&](Connection& c) {
        c.Run(JobRefusedSql, {Text(error), Blob(""), Text(job.id)});
    });
}

std::optional<RunRecord> Store::FindRun(const std::string& id)
{
    std::optional<RunRecord> run;
    db->Transaction([&](Connection& c) {
        const Rows rows = c.Run(RunByIdSql, {Text(id)});
        if (!rows.empty())
            run = RunOf(rows[0]);
    });
    return run;
}

// Gives nullopt for an unknown run, and also for a run whose recording is NULL.
std::optional<std::string> Store::Recording(const std::string& runId)
{
    std::optional<std::string> blob;
    db->Transaction([&](Connection& c) {
        const Rows rows = c.Run(RunRecordingSql, {Text(runId)});
        if (!rows.empty())
            blob = rows[0][0];
    });
    return blob;
}

std::vector<Entry> Store::Board(const std::string& board, const std::string& period, int limit)
{
    std::vector<Entry> entries;
    db->Transaction([&](Connection& c) {
        const Rows rows = c.Run(BoardSql, {Text(board), Text(period), Number(limit)});
        // The rank is the place in the sorted rows, counted from 1, so equal scores get different
        // ranks, as in RankOf.
        int rank = 0;
        for (const Row& r : rows)
            entries.push_back(
                Entry{++rank, r[0].value_or(""), Int(r[1]), r[2].value_or(""), Int(r[3])});
    });
    return entries;
}

int Store::RankOf(const std::string& board, const std::string& period, const std::string& playerId)
{
    // Stays 0 when the query gives no row; real ranks start at 1.
    int rank = 0;
    db->Transaction([&](Connection& c) {
        const Rows rows = c.Run(RankSql, {Text(board), Text(period), Text(playerId)});
        if (!rows.empty())
            rank = static_cast<int>(Int(rows[0][0]));
    });
    return rank;
}

int64_t Store::CountRuns()
{
    int64_t n = 0;
    // COUNT gives one row even for an empty table, so the first cell can be read without a check.
    db->Transaction([&](Connection& c) { n = Int(c.Run(CountRunsSql, {})[0][0]); });
    return n;
}

int64_t Store::CountWaiting()
{
    int64_t n = 0;
    db->Transaction([&](Connection& c) { n = Int(c.Run(CountWaitingSql, {})[0][0]); });
    return n;
}
