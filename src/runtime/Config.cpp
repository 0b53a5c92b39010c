#include "runtime/Config.h"

namespace runtime {

Config& config() {
    static Config instance;
    return instance;
}

}  // namespace runtime
