/*
 * Keeps named key/value stores in memory and synchronises them with JSON files that other
 * processes may write too. getLocal() loads a store once and caches it; reads and sets then touch
 * memory until flush() or update() calls write(). That method locks, re-reads the file, combines
 * it with this process's values and replaces it. Two maps carry the state: data_ is what callers
 * see, synced_ is what was last read or written, and their difference is what flush() has to save.
 */
#include "runtime/SharedObject.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>

#include "runtime/Console.h"

namespace runtime {

namespace {

using Json = nlohmann::json;

constexpr const char* FORMAT = "dressup-store";
/// Beside a store file: the last broken file the store replaced.
constexpr const char* BROKEN_SUFFIX = ".broken";

// The cache holds a reference to each store, so a store and its unflushed values outlive the
// callers that asked for it.
std::map<std::string, Ref<SharedObject>>& cache() {
    static std::map<std::string, Ref<SharedObject>> stores;
    return stores;
}

// JSON has no infinities or NaN; they are kept as {"number": "inf" | "-inf" | "nan"}.
Json toJson(const SharedObject::Value& value) {
    if (auto b = std::get_if<bool>(&value)) return *b;
    if (auto i = std::get_if<std::int64_t>(&value)) return *i;
    if (auto d = std::get_if<double>(&value)) {
        if (std::isfinite(*d)) return *d;
        return Json{{"number", std::isnan(*d) ? "nan" : (*d > 0 ? "inf" : "-inf")}};
    }
    return std::get<std::string>(value);
}

// Nullopt means a kind not known here, such as null, an array or {"number": "x"}; parseStore()
// then sets the value aside as unread.
std::optional<SharedObject::Value> fromJson(const Json& j) {
    if (j.is_boolean()) return SharedObject::Value(j.get<bool>());
    if (j.is_number_integer()) return SharedObject::Value(j.get<std::int64_t>());
    if (j.is_number_float()) return SharedObject::Value(j.get<double>());
    if (j.is_string()) return SharedObject::Value(j.get<std::string>());
    if (j.is_object() && j.size() == 1 && j.contains("number") && j["number"].is_string()) {
        std::string n = j["number"].get<std::string>();
        if (n == "nan") return SharedObject::Value(std::nan(""));
        if (n == "inf") return SharedObject::Value(INFINITY);
        if (n == "-inf") return SharedObject::Value(-INFINITY);
    }
    return std::nullopt;
}

// A store file's content: the values this version reads, and the ones it does not (written by a newer
// version), which are written back as they were so that nothing of them is lost.
struct StoreContent {
    std::map<std::string, SharedObject::Value> values;
    Json unread = Json::object();
};

// The content of a store file; nullopt when it is not a store.
std::optional<StoreContent> parseStore(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                       bool logUnread) {
    // Parsing with exceptions off returns a discarded value for malformed text, so broken files
    // take the nullopt path. The version number is not examined: compatibility is decided value by
    // value.
    Json doc = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("format") || !doc["format"].is_string() ||
        doc["format"] != FORMAT || !doc.contains("values") || !doc["values"].is_object())
        return std::nullopt;
    StoreContent content;
    for (const auto& [key, value] : doc["values"].items()) {
        if (auto v = fromJson(value)) {
            content.values[key] = std::move(*v);
        } else {
            content.unread[key] = value;
            // load() asks for this message and write() does not, otherwise each save would repeat
            // it.
            if (logUnread)
                console("RUNTIME: local store \"" + name + "\": value of \"" + key +
                        "\" is of a kind this version does not read; it is kept in the file");
        }
    }
    return content;
}

void removeStaleTemporariesOnce() {
    static std::set<std::filesystem::path> swept;
    const auto dir = Files::storageDir() / "stores";
    // Remembered by folder rather than by a flag, so a changed storage folder gets its own sweep.
    if (!swept.insert(dir).second) return;
    if (const int removed = Files::removeStaleTemporaries(dir))
        console("RUNTIME: " + std::to_string(removed) + " temporary store file(s) of ended runs removed");
}

}  // namespace

