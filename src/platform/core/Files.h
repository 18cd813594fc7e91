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
    /// ReadText(path, maxBytes) of every path, in their order, read by a few threads at
    /// once: thousands of small files cost mostly the system's open and read calls, which
    /// run side by side. The threads only read; the caller parses and logs.
    static std::vector<std::optional<std::string>> ReadTexts(const std::vector<std::string>& paths,
                                                             std::size_t maxBytes);
    /// The errno of the last failed write or folder creation (0 before any).
    static int lastError();
    /// Atomic replace; false (and a log line) on failure. `mode` is the new file's
    /// permission bits.
    static bool WriteText(const std::string& path, const std::string& text, unsigned mode = 0644);
    static bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           unsigned mode = 0644);
    static bool Delete(const std::string& path);

    // Building a folder of files that replaces another as a whole: write the files into a
    // fresh folder with WriteNew, FlushFileSystem once, ExchangeFolders, FlushFolder on the
    // parent, then DeleteTree the old one.

    /// Writes a file that must not exist yet, in place (no temporary file) and without
    /// flushing; for folders nobody reads until they are complete. False (logged) on failure.
    static bool WriteNew(const std::string& path, const std::string& text, unsigned mode = 0644);
    /// Creates one folder that must not exist yet; false (logged) otherwise.
    static bool CreateNewDirectory(const std::string& path);
    /// Hard-links an existing file under a second name (same file system); false (logged)
    /// on failure.
    static bool Link(const std::string& from, const std::string& to);
    /// The names of the entries of a folder that are regular files (empty when unreadable).
    static std::vector<std::string> FileNames(const std::string& folder);
    /// The names of the entries of a folder that are folders (empty when unreadable).
    static std::vector<std::string> FolderNames(const std::string& folder);
    /// Puts everything written so far on the file system that holds `path` onto the disk.
    static bool FlushFileSystem(const std::string& path);
    /// Puts a folder's own entries (names added, removed or renamed) onto the disk.
    static bool FlushFolder(const std::string& path);
    /// Swaps two folders in one atomic step (both must exist). Where the file system cannot
    /// swap, falls back to two renames, logged, with `b` briefly missing in between.
    static bool ExchangeFolders(const std::string& a, const std::string& b);
    /// Renames a folder to a name that must not exist; false (logged) on failure.
    static bool RenameNew(const std::string& from, const std::string& to);
    /// Removes a folder and everything in it; true when nothing is left.
    static bool DeleteTree(const std::string& path);
    /// Removes a folder and everything in it on a worker thread: removing thousands of
    /// files that are already on the disk can take seconds. Nothing may use the folder
    /// afterwards; a removal cut short by the end of the program leaves part of it.
    static void DeleteTreeLater(const std::string& path);
    /// True while a DeleteTreeLater of exactly this path is under way.
    static bool BeingDeleted(const std::string& path);
    /// Waits until every DeleteTreeLater has finished.
    static void WaitForDeletes();

    /// Test hook: called with the name of each step of a whole-folder replacement ("file"
    /// after each file written, "flushed", "exchanged", "parent flushed", "trashed"), so a
    /// test can end the process at that point.
    static inline void (*stepHook)(const char* step) = nullptr;
    static void Step(const char* step) {
        if (stepHook) stepHook(step);
    }

    /// Test hook: when set, a write stops after this many bytes of the temporary file and
    /// fails as a crash would (the target is untouched).
    static inline long long failWritesAfterBytes = -1;
};

}  // namespace kestrel
