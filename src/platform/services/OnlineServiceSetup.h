#pragma once
/// Installs a matching set of all online services (initialisation, authentication, hosted
/// backend, economy, lobbies, phone games service) in one call.
#include <string>

namespace kestrel {

/// The service core in this process, on the SQLite database at `databasePath`.
void InstallEmbeddedOnlineServices(const std::string& databasePath);
/// A kestrel-services server at `baseUrl` ("http://127.0.0.1:8470"); calls run off the
/// main thread and time out after `timeoutMs`.
void InstallRemoteOnlineServices(const std::string& baseUrl, int timeoutMs = 5000);
/// Back to the local defaults, which are never initialised.
void UninstallOnlineServices();

}  // namespace kestrel
