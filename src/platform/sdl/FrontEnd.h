#pragma once
/// The SDL2 front end: a resizable window drawn at the display's rate, with input, sound
/// and links; or, with --headless, an offscreen software frame at a fixed 1/60 s frame
/// time that can be saved as a PNG.
#include <memory>

#include "platform/sdl/CommandLine.h"

namespace kestrel {

class Engine;

class FrontEnd {
  public:
    explicit FrontEnd(CommandLine options);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    /// Opens the window (or the offscreen frame). Without a display (and without
    /// --headless) prints one line saying so and returns false.
    bool Open();
    /// Runs frames until the window closes, the game quits or --frames are done; writes
    /// the --screenshot. Returns the exit code. Closing the window, SIGTERM and SIGINT
    /// leave through Application::RequestQuit (the game's own exit, saving included);
    /// headless, after the frame in progress. May be called again for more frames.
    int Run(Engine& engine);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrel
