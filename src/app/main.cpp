// The program: reads the command line, starts the engine on the data folder, loads the
// start scene and hands the frames to the SDL front end.
#include <cstdio>
#include <string>

#include "content/DemoScene.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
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
    return frontEnd.Run(engine);
}
