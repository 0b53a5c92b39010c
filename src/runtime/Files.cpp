/*
 * Reads and writes files through POSIX calls and reports their failures as FileError values. Names
 * relative to the app or storage folder are checked and joined by inside(), then go to the same
 * functions that take full paths. Operations such as read, write, lock, remove and list first ask
 * takeFault() whether a registered rule should fail them, and writes announce their stages to a
 * hook. Folders, rules and hook share one mutex, which is not held while the hook runs or bytes
 * are transferred.
 */
#include "runtime/Files.h"

#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "runtime/PlatformHost.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex mutex;
    fs::path appDir;
    fs::path storageDir;
    // Keyed by rising id: when several rules fit an operation, the one added first is taken.
    std::map<int, FileFault> faults;
    int nextFault = 1;
    std::function<void(WriteStage, const fs::path&)> hook;
};

State& state() {
    static State s;
    return s;
}

// Resolves dots in the text alone, so the file need not exist: "/a/b/../c" becomes "/a/c". If the
// path cannot be made absolute, it comes back as given.
fs::path absolutePath(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal();
}

// The fault that applies to this operation, if any; counts it against the rule's remaining times. An
// operation that writes no bytes (taking a lock) is never hit by a full disk.
std::optional<FileFault> takeFault(int op, const fs::path& path, bool writesBytes = true) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Rules match the absolute path, so pathContains can name a folder even when the caller passed
    // a relative path.
    std::string text = absolutePath(path).string();
    for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
        FileFault& f = it->second;
        if (!(f.ops & op)) continue;
        if (!writesBytes && f.error == FileError::DiskFull) continue;
        if (!f.pathContains.empty() && text.find(f.pathContains) == std::string::npos) continue;
        // Copied before the rule may be erased, since f refers into the map. A rule with times 2
        // hits twice and is then gone; one that starts at 0 does not run out.
        FileFault hit = f;
        if (f.times > 0 && --f.times == 0) s.faults.erase(it);
        return hit;
    }
    return std::nullopt;
}

// Copies the hook under the lock but calls it after unlocking, so that a hook may use Files or
// replace itself without deadlocking.
void callHook(WriteStage stage, const fs::path& path) {
    std::function<void(WriteStage, const fs::path&)> hook;
    {
        std::lock_guard lock(state().mutex);
        hook = state().hook;
    }
    if (hook) hook(stage, path);
}

FileError fromErrno(int err) {
    return fileErrorOf(err, false);
}
FileError fromWriteErrno(int err) {
    return fileErrorOf(err, true);
}

// Creates the folders of a file about to be written; their failure is what the write reports (otherwise
// the open that follows would say "not found" for a folder that could not be made).
FileError makeParentFolders(const fs::path& path) {
    if (!path.has_parent_path()) return FileError::None;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return ec ? fromWriteErrno(ec.value()) : FileError::None;
}

// Joins a relative name to base if its text stays below base. "a/../b.png" gives base/b.png, while
// "a/../../b" normalises to "../b" and is refused. Empty names, a leading slash, an embedded null
// character and names that amount to base itself, such as "a/..", are refused too.
std::optional<fs::path> inside(const fs::path& base, std::string_view relative, FileError* error) {
    auto refuse = [&]() -> std::optional<fs::path> {
        if (error) *error = FileError::Security;
        return std::nullopt;
    };
    std::string rel(relative);
    // Backslashes count as separators too, so that "..\\x" from a bundle cannot slip through.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    if (rel.empty() || rel.front() == '/' || rel.find('\0') != std::string::npos) return refuse();
    fs::path normal = fs::path(rel).lexically_normal();
    if (normal.empty() || normal == ".") return refuse();
    // Normalising a relative path leaves ".." only at the front, so looking at the first element
    // is enough.
    if (*normal.begin() == "..") return refuse();
    if (error) *error = FileError::None;
    return base / normal;
}

