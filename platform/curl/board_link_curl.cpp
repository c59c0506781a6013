// The line to the world board over libcurl: one worker thread drives every transfer
// through a multi handle, so the game's thread only hands requests over and picks
// answers up under a short lock. The worker wakes at least every 50 ms to see whether
// it is told to stop, which bounds the wait at exit whatever the network does.
// libcurl (with its TLS, Kerberos and LDAP libraries) is loaded when the first link
// opens: runs that never reach a board start without it.
#include "platform/board_link.h"
#include "platform/shared_library.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <curl/curl.h>

namespace {

// The library the game was built against (Debian's libcurl4).
constexpr const char* CurlLibrary = "libcurl.so.4";

// The libcurl calls the link makes, each by the name after "curl_". They are called
// through pointers of the functions' own types, the variadic setopt and getinfo too.
#define VOKRA_CURL_CALLS(X)                                                                        \
    X(global_init)                                                                                 \
    X(global_cleanup)                                                                              \
    X(easy_init)                                                                                   \
    X(easy_cleanup)                                                                                \
    X(easy_setopt)                                                                                 \
    X(easy_getinfo)                                                                                \
    X(easy_strerror)                                                                               \
    X(slist_append)                                                                                \
    X(slist_free_all)                                                                              \
    X(multi_init)                                                                                  \
    X(multi_cleanup)                                                                               \
    X(multi_add_handle)                                                                            \
    X(multi_remove_handle)                                                                         \
    X(multi_perform)                                                                               \
    X(multi_info_read)                                                                             \
    X(multi_poll)                                                                                  \
    X(multi_wakeup)

// The loaded library together with the pointers into it, kept in one object so that the calls and
// the library they lead to travel together.
struct Curl
{
    std::optional<SharedLibrary> library;
// For multi_poll this declares a member `multi_poll` with the type of curl_multi_poll, so the list
// of calls above is the one place to add another.
#define VOKRA_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    VOKRA_CURL_CALLS(VOKRA_CURL_POINTER)
#undef VOKRA_CURL_POINTER
};

// libcurl and its calls, or nothing with the reason in `error`.
std::optional<Curl> LoadCurl(const char* soname, std::string& error)
{
    Curl curl;
    curl.library = SharedLibrary::Open(soname, error);
    if (!curl.library)
        return std::nullopt;
// One missing call is enough to give up: the macro returns from LoadCurl itself, so a Curl that
// comes back has each pointer in the list filled.
#define VOKRA_CURL_FIND(name)                                                                      \
    if (!curl.library->Need(curl.name, "curl_" #name, soname, error))                              \
        return std::nullopt;
    VOKRA_CURL_CALLS(VOKRA_CURL_FIND)
#undef VOKRA_CURL_FIND
    return curl;
}

// One request on its way from Start to Finish. It is held by a unique_ptr that passes from
// `queued` to `active`, while libcurl keeps raw pointers to it, so the object itself must stay at
// one address until its easy handle is gone.
struct Transfer
{
    uint64_t id = 0;
    BoardRequest request;
    BoardReply reply;
    size_t cap = 0;
    // Set by TakeBytes so that Reason can name the size as the cause; curl's own code would only
    // speak of a write error.
    bool overflowed = false;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
};

// libcurl's write callback, run on the worker inside multi_perform, once for each piece of the
// body. Returning anything but the number of bytes offered ends the transfer.
size_t TakeBytes(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A body of exactly `cap` bytes still passes: with a cap of 100 and 90 bytes held, 10 more are
    // taken and 11 are refused.
    if (t->reply.body.size() + n > t->cap) {
        t->overflowed = true;
        return 0; // curl stops the transfer with a write error
    }
    t->reply.body.append(data, n);
    return n;
}

// Turns a failed transfer into the text put in BoardReply::error. The overflow test comes before
// the switch because such a transfer arrives here with a general write error.
std::string Reason(const Curl& curl, CURLcode code, const Transfer& t)
{
    if (t.overflowed)
        return "the board's reply is too large";
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "the board's address is not known (no network?)";
    case CURLE_COULDNT_CONNECT:
        return "the board cannot be reached";
    case CURLE_OPERATION_TIMEDOUT:
        return "the board did not answer in time";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return "the board's secure connection failed";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return "the board's address is not a web address";
    default:
        return std::string("no answer from the board: ") + curl.easy_strerror(code);
    }
}

// The owner's thread calls Start, Take and Shutdown; Begin, Finish and Work run on the worker. A
// request goes from `queued` to `active` to `done`, and its id stays in `pending` until Take hands
// the reply over.
class CurlBoardLink final : public BoardLink
{
public:
    CurlBoardLink(Curl loaded, uint32_t connectMs, uint32_t totalMs, size_t cap)
        : curl(std::move(loaded)), connectMs(connectMs), totalMs(totalMs), cap(cap)
    {
        curl.global_init(CURL_GLOBAL_DEFAULT);
        multi = curl.multi_init();
        // Without a multi handle no worker starts; Start then fails each request at once and
        // Shutdown has nothing to join.
        if (multi != nullptr)
            worker = std::thread([this] { Work(); });
    }

    ~CurlBoardLink() override
    {
        // The worker must be joined before the multi handle is freed, since it uses that handle
        // until it ends. By then Finish has removed the easy handles, and the global cleanup comes
        // last.
        Shutdown(BoardExitWaitMs);
        if (multi != nullptr)
            curl.multi_cleanup(multi);
        curl.global_cleanup();
    }

    uint64_t Start(BoardRequest request) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const uint64_t id = nextId++;
        pending.insert(id);
        ++inFlight;
        // After Shutdown has begun, or without a multi handle, nobody would pick the request up,
        // so its failure goes straight into `done`, where Take finds it like any other reply.
        if (stopping || multi == nullptr) {
            --inFlight;
            BoardReply failed;
            failed.outcome = BoardOutcome::Failed;
            failed.error = "the game is closing";
            done[id] = failed;
            return id;
        }
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->request = std::move(request);
        t->cap = cap;
        queued.push_back(std::move(t));
        // Ends the worker's multi_poll early, so the request need not wait out the rest of the 50
        // ms.
        curl.multi_wakeup(multi);
        return id;
    }

    // Never waits. A finished reply is handed over once and then forgotten, so a second Take of
    // the same id gets "unknown request".
    BoardReply Take(uint64_t id) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = done.find(id);
        if (it != done.end()) {
            BoardReply reply = std::move(it->second);
            done.erase(it);
            pending.erase(id);
            return reply;
        }
        // Started but not finished: the default reply tells the caller to ask again later.
        if (pending.count(id) > 0)
            return BoardReply{};
        BoardReply unknown;
        unknown.outcome = BoardOutcome::Failed;
        unknown.error = "unknown request";
        return unknown;
    }

