/*
 * Counts launches in a local store and reports them to a server, carrying the unacknowledged count
 * forward until an answer confirms it. setAnalytics opens the store, raises the counts and posts
 * them; the loader's events later lead to onAnswer, which can zero the pending count, or to
 * onError, which only logs. The store and id are static, and the getters fall back to defaults
 * until setAnalytics has set the store.
 */
#include "publishing/SimpleAnalysis.h"

#include <cmath>
#include <cstdlib>

#include "runtime/Settings.h"
#include "system/Log.h"
#include "system/SystemUtil.h"
#include "system/TextUtil.h"

namespace dressup {

std::string SimpleAnalysis::APP_ID;
runtime::Ref<runtime::SharedObject> SimpleAnalysis::SO;

namespace {

constexpr const char* NEW_USER = "newUser";
constexpr const char* CACHE_PLAY_TIMES = "cachePlayTimes";
constexpr const char* PLAY_TIMES = "playTimes";

SimpleAnalysis*& instanceSlot() {
    static SimpleAnalysis* instance = nullptr;
    return instance;
}

}  // namespace

SimpleAnalysis& SimpleAnalysis::getInstance() {
    SimpleAnalysis*& slot = instanceSlot();
    if (!slot) slot = new SimpleAnalysis();  // lives for the whole run, like every program-wide service
    return *slot;
}

std::string SimpleAnalysis::storeName(const std::string& id, const std::string& storeSuffix) {
    return (SystemUtil::language() == "zh-cn" ? "com.kesh." : "com.tolvi") + storeSuffix + id;
}

std::string SimpleAnalysis::requestURL() {
    const char* host = SystemUtil::language() == "zh-cn" ? HOST_CN_SETTING : HOST_INTL_SETTING;
    return runtime::Settings::get(host, "") + ANALYSIS_PATH;
}

bool SimpleAnalysis::isAcknowledgement(const std::string& body) {
    const std::string trimmed = text::trim(body);
    if (trimmed.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // strtod must consume the whole trimmed text: "12" ends at its last character and passes,
    // while "1 ok" stops after the 1 and fails. isfinite is needed because strtod also accepts
    // "inf".
    return end == trimmed.c_str() + trimmed.size() && std::isfinite(value) && value > 0;
}

void SimpleAnalysis::setAnalytics(const std::string& id, const std::string& storeSuffix) {
    APP_ID = id;
    SO = runtime::SharedObject::getLocal(storeName(id, storeSuffix));
    // Counted on the values as they are on disk now: another run sharing the storage folder may have
    // counted its launch since this one read the store.
    auto count = [](runtime::SharedObject& so) {
        // The key's presence, not its value, marks a known installation, since later launches
        // store false. Three launches without an acknowledgement send 1, 2 and 3; once one resets
        // the count to 0, the next launch sends 1 while playTimes goes on rising.
        if (!so.has(NEW_USER)) {
            so.set(CACHE_PLAY_TIMES, 1);
            so.set(NEW_USER, true);
            so.set(PLAY_TIMES, 1);
        } else {
            so.set(CACHE_PLAY_TIMES, so.getInt(CACHE_PLAY_TIMES) + 1);
            so.set(NEW_USER, false);
            so.set(PLAY_TIMES, so.getInt(PLAY_TIMES) + 1);
        }
    };
    // A store that cannot be read or written still counts this launch in memory, for the request.
    if (SO->update(count) != runtime::FileError::None) count(*SO);

    runtime::URLRequest request;
    request.url = requestURL();
    request.method = runtime::URLRequestMethod::POST;
    request.maxBytes = MAX_ANSWER_BYTES;
    request.data = {{"appID", APP_ID},
                    {NEW_USER, SO->getBool(NEW_USER) ? "true" : "false"},
                    {CACHE_PLAY_TIMES, std::to_string(SO->getInt(CACHE_PLAY_TIMES))}};

    // The old loader is silenced before it is replaced: onAnswer reads loader_, so a late answer
    // to an earlier request would otherwise be judged by the new loader's text.
    if (loader_) loader_->removeEventListeners();
    loader_ = runtime::make<runtime::URLLoader>();
    loader_->dataFormat = runtime::URLLoaderDataFormat::TEXT;
    loader_->addEventListener(runtime::URLLoader::COMPLETE, [this](runtime::Event&) { onAnswer(); });
    loader_->addEventListener(runtime::ErrorEvent::IO_ERROR, [this](runtime::Event& e) { onError(e); });
    loader_->addEventListener(runtime::ErrorEvent::SECURITY_ERROR, [this](runtime::Event& e) { onError(e); });
    loader_->load(request);
}

void SimpleAnalysis::onAnswer() {
    trace2("统计发送成功：" + loader_->text);
    // A completed transfer is not enough; with any other body the pending count stays and is sent
    // again, one higher, at the next launch.
    if (!SO || !isAcknowledgement(loader_->text)) return;
    SO->update([](runtime::SharedObject& so) {
        so.set(NEW_USER, false);
        so.set(CACHE_PLAY_TIMES, 0);
    });
}

void SimpleAnalysis::onError(runtime::Event& event) {
    // The cast gives null for an event that is no ErrorEvent, and the log then shows the event
    // type instead.
    const auto* error = dynamic_cast<runtime::ErrorEvent*>(&event);
    trace2("统计发送失败：" + (error ? error->text : event.type()));
}

bool SimpleAnalysis::newUser() const {
    return SO && SO->getBool(NEW_USER);
}

std::int64_t SimpleAnalysis::playTimes() const {
    return SO ? SO->getInt(PLAY_TIMES) : 0;
}

void SimpleAnalysis::resetForTests() {
    SimpleAnalysis& self = getInstance();
    // Listeners go before close, so nothing dispatched while closing can reach the handlers.
    if (self.loader_) {
        self.loader_->removeEventListeners();
        self.loader_->close();
    }
    self.loader_ = nullptr;
    APP_ID.clear();
    SO = nullptr;
}

}  // namespace dressup
