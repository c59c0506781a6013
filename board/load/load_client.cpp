// vokra-board-load: many clients uploading real runs to one or more board nodes for a
// bounded time, each upload sent again (to the next node) until it has a final answer,
// so that a node killed mid-test loses nothing. Prints the figures and the ids it was
// given; scripts/board-load checks them against the database.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Puts a board under load, or checks afterwards that it kept what it accepted. Each client thread
// has its own player secret and HTTP connection and posts recordings read into memory beforehand;
// a failed post moves to the next node with the same body until it gets a final answer or time
// runs out. The threads add their counts, latencies and run ids to one Totals under its lock, and
// main reads it without the lock once they are joined. With --check, one connection instead looks
// up each id saved by an earlier run.
struct Node
{
    std::string host;
    int port;
};

std::vector<Node> ParseNodes(const std::string& list)
{
    std::vector<Node> nodes;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        // Split at the last colon, so a host that has colons of its own keeps them: ::1:8765 gives
        // ::1 and 8765.
        const size_t colon = item.rfind(':');
        nodes.push_back(Node{item.substr(0, colon), std::stoi(item.substr(colon + 1))});
    }
    return nodes;
}

// Shared by the client threads, which hold lock for each change. accepted counts 201 answers and
// repeated counts 200, where an earlier try had already stored the run; retries counts tries, not
// uploads, so one upload can add several.
struct Totals
{
    std::mutex lock;
    std::vector<double> latencies; // seconds, per upload with a final answer
    std::vector<std::string> ids;
    long accepted = 0, repeated = 0, refused = 0, retries = 0, unanswered = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::string nodesText, runsDir, idsFile, checkFile;
    int clients = 200, seconds = 60;
    // Options come in pairs, so the loop steps by two; a last option without a value is not looked
    // at, and an unknown pair is passed over.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--nodes")
            nodesText = v;
        else if (a == "--runs")
            runsDir = v;
        else if (a == "--clients")
            clients = std::max(1, std::min(1000, std::stoi(v)));
        else if (a == "--seconds")
            seconds = std::max(1, std::min(600, std::stoi(v)));
        else if (a == "--ids")
            idsFile = v;
        else if (a == "--check")
            checkFile = v;
    }
    // --check IDS: every run id in the file must be on the board's node.
    if (!checkFile.empty() && !nodesText.empty()) {
        const std::vector<Node> nodes = ParseNodes(nodesText);
        httplib::Client client(nodes[0].host, nodes[0].port);
        std::ifstream in(checkFile);
        long found = 0, missing = 0;
        for (std::string id; std::getline(in, id);) {
            // Asked once: a node answers every read after the database restarted (its cut
            // connections are opened anew), so any answer but 200 is a run not found.
            auto r = client.Get(("/api/v1/runs/" + id).c_str());
            const int status = r ? r->status : 0;
            if (status != 200)
                std::printf("run %s: answer %d\n", id.c_str(), status);
            (status == 200 ? found : missing)++;
        }
        long onBoard = -1;
        if (auto r = client.Get("/healthz"); r && r->status == 200)
            onBoard = json::parse(r->body, nullptr, false).value("runs", -1L);
        std::printf("runs the clients were given %ld, found on the board %ld, missing %ld; runs "
                    "on the board %ld\n",
                    found + missing, found, missing, onBoard);
        // The board's own count must equal the number of ids, so this only passes on a database
        // that held no other runs: 500 ids against 501 runs fails even with none missing.
        if (missing != 0 || onBoard != found + missing) {
            std::printf("FAILED: runs lost or counted twice\n");
            return 1;
        }
        return 0;
    }
    if (nodesText.empty() || runsDir.empty()) {
        std::fprintf(stderr, "usage: vokra-board-load --nodes H:P[,H:P...] --runs DIR "
                             "[--clients N] [--seconds S] [--ids FILE]\n");
        return 2;
    }
    const std::vector<Node> nodes = ParseNodes(nodesText);
    std::vector<std::string> runs;
    // Whole files are loaded before the clock starts, so disk reads are not in the measured
    // latencies.
    for (const auto& e : std::filesystem::directory_iterator(runsDir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        runs.push_back(s.str());
    }
    if (runs.empty()) {
        std::fprintf(stderr, "vokra-board-load: no runs in %s\n", runsDir.c_str());
        return 2;
    }
    Totals totals;
    const auto start = Clock::now();
    const auto stopSending = start + std::chrono::seconds(seconds);
    // An upload under way when the time is up still gets its answer, within this.
    const auto giveUp = stopSending + std::chrono::seconds(60);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // One secret per client makes it one player to the board; the text is above the 16
            // characters the service asks for.
            const std::string secret = "load test player number " + std::to_string(c);
            // Clients are spread over the nodes: with 3 nodes, client 5 starts at node 2.
            size_t nodeIndex = size_t(c) % nodes.size();
            auto connect = [&] {
                auto client =
                    std::make_unique<httplib::Client>(nodes[nodeIndex].host, nodes[nodeIndex].port);
                client->set_connection_timeout(2, 0);
                client->set_read_timeout(90, 0);
                client->set_keep_alive(true);
                return client;
            };
            auto client = connect();
            for (long n = 0; Clock::now() < stopSending; ++n) {
                // The same game, made a run of its own by a comment.
                const std::string body = runs[size_t(c + n) % runs.size()] + "# load " +
                                         std::to_string(c) + " " + std::to_string(n) + "\n";
                const httplib::Headers headers{{"Authorization", "Bearer " + secret}};
                // Taken once per upload, before the first try, so a latency includes every retry
                // and pause.
                const auto sent = Clock::now();
                bool answered = false;
                // The limit is tested between tries only: a post already sent is still waited for.
                while (!answered && Clock::now() < giveUp) {
                    auto r = client->Post("/api/v1/runs", headers, body, "text/plain");
                    if (r && (r->status == 201 || r->status == 200)) {
                        const json j = json::parse(r->body, nullptr, false);
                        std::lock_guard<std::mutex> hold(totals.lock);
                        (r->status == 201 ? totals.accepted : totals.repeated)++;
                        totals.ids.push_back(j.value("id", std::string()));
                        answered = true;
                    } else if (r && r->status == 422) {
                        std::lock_guard<std::mutex> hold(totals.lock);
                        totals.refused++;
                        answered = true;
                    } else {
                        // No answer (the node went away) or "send again": the next node.
                        {
                            // The lock is released before the reconnect and the pause, or one
                            // client's retry would hold up the others.
                            std::lock_guard<std::mutex> hold(totals.lock);
                            totals.retries++;
                        }
                        nodeIndex = (nodeIndex + 1) % nodes.size();
                        client = connect();
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    }
                }
                std::lock_guard<std::mutex> hold(totals.lock);
                if (answered)
                    totals.latencies.push_back(
                        std::chrono::duration<double>(Clock::now() - sent).count());
                else
                    totals.unanswered++;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Elapsed covers the wait for late answers too, so the rate printed below can be lower than
    // that of the sending time alone.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double>& l = totals.latencies;
    std::sort(l.begin(), l.end());
    auto at = [&](double q) {
        // With 10 latencies the 0.50 mark is index 5, the sixth smallest; min keeps a q of 1
        // inside the list.
        return l.empty() ? 0.0 : l[std::min(l.size() - 1, size_t(q * l.size()))];
    };
    const std::set<std::string> unique(totals.ids.begin(), totals.ids.end());
    std::printf("clients %d, %d s of sending, %.1f s in all\n", clients, seconds, elapsed);
    std::printf("accepted %ld (+%ld answered again after a retry), refused %ld, unanswered %ld, "
                "retries %ld\n",
                totals.accepted, totals.repeated, totals.refused, totals.unanswered,
                totals.retries);
    std::printf("distinct run ids %zu\n", unique.size());
    std::printf("accepted runs per second %.1f\n", double(unique.size()) / elapsed);
    std::printf("latency p50 %.3f s, p99 %.3f s, max %.3f s\n", at(0.50), at(0.99),
                l.empty() ? 0.0 : l.back());
    if (!idsFile.empty()) {
        std::ofstream out(idsFile);
        for (const std::string& id : unique)
            out << id << "\n";
    }
    // Retries and repeated answers do not fail the test, as a lost node causes both; a refused or
    // unanswered upload does.
    return totals.unanswered == 0 && totals.refused == 0 ? 0 : 1;
}
