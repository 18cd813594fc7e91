// The preference store opening any file, then reading and writing values taken from the
// same bytes (so broken UTF-8 reaches every call). Nothing may throw or crash, and a value
// that was refused must not linger to break the next write.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "support/FuzzCheck.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        Log::SetEcho(false);
        auto d = std::filesystem::temp_directory_path() / "kestrel-fuzz-prefs";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    Log::Clear();
    const std::string path = dir + "/prefs.json";
    std::filesystem::remove(path + ".corrupt");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(Files::WriteText(path, bytes));
    Prefs::Open(path);

    for (const char* key : {"saveid", "bc", "SON", "MusicON", "lastSave1", "ach01"}) {
        Prefs::GetInt(key, 7);
        Prefs::GetString(key, "d");
        Prefs::GetFloat(key, 1);
        Prefs::HasKey(key);
    }
    // Keys and values cut from the input itself.
    const std::string a = bytes.substr(0, size / 2), b = bytes.substr(size / 2);
    Prefs::SetString(a, b);
    Prefs::SetString("saveid", a);
    Prefs::SetInt(b, static_cast<int>(size));
    Prefs::SetFloat("f", size ? static_cast<float>(data[0]) / 3.f : 0.f);
    Prefs::DeleteKey(a);
    // The store still writes, and what it wrote opens again.
    Prefs::SetString("check", "ok");
    Prefs::Open(path);
    FUZZ_CHECK(Prefs::GetString("check", "") == "ok");
    Prefs::DeleteAll();
    Prefs::Open("");
    return 0;
}
