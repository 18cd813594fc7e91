// The account and leaderboard panels of the start menu.
#include <exception>

#include "Scripts/Settings.h"
#include "platform/core/Log.h"
#include "platform/services/HostedGameBackend.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace kestrel;

namespace {

void show(const Ref<Canvas>& c, bool on) {
    if (c) c->enabled = on;
}
void activate(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

/// Writes the player name into the label once the service has given it.
Task<void> showPlayerName(Ref<Text> label) {
    // The caller detaches this task and nobody awaits it, so a failed name request has to be
    // caught and logged here.
    try {
        auto nameRead = PlayerAuthenticationService::Current().GetPlayerNameAsync(true);
        const std::string name = co_await nameRead;
        // Tested after the wait, because the label may have gone while the name was on its way.
        if (label) label->text = name;
    } catch (const std::exception& e) {
        Log::Errorf("The account panel could not read the player name: {}", e.what());
    }
}

}  // namespace

// Both forms are hidden first, so the panel opens without them even when UserAccountManager calls
// this after a registration or login. If the sign-in state cannot be read, LoggedInMenu keeps
// whatever state it had.
void Settings::AcountUISelect() {
    show(starteruimenu, false);
    activate(registerMenu, false);
    activate(loginMenu, false);
    show(AccountUI, true);
    bool signedIn = false;
    if (!askSignedIn(signedIn)) return;
    if (!signedIn) {
        activate(LoggedInMenu, false);
        return;
    }
    activate(LoggedInMenu, true);
    Detach(showPlayerName(LoggedInText));
}

void Settings::RegisterMenu() {
    activate(registerMenu, true);
}

void Settings::LoginMenu() {
    activate(loginMenu, true);
}

void Settings::Logout() {
    activate(LoggedInMenu, false);
}

void Settings::OpenLeaderboardMenu() {
    LeaderboardRequest request;
    request.statisticName = "BlocksPlaced";
    request.maxResultsCount = 5;
    // The rows are handles, so an answer that comes after the scene has gone writes nothing.
    auto writeRows = [rows = BlockPlacedLB](const LeaderboardResult& answer) {
        // Bounded by the five requested, the entries received and the rows wired in the scene.
        // With three entries, rows 0 to 2 are written, the first as "1. Ann - 120 Blocks", and the
        // others keep their earlier text.
        for (size_t k = 0; k < 5 && k < answer.leaderboard.size(); ++k) {
            const LeaderboardEntry& e = answer.leaderboard[k];
            if (k < rows.size() && rows[k])
                rows[k]->text =
                    fmt::format("{}. {} - {} Blocks", k + 1, e.displayName, e.statValue);
        }
    };
    // The canvases switch below without waiting for the answer. A request that throws returns
    // before that, so the start menu stays on screen.
    try {
        HostedGameBackend::Current().GetLeaderboard(request, writeRows, [](const BackendError&) {});
    } catch (const std::exception& e) {
        Log::Errorf("The leaderboard cannot be read: {}", e.what());
        return;
    }
    show(LBMenu, true);
    show(starteruimenu, false);
}
