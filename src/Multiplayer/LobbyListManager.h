#pragma once
/// The lobby list: the active lobbies of the lobby service as rows of text under a status
/// line. The sign-in flows refresh it after each sign-in; a join only writes a log line.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Task.h"
#include "platform/services/LobbyService.h"

namespace kestrel {
class Text;
}

class LobbyListManager : public kestrel::Behaviour<LobbyListManager> {
  public:
    /// The row template: an object with a text label in itself or among its children.
    kestrel::Ref<kestrel::GameObject> lobbyListItemPrefab;
    /// The parent of the rows.
    kestrel::Ref<kestrel::GameObject> lobbyListContent;
    kestrel::Ref<kestrel::Text> statusText;
    /// The rows created so far.
    std::vector<kestrel::Ref<kestrel::GameObject>> lobbyItems;

    /// Starts a refresh and returns at once.
    void fetchlobie();
    /// The refresh: at most 10 lobbies, one row each.
    kestrel::Task<void> FetchLobbies();
    /// Destroys every row and empties the list.
    void ClearLobbyList();
    /// Starts a join of the lobby's id and returns at once.
    void JoinLobby(const kestrel::Lobby& lobby);
    kestrel::Task<void> JoinLobbyById(std::string lobbyId);

  private:
    void setStatus(const std::string& text);
};
