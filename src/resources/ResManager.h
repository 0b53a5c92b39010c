// The single front through which the program obtains file-based resources. Program-wide, UI thread only.
// It keeps the registry (loaded resources by path), the file list (files extracted from bundles, with folder
// listings) and the extension map, plus a registration log with one mark that lets a scene release
// everything registered since it began.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "resources/IProgressClient.h"
#include "resources/Res.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Zip.h"

namespace dressup {

class ResLoader;

/// A folder of the file list: its children's full paths, in the order added, without duplicates.
class Directory {
public:
    const std::vector<std::string>& getChildren() const { return children_; }
    /// Appends the path unless it is present.
    void add(const std::string& path);

private:
    std::vector<std::string> children_;
};

/// A file list entry: a file's bytes or a folder's listing.
using FileEntry = std::variant<runtime::Bytes, Directory>;

class ResManager {
public:
    ResManager() = delete;

    using OnComplete = std::function<void(Ref<Res>)>;

    /// Dispatched on notifications() when a resource could not be loaded (its transfer was given up, or
    /// its processing failed); the event's data is the path as text.
    static constexpr const char* RESOURCE_FAILED = "resourceFailed";
    static constexpr const char* DEFAULT_LOADER = "double";

    /// Prefix put before every path without a scheme (empty: the application folder).
    static std::string rootPath;
    /// The registry: one resource per path.
    static std::map<std::string, Ref<Res>> resList;
    /// The file list; folder paths end in "/", the root folder is "/".
    static std::map<std::string, FileEntry> fileList;

    /// Maps a (lower-cased) extension to a type, replacing any earlier mapping.
    static void mapResource(const std::string& extension, const ResType* type);
    /// The type mapped to the path's extension (lower-cased), or null.
    static const ResType* getResourceType(const std::string& path);
    /// The path unchanged when it begins with a scheme, otherwise rootPath + path.
    static std::string getAbsoluteURL(const std::string& path);

    /// Delivers the resource for the path to onComplete: before returning when it is registered, otherwise
    /// after loading (a file-list hit on the next frame at the earliest). A resource that cannot be loaded
    /// never calls back (listen for RESOURCE_FAILED to hear of it). `resFactory` forces a type.
    static void getResAsync(const std::string& path, OnComplete onComplete,
                            const std::string& loaderName = DEFAULT_LOADER,
                            const ResType* resFactory = nullptr, int numThreads = 2);
    /// The registered resource (marked as visited), or null.
    static Ref<Res> getRes(const std::string& path);
    /// Registers the resource under its path (replacing) and logs the registration.
    static void addRes(Ref<Res> res);
    /// Disposes the resource registered under the path; removes it when dispose() returns true.
    static void removeRes(const std::string& path);
    /// Sets the one mark to the current length of the registration log.
    static void mark();
    /// Releases every registration made after the mark, newest first. The mark stays.
    static void removeToLastMark();
    /// Puts a file (or, for zero bytes, a folder) into the file list and its parents' listings.
    static void addFile(const std::string& path, runtime::Bytes bytes);
    /// The children of a folder of the file list, in the order added (empty for anything else).
    static std::vector<std::string> list(const std::string& filename);
    static bool isDirectory(const std::string& path);
    /// The bytes of a file of the file list, or null.
    static const runtime::Bytes* getFile(const std::string& path);
    /// Registers the progress client of a queue name (replacing any); null removes it.
    static void addProgressClient(IProgressClient* client, const std::string& loaderName = DEFAULT_LOADER);

    /// Where RESOURCE_FAILED is dispatched.
    static runtime::EventDispatcher& notifications();
    /// Announces RESOURCE_FAILED for the path (the queues call this).
    static void resourceFailed(const std::string& path);

    /// Length of the registration log and the mark (statistics and tests).
    static std::size_t registrationCount();
    static std::size_t markPosition();
    /// Forgets registry, file list, mappings, log, mark and progress clients without disposing anything
    /// (tests start from here).
    static void clear();

private:
    static void mapDefaults();
    static void deliverFromFileList(Ref<Res> res, runtime::Bytes bytes);
    static Directory& directoryAt(const std::string& folder);
    static void enterInParent(const std::string& path);
};

}  // namespace dressup
