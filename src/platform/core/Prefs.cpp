#include "platform/core/Prefs.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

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
            // Keep the broken file aside for the player; start afresh.
            std::string aside = path + ".corrupt";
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
    void save() {
        if (!path.empty()) Files::WriteText(path, data.dump(), mode);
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
    return it != d.end() && it->is_number_integer() ? it->get<int>() : def;
}

void Prefs::SetInt(const std::string& key, int value) {
    prefs().data[key] = value;
    prefs().save();
}

float Prefs::GetFloat(const std::string& key, float def) {
    auto& d = prefs().data;
    auto it = d.find(key);
    return it != d.end() && it->is_number_float() ? it->get<float>() : def;
}

void Prefs::SetFloat(const std::string& key, float value) {
    prefs().data[key] = static_cast<double>(value);
    prefs().save();
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    auto& d = prefs().data;
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : def;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    prefs().data[key] = value;
    prefs().save();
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
    creds().data[key] = value;
    creds().save();
}

void CredentialStore::Clear(const std::string& key) {
    if (creds().data.erase(key)) creds().save();
}

}  // namespace kestrel
