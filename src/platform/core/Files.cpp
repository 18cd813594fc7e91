#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace kestrel {

namespace {
std::string gDataPath;
int gLastError = 0;

bool writeAtomic(const std::string& path, const char* data, size_t size, unsigned mode) {
    // The temporary file sits beside the target so the rename cannot cross file systems.
    // Its name is unique to this process and write; O_EXCL guards against anything else.
    static std::atomic<unsigned long> counter{0};
    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmp = dir + "/." + target.filename().string() + ".tmp" +
                      std::to_string(::getpid()) + "-" + std::to_string(counter++);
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
    if (Files::failWritesAfterBytes >= 0 &&
        static_cast<size_t>(Files::failWritesAfterBytes) < size) {
        limit = static_cast<size_t>(Files::failWritesAfterBytes);
        simulateCrash = true;
    }
    size_t done = 0;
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
        gLastError = EINTR;
        Log::Errorf("Cannot write {}: interrupted", path);
        return false;
    }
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

void Files::SetPersistentDataPath(const std::string& path) {
    gDataPath = path;
    while (gDataPath.size() > 1 && gDataPath.back() == '/') gDataPath.pop_back();
}

std::string Files::DefaultDataPath() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/kestrel-sandbox";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/kestrel-sandbox";
    return "./kestrel-sandbox";
}

bool Files::Exists(const std::string& path) {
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
    std::error_code probe;
    if (fs::is_directory(path, probe)) return true;
    gLastError = ec ? ec.value() : ENOTDIR;
    return false;
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

namespace {
template <class Buffer>
std::optional<Buffer> readUpTo(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Buffer out;
    const std::size_t want = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    char chunk[16384];
    while (out.size() < want && in) {
        const std::size_t n = std::min(sizeof chunk, want - out.size());
        in.read(chunk, static_cast<std::streamsize>(n));
        out.insert(out.end(), chunk, chunk + in.gcount());
    }
    return out;
}
}  // namespace

std::optional<std::string> Files::ReadText(const std::string& path, std::size_t maxBytes) {
    return readUpTo<std::string>(path, maxBytes);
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

bool Files::Delete(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

}  // namespace kestrel
