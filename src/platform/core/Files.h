#pragma once
/// The persistent data folder and whole-file I/O. Every write goes to a temporary file
/// in the same folder and is renamed over the target, so a crash leaves either the old
/// file or the new one, never half of one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

class Files {
  public:
    /// The game's persistent data folder (no trailing slash).
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    /// $XDG_DATA_HOME/kestrel-sandbox, else ~/.local/share/kestrel-sandbox.
    static std::string DefaultDataPath();

    static bool Exists(const std::string& path);
    static bool DirectoryExists(const std::string& path);
    /// Creates the folder and its parents; true when it exists afterwards.
    static bool CreateDirectory(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);
    /// Reads at most maxBytes + 1 bytes, so a caller that finds more than maxBytes knows the
    /// file is too large without having read all of it.
    static std::optional<std::string> ReadText(const std::string& path, std::size_t maxBytes);
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path,
                                                              std::size_t maxBytes);
    /// The errno of the last failed write or folder creation (0 before any).
    static int lastError();
    /// Atomic replace; false (and a log line) on failure. `mode` is the new file's
    /// permission bits.
    static bool WriteText(const std::string& path, const std::string& text, unsigned mode = 0644);
    static bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           unsigned mode = 0644);
    static bool Delete(const std::string& path);

    /// Test hook: when set, a write stops after this many bytes of the temporary file and
    /// fails as a crash would (the target is untouched).
    static inline long long failWritesAfterBytes = -1;
};

}  // namespace kestrel
