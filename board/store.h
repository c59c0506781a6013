// What the board keeps, over either database: players, the queue of uploads waiting for
// verification, accepted runs with their recordings, and the boards' entries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/database.h"

struct Job
{
    std::string id;
    std::string playerId;
    std::string recordingHash;
    std::string board;
    std::string period;
    std::optional<int64_t> ticketSeed;
    std::optional<int64_t> ticketIssued;
    std::optional<int64_t> claimedScore;
    int64_t receivedAt = 0;
    std::string recording; // compressed
    std::string state;     // queued, running, done, refused
    std::string runId;
    std::string error;
};

struct RunRecord
{
    std::string id;
    std::string playerId;
    std::string name;
    int64_t score = 0;
    std::string board;
    std::string period;
    bool ranked = false;
    std::string levelCrc;
    int64_t seed = 0;
    int64_t frames = 0;
    int64_t ticks = 0;
    int64_t clockMs = 0;
    int64_t playedAt = 0;
    int64_t acceptedAt = 0;
};

struct Entry
{
    int rank = 0;
    std::string name;
    int64_t score = 0;
    std::string runId;
    int64_t playedAt = 0;
};

class Store
{
public:
    explicit Store(std::unique_ptr<Database> db) : db(std::move(db)) {}
    Database& Db() { return *db; }

    // Notes the player (by the hash of its secret) and the name it uses now.
    void TouchPlayer(const std::string& playerId, const std::string& name, int64_t now);
    // Queues an upload; when the same recording was sent before, the job it made.
    Job Enqueue(const Job& job);
    std::optional<Job> FindJob(const std::string& id);
    // Takes the oldest waiting job, or one whose worker has been silent since `staleBefore`
    // (its node went away); on PostgreSQL with SKIP LOCKED, so that any number of
    // workers on any number of machines share the queue.
    std::optional<Job> Claim(const std::string& worker, int64_t now, int64_t staleBefore);
    // In one transaction: the run with its recording, the player's entries on its boards,
    // the job done. Returns the run as stored (ranked or not).
    RunRecord Accept(const Job& job, RunRecord run, int64_t now);
    void Refuse(const Job& job, const std::string& error);

    std::optional<RunRecord> FindRun(const std::string& id);
    std::optional<std::string> Recording(const std::string& runId); // compressed
    std::vector<Entry> Board(const std::string& board, const std::string& period, int limit);
    // The rank of the player's entry on that board, or 0 without one.
    int RankOf(const std::string& board, const std::string& period, const std::string& playerId);
    // Runs accepted and jobs waiting (for /healthz and the load test's count).
    int64_t CountRuns();
    int64_t CountWaiting();

private:
    std::unique_ptr<Database> db;
};

// A new random id: 16 bytes in hex.
std::string NewId();
