/*
 * Keeps log lines in memory and copies each to stderr and to an optional file. Log::write does all
 * three under one mutex, which searching, clearing and changing the file also take. The level is
 * stored beside the text, so searches match the text without its printed prefix.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kestrel {

namespace {
std::mutex gMutex;
std::vector<LogEntry> gEntries;
bool gEcho = true;
std::FILE* gFile = nullptr;
std::string gPath;
long gFileBytes = 0;
constexpr size_t kMaxEntries = 100000;

// The log file is bounded: past this size it becomes "<name>.1" (replacing an older one)
// and a fresh file starts, so a long run or a flood of lines never fills the disk.
constexpr long kMaxFileBytes = 1024 * 1024;

void openFile() {
    gFile = std::fopen(gPath.c_str(), "a");
    gFileBytes = gFile ? std::ftell(gFile) : 0;
    if (gFileBytes < 0) gFileBytes = 0;
}

// Expects gMutex to be held by the caller. The file is closed before the rename, and openFile then
// starts again at the same path.
void rotateIfFull() {
    if (!gFile || gFileBytes < kMaxFileBytes) return;
    std::fclose(gFile);
    std::rename(gPath.c_str(), (gPath + ".1").c_str());
    openFile();
}

const char* prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "Warning: ";
        case LogLevel::Error:
            return "Error: ";
        case LogLevel::Exception:
            return "Exception: ";
    }
    return "";
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard l(gMutex);
    // Dropping the oldest 1000 at once means the remaining entries are shifted once per 1000
    // lines, not for every line.
    if (gEntries.size() >= kMaxEntries) gEntries.erase(gEntries.begin(), gEntries.begin() + 1000);
    gEntries.push_back({level, std::string(text)});
    if (gEcho) std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
    if (gFile) {
        const int n = std::fprintf(gFile, "%s%.*s\n", prefix(level), int(text.size()), text.data());
        // Flushed per line so that the last lines survive a crash of the program.
        std::fflush(gFile);
        if (n > 0) gFileBytes += n;
        // Tested after writing, so a file can pass the limit by part of its last line.
        rotateIfFull();
    }
}

const std::vector<LogEntry>& Log::Entries() {
    return gEntries;
}

void Log::Clear() {
    std::lock_guard l(gMutex);
    gEntries.clear();
}

bool Log::Has(std::string_view text) {
    // Takes no lock itself: Count locks the same non-recursive mutex.
    return Count(text) > 0;
}

int Log::Count(std::string_view text) {
    std::lock_guard l(gMutex);
    int n = 0;
    for (auto& e : gEntries)
        if (e.text == text) ++n;
    return n;
}

bool Log::Contains(std::string_view part) {
    std::lock_guard l(gMutex);
    for (auto& e : gEntries)
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

void Log::SetFile(const std::string& path) {
    std::lock_guard l(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
    gPath = path;
    if (path.empty()) return;
    openFile();
    rotateIfFull();
}

void Log::SetEcho(bool on) {
    gEcho = on;
}

}  // namespace kestrel