    // Works in two stages: `stopping` refuses new requests while those already started get up to
    // `waitMs` to finish, then `abandon` makes the worker fail the rest. A second call, such as
    // the destructor's after an explicit one, finds no joinable worker and returns.
    void Shutdown(uint32_t waitMs) override
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (!worker.joinable())
                return;
            stopping = true;
            // The wait releases `mutex`, which Finish needs to store replies and count `inFlight`
            // down; with nothing in flight it returns at once.
            idle.wait_for(lock, std::chrono::milliseconds(waitMs),
                          [this] { return inFlight == 0; });
            abandon = true;
        }
        if (multi != nullptr)
            curl.multi_wakeup(multi);
        // Joined outside the locked block, because the worker takes `mutex` again before it can
        // end.
        worker.join();
    }

private:
    // Sets up the easy handle and adds it to the multi handle. Call it without `mutex` held: both
    // failure paths go through Finish, which locks it.
    void Begin(std::unique_ptr<Transfer> t)
    {
        CURL* easy = curl.easy_init();
        if (easy == nullptr) {
            Finish(*t, CURLE_OUT_OF_MEMORY);
            return;
        }
        t->easy = easy;
        curl.easy_setopt(easy, CURLOPT_URL, t->request.url.c_str());
        curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its timeouts, which does not suit a process with
        // several threads.
        curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // setopt is variadic and converts nothing, so the value must already have the type the
        // option expects: long here and for the flags, curl_off_t for the _LARGE options.
        curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
        curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs));
        // Lets libcurl refuse a reply whose announced length is over the cap; TakeBytes counts the
        // bytes for replies that announce none.
        curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
        curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
        curl.easy_setopt(easy, CURLOPT_USERAGENT, "vokra/" VOKRA_VERSION);
        curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeBytes);
        curl.easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        // Work gets the Transfer back from a finished handle through this pointer.
        curl.easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        for (const auto& h : t->request.headers)
            t->headers = curl.slist_append(t->headers, (h.first + ": " + h.second).c_str());
        // No "Expect: 100-continue" pause before a body.
        t->headers = curl.slist_append(t->headers, "Expect:");
        curl.easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
        if (t->request.method == "POST") {
            curl.easy_setopt(easy, CURLOPT_POST, 1L);
            // libcurl does not copy the body, so it must stay unchanged in the Transfer until the
            // handle is cleaned up. The explicit size lets it contain zero bytes.
            curl.easy_setopt(easy, CURLOPT_POSTFIELDS, t->request.body.data());
            curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->request.body.size()));
        }
        if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
            Finish(*t, CURLE_FAILED_INIT);
            return;
        }
        // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to libcurl
        // above stay valid.
        active[t->id] = std::move(t);
    }

    // Moves the transfer's reply to the finished ones and frees its handles.
    void Finish(Transfer& t, CURLcode code)
    {
        // Any complete HTTP exchange counts as Answered, a 404 or 500 too; the caller has to look
        // at `status`.
        if (code == CURLE_OK) {
            long status = 0;
            curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            t.reply.outcome = BoardOutcome::Answered;
            t.reply.status = static_cast<int>(status);
        } else {
            t.reply.outcome = BoardOutcome::Failed;
            t.reply.error = code == CURLE_FILESIZE_EXCEEDED ? "the board's reply is too large"
                                                            : Reason(curl, code, t);
            // Drops a partly received body, so a failed reply carries only its error.
            t.reply.body.clear();
        }
        if (t.easy != nullptr) {
            curl.multi_remove_handle(multi, t.easy);
            curl.easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        // The easy handle only refers to the header list, so the list is freed after it.
        curl.slist_free_all(t.headers);
        t.headers = nullptr;
        // Locked only now, as the Transfer belongs to the worker until its reply is published.
        // `mutex` is not recursive, so callers must not hold it.
        std::lock_guard<std::mutex> lock(mutex);
        done[t.id] = std::move(t.reply);
        --inFlight;
        idle.notify_all();
    }

    // The worker's loop: take over new requests, let libcurl move its data, finish what is done,
    // sleep until there is more. Only this thread touches `active`, which therefore needs no lock.
    void Work()
    {
        for (;;) {
            std::deque<std::unique_ptr<Transfer>> starting;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (abandon)
                    break;
                // Empties the queue in one step, so the lock is free again before Begin runs.
                starting.swap(queued);
            }
            for (auto& t : starting)
                Begin(std::move(t));
            int still = 0;
            curl.multi_perform(multi, &still);
            int left = 0;
            while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                Transfer* t = nullptr;
                curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // The message is no longer valid once Finish removes the handle, so the result is
                // read first.
                const CURLcode code = msg->data.result;
                if (t == nullptr)
                    continue;
                // Copied because the erase below destroys the Transfer that holds the id.
                const uint64_t id = t->id;
                Finish(*t, code);
                active.erase(id);
            }
            // Returns on network activity, on a wakeup or after 50 ms. A wakeup sent before the
            // poll begins still ends it, so a request queued just after the swap is not left
            // waiting.
            curl.multi_poll(multi, nullptr, 0, 50, nullptr);
        }
        // Abandoned: whatever is still in flight fails and stays wherever its owner keeps it.
        for (auto& entry : active)
            Finish(*entry.second, CURLE_ABORTED_BY_CALLBACK);
        // Finish has already freed the handles, so only the Transfers themselves go here.
        active.clear();
        std::lock_guard<std::mutex> lock(mutex);
        // These never reached Begin and have no handles to free. Their replies are stored
        // directly, since Finish would lock `mutex` a second time.
        for (auto& t : queued) {
            BoardReply failed;
            failed.outcome = BoardOutcome::Failed;
            failed.error = "the game closed before it was sent";
            done[t->id] = failed;
            --inFlight;
        }
        queued.clear();
    }

    // Declared first and so destroyed last, after the members that are used with its calls.
    const Curl curl;
    const uint32_t connectMs;
    const uint32_t totalMs;
    const size_t cap;
    CURLM* multi = nullptr;
    std::thread worker;

    // Shared with the worker, under `mutex`.
    std::mutex mutex;
    // Signalled by Finish; Shutdown waits on it for `inFlight` to reach 0.
    std::condition_variable idle;
    std::deque<std::unique_ptr<Transfer>> queued;
    std::map<uint64_t, BoardReply> done;
    std::set<uint64_t> pending; // started and not yet handed over
    // Starts at 1, so the first ids handed out are 1, 2, 3.
    uint64_t nextId = 1;
    int inFlight = 0; // started and not yet finished
    bool stopping = false;
    bool abandon = false;

    // The worker's own.
    std::map<uint64_t, std::unique_ptr<Transfer>> active;
};

