/*
 * Wraps POSIX calls and std::filesystem for whole-file reads and writes, folder listing,
 * whole-folder replacement and background deletion. WriteText and WriteBytes go through
 * writeAtomic, which fills a sibling temporary file and renames it over the target, while the
 * readers share readUpTo. The steps of a folder replacement call Step when their work is done, so
 * a test hook can act between them. Failed writes leave their errno in gLastError, which a later
 * success does not reset. Background deletions are tracked by one Deleter, whose mutex guards its
 * set of paths and its list of threads.
 */
#include "platform/core/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace kestrel {

namespace {
// Empty until SetPersistentDataPath is called; DefaultDataPath only computes a path and does not
// store it here.
std::string gDataPath;
// Meaningful only straight after a call that reported failure, since successful calls leave the
// old value in place.
int gLastError = 0;

bool writeAtomic(const std::string& path, const char* data, size_t size, unsigned mode) {
    // The temporary file sits beside the target so the rename cannot cross file systems.
    // Its name is unique to this process and write; O_EXCL guards against anything else.
    static std::atomic<unsigned long> counter{0};
    // For "saves/a.json" the temporary file is "saves/.a.json.tmp", then the process id, "-" and
    // the counter. A bare "a.json" has no parent path, so "." stands in for the folder.
    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmp = dir + "/." + target.filename().string() + ".tmp" +
                      std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // The rename puts this new file in the target's place, so the result has `mode` less the
    // umask, not the permissions of the file it replaces.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        gLastError = errno;
        Log::Errorf("Cannot write {}: {}", path, std::strerror(errno));
        return false;
    }
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    size_t limit = size;
    bool simulateCrash = false;
    // With the hook at 10 and 100 bytes to write, limit becomes 10 and the write ends as a crash.
    // A hook value of at least the full size changes nothing, and neither does the default of -1.
    if (Files::failWritesAfterBytes >= 0 &&
        static_cast<size_t>(Files::failWritesAfterBytes) < size) {
        limit = static_cast<size_t>(Files::failWritesAfterBytes);
        simulateCrash = true;
    }
    size_t done = 0;
    // write may accept fewer bytes than asked, so each pass continues from `done`. EINTR means a
    // signal came before anything was written, and the same range is tried again.
    while (done < limit) {
        ssize_t n = ::write(fd, data + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            gLastError = errno;
            Log::Errorf("Cannot write {}: {}", path, std::strerror(errno));
            ::close(fd);
            ::unlink(name.data());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (simulateCrash) {
        // As if the program died here: the target was never touched.
        ::unlink(name.data());
        // No system call failed here, so EINTR is stored to give lastError a value for the
        // simulated interruption.
        gLastError = EINTR;
        Log::Errorf("Cannot write {}: interrupted", path);
        return false;
    }
    // rename replaces an existing target in one step, so another process opening the path finds
    // either the old file or the complete new one.
    if (std::rename(name.data(), path.c_str()) != 0) {
        gLastError = errno;
        Log::Errorf("Cannot write {}: {}", path, std::strerror(errno));
        ::unlink(name.data());
        return false;
    }
    return true;
}
}  // namespace

const std::string& Files::persistentDataPath() {
    return gDataPath;
}

// Strips trailing slashes so callers can append "/name": "/data//" becomes "/data". The size check
// keeps the root "/" from becoming empty.
void Files::SetPersistentDataPath(const std::string& path) {
    gDataPath = path;
    while (gDataPath.size() > 1 && gDataPath.back() == '/') gDataPath.pop_back();
}

std::string Files::DefaultDataPath() {
    // A variable that is set but empty counts as unset and falls through to the next choice; the
    // last resort is relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/kestrel-sandbox";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/kestrel-sandbox";
    return "./kestrel-sandbox";
}

bool Files::Exists(const std::string& path) {
    // With an error code passed in, a path that cannot be examined gives false instead of an
    // exception.
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Files::CreateDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The outcome is judged by looking again, because create_directories also returns false when
    // the folder was already there. A separate code keeps the probe from overwriting the creation
    // error in ec.
    std::error_code probe;
    if (fs::is_directory(path, probe)) return true;
    gLastError = ec ? ec.value() : ENOTDIR;
    return false;
}

namespace {
/// The file's bytes, at most maxBytes + 1 of them (so that a caller can tell a file that is
/// too long); nullopt when it cannot be opened. A read error ends the text where it stands.
template <class Buffer>
std::optional<Buffer> readUpTo(const std::string& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // SIZE_MAX means no limit; adding 1 to it would wrap to 0 and nothing would be read.
    const std::size_t want = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    // A regular file is read in one call of its size (and one that finds its end).
    std::size_t expected = 0;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        expected = static_cast<std::size_t>(st.st_size) + 1;
    constexpr std::size_t kChunk = 16384;
    Buffer out;
    std::size_t size = 0;
    while (size < want) {
        // A 100-byte file with a large limit has expected = 101: the first read asks for 101 and
        // gets 100, the second asks for 1 and gets 0, which ends the loop. Files that report no
        // size, or that grew past it, continue in 16384-byte chunks.
        const std::size_t chunk = std::min(want - size, size < expected ? expected - size : kChunk);
        out.resize(size + chunk);
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + size, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    // Cuts off the part of the last chunk that read did not fill.
    out.resize(size);
    ::close(fd);
    return out;
}
}  // namespace

std::optional<std::string> Files::ReadText(const std::string& path) {
    return readUpTo<std::string>(path, SIZE_MAX);
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    return readUpTo<std::vector<std::uint8_t>>(path, SIZE_MAX);
}

std::optional<std::string> Files::ReadText(const std::string& path, std::size_t maxBytes) {
    return readUpTo<std::string>(path, maxBytes);
}

std::vector<std::optional<std::string>> Files::ReadTexts(const std::vector<std::string>& paths,
                                                         std::size_t maxBytes) {
    std::vector<std::optional<std::string>> out(paths.size());
    // Each reader takes the next file not yet taken; a few dozen files are not worth a
    // thread.
    constexpr std::size_t kPerThread = 64;
    constexpr unsigned kMostThreads = 4;
    // The atomic increment hands each index to exactly one thread. Each slot of `out` therefore
    // has a single writer and needs no lock, as long as `out` is not resized meanwhile.
    std::atomic<std::size_t> next{0};
    auto read = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++)
            out[i] = readUpTo<std::string>(paths[i], maxBytes);
    };
    // hardware_concurrency may return 0; raising it to 1 keeps `cores - 1` below from wrapping
    // around.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread reads too, so these are extra threads: 200 paths on 8 cores give min(3,
    // 4, 7) = 3 helpers, and 63 paths give none.
    const std::size_t helpers =
        std::min<std::size_t>({paths.size() / kPerThread, kMostThreads, cores - 1});
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    try {
        for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(read);
    } catch (const std::system_error&) {
        // No thread to be had: the calling thread reads the rest alone.
    }
    read();
    // The helpers refer to locals of this function, so they must all have ended before it returns.
    for (auto& t : threads) t.join();
    return out;
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path,
                                                          std::size_t maxBytes) {
    return readUpTo<std::vector<std::uint8_t>>(path, maxBytes);
}

