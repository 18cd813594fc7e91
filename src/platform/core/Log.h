#pragma once
/// The game's plain text log: info, warning, error and exception levels, echoed to
/// stderr and appended to a log file in the data folder. Tests read `Log::Entries()`.
/// Never pass passwords, access tokens or authorization codes to it.
#include <fmt/format.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text) { write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { write(LogLevel::Error, text); }
    static void Exception(std::string_view text) { write(LogLevel::Exception, text); }
    static void Exception(const std::exception& e) { write(LogLevel::Exception, e.what()); }

    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) {
        Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) {
        Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) {
        Error(fmt::format(f, std::forward<A>(a)...));
    }

    static void write(LogLevel level, std::string_view text);

    /// Everything logged since the last Clear (kept in memory, capped at 100,000 lines).
    static const std::vector<LogEntry>& Entries();
    static void Clear();
    /// True when some line equals `text` exactly.
    static bool Has(std::string_view text);
    /// True when some line contains `part`.
    static bool Contains(std::string_view part);
    static int Count(std::string_view text);

    /// Appends every later line to this file ("" to stop). Past 1 MiB the file is renamed
    /// to the same name + ".1" (replacing an older one) and a new file begins.
    static void SetFile(const std::string& path);
    static void SetEcho(bool toStderr);
};

}  // namespace kestrel
