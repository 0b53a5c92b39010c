// The desktop transport: application files read on the worker pool, HTTP(S) through one libcurl multi
// handle on a network thread of its own.
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "runtime/Files.h"
#include "runtime/NetworkTransport.h"
#include "runtime/WorkerPool.h"

namespace runtime::transport {

namespace {

// The network thread: one libcurl multi handle driving every HTTP(S) transfer of the program.
class Network {
public:
    using Job = HttpJob;

    // The first call creates the object and its thread; later calls return the same one. Code that
    // must not start the thread uses ifStarted.
    static Network& get() {
        // Never freed: loaders destroyed during static destruction may still call cancel(). The guard
        // stops the thread at exit, before libcurl's own state goes away.
        static Network* network = started_ = new Network;
        static struct Guard {
            ~Guard() { network->stop(); }
        } guard;
        return *network;
    }

    /// The network thread if something has used it already; transfers of files never start it.
    static Network* ifStarted() { return started_; }

    // Queues the job for run to pick up. Once stop has begun, the job is dropped and no outcome is
    // reported.
    void start(Job job) {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        ++inFlight_;
        holding_[job.id] = std::chrono::steady_clock::now();
        pending_.push_back(std::move(job));
        // Interrupts curl_multi_poll, which could otherwise sleep for up to a second. Holding
        // mutex_ with stopped_ still false guarantees that stop has not yet freed multi_.
        curl_multi_wakeup(multi_);
    }

    // Only queues the request; the network thread removes the transfer and reports no outcome for
    // it. A result already handed to deliverInOrder is not withdrawn.
    void cancel(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        cancels_.push_back(id);
        curl_multi_wakeup(multi_);
    }

    std::size_t inFlight() const { return inFlight_; }

    /// Blocks until every transfer started has finished, or has run for limitMs of real time. UI thread.
    void waitSettled(double limitMs) {
        const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double, std::milli>(limitMs));
        // Each round sleeps until the earliest deadline still ahead, or until finish or stop
        // signals. With a limit of 500 ms, a transfer started 200 ms ago is waited for another 300
        // ms at most. Transfers past their deadline are ignored, so one that hangs cannot block
        // the caller forever.
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            std::optional<std::chrono::steady_clock::time_point> due;
            for (const auto& [id, started] : holding_)
                if (started + limit > now && (!due || started + limit < *due)) due = started + limit;
            if (!due) return;
            settled_.wait_until(lock, *due);
        }
    }

private:
    // One transfer in progress. It lives on the heap at a fixed address because libcurl keeps raw
    // pointers to it, to its body and to its error buffer until the easy handle is cleaned up.
    struct Transfer {
        std::uint64_t id = 0;
        CURL* easy = nullptr;
        std::string url;
        std::string body;
        std::vector<std::uint8_t> answer;
        std::size_t maxBytes = 0;
        bool tooLarge = false;
        // True while a progress report is queued. It is shared with the queued closure, which may
        // run after the Transfer is gone.
        std::shared_ptr<std::atomic<bool>> progressQueued = std::make_shared<std::atomic<bool>>(false);
        char error[CURL_ERROR_SIZE] = {};
    };

