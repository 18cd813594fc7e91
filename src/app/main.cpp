// The program: reads the command line, starts the engine on the data folder, loads the
// start scene and hands the frames to the SDL front end.
#include <cstdio>
#include <memory>
#include <string>

#include "content/DemoScene.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkLobby.h"
#include "platform/net/NetworkManager.h"
#include "platform/sdl/CommandLine.h"
#include "platform/sdl/FrontEnd.h"
#include "platform/sdl/ImageCheck.h"
#include "platform/services/OnlineServiceSetup.h"

using namespace kestrel;

int main(int argc, char** argv) {
    std::string error;
    auto options = CommandLine::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "kestrel: %s\n%s", error.c_str(), CommandLine::Usage());
        return 64;
    }
    if (options->help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    if (!options->checkImage.empty()) return ImageCheck::Run(options->checkImage);

    DemoScene::Register();
    RegisterGameScenes();

    FrontEnd frontEnd(*options);
    if (!frontEnd.Open()) return 2;

    EngineConfig config;
    config.dataDir = options->dataDir;
    Engine engine(config);
    // The online services: a shared server when asked for, else the core in this process.
    try {
        if (!options->services.empty())
            InstallRemoteOnlineServices(options->services);
        else
            InstallEmbeddedOnlineServices(engine.config().dataDir + "/services.db");
    } catch (const std::exception& e) {
        Log::Errorf("The online services are not available: {}", e.what());
    }
    std::string start = options->scene;
    if (start.empty()) start = Engine::HasScene("Sandbox") ? "Sandbox" : "Demo";
    if (!engine.LoadSceneNow(start)) {
        std::fprintf(stderr, "kestrel: there is no scene named \"%s\"\n", start.c_str());
        return 64;
    }
    // A network game named on the command line starts in the start scene.
    NetworkManager network;
    std::unique_ptr<NetworkLobby> lobby;
    if (options->network.role != NetworkRole::None) {
        if (!options->network.Start(network)) {
            std::fprintf(stderr, "kestrel: the network game could not start (see the log)\n");
            return 3;
        }
        // Stopped from outside (a dedicated server is), the front end turns the request into
        // the game's own exit; the goodbye to the peers and the lobby's close follow below.
        if (network.IsServer()) {
            const std::string at = (options->network.address.empty() ? std::string("127.0.0.1")
                                                                     : options->network.address) +
                                   ":" + std::to_string(network.boundPort());
            lobby = std::make_unique<NetworkLobby>(network, "Kestrel Sandbox at " + at, at);
        }
    }
    int code = frontEnd.Run(engine);
    lobby.reset();
    network.Shutdown();
    return code;
}
