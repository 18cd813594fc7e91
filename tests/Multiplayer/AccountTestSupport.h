#pragma once
/// The main scene with a double of every online service, driven as a player does: open
/// the panels, type into the fields, press the buttons, let frames pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Multiplayer/LobbyListManager.h"
#include "Multiplayer/Login.h"
#include "Scripts/Settings.h"
#include "Scripts/UserAccountManager.h"
#include "TestItems/auth.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"
#include "support/services/AccountDoubles.h"
#include "support/services/ServiceDoubles.h"

namespace account_test {

using namespace kestrel;
using namespace kestrel::testing;

/// Doubles first (scripted before the scene starts), then the game on them.
class OnlineGame {
  public:
    ServiceDoubles doubles;
    std::unique_ptr<SandboxGame> game;

    /// Installs a games service that never answers.
    void NoGamesService() {
        silent = std::make_shared<SilentGamesService>();
        PhoneGamesService::Install(silent);
    }
    /// Opens the game; entries stored before go in through a first run of the engine.
    void Start() { game = std::make_unique<SandboxGame>(); }
    /// Starts the game with these credential-store entries already written, as a later
    /// run of the game finds them.
    void StartWithStored(const std::vector<std::pair<std::string, std::string>>& entries) {
        // A first engine on the data folder writes them; the scene then loads afresh.
        auto hold = Outcome::Success().Held();
        doubles.init->script.Push("Initialize", hold);
        Start();
        for (auto& [k, v] : entries) CredentialStore::Set(k, v);
        Log::Clear();
        game->Load("Sandbox");
        game->Step();
        // The first scene's initialisation ends now; its component is gone and does nothing.
        doubles.init->ReleaseHeld();
    }

    ~OnlineGame() {
        // Let answers in flight arrive, so no flow is left waiting when the engine ends.
        if (game) {
            Time::timeScale = 1;
            game->Step(30);
        }
        game.reset();
        PhoneGamesService::Install(nullptr);
    }

    SandboxGame& g() { return *game; }
    template <class T>
    T& component() {
        T* c = game->scene().FindObjectOfType<T>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    Login& login() { return component<Login>(); }
    Settings& settings() { return component<Settings>(); }
    UserAccountManager& accounts() { return component<UserAccountManager>(); }
    LobbyListManager& lobbyList() { return component<LobbyListManager>(); }

    std::string Label(const std::string& name) { return game->LabelText(name); }
    std::string LoginText() { return login().loginT ? login().loginT->text : "<none>"; }

    /// Clicks a field, clears it and types `text`, then presses enter.
    void TypeInto(const std::string& fieldName, const std::string& text) {
        GameObject* o = game->scene().Find(fieldName);
        ASSERT_NE(o, nullptr) << fieldName;
        auto* f = o->GetComponent<InputField>();
        ASSERT_NE(f, nullptr) << fieldName << " is not an input field";
        game->Click(fieldName);
        ASSERT_TRUE(f->isFocused()) << fieldName;
        while (!f->text.empty()) {
            Input::state().backspace = true;
            game->Step();
        }
        Input::state().typed = text;
        Input::state().enter = true;
        game->Step();
        ASSERT_EQ(f->text, text);
    }
    /// Opens the sign-in and sign-up panel from the start menu.
    void OpenPlayerAccount() { game->Click("PlayerAccountButton"); }

    /// Frames for `seconds` of real time.
    void Wait(float seconds) { game->StepSeconds(seconds); }

    int Calls(const std::string& name) { return doubles.auth->script.Count(name); }
    std::vector<std::string> Args(const std::string& name, size_t i = 0) {
        auto calls = doubles.auth->script.Of(name);
        return i < calls.size() ? calls[i].args : std::vector<std::string>{};
    }
    int LobbyRefreshes() { return doubles.lobbies->script.Count("QueryLobbies"); }

    std::shared_ptr<SilentGamesService> silent;
};

/// How many lines of this level hold exactly `text`.
inline int LogCount(LogLevel level, const std::string& text) {
    int n = 0;
    for (auto& e : Log::Entries()) n += e.level == level && e.text == text;
    return n;
}
inline int LogLevelCount(LogLevel level) {
    int n = 0;
    for (auto& e : Log::Entries()) n += e.level == level;
    return n;
}
/// True when some log line holds `part` anywhere.
inline bool LogMentions(const std::string& part) {
    return Log::Contains(part);
}

}  // namespace account_test
