// The one file layer: every file operation of the program goes through here, so that tests can make
// them fail (full disk, unreadable file) although they run as root. It knows the two folders of the
// program: the application folder (read-only for the game) and the private storage folder (writable).
// Relative paths given for either folder are checked: absolute paths and paths that leave the folder
// ("..") are refused with FileError::Security and never followed. Thread-safe (workers read files).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class FileError { None, NotFound, Unreadable, DiskFull, Security, Io, ReadOnly, NotWritable };

/// "not found", "unreadable", "disk full", "security error", "input/output error", "read-only file system",
/// "not writable (permission denied)" ("" for None).
const char* describe(FileError error);

/// What a failed system call's errno means for a read or a write of a file.
FileError fileErrorOf(int errnoValue, bool writing);

struct ReadResult {
    std::vector<std::uint8_t> bytes;
    FileError error = FileError::None;
    bool ok() const { return error == FileError::None; }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

/// Places inside a write where the fault hook is called (tests kill or stop the process there).
enum class WriteStage {
    Opened,       ///< the (temporary) file is open, nothing written
    HalfWritten,  ///< half of the bytes are written
    Written,      ///< all bytes written, not yet synced
    Synced,       ///< fsync done; for atomic writes the rename comes next
    Renamed,      ///< atomic writes: the temporary file has replaced the target
};

/// A rule that makes matching operations fail. Matching: the path (as given, made absolute) contains
/// `pathContains` (empty matches every path).
struct FileFault {
    enum Op { Read = 1, Write = 2, Any = 3 };
    int ops = Any;
    std::string pathContains;
    FileError error = FileError::Io;  ///< what the operation reports
    /// DiskFull on a write: how many bytes get written before the disk is "full" (the rest fails).
    std::size_t bytesBeforeFailure = 0;
    int times = -1;  ///< how many operations fail before the rule expires; -1 for ever
};

/// An exclusive lock between processes on a lock file (held while the object lives; a process that dies
/// releases it). Empty when it could not be taken (`error()` says why).
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
    bool held() const { return fd_ >= 0; }
    FileError error() const { return error_; }

private:
    friend class Files;
    int fd_ = -1;
    FileError error_ = FileError::None;
};

class Files {
public:
    Files() = delete;

    /// The application folder (absolute). Set once at start (--app-dir or next to the program), or by tests.
    static void setAppDir(const std::filesystem::path& dir);
    static std::filesystem::path appDir();
    /// The folder that holds the running program (SDL's base path, wherever it was installed or copied);
    /// empty when the platform cannot tell.
    static std::filesystem::path programDir();
    /// The application folder beside the program: the first folder of `candidates` (relative to
    /// programDir()) that exists, else the current folder.
    static std::filesystem::path findAppDir(const std::vector<std::filesystem::path>& candidates);
    /// $XDG_DATA_HOME/<appId>, or ~/.local/share/<appId> without it: the storage folder unless one is given.
    static std::filesystem::path defaultStorageDir(const std::string& appId);
    /// The private storage folder (absolute; created on first write; default for the id "dressup").
    static void setStorageDir(const std::filesystem::path& dir);
    static std::filesystem::path storageDir();

    /// The absolute path of `relative` inside the application / storage folder; nullopt with `error` set to
    /// Security for absolute paths, empty paths and paths that leave the folder.
    static std::optional<std::filesystem::path> appPath(std::string_view relative,
                                                        FileError* error = nullptr);
    static std::optional<std::filesystem::path> storagePath(std::string_view relative,
                                                            FileError* error = nullptr);

    /// Reads a whole file of the application folder (Security for escaping paths).
    static ReadResult readApp(std::string_view relative);
    /// Whether a regular file of that relative path exists in the application folder (false when refused).
    static bool existsApp(std::string_view relative);
    /// Reads a whole file of the storage folder.
    static ReadResult readStorage(std::string_view relative);
    /// Replaces / atomically replaces / appends to a file of the storage folder, creating its folders.
    static FileError writeStorage(std::string_view relative, std::span<const std::uint8_t> bytes);
    static FileError writeStorageAtomic(std::string_view relative, std::span<const std::uint8_t> bytes);
    static FileError appendStorage(std::string_view relative, std::span<const std::uint8_t> bytes);

    /// The same on paths the program built itself (the --log copy, the save folder, ...). No folder check.
    static ReadResult read(const std::filesystem::path& path);
    /// Creates or empties the file and writes the bytes; creates missing parent folders.
    static FileError write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    /// Writes a temporary file beside the target, fsyncs it, renames it over the target and fsyncs the
    /// folder: a crash at any moment leaves the old or the new content, never a mix. On failure the
    /// temporary file is removed and the target is untouched.
    static FileError writeAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    static FileError append(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    /// Waits for the exclusive lock of `path` (the lock file itself, created if missing and never removed).
    static FileLock lock(const std::filesystem::path& path);
    /// Removes the temporary files of atomic writes in `dir` left by processes that no longer run (killed
    /// during a write); a temporary of a running process is kept. Returns how many were removed.
    static int removeStaleTemporaries(const std::filesystem::path& dir);
    static bool exists(const std::filesystem::path& path);
    static bool isDirectory(const std::filesystem::path& path);
    static FileError createDirectories(const std::filesystem::path& dir);
    static FileError remove(const std::filesystem::path& path);
    /// Names of the entries of a folder, sorted; empty when it cannot be listed.
    static std::vector<std::string> list(const std::filesystem::path& dir);

    /// Fault injection (tests). addFault returns a handle for removeFault.
    static int addFault(const FileFault& fault);
    static void removeFault(int id);
    static void clearFaults();
    /// Called at each WriteStage of every write on the writing thread; tests stop or kill the process there.
    static void setWriteHook(std::function<void(WriteStage, const std::filesystem::path&)> hook);
};

}  // namespace runtime
