// A code module or media file, decoded after its transfer. The program's code is linked in, so a module
// file carries what the module embeds: a zip of "manifest.json" plus the embedded assets (docs/assets.md).
// Decoding it registers those assets with the runtime's embedded assets, by name. UI thread only.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/Res.h"

namespace dressup {

/// What a decoded module file holds: its assets (now embedded assets) and the font it names.
struct LibraryModule {
    std::string font;
    std::vector<std::string> assetNames;
};

class LibRes : public Res {
public:
    /// Extensions of the main module file and of compiled component libraries.
    static constexpr const char* MODULE_EXTENSION = "dmod";
    static constexpr const char* LIBRARY_EXTENSION = "dcl";

    explicit LibRes(std::string path);
    ~LibRes() override;

    /// The decoded root object (a LibraryModule here; a bitmap for images) and the name of its type.
    std::any content;
    std::string linkageClass;

    void completeHandler(runtime::Event& event) override;
    bool dispose() override;

protected:
    /// Starts decoding `data` in the background; overridden by media types. Call finishDecoding or
    /// failProcessing when done, and check decodeCurrent(ticket) first.
    virtual void startDecoding(std::uint64_t ticket);
    /// Contract step 3: state LoadComplete, content and linkageClass set, "complete".
    virtual void finishDecoding(std::any decoded, std::string type);
    /// Whether a decode started with this ticket is still the one wanted (not replaced, not disposed).
    bool decodeCurrent(std::uint64_t ticket) const { return ticket == decodeTicket_ && !disposed(); }

private:
    std::uint64_t decodeTicket_ = 0;
};

}  // namespace dressup
