// The lobby list on the multiplayer panel: rows under the status line, the count of 10,
// the row text, failures that keep the rows, and joins that only log.
#include <gtest/gtest.h>

#include "Multiplayer/AccountTestSupport.h"

using namespace account_test;

namespace {

// Ids, names and join codes count from 1 while the vector counts from 0, so element 1 of
// lobbies(2) carries "id-2". JoinOnlyLogs depends on that offset.
std::vector<Lobby> lobbies(int n) {
    std::vector<Lobby> out;
    for (int i = 1; i <= n; ++i) {
        Lobby l;
        l.id = "id-" + std::to_string(i);
        l.name = "Room " + std::to_string(i);
        l.joinCode = "J" + std::to_string(i);
        out.push_back(l);
    }
    return out;
}

/// A quiet chain (nobody signs in by itself), so only the test refreshes the list.
struct LobbyGame : OnlineGame {
    // The refusal is set before Start so that the chain's last step, the anonymous sign-in, fails
    // as well. The 2.5 s outlast the 2 s the stored-entry strand waits, and clearing the log
    // afterwards keeps start-up messages out of the tests' log checks.
    LobbyGame() {
        NoGamesService();
        doubles.auth->script.SetDefault("SignInAnonymously", Outcome::Request("offline"));
        Start();
        Wait(2.5f);
        Log::Clear();
    }
    // The answer arrives only as time passes, so the short wait is part of the refresh. A test
    // that wants the interim status calls fetchlobie itself.
    void Refresh() {
        lobbyList().fetchlobie();
        Wait(0.1f);
    }
    // Destroyed rows test false and are left out. A row without a Text child still yields an
    // entry, so the size of the result is the number of live rows.
    std::vector<std::string> rowTexts() {
        std::vector<std::string> out;
        for (auto& r : lobbyList().lobbyItems) {
            if (!r) continue;
            Text* t = r->GetComponentInChildren<Text>();
            out.push_back(t ? t->text : "<no label>");
        }
        return out;
    }
    std::string status() { return lobbyList().statusText->text; }
};

TEST(LobbyList, TwelveLobbiesGiveTenRowsUnderTheContent) {
    LobbyGame o;
    o.doubles.lobbies->lobbies = lobbies(12);
    o.lobbyList().fetchlobie();
    // Read before any time passes, since the answer replaces this status.
    EXPECT_EQ(o.status(), "Fetching Lobbies...");
    o.Wait(0.1f);
    // The limit travels with the query itself, recorded as text.
    EXPECT_EQ(o.doubles.lobbies->script.Of("QueryLobbies").at(0).args,
              std::vector<std::string>{"10"});
    EXPECT_EQ(o.status(), "Found 10 lobbies.");
    auto rows = o.rowTexts();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], "Room 1 - Join Code: J1 - ID:id-1");
    EXPECT_EQ(rows[9], "Room 10 - Join Code: J10 - ID:id-10");
    EXPECT_TRUE(Game::LogHas("Room 3 - Join Code: J3 - ID:id-3"));
    for (auto& r : o.lobbyList().lobbyItems) {
        EXPECT_TRUE(r->activeSelf());
        EXPECT_EQ(r->parent(), o.lobbyList().lobbyListContent.get());
    }
}

TEST(LobbyList, EmptyAnswerRemovesTheOldRows) {
    LobbyGame o;
    o.doubles.lobbies->lobbies = lobbies(3);
    o.Refresh();
    // A copy of the handles, because the manager empties its own list. The size is asserted so
    // that the loop at the end cannot pass by visiting nothing.
    auto old = o.lobbyList().lobbyItems;
    ASSERT_EQ(old.size(), 3u);
    o.doubles.lobbies->lobbies.clear();
    o.Refresh();
    EXPECT_EQ(o.status(), "No active lobbies found.");
    EXPECT_TRUE(o.lobbyList().lobbyItems.empty());
    for (auto& r : old) EXPECT_FALSE(r) << "destroyed";
}

TEST(LobbyList, FailureKeepsTheThreeRowsAndShowsTheError) {
    LobbyGame o;
    o.doubles.lobbies->lobbies = lobbies(3);
    o.Refresh();
    // Queued after the first refresh, so the failure meets a list that already has three rows.
    o.doubles.lobbies->script.Push("QueryLobbies", Outcome::LobbyError("rate limited"));
    o.Refresh();
    EXPECT_EQ(o.status(), "Error fetching lobbies: rate limited");
    EXPECT_EQ(o.rowTexts().size(), 3u);
    bool logged = false;
    // One entry must meet all three conditions: error level, the prefix at position 0 (rfind with
    // 0 is a starts-with test) and the service's reason somewhere after it.
    for (auto& e : Log::Entries())
        logged |= e.level == LogLevel::Error && e.text.rfind("Lobby Fetch Error: ", 0) == 0 &&
                  e.text.find("rate limited") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(LobbyList, RowTemplateWithoutALabelStillMakesCountedRows) {
    LobbyGame o;
    // With no Text in the template there is nothing to write the row text to, and that text is not
    // logged either, yet both rows are made and counted.
    GameObject& bare = o.g().scene().CreateTemplate("BareRow");
    o.lobbyList().lobbyListItemPrefab = &bare;
    o.doubles.lobbies->lobbies = lobbies(2);
    o.Refresh();
    EXPECT_EQ(o.rowTexts(), (std::vector<std::string>{"<no label>", "<no label>"}));
    EXPECT_EQ(o.status(), "Found 2 lobbies.");
    EXPECT_FALSE(LogMentions("Join Code"));
}

TEST(LobbyList, JoinOnlyLogs) {
    LobbyGame o;
    o.doubles.lobbies->lobbies = lobbies(2);
    o.lobbyList().JoinLobby(o.doubles.lobbies->lobbies[1]);
    o.Wait(0.1f);
    EXPECT_TRUE(Game::LogHas("Joined lobby: id-2"));
    Log::Clear();
    // No lobby has this id, so the join fails. The log was cleared first to keep the two joins
    // apart, while the query count below covers the whole life of the game, start-up included.
    Detach(o.lobbyList().JoinLobbyById("gone"));
    o.Wait(0.1f);
    EXPECT_TRUE(Game::LogHas("Failed to join lobby: lobby not found"));
    EXPECT_EQ(o.doubles.lobbies->script.Count("QueryLobbies"), 0) << "a join refreshes nothing";
}

}  // namespace