Ref<SharedObject> SharedObject::getLocal(const std::string& name) {
    auto it = cache().find(name);
    if (it != cache().end()) return it->second;
    removeStaleTemporariesOnce();
    Ref<SharedObject> store = make<SharedObject>(name);
    store->load();
    // Cached even when load() met an error: later callers get the same object, with its readError_
    // still set.
    cache().emplace(name, store);
    return store;
}

void SharedObject::flushAll() {
    // One store failing does not stop the rest; flush() has logged the reason, and the result is
    // not needed here.
    for (auto& [name, store] : cache()) store->flush();
}

void SharedObject::forgetAll() {
    // Unflushed values are not written. A store still referenced elsewhere lives on, but is no
    // longer the object getLocal() returns.
    cache().clear();
}

// Bytes outside the plain set become % and two hex digits: "a b" gives "stores/a%20b.json". The
// percent sign is escaped as well, so different names cannot produce the same text. A slash cannot
// add a folder level, and a leading dot becomes %2E.
std::string SharedObject::fileName(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string escaped;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                     c == '-' || (c == '.' && i > 0);
        if (plain) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    return "stores/" + escaped + ".json";
}

const SharedObject::Value* SharedObject::get(const std::string& key) const {
    auto it = data_.find(key);
    return it == data_.end() ? nullptr : &it->second;
}

bool SharedObject::getBool(const std::string& key, bool fallback) const {
    const Value* v = get(key);
    const bool* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? *b : fallback;
}

std::int64_t SharedObject::getInt(const std::string& key, std::int64_t fallback) const {
    const Value* v = get(key);
    const std::int64_t* i = v ? std::get_if<std::int64_t>(v) : nullptr;
    return i ? *i : fallback;
}

