// A zip bundle: once transferred, its archive is read on the worker pool and every entry, in archive order,
// goes into the resource manager's file list under its name (nothing is written to disk). Entries become
// resources when they are requested. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resources/Res.h"
#include "runtime/Zip.h"

namespace dressup {

class BundleRes : public Res {
public:
    /// The most a bundle may hold once inflated; a bigger one is refused before anything is inflated.
    /// Its entries stay in memory while it is registered, next to the compressed copy and the decoded
    /// atlases, on phones that stop an app at a few hundred MB: 64 MiB is some 45 times the largest level
    /// the game ships (1.4 MB inflated).
    static constexpr std::uint64_t MAX_INFLATED_BYTES = 64ull << 20;

    explicit BundleRes(std::string path);
    ~BundleRes() override;

    void completeHandler(runtime::Event& event) override;
    /// Releases the resources registered under the entries' names; their bytes stay in the file list.
    bool dispose() override;

    /// The names of the archive's entries once read; none before and after dispose().
    const std::optional<std::vector<std::string>>& entryNames() const { return entryNames_; }

protected:
    /// What a bundle does with its entries: into the file list, then "complete". Derived bundles classify.
    virtual void processEntries(std::vector<runtime::ZipEntry> entries);

private:
    std::optional<std::vector<std::string>> entryNames_;
    std::uint64_t readTicket_ = 0;
};

/// "free/private/total" memory figures in MB, for the console line bundles write before they are read.
std::string memoryFigures();

}  // namespace dressup
