// The level catalogue of a bundle: a raw resource named "_g" holding the entry's bytes; never transferred.
#pragma once

#include "resources/Res.h"
#include "runtime/Zip.h"

namespace dressup {

class _g : public Res {
public:
    static constexpr const char* NAME = "_g";
    explicit _g(runtime::Bytes bytes);
};

}  // namespace dressup
