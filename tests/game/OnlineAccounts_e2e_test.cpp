// The online accounts end to end on the service core embedded in the game (no doubles):
// sign up on the panel, restart the game and be signed in again, register a backend
// account, play until an upload, and read the player's row on the leaderboard.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Multiplayer/Login.h"
#include "Scripts/Settings.h"
#include "Scripts/UserAccountManager.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/Input.h"
#include "platform/services/OnlineServiceSetup.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"

namespace {

using namespace kestrel;
using kestrel::testing::SandboxGame;

struct EmbeddedServices {
    explicit EmbeddedServices(const std::string& dataDir) {
        InstallEmbeddedOnlineServices(dataDir + "/services.db");
    }
    ~EmbeddedServices() { UninstallOnlineServices(); }
};

void typeInto(SandboxGame& g, const std::string& field, const std::string& text) {
    GameObject* o = g.scene().Find(field);
    ASSERT_NE(o, nullptr) << field;
    auto* f = o->GetComponent<InputField>();
    ASSERT_NE(f, nullptr);
    g.Click(field);
    ASSERT_TRUE(f->isFocused()) << field;
    Input::state().typed = text;
    Input::state().enter = true;
    g.Step();
    ASSERT_EQ(f->text, text);
}

/// Steps frames until `done` holds, for up to `seconds` of the game's time; each frame
/// also lets real time pass, since the service answers from its own threads.
template <class F>
bool stepUntil(SandboxGame& g, F done, float seconds = 20) {
    for (float t = 0; t < seconds; t += SandboxGame::frameTime) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        g.Step();
    }
    return done();
}

std::string lastLines() {
    std::string out;
    for (auto& e : Log::Entries()) out += e.text + "\n";
    return out;
}

Login& login(SandboxGame& g) {
    return *g.scene().FindObjectOfType<Login>();
}
Settings& settings(SandboxGame& g) {
    return *g.scene().FindObjectOfType<Settings>();
}

TEST(OnlineAccountsEndToEnd, SignUpRestartRegisterUploadAndLeaderboard) {
    SandboxGame g;
    const std::string dataDir = g.dataDir();
    {
        // The first run signs in anonymously (this machine has no phone games service).
        EmbeddedServices services(dataDir);
        g.Load("Sandbox");
        ASSERT_TRUE(stepUntil(g, [&] { return login(g).signedin; }));
        EXPECT_EQ(login(g).loginT->text.rfind("Logged in as:\n", 0), 0u);
        EXPECT_FALSE(CredentialStore::Get("token").empty());

        // Sign up on the panel.
        g.Click("PlayerAccountButton");
        typeInto(g, "SignUpUsername", " Kestrel_Max ");
        typeInto(g, "SignUpPassword", "Abcdef1!");
        g.Click("SignUpButton");
        ASSERT_TRUE(stepUntil(g, [&] { return !CredentialStore::Get("usr").empty(); }))
            << "sign-up did not complete: " << lastLines();
        EXPECT_EQ(CredentialStore::Get("usr"), "Kestrel-Max");
        EXPECT_EQ(CredentialStore::Get("psw"), "Abcdef1!");
        EXPECT_FALSE(Log::Contains("Abcdef1!")) << "no password in the log";
        g.Step(10);
    }

    // Restart the game on the same data folder.
    g.Restart();
    EmbeddedServices services(dataDir);
    Log::Clear();
    g.Load("Sandbox");
    g.Step();
    ASSERT_TRUE(stepUntil(g, [&] {
        try {
            return PlayerAuthenticationService::Current().IsSignedIn();
        } catch (...) {
            return false;
        }
    }));
    g.StepSeconds(2.5f);  // the stored-entry strand has run too
    // The account panel shows the signed-up player's name.
    g.Click("AccountButton");
    ASSERT_TRUE(stepUntil(g, [&] { return !settings(g).LoggedInText->text.empty(); }));
    const std::string playerName = settings(g).LoggedInText->text;
    EXPECT_FALSE(playerName.empty());
    EXPECT_EQ(CredentialStore::Get("usr"), "Kestrel-Max");

    // Register a backend account in the account panel.
    g.Click("ShowRegisterButton");
    typeInto(g, "RegisterUsername", "kmax");
    typeInto(g, "RegisterEmail", "kmax@gmail.com");
    typeInto(g, "RegisterPassword", "Backend1!");
    g.Click("RegisterButton");
    auto* uam = g.scene().FindObjectOfType<UserAccountManager>();
    ASSERT_TRUE(stepUntil(g, [&] { return uam->registerText->text == "Account Created!"; }))
        << uam->registerText->text;
    EXPECT_TRUE(uam->loggedIn);
    EXPECT_EQ(CredentialStore::Get("email"), "kmax@gmail.com");

    // Play: place blocks, then let a ten-second cycle upload the count.
    settings(g).ReturnToMenu();
    g.EnterSandbox();
    const int before = g.world().placedBlockCount;
    for (int i = 0; i < 3; ++i) g.PlaceAt(g.Spot(-1.f + static_cast<float>(i), 1));
    const int placed = g.world().placedBlockCount;
    ASSERT_EQ(placed, before + 3) << lastLines();
    g.StepSeconds(10.5f);
    EXPECT_EQ(Prefs::GetInt("bc", -1), placed);
    stepUntil(
        g, [] { return false; }, 1);  // the upload reaches the service

    // The leaderboard from the start menu shows the player's row.
    settings(g).ReturnToMenu();
    g.Click("LeaderboardButton");
    EXPECT_TRUE(settings(g).LBMenu->enabled);
    const std::string row = "1. kmax - " + std::to_string(placed) + " Blocks";
    ASSERT_TRUE(stepUntil(g, [&] { return settings(g).BlockPlacedLB[0]->text == row; }))
        << settings(g).BlockPlacedLB[0]->text;
    EXPECT_FALSE(Log::Contains("Backend1!"));
    g.Step(10);
}

}  // namespace