int Files::lastError() {
    return gLastError;
}

bool Files::WriteText(const std::string& path, const std::string& text, unsigned mode) {
    return writeAtomic(path, text.data(), text.size(), mode);
}

bool Files::WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       unsigned mode) {
    return writeAtomic(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), mode);
}

// Also false when there was nothing to remove. Failures are neither logged nor stored in
// gLastError.
bool Files::Delete(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool Files::WriteNew(const std::string& path, const std::string& text, unsigned mode) {
    // O_EXCL makes the open fail if the name is already taken, so an existing file is never
    // overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        gLastError = errno;
        Log::Errorf("Cannot write {}: {}", path, std::strerror(errno));
        return false;
    }
    size_t limit = text.size();
    const bool simulateCrash = Files::failWritesAfterBytes >= 0 &&
                               static_cast<size_t>(Files::failWritesAfterBytes) < limit;
    if (simulateCrash) limit = static_cast<size_t>(Files::failWritesAfterBytes);
    size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, text.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            gLastError = errno;
            Log::Errorf("Cannot write {}: {}", path, std::strerror(errno));
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (simulateCrash) {
        // As if the program died here: the short file stays.
        ::close(fd);
        Log::Errorf("Cannot write {}: interrupted", path);
        return false;
    }
    // Some file systems report a delayed write error only at close, so the file counts as written
    // only once this succeeds.
    if (::close(fd) != 0) {
        gLastError = errno;
        Log::Errorf("Cannot write {}: {}", path, std::strerror(errno));
        ::unlink(path.c_str());
        return false;
    }
    Step("file");
    return true;
}

bool Files::CreateNewDirectory(const std::string& path) {
    // Creates only the last level: the parent must exist, unlike with CreateDirectory.
    if (::mkdir(path.c_str(), 0755) != 0) {
        gLastError = errno;
        Log::Errorf("Cannot create the folder {}: {}", path, std::strerror(errno));
        return false;
    }
    return true;
}

bool Files::Link(const std::string& from, const std::string& to) {
    // Fails when `to` already exists. Both names then refer to the same file, so writing in place
    // through one changes what the other shows.
    if (::link(from.c_str(), to.c_str()) != 0) {
        gLastError = errno;
        Log::Errorf("Cannot link {} to {}: {}", from, to, std::strerror(errno));
        return false;
    }
    return true;
}

std::vector<std::string> Files::FolderNames(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // increment resets ec, so an entry whose type cannot be read is merely skipped, while a
    // failure to open or advance ends the listing. is_directory follows symbolic links, so a link
    // to a folder is listed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) out.push_back(it->path().filename().string());
    return out;
}

