/*
 * Hands the bundle's entries to the parser and relays its outcome.
 */
#include "resources/qdrx/Qdrx.h"

#include "resources/qdrx/QdrParser.h"

namespace dressup {

Qdrx::Qdrx(std::string path) : BundleRes(std::move(path)) {}

Qdrx::~Qdrx() = default;

void Qdrx::processEntries(std::vector<runtime::ZipEntry> entries) {
    // Held by both callbacks, as the last atlas may finish later.
    Ref<Qdrx> self(this);
    QdrParser::parse(
        std::move(entries), [self] { self->announceComplete(); },
        [self](const std::string& reason) { self->failProcessing(reason); });
}

}  // namespace dressup
