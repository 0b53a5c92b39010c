/*
 * Unpacks a downloaded zip on a worker thread and hands its entries to the resource manager on the
 * UI thread. completeHandler() starts the read and processEntries() registers the files before
 * announcing completion. A ticket counter ties each read to the state it was started in, so a
 * result arriving after dispose() or a newer read is dropped. The entry names are kept so that
 * dispose() can remove the resources made from them.
 */
#include "resources/BundleRes.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "resources/ResManager.h"
#include "runtime/Console.h"
#include "runtime/WorkerPool.h"

namespace dressup {

namespace {

// Shared by the two halves of a read: the worker fills it, then the UI callback takes it over.
// Empty `entries` means failure, with the reason in `error`.
struct BundleRead {
    runtime::Bytes bytes;
    std::optional<std::vector<runtime::ZipEntry>> entries;
    std::string error;
};

// A "Key: value kB" figure of a /proc file, in MB; 0 when missing.
long procFigureMb(const char* file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(key.size() + 1));
        long kb = 0;
        fields >> kb;
        // Whole megabytes, rounded down: 2048000 kB gives 2000, and 1023 kB gives 0.
        return kb / 1024;
    }
    return 0;
}

}  // namespace

// Where /proc cannot be read, this yields "0/0/0" instead of failing.
std::string memoryFigures() {
    return std::to_string(procFigureMb("/proc/meminfo", "MemAvailable")) + "/" +
           std::to_string(procFigureMb("/proc/self/status", "VmRSS")) + "/" +
           std::to_string(procFigureMb("/proc/meminfo", "MemTotal"));
}

BundleRes::BundleRes(std::string path) : Res(std::move(path)) {}

BundleRes::~BundleRes() = default;

void BundleRes::completeHandler(runtime::Event& event) {
    takeRawCompletion(event);
    runtime::console("memory(MB free/private/total): " + memoryFigures());
    auto job = std::make_shared<BundleRead>();
    // A copy, because the worker gives its bytes away to the archive while `data` stays with the
    // resource.
    job->bytes = data;
    const std::uint64_t ticket = ++readTicket_;
    runtime::workers().submit(
        [job] {
            auto zip = runtime::ZipArchive::open(std::move(job->bytes), job->error);
            if (zip) job->entries = zip->readAll(job->error, MAX_INFLATED_BYTES);
        },
        [self = Ref<BundleRes>(this), job, ticket] {
            if (ticket != self->readTicket_ || self->disposed()) return;
            if (!job->entries) {
                self->failProcessing("bundle unreadable: " + job->error);
                return;
            }
            std::vector<std::string> names;
            names.reserve(job->entries->size());
            for (const auto& e : *job->entries) names.push_back(e.name);
            // Stored before the entries are moved on, so that derived bundles and "complete"
            // listeners can already read entryNames().
            self->entryNames_ = std::move(names);
            self->processEntries(std::move(*job->entries));
        });
}

void BundleRes::processEntries(std::vector<runtime::ZipEntry> entries) {
    for (auto& entry : entries) ResManager::addFile(entry.name, std::move(entry.bytes));
    announceComplete();
}

bool BundleRes::dispose() {
    // Makes a read still under way stale: one started with ticket 1 now finds 2 and is ignored.
    ++readTicket_;
    if (entryNames_) {
        // The names are moved out and cleared before the loop, so a repeated dispose() finds
        // nothing left to remove.
        auto names = std::move(*entryNames_);
        entryNames_.reset();
        for (const auto& name : names) ResManager::removeRes(name);
    }
    return Res::dispose();
}

}  // namespace dressup