// Writes all bytes to fd, honouring a disk-full fault; reports the WriteStage hooks on the way.
FileError writeAll(int fd, std::span<const std::uint8_t> bytes, const std::optional<FileFault>& fault,
                   const fs::path& target) {
    std::size_t limit = bytes.size();
    // A disk-full fault lets some bytes through first: with 10 bytes and a limit of 3, three are
    // written and the fault is returned. A limit beyond the size writes everything and still
    // fails.
    if (fault) limit = std::min(limit, fault->error == FileError::DiskFull ? fault->bytesBeforeFailure : 0);
    std::size_t half = bytes.size() / 2;
    std::size_t done = 0;
    bool halfReported = false;
    while (done < limit) {
        std::size_t chunk = limit - done;
        // Stops at the midpoint so that the hook sees a half-written file: 9 bytes go out as 4,
        // then the hook, then 5.
        if (!halfReported && done < half) chunk = std::min(chunk, half - done);
        ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same chunk is tried
            // again.
            if (errno == EINTR) continue;
            return fromWriteErrno(errno);
        }
        // write() may take fewer bytes than asked; the loop goes on from where it stopped.
        done += static_cast<std::size_t>(n);
        if (!halfReported && done >= half) {
            halfReported = true;
            callHook(WriteStage::HalfWritten, target);
        }
    }
    if (fault) return fault->error;
    // Reached unreported only for empty input, whose loop never ran; the hook still gets the same
    // sequence of stages.
    if (!halfReported) callHook(WriteStage::HalfWritten, target);
    callHook(WriteStage::Written, target);
    return FileError::None;
}

FileError writeFile(const fs::path& path, std::span<const std::uint8_t> bytes, bool append) {
    auto fault = takeFault(FileFault::Write, path);
    // A disk-full fault goes on, so that the file is opened, truncated unless appending, and
    // partly written before the failure. Other faults leave the disk untouched.
    if (fault && fault->error != FileError::DiskFull) return fault->error;
    if (FileError folders = makeParentFolders(path); folders != FileError::None) return folders;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) return fromWriteErrno(errno);
    callHook(WriteStage::Opened, path);
    FileError result = writeAll(fd, bytes, fault, path);
    // Closing can reveal a delayed write failure, but must not replace an earlier error.
    if (::close(fd) != 0 && result == FileError::None) result = fromWriteErrno(errno);
    return result;
}

// Separates the temporary names of threads and repeated writes within this process; the process id
// in the name separates processes.
std::atomic<unsigned> tempCounter{0};

}  // namespace

// The direction matters for refused permission: EACCES is NotWritable when writing and Unreadable
// when reading. Codes not listed become Io.
FileError fileErrorOf(int err, bool writing) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return FileError::NotFound;
        case EACCES:
        case EPERM:
            return writing ? FileError::NotWritable : FileError::Unreadable;
        case EISDIR:
            return FileError::Unreadable;
        case EROFS:
            return FileError::ReadOnly;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileError::DiskFull;
        default:
            return FileError::Io;
    }
}

const char* describe(FileError error) {
    switch (error) {
        case FileError::None:
            return "";
        case FileError::NotFound:
            return "not found";
        case FileError::Unreadable:
            return "unreadable";
        case FileError::DiskFull:
            return "disk full";
        case FileError::Security:
            return "security error";
        case FileError::Io:
            return "input/output error";
        case FileError::ReadOnly:
            return "read-only file system";
        case FileError::NotWritable:
            return "not writable (permission denied)";
    }
    // Reached only by a value outside the enumeration. Without a default case above, compilers can
    // warn when a new FileError has no text.
    return "input/output error";
}

void Files::setAppDir(const fs::path& dir) {
    std::lock_guard lock(state().mutex);
    state().appDir = absolutePath(dir);
}

fs::path Files::appDir() {
    std::lock_guard lock(state().mutex);
    // Fixed at first use when nothing was set, so a later change of the working directory does not
    // move it.
    if (state().appDir.empty()) state().appDir = absolutePath(fs::current_path());
    return state().appDir;
}

void Files::setStorageDir(const fs::path& dir) {
    std::lock_guard lock(state().mutex);
    state().storageDir = absolutePath(dir);
}

fs::path Files::programDir() {
    char* base = SDL_GetBasePath();
    // The empty path means SDL cannot tell the program's folder; findAppDir then skips its
    // candidates.
    if (!base) return {};
    fs::path dir(base);
    SDL_free(base);
    return dir;
}

// Tries the candidates in order below the program's folder and takes the first that is a
// directory, else the working directory.
fs::path Files::findAppDir(const std::vector<fs::path>& candidates) {
    const fs::path program = programDir();
    std::error_code ec;
    if (!program.empty())
        for (const fs::path& candidate : candidates)
            if (fs::is_directory(program / candidate, ec)) return (program / candidate).lexically_normal();
    return fs::current_path(ec);
}

