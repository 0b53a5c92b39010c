// Local stores: named records of values (flag, integer, number, text) kept in the private storage folder
// ("stores/NAME.json"). flush() replaces the file atomically, so a crash leaves the old or the new store; a
// store whose file is missing or broken is treated as empty and logged, and a broken file is copied to
// "stores/NAME.json.broken" before the store first replaces it. Values of a kind this version does not read
// (a newer version's) are left out of the store but written back unchanged. A store whose file exists but
// could not be read (an input/output error, no permission) is empty too, but never written over that file.
//
// Several processes may share one storage folder. Every write holds the store's lock file
// ("stores/NAME.json.lock") and re-reads the file under it: flush() writes what this process changed since
// it last read or wrote on top of what the file holds now, and update() changes the values as they are on
// disk (counters), so no process loses another's update. The first use in a run removes temporaries that
// killed writers left behind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

#include "runtime/Files.h"
#include "runtime/Ref.h"

namespace runtime {

class SharedObject : public RefCounted {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    /// The store of that name, read from the storage folder on first use in the run; later calls return the
    /// same object. UI thread.
    static Ref<SharedObject> getLocal(const std::string& name);
    /// Writes every store used in this run, as leaving the program does (a browser page being hidden or
    /// closed). UI thread.
    static void flushAll();
    /// Drops the cached stores so that the next getLocal reads them from disk again (tests).
    static void forgetAll();

    const std::string& name() const { return name_; }
    bool has(const std::string& key) const { return data_.count(key) != 0; }
    /// The value of a key, or null.
    const Value* get(const std::string& key) const;
    /// Typed reads; the fallback when the key is missing or holds another type (an integer reads as a
    /// number too).
    bool getBool(const std::string& key, bool fallback = false) const;
    std::int64_t getInt(const std::string& key, std::int64_t fallback = 0) const;
    double getNumber(const std::string& key, double fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;

    void set(const std::string& key, Value value) { data_[key] = std::move(value); }
    void set(const std::string& key, bool flag) { data_[key] = flag; }
    /// Every integer type is stored as an integer (never as a flag or a number).
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void set(const std::string& key, T value) {
        data_[key] = static_cast<std::int64_t>(value);
    }
    void set(const std::string& key, double number) { data_[key] = number; }
    void set(const std::string& key, std::string text) { data_[key] = std::move(text); }
    void set(const std::string& key, const char* text) { data_[key] = std::string(text); }
    void remove(const std::string& key) { data_.erase(key); }
    void clear() { data_.clear(); }
    const std::map<std::string, Value>& data() const { return data_; }

    /// Writes the store now: the keys this process set or removed since it last read or wrote the file, on
    /// top of the file's current values (which the store then holds). Returns FileError::None on success;
    /// on failure the old file is kept, the error is logged and returned, and the values stay in memory.
    /// A store whose file could not be read at first use is never written this way (its read error is
    /// returned).
    FileError flush();
    /// Reads the file anew under the lock, runs `change` on those values and writes the result: a
    /// read-modify-write no other process can interleave. Errors as for flush(); a file that cannot be
    /// read is kept and `change` does not run; on any failure the values are as before the call.
    FileError update(const std::function<void(SharedObject&)>& change);

    /// The store file's path relative to the storage folder (names are percent-escaped to one file name).
    static std::string fileName(const std::string& name);

    explicit SharedObject(std::string name) : name_(std::move(name)) {}

private:
    void load();
    FileError write(const std::function<void(SharedObject&)>* change);

    std::string name_;
    std::map<std::string, Value> data_;
    /// The values as this process last read or wrote them: what flush() compares against.
    std::map<std::string, Value> synced_;
    /// Why the file could not be read at first use (None when it was read, missing or broken).
    FileError readError_ = FileError::None;
};

}  // namespace runtime