std::vector<std::string> Files::FileNames(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        bool file = e->d_type == DT_REG;
        // Some file systems do not fill in d_type, so the entry itself is examined. Not following
        // links matches DT_REG, which also leaves symbolic links out.
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            file = ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISREG(st.st_mode);
        }
        if (file) out.emplace_back(e->d_name);
    }
    ::closedir(d);
    return out;
}

namespace {
/// Opens a folder read-only for flushing; -1 (logged) on failure.
int openFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Log::Errorf("Cannot open the folder {}: {}", path, std::strerror(errno));
    return fd;
}
}  // namespace

bool Files::FlushFileSystem(const std::string& path) {
    int fd = openFolder(path);
    if (fd < 0) return false;
    // syncfs covers the whole file system in one call, which spares an fsync for each of many
    // files written by WriteNew.
    const bool ok = ::syncfs(fd) == 0;
    if (!ok) Log::Errorf("Cannot flush {} to the disk: {}", path, std::strerror(errno));
    ::close(fd);
    Step("flushed");
    return ok;
}

bool Files::FlushFolder(const std::string& path) {
    int fd = openFolder(path);
    if (fd < 0) return false;
    // fsync on a folder makes its entries durable, such as the names just swapped inside it by
    // ExchangeFolders.
    const bool ok = ::fsync(fd) == 0;
    if (!ok) Log::Errorf("Cannot flush the folder {}: {}", path, std::strerror(errno));
    ::close(fd);
    Step("parent flushed");
    return ok;
}

bool Files::ExchangeFolders(const std::string& a, const std::string& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
        Step("exchanged");
        return true;
    }
    // These two codes are taken to mean that the swap is not supported here; any other error is a
    // real failure and gets no fallback.
    if (errno != EINVAL && errno != ENOSYS) {
        gLastError = errno;
        Log::Errorf("Cannot swap {} and {}: {}", a, b, std::strerror(errno));
        return false;
    }
    // No atomic swap here: move b aside, put a in its place, then move the old b to a.
    Log::Warningf("This file system cannot swap folders atomically; replacing {} in two steps", b);
    // With a = "new" and b = "live", "live" moves to "live..aside", "new" to "live", then
    // "live..aside" to "new". As after a real swap, the old contents end up under a.
    const std::string aside = b + "..aside";
    if (std::rename(b.c_str(), aside.c_str()) != 0 || std::rename(a.c_str(), b.c_str()) != 0 ||
        std::rename(aside.c_str(), a.c_str()) != 0) {
        gLastError = errno;
        Log::Errorf("Cannot replace {} with {}: {}", b, a, std::strerror(errno));
        return false;
    }
    Step("exchanged");
    return true;
}

bool Files::RenameNew(const std::string& from, const std::string& to) {
    // EINVAL is taken to mean that the flag is not supported; then an existence check and a plain
    // rename take its place. Any other error, an existing target or a failed second rename is
    // reported.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0 &&
        (errno != EINVAL || Exists(to) || std::rename(from.c_str(), to.c_str()) != 0)) {
        gLastError = errno;
        Log::Errorf("Cannot rename {} to {}: {}", from, to, std::strerror(errno));
        return false;
    }
    return true;
}

bool Files::DeleteTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    // Checks what is left instead of the removal's result, so a path that never existed counts as
    // success.
    return !fs::exists(path, ec);
}

namespace {
// `running` holds the paths still being removed, while `threads` also keeps finished workers until
// join collects them. The destructor joins because destroying a joinable std::thread ends the
// program.
struct Deleter {
    std::mutex mutex;
    std::set<std::string> running;
    std::vector<std::thread> threads;
    ~Deleter() { join(); }
    void join() {
        std::vector<std::thread> all;
        {
            std::lock_guard lock(mutex);
            // The threads are taken out under the lock but joined without it: each worker needs
            // the mutex to erase its path, so joining while holding it would deadlock.
            all.swap(threads);
        }
        for (auto& t : all) t.join();
    }
};
Deleter& deleter() {
    static Deleter d;
    return d;
}
}  // namespace

void Files::DeleteTreeLater(const std::string& path) {
    Deleter& d = deleter();
    std::lock_guard lock(d.mutex);
    // A path already being removed is not given a second worker.
    if (!d.running.insert(path).second) return;
    // The path is captured by copy because the caller's string may be gone before the worker runs.
    // remove_all runs without the lock, so BeingDeleted can answer meanwhile.
    d.threads.emplace_back([path, &d] {
        std::error_code ec;
        fs::remove_all(path, ec);
        std::lock_guard inner(d.mutex);
        // Erased once the attempt is over, whether or not everything could be removed.
        d.running.erase(path);
    });
}

bool Files::BeingDeleted(const std::string& path) {
    Deleter& d = deleter();
    std::lock_guard lock(d.mutex);
    return d.running.count(path) != 0;
}

void Files::WaitForDeletes() {
    // Covers the deletions whose threads are in the list when join swaps it out; one requested
    // later needs another call.
    deleter().join();
}

}  // namespace kestrel