fs::path Files::defaultStorageDir(const std::string& appId) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset. With XDG_DATA_HOME at "/data" and the id "x" the result
    // is "/data/x"; with only HOME at "/home/u" it is "/home/u/.local/share/x".
    if (xdg && *xdg) return fs::path(xdg) / appId;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / appId;
}

fs::path Files::storageDir() {
    std::lock_guard lock(state().mutex);
    // The default is kept from first use on, but setStorageDir still replaces it.
    if (state().storageDir.empty()) state().storageDir = absolutePath(defaultStorageDir("dressup"));
    return state().storageDir;
}

std::optional<fs::path> Files::appPath(std::string_view relative, FileError* error) {
    return inside(appDir(), relative, error);
}

std::optional<fs::path> Files::storagePath(std::string_view relative, FileError* error) {
    return inside(storageDir(), relative, error);
}

ReadResult Files::readApp(std::string_view relative) {
    // Needs no initial value: inside() sets it on success and on refusal alike.
    FileError error;
    auto path = appPath(relative, &error);
    if (!path) return {{}, error};
    return read(*path);
}

bool Files::existsApp(std::string_view relative) {
    auto path = appPath(relative);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

ReadResult Files::readStorage(std::string_view relative) {
    FileError error;
    auto path = storagePath(relative, &error);
    if (!path) return {{}, error};
    return read(*path);
}

namespace {
// A write into the storage folder that succeeded is the platform's to persist (a browser's store).
FileError persisted(FileError error) {
    if (error == FileError::None) host::storageChanged();
    return error;
}
}  // namespace

// Unlike write() with a full path, the storage writers check the name and tell the host about a
// success.
FileError Files::writeStorage(std::string_view relative, std::span<const std::uint8_t> bytes) {
    FileError error;
    auto path = storagePath(relative, &error);
    return path ? persisted(write(*path, bytes)) : error;
}

FileError Files::writeStorageAtomic(std::string_view relative, std::span<const std::uint8_t> bytes) {
    FileError error;
    auto path = storagePath(relative, &error);
    return path ? persisted(writeAtomic(*path, bytes)) : error;
}

FileError Files::appendStorage(std::string_view relative, std::span<const std::uint8_t> bytes) {
    FileError error;
    auto path = storagePath(relative, &error);
    return path ? persisted(append(*path, bytes)) : error;
}

// Yields the whole content, or an error with no bytes.
ReadResult Files::read(const fs::path& path) {
    ReadResult result;
    if (auto fault = takeFault(FileFault::Read, path)) {
        result.error = fault->error;
        return result;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = fromErrno(errno);
        return result;
    }
    struct stat info {};
    // A directory can be opened read-only, so it is recognised here instead of by a failing read.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.error = FileError::Unreadable;
        return result;
    }
    // The size only guides the allocation. The loop reads until end of file, so a file that
    // reports size 0 or grows meanwhile is still read to its end.
    if (info.st_size > 0) result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = fromErrno(errno);
            // Drops what was read so far, so a caller cannot take part of a file for all of it.
            result.bytes.clear();
            break;
        }
        if (n == 0) break;
        result.bytes.insert(result.bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return result;
}

FileError Files::write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    return writeFile(path, bytes, false);
}

FileError Files::append(const fs::path& path, std::span<const std::uint8_t> bytes) {
    return writeFile(path, bytes, true);
}

