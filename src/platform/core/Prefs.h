#pragma once
/// The preference store (int and string values under keys), persisted as one JSON file
/// in the data folder, and the protected credential store (a separate file readable only
/// by the user). Every change is written at once through an atomic replace.
#include <string>

namespace kestrel {

class Prefs {
  public:
    /// Opens (or creates) the store at `path`; "" keeps it in memory only. A corrupt file
    /// is logged and replaced by an empty store.
    static void Open(const std::string& path);
    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float def = 0);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

/// Text values under keys for log-in credentials (passwords, access tokens). The file is
/// mode 0600 and its values never go to the log.
class CredentialStore {
  public:
    static void Open(const std::string& path);
    /// Empty text when absent.
    static std::string Get(const std::string& key);
    static void Set(const std::string& key, const std::string& value);
    static void Clear(const std::string& key);
};

}  // namespace kestrel
