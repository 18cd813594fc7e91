/*
 * Answers each player-authentication call with the same ServicesInitializationException, raised by
 * one shared helper. The plain methods throw it straight to the caller, while the Task methods are
 * coroutines and hand it over when the task is awaited. No state is kept, so the order of calls
 * makes no difference.
 */
#include "platform/services/LocalPlayerAuthentication.h"

#include "platform/services/ServicesInitializationException.h"

namespace kestrel {

namespace {
[[noreturn]] void notInitialised() {
    throw ServicesInitializationException(
        "The player-authentication service is not initialised; initialise the online "
        "services before asking for the signed-in player");
}
}  // namespace

// The helper is [[noreturn]], so this body needs no return value; if the helper could return, a
// value would have to be added here.
bool LocalPlayerAuthentication::IsSignedIn() const {
    notInitialised();
}
std::string LocalPlayerAuthentication::PlayerId() const {
    notInitialised();
}
std::string LocalPlayerAuthentication::AccessToken() const {
    notInitialised();
}
std::string LocalPlayerAuthentication::PlayerName() const {
    notInitialised();
}

// Coroutines, so the failure arrives through the task like any other.
Task<void> LocalPlayerAuthentication::SignInAnonymouslyAsync() {
    notInitialised();
    // Not reached, but the keyword makes this function a coroutine; without it the exception would
    // leave the call itself instead of the task.
    co_return;
}
Task<void> LocalPlayerAuthentication::SignInWithAccessTokenAsync(std::string) {
    notInitialised();
    co_return;
}
Task<void> LocalPlayerAuthentication::SignInWithUsernamePasswordAsync(std::string, std::string) {
    notInitialised();
    co_return;
}
Task<void> LocalPlayerAuthentication::SignInWithGamesServiceAsync(std::string) {
    notInitialised();
    co_return;
}
Task<void> LocalPlayerAuthentication::SignUpWithUsernamePasswordAsync(std::string, std::string) {
    notInitialised();
    co_return;
}
Task<void> LocalPlayerAuthentication::AddUsernamePasswordAsync(std::string, std::string) {
    notInitialised();
    co_return;
}
Task<void> LocalPlayerAuthentication::LinkWithAccessTokenAsync(std::string) {
    notInitialised();
    co_return;
}
Task<std::string> LocalPlayerAuthentication::GetPlayerNameAsync(bool) {
    notInitialised();
    co_return std::string();
}
Task<std::string> LocalPlayerAuthentication::UpdatePlayerNameAsync(std::string) {
    notInitialised();
    co_return std::string();
}
// Not a coroutine, so the caller gets the exception directly.
void LocalPlayerAuthentication::SignOut(bool) {
    notInitialised();
}

}  // namespace kestrel