// Fills a temporary, syncs it and renames it over the target, so the target name leads to the old
// content or the new, not a mixture. The temporary sits in the target's folder because rename()
// does not work across file systems. A failure up to the rename leaves the target as it was.
FileError Files::writeAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
    auto fault = takeFault(FileFault::Write, path);
    if (fault && fault->error != FileError::DiskFull) return fault->error;
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (FileError folders = makeParentFolders(path); folders != FileError::None) return folders;
    fs::path temp = path;
    // "save.xml" becomes, for instance, "save.xml.tmp-1234-0". removeStaleTemporaries parses this
    // form, so the two must change together.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);

    // O_EXCL makes the open fail instead of reusing an existing file of that name.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fromWriteErrno(errno);
    // Hooks are given the target's path, not the temporary's.
    callHook(WriteStage::Opened, path);
    FileError result = writeAll(fd, bytes, fault, path);
    // The bytes must be on disk before the rename, or a power cut could leave the target name with
    // incomplete content.
    if (result == FileError::None && ::fsync(fd) != 0) result = fromWriteErrno(errno);
    if (::close(fd) != 0 && result == FileError::None) result = fromWriteErrno(errno);
    if (result != FileError::None) {
        ::unlink(temp.c_str());
        return result;
    }
    callHook(WriteStage::Synced, path);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        result = fromWriteErrno(errno);
        ::unlink(temp.c_str());
        return result;
    }
    // The rename itself must reach the disk, or a power cut could bring the old name back.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place here, so a folder that cannot be opened or synced is not
    // reported as a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    callHook(WriteStage::Renamed, path);
    return FileError::None;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), error_(other.error_) {
    // The value -1 marks the source as empty, so just one object closes the descriptor and thereby
    // releases the lock.
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // Releases the lock held until now, which would otherwise leak with its descriptor.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        error_ = other.error_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

// Takes an exclusive lock and blocks until any other holder lets go; a failure is reported in
// error_. Each call opens the file anew, and flock treats separate opens as rivals even within one
// process, so a thread that locks the same path twice waits for itself. The lock file stays on
// disk after release.
FileLock Files::lock(const fs::path& path) {
    FileLock lock;
    if (auto fault = takeFault(FileFault::Write, path, false)) {
        lock.error_ = fault->error;
        return lock;
    }
    if (FileError folders = makeParentFolders(path); folders != FileError::None) {
        lock.error_ = folders;
        return lock;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        lock.error_ = fromWriteErrno(errno);
        return lock;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        lock.error_ = fromWriteErrno(errno);
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    return lock;
}

// Removes temporaries whose writing process is gone and returns how many were deleted. Names that
// do not fit the pattern are kept.
int Files::removeStaleTemporaries(const fs::path& dir) {
    int removed = 0;
    for (const std::string& name : list(dir)) {
        // NAME.tmp-PID-N, as writeAtomic names them.
        const auto mark = name.rfind(".tmp-");
        if (mark == std::string::npos) continue;
        // The 5 is the length of ".tmp-": "a.tmp-4321-7" leaves "4321-7", which splits into
        // process id 4321 and counter 7.
        const std::string tail = name.substr(mark + 5);
        const auto dash = tail.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 == tail.size()) continue;
        const std::string pid = tail.substr(0, dash), counter = tail.substr(dash + 1);
        auto digits = [](const std::string& t) {
            // Nine digits give at most 999999999, which fits a 32-bit process id, so the
            // conversion below cannot overflow.
            return t.size() <= 9 &&
                   std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (!digits(pid) || !digits(counter)) continue;
        const pid_t owner = static_cast<pid_t>(std::stol(pid));
        // Signal 0 only tests whether the process exists. Success means it runs, and an error
        // other than ESRCH, such as EPERM for another user's process, does not prove it gone, so
        // the file stays. This process's own files are skipped because another thread may still be
        // writing them.
        if (owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        if (remove(dir / name) == FileError::None) ++removed;
    }
    return removed;
}

bool Files::exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

FileError Files::createDirectories(const fs::path& dir) {
    if (auto fault = takeFault(FileFault::Write, dir)) return fault->error;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fromWriteErrno(ec.value());
    // Success is reported only once the path really leads to a directory.
    return isDirectory(dir) ? FileError::None : FileError::Io;
}

FileError Files::remove(const fs::path& path) {
    if (auto fault = takeFault(FileFault::Write, path)) return fault->error;
    std::error_code ec;
    // fs::remove returns false without an error when nothing was there, which becomes NotFound.
    if (!fs::remove(path, ec)) return ec ? fromWriteErrno(ec.value()) : FileError::NotFound;
    return FileError::None;
}

std::vector<std::string> Files::list(const fs::path& dir) {
    std::vector<std::string> names;
    if (takeFault(FileFault::Read, dir)) return names;
    std::error_code ec;
    // An error ends the loop and the names gathered so far are returned, so an empty result may
    // also mean a missing or unreadable folder.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

int Files::addFault(const FileFault& fault) {
    std::lock_guard lock(state().mutex);
    int id = state().nextFault++;
    state().faults.emplace(id, fault);
    return id;
}

void Files::removeFault(int id) {
    std::lock_guard lock(state().mutex);
    // A used-up rule is already erased and ids are not handed out again, so removing it once more
    // does nothing.
    state().faults.erase(id);
}

void Files::clearFaults() {
    std::lock_guard lock(state().mutex);
    state().faults.clear();
}

// An empty function turns the announcements off. A call already under way finishes with the copy
// it took.
void Files::setWriteHook(std::function<void(WriteStage, const fs::path&)> hook) {
    std::lock_guard lock(state().mutex);
    state().hook = std::move(hook);
}

}  // namespace runtime
