// The program: reads the command line, starts the engine on the data folder, loads the
// start scene and hands the frames to the SDL front end.
#include <cstdio>
#include <string>

#include "content/DemoScene.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/net/NetworkManager.h"
#include "platform/sdl/CommandLine.h"
#include "platform/sdl/FrontEnd.h"
#include "platform/sdl/ImageCheck.h"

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
    std::string start = options->scene;
    if (start.empty()) start = Engine::HasScene("Sandbox") ? "Sandbox" : "Demo";
    if (!engine.LoadSceneNow(start)) {
        std::fprintf(stderr, "kestrel: there is no scene named \"%s\"\n", start.c_str());
        return 64;
    }
    // A network game named on the command line starts in the start scene.
    NetworkManager network;
    if (options->network.role != NetworkRole::None && !options->network.Start(network)) {
        std::fprintf(stderr, "kestrel: the network game could not start (see the log)\n");
        return 3;
    }
    return frontEnd.Run(engine);
}