    Network() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // multi_ must exist before the thread starts, since run uses it at once.
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    // Order matters: stopped_ turns away new work and ends run, and emptying holding_ releases a
    // caller in waitSettled. The join comes after the lock is released, because run needs mutex_
    // to see the flag. Only then may this thread touch transfers_ and free the handles, each easy
    // handle before multi_.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            holding_.clear();
            settled_.notify_all();
            curl_multi_wakeup(multi_);
        }
        if (thread_.joinable()) thread_.join();
        for (auto& [id, t] : transfers_) {
            curl_multi_remove_handle(multi_, t->easy);
            curl_easy_cleanup(t->easy);
        }
        transfers_.clear();
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
    }

    // Called by libcurl on the network thread, from within curl_multi_perform, for each piece of
    // the answer.
    static std::size_t onData(char* ptr, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // The write callback sees decoded bytes, so a compressed answer is measured as it unpacks.
        if (n > t->maxBytes - t->answer.size()) {
            t->tooLarge = true;
            return 0;  // makes libcurl abort the transfer with a write error
        }
        t->answer.insert(t->answer.end(), ptr, ptr + n);
        // At most one progress report waits in the UI queue per transfer; later data updates it.
        if (!t->progressQueued->exchange(true)) {
            curl_off_t total = 0;
            curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            // The closure takes copies, never the Transfer itself, because finish may destroy it
            // before the UI thread gets here.
            auto flag = t->progressQueued;
            const std::uint64_t loaded = t->answer.size();
            // libcurl gives -1 for an unknown length, which is passed on as 0.
            const std::uint64_t expected = total > 0 ? static_cast<std::uint64_t>(total) : 0;
            postToUi([id = t->id, flag, loaded, expected] {
                flag->store(false);
                transferProgress(id, loaded, expected);
            });
        }
        return n;
    }

    // Runs on the network thread, the only one that may use multi_ for anything but a wakeup.
    void add(Job& job) {
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->url = std::move(job.url);
        t->body = std::move(job.body);
        t->maxBytes = job.maxBytes;
        CURL* e = curl_easy_init();
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are held to the same schemes, so an http address cannot lead on to file or
        // ftp.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, job.limits.maxRedirects);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.limits.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.limits.totalTimeoutMs);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for timeouts, which would not suit a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Network::onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        // Lets collect get from a finished easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (job.post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // libcurl does not copy these bytes; t->body has to stay unchanged until the transfer
            // ends.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
        }
        curl_multi_add_handle(multi_, e);
        transfers_[t->id] = std::move(t);
    }

    // Ends a transfer on the network thread, whether completed or cancelled. An unknown id, such
    // as a cancel that comes after completion, is ignored, so inFlight_ drops once per transfer.
    void finish(std::uint64_t id, Outcome outcome, bool report) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        curl_multi_remove_handle(multi_, it->second->easy);
        curl_easy_cleanup(it->second->easy);
        transfers_.erase(it);
        // The result is posted before holding_ is updated, so a caller woken from waitSettled
        // finds its delivery already queued.
        if (report) deliverInOrder(id, std::move(outcome));
        --inFlight_;
        std::lock_guard lock(mutex_);
        holding_.erase(id);
        settled_.notify_all();
    }

    // Results wait in a table by transfer number; each posted delivery hands over every result waiting
    // then, lowest number first, so answers that arrive together are seen in the order they were asked.
    static void deliverInOrder(std::uint64_t id, Outcome outcome) {
        {
            std::lock_guard lock(arrivedMutex());
            arrived()[id] = std::move(outcome);
        }
        // Each result posts a delivery, but the first to run may take several. If 7 and then 5
        // arrive before it runs, it reports 5 and then 7, and the second finds the table empty.
        postToUi([] {
            std::map<std::uint64_t, Outcome> ready;
            {
                std::lock_guard lock(arrivedMutex());
                ready.swap(arrived());
            }
            // The lock is released by now, so handlers run by transferEnded do not hold up the
            // network thread.
            for (auto& [readyId, readyOutcome] : ready) transferEnded(readyId, readyOutcome);
        });
    }
    static std::mutex& arrivedMutex() {
        static auto* m = new std::mutex;  // never freed, like the thread that uses it
        return *m;
    }
    static std::map<std::uint64_t, Outcome>& arrived() {
        static auto* table = new std::map<std::uint64_t, Outcome>;
        return *table;
    }

    // Turns each transfer libcurl reports as done into an Outcome and passes it to finish.
    void collect() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            Outcome o;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &o.status);
            // Copied out first, because msg becomes invalid once finish removes the handle.
            const CURLcode code = msg->data.result;
            // CURLE_OK only says that the exchange worked; a 404 page arrives with it too and is
            // turned into an IoError here.
            if (code == CURLE_OK && o.status < 400) {
                o.kind = Outcome::Complete;
                o.bytes = std::move(t->answer);
            } else if (code == CURLE_OK) {
                o.kind = Outcome::IoError;
                o.text = "HTTP status " + std::to_string(o.status) + ": " + t->url;
            } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
                o.kind = Outcome::SecurityError;
                o.text = "refused scheme: " + t->url;
            } else {
                o.kind = Outcome::IoError;
                // The size limit is checked first, since libcurl itself would only report a write
                // error. Next comes the detailed message, if there is one, then the general text
                // for the code.
                std::string why = t->tooLarge ? "answer larger than " + std::to_string(t->maxBytes) + " bytes"
                                  : t->error[0] ? t->error
                                                : curl_easy_strerror(code);
                o.text = why + ": " + t->url;
            }
            finish(t->id, std::move(o), true);
        }
    }

    // The thread's loop: take the queued requests, apply them, let libcurl work, report what
    // ended, then sleep until there is network activity, a wakeup or a second has passed.
    void run() {
        for (;;) {
            std::vector<Job> jobs;
            std::vector<std::uint64_t> cancels;
            {
                std::lock_guard lock(mutex_);
                if (stopped_) return;
                jobs.swap(pending_);
                cancels.swap(cancels_);
            }
            for (auto& job : jobs) add(job);
            // Cancels come after the additions, so a job started and cancelled within one round is
            // found and removed.
            for (auto id : cancels) finish(id, {}, false);
            int running = 0;
            curl_multi_perform(multi_, &running);
            collect();
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    // Guards holding_, stopped_, pending_ and cancels_, which the calling threads share with the
    // network thread.
    std::mutex mutex_;
    std::condition_variable settled_;
    std::map<std::uint64_t, std::chrono::steady_clock::time_point> holding_;  // started, no result yet
    bool stopped_ = false;
    std::vector<Job> pending_;
    std::vector<std::uint64_t> cancels_;
    // Atomic because httpInFlight reads it without the lock.
    std::atomic<std::size_t> inFlight_{0};
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;  // network thread only
    static inline Network* started_ = nullptr;
};

}  // namespace

