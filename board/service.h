// The board service: the HTTP API and page on cpp-httplib, the verification workers, and
// the rules of the boards. Any number of nodes may run against one PostgreSQL database:
// a node keeps nothing that another needs (the rate limits are per node).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/verification.h"
#include "board/levels.h"
#include "board/store.h"
#include "platform/child_process.h"

struct BoardConfig
{
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string db = "sqlite:board.db";
    std::vector<std::string> levels;
    bool allowUnticketed = false;
    std::string secret;   // signs tickets and picks the mazes' seeds
    std::string stateDir; // the generated mazes
    std::string webDir;   // the browser build, served under /play/
    std::string workerProgram;
    int workers = 2;      // verifications at a time on this node
    int httpThreads = 16; // requests at a time on this node
    int64_t ticketSlackMs = 60000;
    int64_t waitMs = 60000; // how long an upload waits for its verification
    RunLimits limits;
    ChildLimits child;
    int playerPerMinute = 30;                   // uploads per player
    int addressPerMinute = 120;                 // requests per address
    size_t maxBodyBytes = size_t(1) << 20;      // as sent, compressed or not
    size_t maxInflatedBytes = size_t(16) << 20; // a recording inflated
    std::string nodeName;
    // The day the daily and weekly boards are at (its start, ms since 1970); none: the
    // real day. Tickets keep the real time for their checks.
    std::optional<int64_t> todayMs;
};

// Tokens per key, refilled at a steady rate: the per-player and per-address limits.
class RateLimiter
{
public:
    explicit RateLimiter(int perMinute) : perMinute(perMinute) {}
    bool Allow(const std::string& key, int64_t nowMs);

private:
    struct Bucket
    {
        double tokens;
        int64_t at;
    };
    int perMinute;
    std::mutex lock;
    std::map<std::string, Bucket> buckets;
};

struct Verdict; // the outcome of one job, for the waiting request

class BoardService
{
public:
    BoardService(BoardConfig config, std::unique_ptr<Store> store,
                 std::unique_ptr<LevelBook> levels);
    ~BoardService();
    // Serves until Stop; false when the address cannot be bound.
    bool Serve();
    void Stop();
    int BoundPort() const { return boundPort; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::atomic<int> boundPort{0};
};

// The worker side of a verification: reads a recording on standard input, replays it
// on the level, prints the verdict as JSON. vokra-board runs itself this way, one
// process per run.
int RunVerifyWorker(const std::string& levelPath);
