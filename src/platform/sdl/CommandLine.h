#pragma once
/// The program's command line:
///   kestrel [--headless] [--frames N] [--screenshot FILE.png] [--data-dir DIR]
///           [--scene NAME] [--width W] [--height H]
///           [--host [PORT] | --server [PORT] | --join ADDRESS[:PORT]] [--net-log LEVEL]
///   kestrel --check-image FILE.png
#include <optional>
#include <string>

#include "platform/net/NetworkLaunch.h"

namespace kestrel {

struct CommandLine {
    bool headless = false;
    /// Frames to run; 0 runs until the window closes (headless: 60).
    int frames = 0;
    std::string screenshot;
    std::string dataDir;
    std::string scene;
    int width = 1280;
    int height = 720;
    std::string checkImage;
    bool help = false;
    /// A network game to start (role None: none). A networked headless run keeps real
    /// time and, without --frames, runs until it is stopped.
    NetworkLaunch network;

    /// Parses argv; on a mistake returns nothing and puts the reason in `error`.
    static std::optional<CommandLine> Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};

}  // namespace kestrel