// Without libcurl every request fails at once with the loader's reason; the game plays on.
class UnloadedBoardLink final : public BoardLink
{
public:
    explicit UnloadedBoardLink(std::string why) : reason("no HTTP library: " + std::move(why)) {}
    uint64_t Start(BoardRequest) override
    {
        started.insert(nextId);
        return nextId++;
    }
    BoardReply Take(uint64_t id) override
    {
        BoardReply reply;
        reply.outcome = BoardOutcome::Failed;
        // erase returns 1 only the first time an id is taken, so the loader's reason is given once
        // per request and later calls get "unknown request", as with the real link.
        reply.error = started.erase(id) > 0 ? reason : "unknown request";
        return reply;
    }
    void Shutdown(uint32_t) override {}

private:
    const std::string reason;
    std::set<uint64_t> started; // not yet handed over
    uint64_t nextId = 1;
};

} // namespace

std::unique_ptr<BoardLink> CreateCurlBoardLink(uint32_t connectMs, uint32_t totalMs,
                                               size_t replyCap)
{
    return CreateCurlBoardLinkFrom(CurlLibrary, connectMs, totalMs, replyCap);
}

// Gives back a usable link either way, so callers need no null check: when loading fails, the
// reason goes to stderr once and into each request's reply.
std::unique_ptr<BoardLink> CreateCurlBoardLinkFrom(const char* library, uint32_t connectMs,
                                                   uint32_t totalMs, size_t replyCap)
{
    std::string error;
    std::optional<Curl> curl = LoadCurl(library, error);
    if (!curl) {
        std::fprintf(stderr, "vokra: no world board: %s\n", error.c_str());
        return std::make_unique<UnloadedBoardLink>(error);
    }
    return std::make_unique<CurlBoardLink>(std::move(*curl), connectMs, totalMs, replyCap);
}
