// Launch statistics: once per launch, a form POST to the statistics server saying whether this is the
// installation's first launch and how many launches the server has not acknowledged yet. The counts live
// in a local store; an answer that reads as a number above 0 acknowledges them. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Ref.h"
#include "runtime/SharedObject.h"
#include "runtime/URLLoader.h"

namespace dressup {

class SimpleAnalysis {
public:
    /// The address on the statistics server.
    static constexpr const char* ANALYSIS_PATH = "/ad/analysis.php";
    /// Deployment settings naming the server for Chinese devices and for all others.
    static constexpr const char* HOST_CN_SETTING = "stats.host.cn";
    static constexpr const char* HOST_INTL_SETTING = "stats.host.intl";
    /// The server's acknowledgement is a few bytes; a longer answer ends its transfer.
    static constexpr std::size_t MAX_ANSWER_BYTES = 1024 * 1024;

    /// The id and the store of the last setAnalytics.
    static std::string APP_ID;
    static runtime::Ref<runtime::SharedObject> SO;

    /// The single instance, made on first use.
    static SimpleAnalysis& getInstance();

    /// Counts this launch in the store of (id, storeSuffix) and posts the statistics.
    void setAnalytics(const std::string& id, const std::string& storeSuffix);

    /// The stored values (false / 0 before setAnalytics).
    bool newUser() const;
    std::int64_t playTimes() const;

    /// "com.kesh." on Chinese devices, "com.tolvi" elsewhere, then the suffix, then the id.
    static std::string storeName(const std::string& id, const std::string& storeSuffix);
    /// The statistics address for the device language.
    static std::string requestURL();
    /// Whether an answer counts as an acknowledgement: it reads as a number greater than 0.
    static bool isAcknowledgement(const std::string& body);

    /// Whether the POST is still on its way.
    bool busy() const { return loader_ && loader_->busy(); }

    /// Test support only: forgets the id, the store and any transfer.
    static void resetForTests();

private:
    SimpleAnalysis() = default;

    void onAnswer();
    void onError(runtime::Event& event);

    runtime::Ref<runtime::URLLoader> loader_;
};

}  // namespace dressup
