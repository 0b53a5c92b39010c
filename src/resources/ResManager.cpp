/*
 * Answers requests for resources by path, from a registry, from files held in memory or through a
 * loader queue. getResAsync hands out a registered resource, or makes one of a fitting type and
 * either feeds it the in-memory bytes on a later frame or gives it to the named queue, which calls
 * addRes on completion. Registrations are logged in order, so those made since a mark can be
 * removed together. In-memory files come with folder listings that grow as files are added. All of
 * this is static state shared by the whole program.
 */
#include "resources/ResManager.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

#include "resources/ImageRes.h"
#include "resources/LibRes.h"
#include "resources/ResEvent.h"
#include "resources/ResLoader.h"
#include "runtime/Console.h"
#include "system/CallLater.h"

namespace dressup {

std::string ResManager::rootPath;
std::map<std::string, Ref<Res>> ResManager::resList;
std::map<std::string, FileEntry> ResManager::fileList;

namespace {

struct ManagerState {
    // Keyed by extension without the dot. getResAsync makes a plain Res where the type is null.
    std::map<std::string, const ResType*> factoryDic;
    std::map<std::string, IProgressClient*> progressClients;
    // Paths in order of registration, repeats included. removeRes leaves them here; mark is the
    // length of this log at the last mark().
    std::vector<std::string> markList;
    std::size_t mark = 0;
    bool defaultsMapped = false;
    // Resources made from file-list entries that are registered but still processing; later requests
    // for their paths wait for their completion.
    std::set<Res*> processing;
};

ManagerState& S() {
    static ManagerState state;
    return state;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The text after the last ".", or the whole path without one.
std::string extensionKey(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

bool hasScheme(const std::string& path) {
    std::size_t i = 0;
    auto schemeChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; };
    while (i < path.size() && schemeChar(static_cast<unsigned char>(path[i]))) ++i;
    if (i == 0 || i >= path.size() || path[i] != ':') return false;
    ++i;
    std::size_t slashes = 0;
    while (i < path.size() && path[i] == '/' && slashes < 3) ++i, ++slashes;
    return slashes >= 1 && i < path.size() && path[i] != '/';
}

}  // namespace

void Directory::add(const std::string& path) {
    // A file added again is not listed twice, and the children keep the order of their first
    // arrival.
    if (std::find(children_.begin(), children_.end(), path) == children_.end()) children_.push_back(path);
}

void ResManager::mapDefaults() {
    if (S().defaultsMapped) return;
    S().defaultsMapped = true;
    // Only where nothing was mapped yet: the frame's own mappings made earlier stay.
    auto fill = [](const char* ext, const ResType* type) { S().factoryDic.emplace(ext, type); };
    fill(LibRes::MODULE_EXTENSION, resType<LibRes>());
    fill(LibRes::LIBRARY_EXTENSION, resType<LibRes>());
    for (const char* ext : {"png", "jpg", "gif"}) fill(ext, resType<ImageRes>());
}

void ResManager::mapResource(const std::string& extension, const ResType* type) {
    mapDefaults();
    S().factoryDic[lower(extension)] = type;
}

const ResType* ResManager::getResourceType(const std::string& path) {
    mapDefaults();
    // Case does not matter in this lookup: "a.PNG" finds the type mapped for "png".
    auto it = S().factoryDic.find(lower(extensionKey(path)));
    return it == S().factoryDic.end() ? nullptr : it->second;
}

std::string ResManager::getAbsoluteURL(const std::string& path) {
    return hasScheme(path) ? path : rootPath + path;
}

void ResManager::getResAsync(const std::string& requested, OnComplete onComplete,
                             const std::string& loaderName, const ResType* resFactory, int numThreads) {
    mapDefaults();
    std::string path = requested;
    auto found = resList.find(path);
    // The path is tried as written, then as an absolute address. One that names an in-memory file
    // keeps its form, because the file is looked up by it again below and the resource is
    // registered under it.
    if (found == resList.end() && !fileList.count(path)) {
        path = getAbsoluteURL(path);
        found = resList.find(path);
    }
    if (found != resList.end()) {
        Ref<Res> res = found->second;
        if (S().processing.count(res.get())) {
            // An in-memory resource is registered before its bytes are processed. A caller served
            // now could find it without content, so it waits for the same "complete" as the first
            // requester.
            res->addEventListener(runtime::URLLoader::COMPLETE,
                                  [r = res.get(), onComplete](runtime::Event&) {
                                      r->markAsVisited();
                                      if (onComplete) onComplete(Ref<Res>(r));
                                  },
                                  {.once = true});
            return;
        }
        res->markAsVisited();
        if (onComplete) onComplete(res);
        return;
    }

    Ref<ResLoader> queue = ResLoader::getInstance(loaderName);
    auto client = S().progressClients.find(loaderName);
    // Attached before the queue starts, because start() can announce "start" within the call.
    if (client != S().progressClients.end() && client->second) client->second->listen(*queue);

    Ref<Res> res;
    if (resFactory) {
        try {
            res = resFactory->create(path);
        } catch (const std::exception& e) {
            // The request goes on: res is still null, so the type is chosen by extension below.
            runtime::console(std::string("RES: forced type failed for ") + path + ": " + e.what());
        }
    }
    if (!res) {
        // Exactly as written: a capitalised extension finds no mapping and loads as plain bytes.
        const auto dot = path.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        auto it = S().factoryDic.find(ext);
        res = it != S().factoryDic.end() && it->second ? it->second->create(path) : runtime::make<Res>(path);
    }
    // This first hand-out is not counted, since numVisited begins at 1. The listener holds a raw
    // pointer, because a Ref would keep the resource alive through itself if "complete" never
    // came.
    res->addEventListener(runtime::URLLoader::COMPLETE,
                          [res = res.get(), onComplete](runtime::Event&) {
                              if (onComplete) onComplete(Ref<Res>(res));
                          },
                          {.once = true});

    auto file = fileList.find(path);
    if (file != fileList.end() && std::holds_alternative<runtime::Bytes>(file->second)) {
        callLater([res, path] {
            // Looked up again, since the entry may have changed since the request. If it has gone
            // or become a folder, the resource gets no bytes.
            auto again = fileList.find(path);
            runtime::Bytes bytes;
            if (again != fileList.end() && std::holds_alternative<runtime::Bytes>(again->second))
                bytes = std::get<runtime::Bytes>(again->second);
            deliverFromFileList(res, std::move(bytes));
        });
        return;
    }
    runtime::console("url request: " + path);
    queue->addRes(res);
    queue->start(numThreads);
}

void ResManager::deliverFromFileList(Ref<Res> res, runtime::Bytes bytes) {
    Res* r = res.get();
    S().processing.insert(r);
    // Both ends of the processing clear the waiting state; the failure path also takes the unfinished
    // resource out of the registry, so a later request starts afresh.
    auto ids = std::make_shared<std::vector<runtime::ListenerId>>();
    // ids is shared because done is copied into both listeners before their ids are known.
    // Whichever event comes first removes both.
    auto done = [r, ids](bool failed) {
        S().processing.erase(r);
        for (auto id : *ids) r->removeEventListener(id);
        if (!failed) return;
        auto it = resList.find(r->path);
        if (it != resList.end() && it->second.get() == r) resList.erase(it);
        resourceFailed(r->path);
    };
    // One below the top priority: after the resource's own handler, which may hold back the raw
    // "complete", and before requesters of lower priority, which then find the waiting state
    // cleared.
    const runtime::ListenerOptions beforeRequesters{Res::HIGHEST_PRIORITY - 1};
    ids->push_back(r->addEventListener(
        runtime::URLLoader::COMPLETE, [done](runtime::Event&) { done(false); }, beforeRequesters));
    ids->push_back(r->addEventListener(
        ResEvent::FAILED, [done](runtime::Event&) { done(true); }, beforeRequesters));

    r->complete(std::move(bytes));
    // complete() defers its announcement by a frame; here the frame has come already.
    addRes(res);
}

Ref<Res> ResManager::getRes(const std::string& path) {
    // Looks for the exact key only. With the root path "app/", an "a.png" that getResAsync loaded
    // through a queue is found as "app/a.png".
    auto it = resList.find(path);
    if (it == resList.end()) return nullptr;
    it->second->markAsVisited();
    return it->second;
}

void ResManager::addRes(Ref<Res> res) {
    if (!res) return;
    S().markList.push_back(res->path);
    const std::string path = res->path;
    resList[path] = std::move(res);
}

void ResManager::removeRes(const std::string& path) {
    auto it = resList.find(path);
    if (it == resList.end()) return;
    // Keeps the resource alive past the erase, as its address is still needed to clear processing.
    Ref<Res> res = it->second;
    if (!res->dispose()) return;
    // Disposal may have changed the registry (a bundle releases its entries): remove only this resource.
    it = resList.find(path);
    if (it != resList.end() && it->second == res) resList.erase(it);
    S().processing.erase(res.get());
}

void ResManager::mark() {
    S().mark = S().markList.size();
}

void ResManager::removeToLastMark() {
    auto& log = S().markList;
    // With the mark at 2 and a log of a, b, c, d, this removes d and then c. An entry leaves the
    // log before removeRes runs, and a path no longer registered is simply passed over.
    while (log.size() > S().mark) {
        std::string path = std::move(log.back());
        log.pop_back();
        removeRes(path);
    }
}

Directory& ResManager::directoryAt(const std::string& folder) {
    auto it = fileList.find(folder);
    if (it == fileList.end() || !std::holds_alternative<Directory>(it->second)) {
        // Bytes stored under the folder's name give way to a listing. A new folder enters itself
        // in its parent, which may create that one in turn, until "/" ends the chain.
        fileList[folder] = Directory();
        if (folder != "/") enterInParent(folder);
        it = fileList.find(folder);
    }
    return std::get<Directory>(it->second);
}

void ResManager::enterInParent(const std::string& path) {
    // The parent of "a/b/c" and of "a/b/c/" is "a/b/"; top-level names belong to the root.
    const std::string trimmed = !path.empty() && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    const auto slash = trimmed.rfind('/');
    const std::string parent = slash == std::string::npos ? "/" : trimmed.substr(0, slash + 1);
    // Adding "a/b/c.png" enters it in "a/b/", a new "a/b/" in "a/", and a new "a/" in "/".
    // Listings hold full paths, not bare names.
    directoryAt(parent).add(path);
}

void ResManager::addFile(const std::string& path, runtime::Bytes bytes) {
    directoryAt("/");
    runtime::console("addfile:" + path);
    if (path.empty() || path == "/") return;
    if (bytes.empty()) {
        // A folder entry: a new, empty listing (an existing listing keeps its children).
        auto it = fileList.find(path);
        if (it == fileList.end() || !std::holds_alternative<Directory>(it->second))
            fileList[path] = Directory();
    } else {
        fileList[path] = std::move(bytes);
    }
    enterInParent(path);
}

std::vector<std::string> ResManager::list(const std::string& filename) {
    auto it = fileList.find(filename);
    // An unknown path and a file give the same empty result as an empty folder; isDirectory tells
    // them apart.
    if (it == fileList.end() || !std::holds_alternative<Directory>(it->second)) return {};
    return std::get<Directory>(it->second).getChildren();
}

bool ResManager::isDirectory(const std::string& path) {
    auto it = fileList.find(path);
    return it != fileList.end() && std::holds_alternative<Directory>(it->second);
}

const runtime::Bytes* ResManager::getFile(const std::string& path) {
    auto it = fileList.find(path);
    if (it == fileList.end()) return nullptr;
    // Points into fileList, so it holds until the entry is replaced or the list is cleared. A
    // folder gives null.
    return std::get_if<runtime::Bytes>(&it->second);
}

void ResManager::addProgressClient(IProgressClient* client, const std::string& loaderName) {
    // The pointer is stored without ownership. Null replaces an earlier client, and getResAsync
    // then attaches none.
    S().progressClients[loaderName] = client;
}

runtime::EventDispatcher& ResManager::notifications() {
    static runtime::EventDispatcher& dispatcher = runtime::programWideDispatcher();
    return dispatcher;
}

void ResManager::resourceFailed(const std::string& path) {
    // Requesters get no onComplete for a failed resource, so this is where a failure can be
    // noticed, whether it came from a queue or from an in-memory file.
    notifications().dispatchEventWith(RESOURCE_FAILED, false, path);
}

std::size_t ResManager::registrationCount() {
    // Counts logged registrations, not the resources now in resList.
    return S().markList.size();
}
std::size_t ResManager::markPosition() {
    return S().mark;
}

void ResManager::clear() {
    resList.clear();
    fileList.clear();
    rootPath.clear();
    // Type mappings and progress clients go too. defaultsMapped is false again, so the next lookup
    // fills in the defaults afresh.
    S() = ManagerState();
}

}  // namespace dressup