double SharedObject::getNumber(const std::string& key, double fallback) const {
    const Value* v = get(key);
    if (!v) return fallback;
    // Integers are widened here, but getInt() does not accept a stored double: 3 reads as 3.0,
    // while 3.0 gives getInt()'s fallback.
    if (auto d = std::get_if<double>(v)) return *d;
    if (auto i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
    return fallback;
}

std::string SharedObject::getString(const std::string& key, const std::string& fallback) const {
    const Value* v = get(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : fallback;
}

void SharedObject::load() {
    data_.clear();
    synced_.clear();
    readError_ = FileError::None;
    ReadResult file = Files::readStorage(fileName(name_));
    // A missing file is the normal first use: synced_ stays empty, so whatever is set later counts
    // as changed.
    if (file.error == FileError::NotFound) return;
    if (!file.ok()) {
        // Remembered so that flush() refuses to replace a file whose content was never seen. A
        // broken file leaves readError_ at None, because write() copies it aside before replacing
        // it.
        readError_ = file.error;
        console("RUNTIME: local store \"" + name_ + "\" unreadable (" + describe(file.error) +
                "), treated as empty; its file is kept");
        return;
    }
    auto content = parseStore(file.bytes, name_, true);
    if (!content) {
        console("RUNTIME: local store \"" + name_ + "\" is broken, treated as empty; its file is kept as " +
                fileName(name_) + BROKEN_SUFFIX + " when the store is next written");
        return;
    }
    data_ = std::move(content->values);
    // Equal maps mean nothing to save; from here on, set() and remove() make data_ differ from
    // synced_.
    synced_ = data_;
}

FileError SharedObject::flush() {
    if (readError_ != FileError::None) {
        console("RUNTIME: local store \"" + name_ + "\" not written: its file could not be read (" +
                describe(readError_) + "), the file is kept");
        return readError_;
    }
    return write(nullptr);
}

FileError SharedObject::update(const std::function<void(SharedObject&)>& change) {
    // Passes by flush()'s readError_ check because write() reads the file afresh; if that works
    // now, the store becomes writable again.
    return write(&change);
}

// Shared by flush(), which passes null and merges this process's changes, and update(), which
// passes the function to run on the file's values. Failures before the merge or change leave data_
// as it was.
FileError SharedObject::write(const std::function<void(SharedObject&)>* change) {
    const std::string file = fileName(name_);
    auto notWritten = [this](FileError error, const std::string& why) {
        console("RUNTIME: local store \"" + name_ + "\" not written (" + why + "), old store kept");
        return error;
    };
    FileError pathError = FileError::None;
    const auto lockPath = Files::storagePath(file + ".lock", &pathError);
    if (!lockPath) return notWritten(pathError, describe(pathError));
    // The lock object lives until the function returns, so reading, merging and replacing form one
    // step for processes that take the same lock. It sits in a separate file because the store
    // file itself gets replaced.
    FileLock lock = Files::lock(*lockPath);
    if (!lock.held()) return notWritten(lock.error(), describe(lock.error()));

    std::map<std::string, Value> current;
    Json unread = Json::object();
    ReadResult onDisk = Files::readStorage(file);
    if (onDisk.ok()) {
        if (auto content = parseStore(onDisk.bytes, name_, false)) {
            current = std::move(content->values);
            unread = std::move(content->unread);
        } else {
            // A broken file is replaced, as at first use, once a copy of it is kept for whoever can mend it.
            const FileError kept = Files::writeStorageAtomic(file + BROKEN_SUFFIX, onDisk.bytes);
            // Without a kept copy the broken file is not overwritten. Once the copy exists, the
            // write goes on from empty values.
            if (kept != FileError::None)
                return notWritten(kept,
                                  std::string("its broken file could not be kept aside: ") + describe(kept));
            console("RUNTIME: local store \"" + name_ + "\" was broken; its file is kept as " + file +
                    BROKEN_SUFFIX);
        }
    } else if (onDisk.error != FileError::NotFound) {
        // Only a missing file may count as empty here; after another read error, writing would
        // wipe values that could not be seen.
        return notWritten(onDisk.error, std::string("its file could not be read: ") + describe(onDisk.error));
    }
    std::map<std::string, Value> beforeChange;
    if (change) {
        // `change` works on the file's values through the ordinary set() and get(), so data_ is
        // swapped first. The previous values are held back for the case that the write fails.
        beforeChange = std::exchange(data_, std::move(current));
        (*change)(*this);
    } else {
        // Three-way merge. With synced_ {a:1, b:2}, data_ {a:5} and a file of {a:1, b:2, c:3}, a
        // is written as 5, b is erased and another process's c survives: {a:5, c:3}. If both
        // changed the same key, this process's value wins. A key unchanged here takes the file's
        // state, including its removal. NaN never equals itself, so it counts as changed.
        for (const auto& [key, value] : data_) {
            auto before = synced_.find(key);
            if (before == synced_.end() || !(before->second == value)) current[key] = value;
        }
        for (const auto& [key, value] : synced_)
            if (!data_.count(key)) current.erase(key);
        data_ = std::move(current);
    }

    Json values = Json::object();
    for (const auto& [key, value] : data_) values[key] = toJson(value);
    // Values of unknown kinds go back as read, unless this process now holds a value under the
    // same key.
    for (const auto& [key, value] : unread.items())
        if (!data_.count(key)) values[key] = value;
    Json doc{{"format", FORMAT}, {"version", 1}, {"values", values}};
    // The replace handler turns invalid UTF-8 in a text into the replacement character; the
    // default one would throw and abort the save.
    std::string text = doc.dump(1, ' ', false, Json::error_handler_t::replace);
    FileError error =
        Files::writeStorageAtomic(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (error != FileError::None) {
        // Only update() rolls back. synced_ is untouched on either path, so values set before a
        // failed flush() still count as changes at the next one.
        if (change) data_ = std::move(beforeChange);
        return notWritten(error, describe(error));
    }
    synced_ = data_;
    // Matters after update(): the file has now been read and written, so an earlier read error
    // need no longer block flush().
    readError_ = FileError::None;
    return FileError::None;
}

}  // namespace runtime
