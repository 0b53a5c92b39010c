/*
 * Runs a batch of resources through a limited number of slots. addRes hooks the queue onto a
 * resource, start sets the slots and loadNext fills them. After that the resources' events drive
 * the queue: an outcome frees its slot, and checkBatch either fills it again or ends the batch.
 * Finished resources stay in resList until reset, because the batch count and the reuse of equal
 * paths need them. A resource added during a batch joins it and delays its end.
 */
#include "resources/ResLoader.h"

#include <algorithm>

#include "resources/ResEvent.h"
#include "resources/ResManager.h"
#include "runtime/Console.h"

namespace dressup {

namespace {
std::map<std::string, Ref<ResLoader>>& queues() {
    static std::map<std::string, Ref<ResLoader>> all;
    return all;
}
}  // namespace

ResLoader::ResLoader(std::string n) : name(std::move(n)) {}

ResLoader::~ResLoader() {
    // The listeners capture this queue, so they must go with it. resList still holds the
    // resources, as members are destroyed after this body.
    for (auto& [res, ids] : listeners_)
        for (auto id : ids) res->removeEventListener(id);
}

Ref<ResLoader> ResLoader::getInstance(const std::string& name) {
    auto& all = queues();
    auto it = all.find(name);
    if (it == all.end()) it = all.emplace(name, runtime::make<ResLoader>(name)).first;
    return it->second;
}

void ResLoader::registerQueue(const std::string& name, Ref<ResLoader> queue) {
    queues()[name] = std::move(queue);
}

int ResLoader::removeValueFromArray(std::vector<Ref<Res>>& list, const Res* value) {
    const auto before = list.size();
    std::erase_if(list, [value](const Ref<Res>& r) { return r.get() == value; });
    return static_cast<int>(before - list.size());
}

void ResLoader::addRes(Ref<Res> res) {
    Res* r = res.get();
    const runtime::ListenerOptions first{Res::HIGHEST_PRIORITY};
    auto& ids = listeners_[r];
    // A dispatched event is not dispatched again, so the queue's listeners get a fresh one.
    auto passOn = [this](runtime::Event& e) {
        if (auto* p = dynamic_cast<runtime::ProgressEvent*>(&e)) {
            runtime::ProgressEvent copy(p->bytesLoaded, p->bytesTotal);
            dispatchEvent(copy);
        } else {
            dispatchEventWith(e.type());
        }
    };
    // The listeners capture r as a raw pointer: a Ref stored in the resource's own listener would
    // make the resource hold itself.
    ids.push_back(r->addEventListener(
        runtime::ErrorEvent::IO_ERROR, [this, r](runtime::Event& e) { onTransferError(r, e); }, first));
    // A refused transfer counts like a failed one: retried, then given up.
    ids.push_back(r->addEventListener(
        runtime::ErrorEvent::SECURITY_ERROR, [this, r](runtime::Event& e) { onTransferError(r, e); }, first));
    ids.push_back(r->addEventListener(runtime::ProgressEvent::PROGRESS, passOn, first));
    ids.push_back(r->addEventListener(
        runtime::URLLoader::COMPLETE, [this, r](runtime::Event&) { onResComplete(r); }, first));
    ids.push_back(r->addEventListener(ResEvent::START, passOn, first));
    ids.push_back(r->addEventListener(
        ResEvent::FAILED, [this, r](runtime::Event&) { onProcessingFailed(r); }, first));
    resList.push_back(std::move(res));
}

void ResLoader::start(int slots) {
    threadsMax = slots;
    if (resList.empty()) {
        reset();
        dispatchEventWith(runtime::URLLoader::COMPLETE);
        return;
    }
    loadNext();
}

void ResLoader::loadNext() {
    state = ResLoaderState::Busy;
    // A start() with fewer slots than are running makes the count negative, such as 1 - 3 = -2:
    // nothing is stopped, and nothing new begins until all three have finished.
    while (threadsIdle() > 0) {
        Ref<Res> res = getIdleRes();
        if (!res) break;
        Ref<Res> same = getSamePathRes(res->path);
        ++threadsRunning;
        // freeSlot gives back only what this list holds, so the booking comes before anything the
        // start may report.
        resLoadingList.push_back(res);
        // With one slot, a second resource for a path already loaded in this batch takes a copy of
        // those bytes instead of a new transfer.
        if (threadsMax == 1 && same) {
            res->complete(same->data);
        } else {
            res->startLoad();
        }
        // complete() sends no progress of its own, so 500 copied bytes are reported here as 500 of
        // 500.
        if (res->bytesTotal > 0) {
            runtime::ProgressEvent progress(res->bytesLoaded, res->bytesTotal);
            dispatchEvent(progress);
        }
    }
}

Ref<Res> ResLoader::getSamePathRes(const std::string& path) const {
    if (path.empty()) return nullptr;
    for (const auto& r : resList)
        if (r->cacheable && r->path == path && r->state == ResState::LoadComplete) return r;
    return nullptr;
}

Ref<Res> ResLoader::getIdleRes() const {
    for (const auto& r : resList)
        if (r->state == ResState::Idle) return r;
    return nullptr;
}

void ResLoader::reset() {
    // A limit set by a caller therefore lasts for one batch.
    maxRetires = DefaultMaxRetires;
    threadsRunning = 0;
    threadsMax = 0;
    resLoaded = 0;
    for (const auto& r : resList) detach(r.get());
    resList.clear();
    resLoadingList.clear();
    state = ResLoaderState::Idle;
}

void ResLoader::detach(Res* res) {
    auto it = listeners_.find(res);
    if (it == listeners_.end()) return;
    for (auto id : it->second) res->removeEventListener(id);
    listeners_.erase(it);
}

void ResLoader::freeSlot(Res* res) {
    if (removeValueFromArray(resLoadingList, res) > 0) --threadsRunning;
}

void ResLoader::onResComplete(Res* res) {
    // checkBatch() may reset the batch and drop its references while this call is still running.
    Ref<Res> hold(res);
    freeSlot(res);
    detach(res);
    ++resLoaded;
    ResManager::addRes(hold);
    checkBatch();
}

void ResLoader::onTransferError(Res* res, runtime::Event& event) {
    Ref<Res> hold(res);
    freeSlot(res);
    // retired counts starts from -1: above the limit after the third start.
    if (res->retired > maxRetires) {
        std::string why;
        if (auto* e = dynamic_cast<runtime::ErrorEvent*>(&event)) why = e->text;
        runtime::console("RES: given up after " + std::to_string(res->retired + 1) +
                         " attempts: " + res->path + (why.empty() ? "" : " (" + why + ")"));
        // The resource's own handler has set Idle, and getIdleRes would pick it again.
        res->state = ResState::Error;
        finishWithoutRegistering(res);
        runtime::ErrorEvent error(runtime::ErrorEvent::IO_ERROR, res->path);
        dispatchEvent(error);
        ResManager::resourceFailed(res->path);
    }
    checkBatch();
}

void ResLoader::onProcessingFailed(Res* res) {
    Ref<Res> hold(res);
    freeSlot(res);
    res->state = ResState::Error;
    finishWithoutRegistering(res);
    ResManager::resourceFailed(res->path);
    checkBatch();
}

void ResLoader::finishWithoutRegistering(Res* res) {
    detach(res);
    ++resLoaded;
}

void ResLoader::checkBatch() {
    if (resLoaded == resTotal()) {
        // Reset first, so that a listener of "complete" can fill and start a new batch. Failures
        // count as well: two completed and one given up make 3 of 3.
        reset();
        dispatchEventWith(runtime::URLLoader::COMPLETE);
    } else {
        loadNext();
    }
}

}  // namespace dressup
