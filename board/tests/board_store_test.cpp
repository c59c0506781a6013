// The job queue on either database: concurrent workers claim every job exactly once
// (SKIP LOCKED on PostgreSQL), a job whose worker went silent is claimed again, and a
// run is stored once however often its job is finished.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "board/crypto.h"
#include "board/database.h"
#include "board/store.h"
#include "tests/support/temp_dir.h"

namespace {

class Queue : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam()) {
            const char* admin = std::getenv("VOKRA_BOARD_TEST_POSTGRES");
            if (admin == nullptr)
                GTEST_SKIP()
                    << "no PostgreSQL server (VOKRA_BOARD_TEST_POSTGRES; scripts/board-tests)";
            adminUrl = admin;
            name = "board_queue_" + RandomHex(6);
            Admin("CREATE DATABASE " + name);
            url = adminUrl.substr(0, adminUrl.rfind('/') + 1) + name;
        } else {
            url = "sqlite:" + dir.File("queue.db");
        }
        auto db = OpenDatabase(url, 8);
        db->Migrate();
        db->Migrate(); // twice: the second finds everything applied
        store = std::make_unique<Store>(std::move(db));
        store->TouchPlayer("p", "player", 1);
    }
    void TearDown() override
    {
        store.reset();
        if (!name.empty())
            Admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
    void Admin(const std::string& sql)
    {
        PGconn* c = PQconnectdb(adminUrl.c_str());
        PGresult* r = PQexec(c, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(c);
    }
    Job NewJob(int n)
    {
        Job j;
        j.id = NewId();
        j.playerId = "p";
        j.recordingHash = "hash " + std::to_string(n);
        j.board = "all";
        j.period = "c0ffee00";
        j.receivedAt = 1000 + n;
        j.recording = std::string("packed \0 bytes ", 15) + std::to_string(n);
        return j;
    }

    TempDir dir;
    std::string url, adminUrl, name;
    std::unique_ptr<Store> store;
};

TEST_P(Queue, ConcurrentWorkersClaimEveryJobOnce)
{
    const int jobs = 40;
    for (int i = 0; i < jobs; ++i)
        store->Enqueue(NewJob(i));
    std::mutex lock;
    std::multiset<std::string> claimed;
    std::vector<std::thread> workers;
    for (int w = 0; w < 6; ++w)
        workers.emplace_back([&, w] {
            while (auto job = store->Claim("w" + std::to_string(w), 5000, 0)) {
                EXPECT_NE(job->recording.find("packed"), std::string::npos);
                std::lock_guard<std::mutex> hold(lock);
                claimed.insert(job->id);
            }
        });
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(claimed.size(), size_t(jobs));
    EXPECT_EQ(std::set<std::string>(claimed.begin(), claimed.end()).size(), size_t(jobs));
    EXPECT_EQ(store->CountWaiting(), jobs); // claimed, still running
}

TEST_P(Queue, ASilentWorkersJobIsClaimedAgainAndItsRunStoredOnce)
{
    const Job queued = store->Enqueue(NewJob(1));
    // The same recording again is the same job.
    EXPECT_EQ(store->Enqueue(NewJob(1)).id, queued.id);
    const auto first = store->Claim("dead node", 2000, 0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(store->Claim("other", 2500, 1000)); // still within its time
    const auto again = store->Claim("other", 9000, 2001);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first->id);

    RunRecord run;
    run.id = NewId();
    run.playerId = "p";
    run.name = "player";
    run.score = 42;
    run.board = "all";
    run.period = "c0ffee00";
    run.levelCrc = "c0ffee00";
    const RunRecord stored = store->Accept(*again, run, 9100);
    EXPECT_TRUE(stored.ranked);
    // The first worker comes back and finishes too: the run is stored once.
    RunRecord late = run;
    late.id = NewId();
    EXPECT_THROW(store->Accept(*first, late, 9200), DatabaseError);
    EXPECT_EQ(store->CountRuns(), 1);
    EXPECT_EQ(store->FindJob(queued.id)->state, "done");
    EXPECT_EQ(store->FindJob(queued.id)->runId, run.id);
    EXPECT_EQ(store->Board("all", "c0ffee00", 10).size(), 1u);
    EXPECT_EQ(*store->Recording(run.id), NewJob(1).recording);
    EXPECT_EQ(store->RankOf("all", "c0ffee00", "p"), 1);
}

// A restart of the PostgreSQL server cuts every pooled connection. With all of them
// taken at once after it, each meets its cut connection: every transaction still runs
// (on a connection opened anew), none fails.
TEST(PostgresPool, EveryCutConnectionBeginsAgainAfterARestart)
{
    const char* admin = std::getenv("VOKRA_BOARD_TEST_POSTGRES");
    const char* server = std::getenv("VOKRA_BOARD_TEST_POSTGRES_DIR");
    if (admin == nullptr || server == nullptr)
        GTEST_SKIP() << "no PostgreSQL server to restart (VOKRA_BOARD_TEST_POSTGRES, "
                        "VOKRA_BOARD_TEST_POSTGRES_DIR; scripts/board-tests)";
    const std::string adminUrl = admin;
    constexpr int Pool = 4;
    auto db = OpenDatabase(adminUrl, Pool);
    const std::string restart =
        "sh " VOKRA_SOURCE_DIR "/scripts/postgres-server restart '" + std::string(server) + "'";
    ASSERT_EQ(std::system(restart.c_str()), 0) << restart;
    static const Statement one{"pool_one", "SELECT 1"};
    std::mutex lock;
    std::condition_variable all;
    int inside = 0, failed = 0;
    std::vector<std::thread> users;
    for (int i = 0; i < Pool; ++i)
        users.emplace_back([&] {
            try {
                db->Transaction([&](Connection& c) {
                    EXPECT_EQ(c.Run(one, {}).size(), 1u);
                    // Held until every connection of the pool is in use (or has failed;
                    // at most a while, so that nothing can hang the test).
                    std::unique_lock<std::mutex> hold(lock);
                    ++inside;
                    all.notify_all();
                    all.wait_for(hold, std::chrono::seconds(20),
                                 [&] { return inside + failed == Pool; });
                });
            } catch (const DatabaseError& e) {
                std::lock_guard<std::mutex> hold(lock);
                ++failed;
                ADD_FAILURE() << e.what();
                all.notify_all();
            }
        });
    for (std::thread& t : users)
        t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(inside, Pool);
}

INSTANTIATE_TEST_SUITE_P(Databases, Queue, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "PostgreSQL" : "SQLite";
                         });

} // namespace
