// Draws scripted moments of the game headless and writes them as PNG pictures:
//   kestrel_screens OUTDIR [WIDTH HEIGHT]
// (1280 x 720 unless a size is given)
// placements.png  a handful of blocks resting on the medium map's ground
// nuke.png        a few hundred blocks, a moment after a nuke went off among them
// menu.png, modes.png  the start menu and the mode menu
// hud.png         the block sandbox with the explosives' menu and TNT's description
// help.png        the help panel open over the game
// custom.png      the custom block's menu with its sliders set part-way
// destroyer.png   the base destroyer with the load panel open
// effects.png     a blast a moment after it went off
// orbit.png       orbit mode with its controls, a few blocks placed
// sand.png        the falling-sand scene after a few strokes
// signup.png, account.png, leaderboard.png  a sign-up on the player panel, the account
//                 panel with the player's name, the leaderboard after an upload
// multi-host.png, multi-client.png  the multiplayer world seen by a host and by a client
//                 that joined it over loopback: blocks from both, a chat message, the
//                 client's avatar walked to the right
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Scripts/GameEngine.h"
#include "Scripts/SavePopUp.h"
#include "Scripts/Settings.h"
#include "Scripts/UserAccountManager.h"
#include "TestItems/MultiController.h"
#include "TestItems/PlayerController.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkManager.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdl/SoftwareTarget.h"
#include "platform/services/OnlineServiceSetup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"
#include "support/services/ServiceDoubles.h"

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
    Screen::width = argc >= 4 ? std::atoi(argv[2]) : 1280;
    Screen::height = argc >= 4 ? std::atoi(argv[3]) : 720;
    if (Screen::width < 16 || Screen::height < 16) {
        std::fprintf(stderr, "kestrel_screens: the size must be at least 16 x 16\n");
        return 2;
    }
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
                               "change27MegaBox", "change30BouncingBall", "change45Wheel",
                               "change08Box",     "change15fan"};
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
        testing::SandboxWorld g;
        g.Click("ExplosiveCategory");
        g.Click("change11tnt");
        g.Step(2);
        ok &= shoot(g, dir + "/hud.png");
        g.Click("HelpButton");
        g.Step(2);
        ok &= shoot(g, dir + "/help.png");
        g.Click("HelpCloseButton");
        g.Click("CustomCategory");
        g.Click("change35CustomBlock");
        for (const char* name : {"CustomRedSlider", "CustomGreenSlider", "CustomMassSlider",
                                 "CustomWidthSlider", "CustomHeightSlider"}) {
            Vector2 c = g.ControlCentre(name);
            g.Tap({c.x - 20, c.y});
        }
        g.Step(3);
        ok &= shoot(g, dir + "/custom.png");
    }
    {
        testing::SandboxGame g;
        g.scene().FindWithTag("settings")->GetComponent<Settings>()->Play();
        g.Step();
        g.Click("BaseDestroyerButton");
        g.Step(2);
        if (g.scene().Find("AdvertCloseButton")) g.Click("AdvertCloseButton");
        g.Click("LoadPanelButton");
        g.Step(2);
        ok &= shoot(g, dir + "/destroyer.png");
    }
    {
        testing::SandboxWorld g;
        g.Select("change10Blast");
        g.PlaceAt(g.Spot(0, 0.5f));
        // The fuse is lit at the ground and burns 2 s; a moment after it went off.
        for (int i = 0; i < 400 && !g.scene().Find("ExplosionParticle(Clone)"); ++i) g.Step();
        g.Step(6);
        ok &= shoot(g, dir + "/effects.png");
    }
    {
        testing::SandboxGame g;
        g.scene().FindWithTag("settings")->GetComponent<Settings>()->Play();
        g.Step();
        g.Click("OrbitButton");
        g.Step(2);
        if (g.scene().Find("AdvertCloseButton")) g.Click("AdvertCloseButton");
        g.Click("OrbitMapButton");
        g.Step(2);
        if (g.scene().Find("AdvertCloseButton")) g.Click("AdvertCloseButton");
        g.Step(2);
        ok &= shoot(g, dir + "/orbit.png");
    }
    {
        testing::SandboxGame g;
        g.Load("sandtest");
        g.Step();
        const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        g.Click("SolidButton");
        g.PointerDown({w * 0.45f, h * 0.2f});
        for (int i = 0; i <= 20; ++i) {
            g.PointerMove({w * (0.45f + 0.02f * i), h * 0.2f});
            g.Step();
        }
        g.PointerUp();
        g.Click("SandButton");
        g.Tap({w * 0.6f, h * 0.7f});
        g.Step(30);
        ok &= shoot(g, dir + "/sand.png");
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
    {
        auto auth = std::make_shared<testing::FakePlayerAuthentication>();
        auth->signedIn = true;
        PlayerAuthenticationService::Install(auth);
        auth->playerName = "Hosty";
        testing::SandboxGame host;
        NetworkConfig cfg;
        cfg.port = 0;
        NetworkManager hostNet(cfg);
        hostNet.StartHost();
        host.Step(5);
        auth->playerName = "Alice";
        testing::SandboxGame client;
        cfg.port = hostNet.boundPort();
        NetworkManager clientNet(cfg);
        clientNet.StartClient();
        auto both = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                host.Step();
                client.Step();
            }
        };
        both(60);
        for (auto* g : {&host, &client}) {
            g->engine().MakeCurrent();
            auto* set = g->scene().FindWithTag("settings")->GetComponent<Settings>();
            set->Play();
            set->SelectMultiplayer();
            set->EnterMultiWorld();
            g->world().Gamemode = GameEngine::MultiplayerMode;
            g->Step(2);
            if (g->ControlShown("AdvertCloseButton")) g->Click("AdvertCloseButton");
        }
        both(10);
        const int kinds[] = {8, 2, 0, 30};
        for (int i = 0; i < 4; ++i) {
            host.engine().MakeCurrent();
            host.world().item = kinds[i];
            host.world().SpawnBlock({-4.f + 0.5f * i, 3.f + i});
            client.engine().MakeCurrent();
            client.world().item = kinds[3 - i];
            client.world().SpawnBlock({3.f - 0.5f * i, 3.f + i});
            both(10);
        }
        client.engine().MakeCurrent();
        client.KeyDown("d");
        both(12);
        client.engine().MakeCurrent();
        client.KeyUp("d");
        auto* chat = client.scene().Find("MultiplayerPlacement")->GetComponent<MultiController>();
        SavePopUp::ShowTypedName(*chat->t, "hello from Alice");
        chat->sendmsg();
        both(60);
        host.engine().MakeCurrent();
        ok &= shoot(host, dir + "/multi-host.png");
        client.engine().MakeCurrent();
        ok &= shoot(client, dir + "/multi-client.png");
        client.engine().MakeCurrent();
        clientNet.Shutdown();
        host.engine().MakeCurrent();
        hostNet.Shutdown();
        PlayerAuthenticationService::Install(nullptr);
    }
    return ok ? 0 : 1;
}
