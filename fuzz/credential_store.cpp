// The credential store opening any file, then storing values cut from the same bytes. It
// never throws or crashes, keeps its file (and a broken file it sets aside) readable by the
// user only, and never puts a stored value into the log.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "support/FuzzCheck.h"

using namespace kestrel;

namespace {
bool ownerOnly(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || (st.st_mode & 0077) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        Log::SetEcho(false);
        auto d = std::filesystem::temp_directory_path() / "kestrel-fuzz-credentials";
        std::filesystem::create_directories(d);
        return d.string();
    }();
    Log::Clear();
    const std::string path = dir + "/credentials.json";
    std::filesystem::remove(path + ".corrupt");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Written as a careless copy would leave it: readable by everyone.
    FUZZ_CHECK(Files::WriteText(path, bytes, 0644));
    CredentialStore::Open(path);
    FUZZ_CHECK(ownerOnly(path));
    FUZZ_CHECK(ownerOnly(path + ".corrupt"));

    for (const char* key : {"token", "usr", "psw", "email", "pwd", "pasw"})
        CredentialStore::Get(key);
    const std::string secret = "S3cr3t-" + bytes.substr(0, 24);
    CredentialStore::Set("psw", secret);
    CredentialStore::Set(bytes.substr(0, size / 2), bytes.substr(size / 2));
    CredentialStore::Clear(bytes.substr(0, 3));
    CredentialStore::Set("token", "fresh");
    CredentialStore::Open(path);
    FUZZ_CHECK(CredentialStore::Get("token") == "fresh");
    FUZZ_CHECK(ownerOnly(path));
    if (secret.size() > 12)
        for (const LogEntry& e : Log::Entries())
            FUZZ_CHECK(e.text.find(secret) == std::string::npos);
    CredentialStore::Open("");
    return 0;
}
