/*
 * Turns the unzipped entries of one bundle into registered resources in two passes: the first only
 * checks, the second registers the catalogue, the sub-textures and the atlas images and puts the
 * remaining entries into the file list. The bundle then waits in a single active session until its
 * images are decoded, when the regions are checked against the real picture sizes. It ends either
 * in the completion callback or in a rollback followed by the failure handler.
 */
#include "resources/qdrx/QdrParser.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <set>

#include "resources/ResEvent.h"
#include "resources/ResManager.h"
#include "resources/TextureRes.h"
#include "resources/qdrx/AltasRes.h"
#include "resources/qdrx/_g.h"
#include "runtime/Console.h"

namespace dressup {

std::function<void()> QdrParser::callback;
// Atlas images of the active bundle still being decoded; the one that brings it to 0 triggers
// finish().
int QdrParser::queued = 0;

namespace {

constexpr float MAX_ATLAS_SIDE = 4096;

// One bundle's parse: what it registered (for a rollback) and how it reports a failure.
struct Session {
    std::vector<Ref<Res>> registered;
    std::vector<Ref<TextureRes>> regions;
    std::function<void(const std::string&)> onFailure;
};

// The session of the bundle in progress, null between bundles. Listeners compare their own with it
// to notice that their bundle is over.
std::shared_ptr<Session>& active() {
    static std::shared_ptr<Session> session;
    return session;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct AtlasDescription {
    std::string entry;
    std::shared_ptr<pugi::xml_document> doc;
    std::string imagePath;
};

// Checks one SubTexture element; empty when usable.
std::string checkRegion(const pugi::xml_node& sub) {
    const std::string name = sub.attribute("name").value();
    if (name.empty()) return "SubTexture without a name";
    const float x = numberAttribute(sub, "x"), y = numberAttribute(sub, "y");
    const float w = numberAttribute(sub, "width"), h = numberAttribute(sub, "height");
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return "SubTexture \"" + name + "\" without a numeric region";
    // The far edge counts, not only the size: x 4000 with width 100 ends at 4100 and is refused,
    // while x 3996 just fits.
    if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > MAX_ATLAS_SIDE || y + h > MAX_ATLAS_SIDE)
        return "SubTexture \"" + name + "\" has an impossible region";
    for (const char* attr : {"frameX", "frameY", "frameWidth", "frameHeight"}) {
        if (sub.attribute(attr) && !std::isfinite(numberAttribute(sub, attr)))
            return "SubTexture \"" + name + "\" has a non-numeric " + attr;
    }
    return {};
}

void rollback(Session& session) {
    // Newest first, and by path only while the registry still holds this very object. When two
    // regions share a name the later one has replaced the earlier, so the earlier is disposed
    // directly instead of removing whatever now stands under that path.
    for (auto it = session.registered.rbegin(); it != session.registered.rend(); ++it) {
        auto found = ResManager::resList.find((*it)->path);
        if (found != ResManager::resList.end() && found->second == *it) {
            ResManager::removeRes((*it)->path);
        } else {
            (*it)->dispose();
        }
    }
    session.registered.clear();
    session.regions.clear();
}

void fail(const std::shared_ptr<Session>& session, const std::string& reason) {
    // A null or outdated session is ignored, so a second broken image of the same bundle is not
    // reported again.
    if (!session || active() != session) return;
    runtime::console("QDR: bundle refused: " + reason);
    rollback(*session);
    // Taken out before reset(), because session may refer to active() itself and is null
    // afterwards. Calling it last lets the handler start another bundle.
    auto onFailure = std::move(session->onFailure);
    QdrParser::reset();
    if (onFailure) onFailure(reason);
}

// Every region must lie inside its atlas image, which is known once the images are decoded.
std::string checkRegionsInside(const Session& session) {
    for (const auto& region : session.regions) {
        auto it = ResManager::resList.find(region->altasName);
        auto atlas = it == ResManager::resList.end() ? nullptr : runtime::dynamicRef<AltasRes>(it->second);
        if (!atlas || !atlas->texture) return "atlas image missing for " + region->path;
        const auto& r = region->region;
        const auto* picture = atlas->texture->texture()->root();
        // The edges may touch: in a picture 1024 wide, x 1000 with width 24 passes and width 25 is
        // refused.
        if (r.x + r.width > static_cast<float>(picture->pixelWidth()) ||
            r.y + r.height > static_cast<float>(picture->pixelHeight()))
            return "region \"" + region->path + "\" lies outside " + region->altasName;
    }
    return {};
}

void finish(const std::shared_ptr<Session>& session) {
    if (const std::string problem = checkRegionsInside(*session); !problem.empty()) {
        fail(session, problem);
        return;
    }
    // Moved out before reset() clears it; the handler then finds no active bundle and may call
    // parse() itself.
    auto done = std::move(QdrParser::callback);
    QdrParser::reset();
    if (done) done();
}

}  // namespace

bool QdrParser::isAtlasImage(const std::string& name) {
    return name != _g::NAME && (endsWith(name, "txt.png") || endsWith(name, "txt.webp"));
}

void QdrParser::reset() {
    callback = nullptr;
    queued = 0;
    active().reset();
}

void QdrParser::parse(std::vector<runtime::ZipEntry> entries, std::function<void()> onComplete,
                      std::function<void(const std::string&)> onFailure) {
    // Comes before the new bundle is checked, so the earlier one is rolled back even when the new
    // one is then refused.
    if (active()) fail(active(), "another bundle was started while this one decoded its atlases");

    // Everything is checked before anything is registered, so a malformed bundle leaves no trace.
    std::set<std::string> images;
    // Collected in a pass of its own, so a description may come before its image in the bundle.
    for (const auto& e : entries)
        if (!endsWith(e.name, "alt.xml") && isAtlasImage(e.name)) images.insert(e.name);
    std::vector<AtlasDescription> atlases;
    for (const auto& e : entries) {
        if (e.name == _g::NAME) {
            // With exceptions turned off, a syntax error yields a discarded value, which is not an
            // object and so takes the same refusal.
            auto json = nlohmann::json::parse(e.bytes.begin(), e.bytes.end(), nullptr, false);
            if (!json.is_object()) {
                runtime::console("QDR: bundle refused: the catalogue _g is not a JSON object");
                if (onFailure) onFailure("the catalogue _g is not a JSON object");
                return;
            }
        } else if (endsWith(e.name, "alt.xml")) {
            auto doc = std::make_shared<pugi::xml_document>();
            std::string problem;
            if (!doc->load_buffer(e.bytes.data(), e.bytes.size())) {
                problem = "unreadable XML";
            } else {
                const pugi::xml_node root = doc->document_element();
                const std::string imagePath = root.attribute("imagePath").value();
                if (imagePath.empty() || !images.count(imagePath)) {
                    problem = "imagePath \"" + imagePath + "\" is not an atlas image of this bundle";
                } else {
                    for (const auto& sub : root.children("SubTexture")) {
                        problem = checkRegion(sub);
                        if (!problem.empty()) break;
                    }
                }
                atlases.push_back({e.name, doc, imagePath});
            }
            if (!problem.empty()) {
                runtime::console("QDR: bundle refused: " + e.name + ": " + problem);
                if (onFailure) onFailure(e.name + ": " + problem);
                return;
            }
        }
    }

    callback = std::move(onComplete);
    auto session = std::make_shared<Session>();
    session->onFailure = std::move(onFailure);
    active() = session;
    // The session holds the images and the images hold their listeners, so a shared pointer
    // captured there would form a cycle.
    std::weak_ptr<Session> weak = session;
    // The second pass meets the descriptions in the same order as the first, so this index pairs
    // each with its document already parsed.
    std::size_t nextAtlas = 0;
    for (auto& e : entries) {
        if (e.name == _g::NAME) {
            auto catalogue = runtime::make<_g>(std::move(e.bytes));
            ResManager::addRes(catalogue);
            session->registered.push_back(catalogue);
        } else if (endsWith(e.name, "alt.xml")) {
            const AtlasDescription& atlas = atlases[nextAtlas++];
            for (const auto& sub : atlas.doc->document_element().children("SubTexture")) {
                auto region = runtime::make<TextureRes>(atlas.imagePath, sub);
                ResManager::addRes(region);
                session->registered.push_back(region);
                session->regions.push_back(region);
            }
        } else if (isAtlasImage(e.name)) {
            auto image = runtime::make<AltasRes>(e.name, std::move(e.bytes));
            session->registered.push_back(image);
            ++queued;
            image->addEventListener(AltasRes::DONE, [weak](runtime::Event&) {
                auto s = weak.lock();
                // An image of a bundle that is over may still finish decoding; it must not lower
                // the count of the one now active.
                if (!s || active() != s) return;
                if (--queued == 0) finish(s);
            });
            image->addEventListener(ResEvent::FAILED, [weak, name = e.name](runtime::Event& ev) {
                fail(weak.lock(), name + ": " + ev.dataAs<std::string>("not decodable"));
            });
        } else {
            ResManager::addFile(e.name, std::move(e.bytes));
        }
    }
    // A bundle without atlas images is complete once its entries are registered.
    if (queued == 0 && active() == session) finish(session);
}

}  // namespace dressup
