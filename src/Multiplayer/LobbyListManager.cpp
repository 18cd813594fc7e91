/*
 * Shows the lobbies the service returns as rows of text and joins a lobby by its id. A refresh is
 * a detached task that sets the status line, waits for the query, then replaces the old rows and
 * reports the count. lobbyItems links one refresh to the next, since it holds the rows that the
 * next one has to destroy.
 */
#include "Multiplayer/LobbyListManager.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/services/ServiceErrors.h"
#include "platform/ui/Text.h"

using namespace kestrel;

void LobbyListManager::setStatus(const std::string& text) {
    if (statusText) statusText->text = text;
}

void LobbyListManager::fetchlobie() {
    Detach(FetchLobbies());
}

Task<void> LobbyListManager::FetchLobbies() {
    // Taken before the first wait, because the token stays readable from the coroutine after this
    // object is gone, while its members do not.
    const auto life = lifeToken();
    setStatus("Fetching Lobbies...");
    std::vector<Lobby> lobbies;
    try {
        auto query = LobbyService::Current().QueryLobbiesAsync(10);
        lobbies = co_await query;
    } catch (const LobbyServiceException& e) {
        if (!life->alive) co_return;
        setStatus(std::string("Error fetching lobbies: ") + e.what());
        Log::Errorf("Lobby Fetch Error: LobbyServiceException ({}): {}", e.ErrorCode(), e.what());
        co_return;
    }
    // The scene may have gone while the answer was on its way.
    if (!life->alive) co_return;

    // Clearing waits for the answer, so a failed query leaves the earlier rows in place. No wait
    // follows, so two overlapping refreshes replace each other's rows instead of doubling them.
    ClearLobbyList();
    if (lobbies.empty()) {
        setStatus("No active lobbies found.");
        co_return;
    }
    for (const Lobby& lobby : lobbies) {
        if (!lobbyListItemPrefab) {
            Log::Error("The lobby list has no row template");
            break;
        }
        GameObject& row = Instantiate(*lobbyListItemPrefab);
        if (lobbyListContent) row.SetParent(lobbyListContent.get(), false);
        row.SetActive(true);
        if (Text* label = row.GetComponentInChildren<Text>()) {
            const std::string text =
                lobby.name + " - Join Code: " + lobby.joinCode + " - ID:" + lobby.id;
            label->text = text;
            Log::Info(text);
        }
        lobbyItems.emplace_back(&row);
    }
    setStatus(fmt::format("Found {0} lobbies.", lobbies.size()));
}

void LobbyListManager::ClearLobbyList() {
    for (auto& item : lobbyItems)
        if (item) Destroy(item.get());
    lobbyItems.clear();
}

void LobbyListManager::JoinLobby(const Lobby& lobby) {
    Detach(JoinLobbyById(lobby.id));
}

// The id is taken by value: the coroutine needs its own copy for the log line after the wait, when
// the caller's Lobby may be gone.
Task<void> LobbyListManager::JoinLobbyById(std::string lobbyId) {
    try {
        auto join = LobbyService::Current().JoinLobbyByIdAsync(lobbyId);
        co_await join;
        Log::Info("Joined lobby: " + lobbyId);
    } catch (const std::exception& e) {
        Log::Error(std::string("Failed to join lobby: ") + e.what());
    }
}
