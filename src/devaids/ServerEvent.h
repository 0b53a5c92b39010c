// The notification of the debug photo link: "PHOTO", raised without data when the desktop tool asks for a
// photo.
#pragma once

#include <any>
#include <string>

#include "runtime/Event.h"

namespace dressup {

class ServerEvent : public runtime::Event {
public:
    static constexpr const char* PHOTO = "PHOTO";

    explicit ServerEvent(std::string type, std::any data = {})
        : Event(std::move(type), false, std::move(data)) {}
};

}  // namespace dressup
