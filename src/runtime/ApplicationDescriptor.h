// The application descriptor "application.xml" of the application folder:
//   <application>
//     <id>com.example.dressup</id> <name>...</name> <filename>...</filename>
//     <versionNumber>1.0.0</versionNumber>
//     <initialWindow><width>480</width><height>800</height></initialWindow>
//   </application>
// (an xmlns on <application> is allowed; unknown elements are ignored).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

struct ApplicationDescriptor {
    std::string id = "dressup";
    std::string name = "dressup";
    std::string filename;
    std::string versionNumber = "0.0.0";
    int contentWidth = 480;
    int contentHeight = 800;

    /// Parses descriptor XML; nullopt and `error` set when it is not XML or has no <application> root.
    /// Missing elements keep their defaults; a width or height that is not a positive number is an error.
    static std::optional<ApplicationDescriptor> parse(std::string_view xml, std::string& error);
    /// Reads application.xml of the application folder; the defaults, with a console line, when it is missing
    /// or broken.
    static ApplicationDescriptor load();
};

}  // namespace runtime
