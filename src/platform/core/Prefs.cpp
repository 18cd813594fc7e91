#include "platform/core/Prefs.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"

namespace kestrel {

namespace {
using json = nlohmann::json;

/// One JSON object on disk, rewritten whole (atomically) after each change.
struct Store {
    std::string path;
    json data = json::object();
    unsigned mode = 0644;
    const char* what = "preferences";

    void open(const std::string& p) {
        path = p;
        data = json::object();
        if (path.empty() || !Files::Exists(path)) return;
        auto text = Files::ReadText(path);
        json j = text ? json::parse(*text, nullptr, false) : json();
        if (!text || j.is_discarded() || !j.is_object()) {
            // Keep the broken file aside for the player; start afresh. A credential file
            // may still hold secrets, so what is set aside is readable by the user only,
            // whatever mode the broken file had.
            std::string aside = path + ".corrupt";
            if (mode == 0600) chmod(path.c_str(), 0600);
            std::rename(path.c_str(), aside.c_str());
            Log::Errorf(
                "The {} file {} could not be read; it was moved to {} and the game "
                "starts with empty {}",
                what, path, aside, what);
            return;
        }
        data = std::move(j);
        if (mode == 0600) chmod(path.c_str(), 0600);
    }
    /// Stores one value; text that is not valid UTF-8 (which JSON cannot hold) is refused
    /// with a log line and leaves the store as it was. Never throws.
    bool set(const std::string& key, json value) {
        const bool textOk =
            !value.is_string() || utf8::IsValid(value.get_ref<const std::string&>());
        if (!utf8::IsValid(key) || !textOk) {
            // The value itself never goes to the log: it may be a password.
            Log::Errorf("The {} entry \"{}\" was not stored: its {} is not valid UTF-8 text", what,
                        utf8::Printable(key), textOk ? "key" : "value");
            return false;
        }
        data[key] = std::move(value);
        save();
        return true;
    }
    void save() {
        if (path.empty()) return;
        std::string text;
        try {
            text = data.dump();
        } catch (const std::exception& e) {
            Log::Errorf("The {} could not be written ({}); the file keeps its earlier entries",
                        what, e.what());
            return;
        }
        Files::WriteText(path, text, mode);
    }
};

Store& prefs() {
    static Store s;
    return s;
}
Store& creds() {
    static Store s{"", json::object(), 0600, "credentials"};
    return s;
}
}  // namespace

void Prefs::Open(const std::string& path) {
    prefs().open(path);
}

int Prefs::GetInt(const std::string& key, int def) {
    auto& d = prefs().data;
    auto it = d.find(key);
    if (it == d.end() || !it->is_number_integer()) return def;
    // A number beyond an int is not wrapped round into one.
    if (it->is_number_unsigned())
        return it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                   ? it->get<int>()
                   : def;
    const std::int64_t v = it->get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
               ? static_cast<int>(v)
               : def;
}

void Prefs::SetInt(const std::string& key, int value) {
    prefs().set(key, value);
}

float Prefs::GetFloat(const std::string& key, float def) {
    auto& d = prefs().data;
    auto it = d.find(key);
    return it != d.end() && it->is_number_float() ? it->get<float>() : def;
}

void Prefs::SetFloat(const std::string& key, float value) {
    prefs().set(key, static_cast<double>(value));
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    auto& d = prefs().data;
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : def;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    prefs().set(key, value);
}

bool Prefs::HasKey(const std::string& key) {
    return prefs().data.contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
    if (prefs().data.erase(key)) prefs().save();
}

void Prefs::DeleteAll() {
    prefs().data = json::object();
    prefs().save();
}

void CredentialStore::Open(const std::string& path) {
    creds().open(path);
}

std::string CredentialStore::Get(const std::string& key) {
    auto& d = creds().data;
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void CredentialStore::Set(const std::string& key, const std::string& value) {
    creds().set(key, value);
}

void CredentialStore::Clear(const std::string& key) {
    if (creds().data.erase(key)) creds().save();
}

}  // namespace kestrel
