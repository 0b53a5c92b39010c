/*
 * Carries a resource from its start to a completion or failure event. The constructor registers
 * the resource's own handlers first, and they set the state the queue acts on: Idle after a
 * transfer error means that it may be started again. Derived types swap the raw completion for a
 * later one with takeRawCompletion and announceComplete, or end in failProcessing.
 */
#include "resources/Res.h"

#include "resources/ResEvent.h"
#include "resources/ResManager.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "system/CallLater.h"

namespace dressup {

// path is declared before url, so it is already filled when url is computed, while p has been
// moved from.
Res::Res(std::string p) : path(std::move(p)), url(ResManager::getAbsoluteURL(path)) {
    const runtime::ListenerOptions first{HIGHEST_PRIORITY};
    completeListener_ = addEventListener(
        runtime::URLLoader::COMPLETE, [this](runtime::Event& e) { completeHandler(e); }, first);
    addEventListener(
        runtime::ErrorEvent::IO_ERROR, [this](runtime::Event& e) { ioErrorHandler(e); }, first);
    addEventListener(
        runtime::ErrorEvent::SECURITY_ERROR, [this](runtime::Event& e) { securityErrorHandler(e); }, first);
    lastVisited = runtime::getTimer();
}

Res::~Res() = default;

void Res::markAsVisited() {
    ++numVisited;
    lastVisited = runtime::getTimer();
    if (dataFormat == runtime::URLLoaderDataFormat::BINARY) position = 0;
}

void Res::securityErrorHandler(runtime::Event&) {
    state = ResState::Idle;
}

void Res::ioErrorHandler(runtime::Event&) {
    state = ResState::Idle;
}

void Res::completeHandler(runtime::Event&) {
    state = ResState::LoadComplete;
}

void Res::startLoad() {
    load(urlRequest());
    // Starting from -1, three starts give 0, 1 and 2; the queue compares this number with its
    // retry limit.
    ++retired;
    state = ResState::LoadInProgress;
    ResEvent start(ResEvent::START);
    dispatchEvent(start);
}

std::string Res::extension() const {
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot);
}

runtime::URLRequest Res::urlRequest() const {
    runtime::URLRequest request{url};
    request.maxBytes = maxBytes;
    return request;
}

void Res::complete(std::vector<std::uint8_t> bytes) {
    setContent(std::move(bytes));
    position = 0;
    bytesLoaded = bytesTotal = data.size();
    // In progress until the announcement, so that a queue does not start it a second time meanwhile.
    state = ResState::LoadInProgress;
    callLater([self = Ref<Res>(this)] { self->dispatchEventWith(runtime::URLLoader::COMPLETE); });
}

bool Res::dispose() {
    close();
    // Set before the event, so that its listeners already see disposed() as true.
    disposed_ = true;
    ResEvent event(ResEvent::DISPOSE);
    dispatchEvent(event);
    return true;
}

void Res::takeRawCompletion(runtime::Event& event) {
    // announceComplete() later sends the same event type. With this listener still attached, it
    // would enter completeHandler again and process the data a second time.
    removeEventListener(completeListener_);
    completeListener_ = 0;
    event.stopImmediatePropagation();
}

void Res::announceComplete() {
    dispatchEventWith(runtime::URLLoader::COMPLETE);
}

void Res::failProcessing(const std::string& reason) {
    runtime::console("RES: " + path + ": " + reason);
    ResEvent failed(ResEvent::FAILED);
    failed.setData(reason);
    dispatchEvent(failed);
}

}  // namespace dressup