void startAppFile(std::uint64_t id, const std::string& path, std::size_t maxBytes) {
    // Shared by both lambdas: the first fills it with the file's contents or error, the second
    // turns it into an Outcome.
    auto result = std::make_shared<ReadResult>();
    workers().submit([result, path] { *result = Files::readApp(path); },
                     [id, result, path, max = maxBytes] {
                         Outcome o;
                         if (result->ok() && result->bytes.size() > max) {
                             o.kind = Outcome::IoError;
                             o.text = "file larger than " + std::to_string(max) + " bytes: " + path;
                         } else if (result->ok()) {
                             o.bytes = std::move(result->bytes);
                         } else {
                             // Only FileError::Security becomes a SecurityError; other read
                             // failures are reported as IoError.
                             o.kind = result->error == FileError::Security ? Outcome::SecurityError
                                                                           : Outcome::IoError;
                             o.text = std::string(describe(result->error)) + ": " + path;
                         }
                         transferEnded(id, o);
                     });
}

void startHttp(HttpJob job) {
    Network::get().start(std::move(job));
}

// Affects HTTP transfers only; a read begun by startAppFile is not interrupted. If the network was
// never used, there is nothing to cancel and no thread is started.
void cancel(std::uint64_t id) {
    if (Network* network = Network::ifStarted()) network->cancel(id);
}

void waitSettled(double limitMs) {
    if (Network* network = Network::ifStarted()) network->waitSettled(limitMs);
}

std::size_t httpInFlight() {
    Network* network = Network::ifStarted();
    return network ? network->inFlight() : 0;
}

}  // namespace runtime::transport
