// Language variants of named assets. A picture that carries words has one twin per language, named
// NAME@CODE ("index_play@en"); the program sets the suffixes of its language once at start, most
// specific first, and every lookup by name (embedded assets, atlas regions, asset managers) takes the
// first twin that exists before the plain name. Thread-safe.
#pragma once

#include <string>
#include <vector>

namespace runtime {

class AssetVariants {
public:
    AssetVariants() = delete;

    /// Replaces the suffixes ("@fr", "@en"); an empty list means the plain names only.
    static void set(std::vector<std::string> suffixes);
    static std::vector<std::string> get();
    /// The names a lookup of `name` tries, in order: each suffixed twin, then the name itself. A name that
    /// already names a variant (it holds '@') is tried as it is.
    static std::vector<std::string> candidates(const std::string& name);
    /// The plain name of a variant ("index_play@en" -> "index_play"); other names unchanged.
    static std::string baseName(const std::string& name);
};

}  // namespace runtime
