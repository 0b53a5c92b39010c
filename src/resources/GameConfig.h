// The build list "res.txt": a text naming resources that must be loaded before the application frame is
// made. Loading it loads every listed resource, strictly one after another, then announces "complete" with
// errorCode 0; a listed resource that fails to load (or an empty path) stops the list and completes with
// errorCode 1. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "resources/Res.h"

namespace dressup {

class GameConfig : public Res {
public:
    /// errorCode when a listed resource could not be loaded.
    static constexpr int LOAD_FAILED = 1;

    explicit GameConfig(std::string path);

    /// 0 when every listed resource has been loaded.
    int errorCode = 0;
    /// The listed paths, in order (empty pieces included).
    std::vector<std::string> paths;

    /// Lines end at carriage returns; blank lines and lines starting with "#" are dropped; each line is split
    /// at "," and every piece trimmed.
    static std::vector<std::string> parseList(const std::string& text);

    void completeHandler(runtime::Event& event) override;
};

}  // namespace dressup
