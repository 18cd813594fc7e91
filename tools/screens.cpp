// Draws scripted moments of the game headless and writes them as PNG pictures:
//   kestrel_screens OUTDIR
// placements.png  a handful of blocks resting on the medium map's ground
// nuke.png        a few hundred blocks, a moment after a nuke went off among them
// menu.png, modes.png  the start menu and the mode menu
// signup.png, account.png, leaderboard.png  a sign-up on the player panel, the account
//                 panel with the player's name, the leaderboard after an upload
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "Scripts/GameEngine.h"
#include "Scripts/Settings.h"
#include "Scripts/UserAccountManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/FrameBuilder.h"
#include "platform/sdl/SoftwareTarget.h"
#include "platform/services/OnlineServiceSetup.h"
#include "platform/ui/InputField.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

bool shoot(testing::SandboxGame& g, const std::string& path) {
    SoftwareTarget target(Screen::width, Screen::height);
    if (!target.ok()) return false;
    target.Draw(BuildFrame(g.scene()));
    bool ok = target.SavePng(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

void typeInto(testing::SandboxGame& g, const std::string& field, const std::string& text) {
    g.Click(field);
    Input::state().typed = text;
    Input::state().enter = true;
    g.Step();
}

/// Frames with real time between them, while the services answer from their threads.
void settle(testing::SandboxGame& g, float seconds) {
    for (float t = 0; t < seconds; t += testing::SandboxGame::frameTime) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        g.Step();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrel_screens OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    Screen::width = 1280;
    Screen::height = 720;
    bool ok = true;
    {
        testing::SandboxGame g;
        ok &= shoot(g, dir + "/menu.png");
        g.scene().FindWithTag("settings")->GetComponent<Settings>()->Play();
        g.Step(2);
        ok &= shoot(g, dir + "/modes.png");
    }
    {
        testing::SandboxWorld g;
        const char* kinds[] = {"change00Grass",   "change05Stick",        "change06Sphere",
                               "change28Plank",   "change02Metal",        "change10Blast",
                               "change27MegaBox", "change30BouncingBall", "change45Wheel"};
        float x = -4;
        for (const char* k : kinds) {
            g.Select(k);
            g.PlaceAt(g.Spot(x, 0.5f));
            g.StepSeconds(0.3f);
            x += 1;
        }
        g.Select("change00Grass");
        for (int i = 0; i < 12; ++i) {
            g.PlaceAt(g.Spot(-1.f + (i % 4) * 0.4f, 0.2f + (i / 4) * 0.4f));
        }
        g.StepSeconds(3);
        ok &= shoot(g, dir + "/placements.png");
    }
    {
        testing::SandboxWorld g;
        GameEngine& w = g.world();
        Time::timeScale = 0;
        for (int i = 0; i < 300; ++i)
            w.SpawnBlock(g.Spot(-3.f + (i % 20) * 0.33f, -3.5f + (i / 20) * 0.33f));
        Time::timeScale = 1;
        g.StepSeconds(3);
        w.item = 23;
        w.SpawnBlock(g.Spot(0, 3.5f));
        g.StepSeconds(7.2f);
        ok &= shoot(g, dir + "/nuke.png");
    }
    {
        testing::SandboxGame g;
        std::filesystem::remove(g.dataDir() + "/services.db");
        InstallEmbeddedOnlineServices(g.dataDir() + "/services.db");
        g.Load("Sandbox");
        settle(g, 3);
        g.Click("PlayerAccountButton");
        typeInto(g, "SignUpUsername", "Kestrel_Max");
        typeInto(g, "SignUpPassword", "Abcdef1!");
        g.Click("SignUpButton");
        settle(g, 3);
        ok &= shoot(g, dir + "/signup.png");
        g.Click("OnlineBackButton");
        g.Click("AccountButton");
        g.Click("ShowRegisterButton");
        typeInto(g, "RegisterUsername", "kmax");
        typeInto(g, "RegisterEmail", "kmax@gmail.com");
        typeInto(g, "RegisterPassword", "Backend1!");
        g.Click("RegisterButton");
        settle(g, 2);
        ok &= shoot(g, dir + "/account.png");
        auto* set = g.scene().FindWithTag("settings")->GetComponent<Settings>();
        set->ReturnToMenu();
        g.world().placedBlockCount = 42;
        g.StepSeconds(10.5f);
        settle(g, 1);
        g.Click("LeaderboardButton");
        settle(g, 2);
        ok &= shoot(g, dir + "/leaderboard.png");
        UninstallOnlineServices();
    }
    return ok ? 0 : 1;
}
