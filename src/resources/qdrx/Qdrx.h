// The level bundle "work.qdr": a zip whose entries the parser classifies and registers (catalogue, atlas
// descriptions and images, other files). It completes once every atlas is ready to draw; a bundle that
// cannot be used fails its processing with nothing registered. UI thread only.
#pragma once

#include "resources/BundleRes.h"

namespace dressup {

class Qdrx : public BundleRes {
public:
    explicit Qdrx(std::string path);
    ~Qdrx() override;

protected:
    void processEntries(std::vector<runtime::ZipEntry> entries) override;
};

}  // namespace dressup
