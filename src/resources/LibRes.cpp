/*
 * Unpacks a module zip into embedded assets and a LibraryModule. The raw completion is held back,
 * a worker decodes the bytes into a shared job, and a closing step on the UI thread either
 * registers the assets and announces the resource complete, or reports the failure. The worker
 * touches only the job, not the resource. A ticket raised by every new decode and by disposal
 * exposes a result that comes too late.
 */
#include "resources/LibRes.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>

#include "runtime/EmbeddedAssets.h"
#include "runtime/WorkerPool.h"
#include "runtime/Zip.h"

namespace dressup {

namespace {

struct ModuleDecode {
    runtime::Bytes bytes;
    // Text of the first failure. When it is set, assets and module may be half filled, and the
    // closing step uses neither.
    std::string error;
    LibraryModule module;
    std::vector<runtime::EmbeddedAsset> assets;
};

// Reads the module zip on a worker: the manifest, then every asset it lists.
void decodeModule(ModuleDecode& job) {
    std::string error;
    auto zip = runtime::ZipArchive::open(std::move(job.bytes), error);
    if (!zip) {
        job.error = "not a module archive: " + error;
        return;
    }
    std::map<std::string, std::size_t> members;
    // Of two members with the same name, emplace keeps the first.
    for (std::size_t i = 0; i < zip->size(); ++i) members.emplace(zip->name(i), i);
    auto manifestAt = members.find("manifest.json");
    if (manifestAt == members.end()) {
        job.error = "module has no manifest.json";
        return;
    }
    auto manifestBytes = zip->read(manifestAt->second, error);
    if (!manifestBytes) {
        job.error = "manifest unreadable: " + error;
        return;
    }
    // With exceptions off, broken JSON gives a discarded value, which is_object() turns down. That
    // test comes first because value() throws on anything but an object.
    auto manifest = nlohmann::json::parse(manifestBytes->begin(), manifestBytes->end(), nullptr, false);
    if (!manifest.is_object() || manifest.value("format", "") != "dressup-module" ||
        !manifest.contains("assets") || !manifest["assets"].is_array()) {
        job.error = "manifest.json is not a module manifest";
        return;
    }
    if (manifest.contains("font") && manifest["font"].is_string()) job.module.font = manifest["font"];
    std::set<std::string> seen;
    for (const auto& entry : manifest["assets"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("member") || !entry["member"].is_string()) {
            job.error = "manifest asset without name or member";
            return;
        }
        const std::string name = entry["name"];
        const std::string member = entry["member"];
        const std::string kind = entry.contains("kind") && entry["kind"].is_string() ? entry["kind"] : "data";
        // Assets are registered by name, so a repeat fails the whole module: with "a", "b", "a"
        // the third insert returns false and none of them is registered.
        if (name.empty() || !seen.insert(name).second) {
            job.error = "manifest asset name empty or repeated: \"" + name + "\"";
            return;
        }
        auto at = members.find(member);
        if (at == members.end()) {
            job.error = "manifest names a missing member: " + member;
            return;
        }
        auto bytes = zip->read(at->second, error);
        if (!bytes) {
            job.error = error;
            return;
        }
        job.assets.push_back({name, kind, std::make_shared<const runtime::Bytes>(std::move(*bytes))});
        job.module.assetNames.push_back(name);
    }
}

}  // namespace

LibRes::LibRes(std::string path) : Res(std::move(path)) {}

LibRes::~LibRes() = default;

void LibRes::completeHandler(runtime::Event& event) {
    // The state stays in progress until finishDecoding, so the queue neither restarts the resource
    // nor frees its slot while the worker runs.
    takeRawCompletion(event);
    startDecoding(++decodeTicket_);
}

void LibRes::startDecoding(std::uint64_t ticket) {
    auto job = std::make_shared<ModuleDecode>();
    // A copy, because decodeModule moves the bytes away on the worker while `data` stays with the
    // resource.
    job->bytes = data;
    runtime::workers().submit([job] { decodeModule(*job); },
                              [self = Ref<LibRes>(this), job, ticket] {
                                  // A decode started with ticket 1 is dropped here once dispose()
                                  // has raised the counter to 2.
                                  if (!self->decodeCurrent(ticket)) return;
                                  if (!job->error.empty()) {
                                      self->failProcessing(job->error);
                                      return;
                                  }
                                  // Registered on the UI thread, so they appear at one moment, complete.
                                  for (auto& asset : job->assets)
                                      runtime::EmbeddedAssets::add(std::move(asset));
                                  self->finishDecoding(std::move(job->module), "LibraryModule");
                              });
}

void LibRes::finishDecoding(std::any decoded, std::string type) {
    // Listeners run inside announceComplete() and may read these fields, so they are set before
    // it.
    state = ResState::LoadComplete;
    content = std::move(decoded);
    linkageClass = std::move(type);
    announceComplete();
}

bool LibRes::dispose() {
    ++decodeTicket_;
    content.reset();
    return Res::dispose();
}

}  // namespace dressup
