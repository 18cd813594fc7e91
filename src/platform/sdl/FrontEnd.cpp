#include "platform/sdl/FrontEnd.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/WindowFit.h"
#include "platform/input/Input.h"
#include "platform/render/FrameBuilder.h"
#include "platform/sdl/SdlDrawer.h"
#include "platform/sdl/SdlEventPump.h"
#include "platform/sdl/SdlMixerBackend.h"
#include "platform/sdl/SoftwareTarget.h"

namespace kestrel {

namespace {
constexpr float kHeadlessFrameTime = 1.f / 60.f;
// A frame that took longer than this (a stall, a debugger) counts as this long.
constexpr float kLongestFrame = 0.25f;
constexpr int kHeadlessDefaultFrames = 60;

// Set by SIGTERM / SIGINT; the frame loop turns it into the game's own exit.
volatile std::sig_atomic_t gTerminate = 0;

extern "C" void onTerminate(int) {
    gTerminate = 1;
}

/// Routes SIGTERM and SIGINT to the flag while the frames run; puts back what was there.
class TerminationRequests {
  public:
    TerminationRequests() {
        gTerminate = 0;
        term_ = std::signal(SIGTERM, onTerminate);
        int_ = std::signal(SIGINT, onTerminate);
    }
    ~TerminationRequests() {
        std::signal(SIGTERM, term_ == SIG_ERR ? SIG_DFL : term_);
        std::signal(SIGINT, int_ == SIG_ERR ? SIG_DFL : int_);
    }
    TerminationRequests(const TerminationRequests&) = delete;
    TerminationRequests& operator=(const TerminationRequests&) = delete;
    static bool requested() { return gTerminate != 0; }

  private:
    void (*term_)(int) = SIG_DFL;
    void (*int_)(int) = SIG_DFL;
};
}  // namespace

struct FrontEnd::Impl {
    CommandLine opt;
    bool sdlStarted = false, ttfStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    std::unique_ptr<SdlDrawer> drawer;
    // Kept across Run calls, so a press held when one run ends is released in the next.
    std::unique_ptr<SdlEventPump> pump;
    std::unique_ptr<SoftwareTarget> offscreen;
    std::shared_ptr<SdlMixerBackend> audio;

    ~Impl() {
        if (audio) AudioBackend::Install(nullptr);
        audio.reset();
        Application::urlOpener = nullptr;
        pump.reset();
        drawer.reset();
        offscreen.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ttfStarted) TTF_Quit();
        if (sdlStarted) SDL_Quit();
    }

    void startText() {
        if (TTF_Init() == 0)
            ttfStarted = true;
        else
            Log::Errorf("SDL_ttf failed to start ({}); text will not be drawn", TTF_GetError());
    }

    bool openHeadless() {
        // Termination requests are the front end's to handle (see Run), not SDL's.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(0) != 0) {
            std::fprintf(stderr, "kestrel: SDL failed to start: %s\n", SDL_GetError());
            return false;
        }
        sdlStarted = true;
        startText();
        offscreen = std::make_unique<SoftwareTarget>(opt.width, opt.height);
        if (!offscreen->ok()) {
            std::fprintf(stderr, "kestrel: cannot make the offscreen frame: %s\n", SDL_GetError());
            return false;
        }
        Screen::width = opt.width;
        Screen::height = opt.height;
        return true;
    }

    bool openWindow() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr,
                         "kestrel: no display available (%s); run with --headless to play "
                         "without a window\n",
                         SDL_GetError());
            return false;
        }
        sdlStarted = true;
        // With no display SDL falls back to drivers that show nothing; unless asked for by
        // name (SDL_VIDEODRIVER), that is no display.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
            std::fprintf(stderr,
                         "kestrel: no display available; run with --headless to play without a "
                         "window\n");
            return false;
        }
        fitToDisplay();
        window = SDL_CreateWindow("Kestrel Sandbox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  opt.width, opt.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            std::fprintf(stderr,
                         "kestrel: cannot open a window (%s); run with --headless to play "
                         "without a window\n",
                         SDL_GetError());
            return false;
        }
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        vsync = renderer != nullptr;
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            std::fprintf(stderr, "kestrel: cannot draw into the window: %s\n", SDL_GetError());
            return false;
        }
        startText();
        drawer = std::make_unique<SdlDrawer>(renderer);
        pump = std::make_unique<SdlEventPump>(window);
        audio = std::make_shared<SdlMixerBackend>();
        if (audio->ok())
            AudioBackend::Install(audio);
        else
            audio.reset();
        Application::urlOpener = [](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0)
                Log::Warningf("Cannot open the link: {}", SDL_GetError());
        };
        SDL_StartTextInput();
        updateScreenSize();
        return true;
    }

    /// Shrinks the asked-for window size, keeping its shape, until it and its title bar
    /// fit the display's usable area (what the task bars leave free).
    void fitToDisplay() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
        WindowSize fitted = FitWindow({opt.width, opt.height}, {usable.w, usable.h});
        if (fitted.width != opt.width || fitted.height != opt.height)
            Log::Infof("The window is {}x{} to fit the display's {}x{}", fitted.width,
                       fitted.height, usable.w, usable.h);
        opt.width = fitted.width;
        opt.height = fitted.height;
    }

    void updateScreenSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) {
            Screen::width = w;
            Screen::height = h;
        }
    }

    bool writeScreenshot(const std::vector<std::uint8_t>* windowPixels) {
        if (opt.screenshot.empty()) return true;
        bool ok = windowPixels ? SoftwareTarget::SavePng(opt.screenshot, *windowPixels,
                                                         Screen::width, Screen::height)
                               : offscreen && offscreen->SavePng(opt.screenshot);
        if (ok)
            Log::Infof("Screenshot written to {}", opt.screenshot);
        else
            std::fprintf(stderr, "kestrel: the screenshot %s could not be written\n",
                         opt.screenshot.c_str());
        return ok;
    }

    int runHeadless(Engine& engine) {
        // A network game keeps real time (its peers and time-outs do) and, unless told how
        // many frames to run, runs until it is stopped.
        const bool networked = opt.network.role != NetworkRole::None;
        int frames = opt.frames > 0 ? opt.frames : networked ? -1 : kHeadlessDefaultFrames;
        RenderFrame frame;
        Log::Infof("Running {} frames headless", frames);
        for (int i = 0; (frames < 0 || i < frames) && !Application::quitRequested(); ++i) {
            Uint64 start = SDL_GetPerformanceCounter();
            engine.Frame(kHeadlessFrameTime);
            FrameBuilder::Build(engine.scene(), frame);
            offscreen->Draw(frame);
            // Checked after a frame, so the scene has started and can save on the way out.
            if (TerminationRequests::requested()) Application::RequestQuit();
            if (networked) {
                float spent = static_cast<float>(SDL_GetPerformanceCounter() - start) /
                              static_cast<float>(SDL_GetPerformanceFrequency());
                if (spent < kHeadlessFrameTime)
                    SDL_Delay(static_cast<Uint32>((kHeadlessFrameTime - spent) * 1000.f));
            }
        }
        return writeScreenshot(nullptr) ? 0 : 1;
    }

    int runWindowed(Engine& engine) {
        // Frames; also what the window may lose to a compositor that does not keep it.
        constexpr int kRedrawAtLeastEvery = 30;
        int sinceDrawn = 0, drawnWidth = 0, drawnHeight = 0;
        RenderFrame frame;
        Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        int done = 0;
        int code = 0;
        while (true) {
            // The window's close and a termination request leave as the game's Exit does.
            if (!pump->Pump(Input::state()) || TerminationRequests::requested())
                Application::RequestQuit();
            if (Application::quitRequested()) break;
            updateScreenSize();
            Uint64 now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>(now - last) / static_cast<float>(freq);
            last = now;
            engine.Frame(std::min(dt, kLongestFrame));
            if (audio) audio->Update();
            FrameBuilder::Build(engine.scene(), frame);
            bool lastFrame = opt.frames > 0 && ++done >= opt.frames;
            const bool ending = lastFrame || Application::quitRequested();
            // A frame that repeats the last one is neither drawn nor presented: the window
            // still shows it. Now and then, after a resize and for a screenshot (read from
            // the back buffer) it is drawn all the same.
            const bool resized = Screen::width != drawnWidth || Screen::height != drawnHeight;
            const bool force = ending || resized || ++sinceDrawn >= kRedrawAtLeastEvery;
            const bool drew = drawer->Draw(frame, force);
            if (drew) {
                sinceDrawn = 0;
                drawnWidth = Screen::width;
                drawnHeight = Screen::height;
            }
            if (ending && !opt.screenshot.empty()) code = saveWindow() ? 0 : 1;
            if (drew) SDL_RenderPresent(renderer);
            if (ending) break;
            if (!vsync || !drew) {
                // Without vsync, keep to about 60 frames a second rather than spin.
                float spent = static_cast<float>(SDL_GetPerformanceCounter() - now) / freq;
                if (spent < 1.f / 60.f)
                    SDL_Delay(static_cast<Uint32>((1.f / 60.f - spent) * 1000.f));
            }
        }
        return code;
    }

    bool saveWindow() {
        // The back buffer, read before it is presented.
        std::vector<std::uint8_t> px(static_cast<std::size_t>(Screen::width) * Screen::height * 4);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(),
                                 Screen::width * 4) != 0) {
            std::fprintf(stderr, "kestrel: cannot read the window: %s\n", SDL_GetError());
            return false;
        }
        return writeScreenshot(&px);
    }
};

FrontEnd::FrontEnd(CommandLine options) : impl_(std::make_unique<Impl>()) {
    impl_->opt = std::move(options);
}

FrontEnd::~FrontEnd() = default;

bool FrontEnd::Open() {
    return impl_->opt.headless ? impl_->openHeadless() : impl_->openWindow();
}

int FrontEnd::Run(Engine& engine) {
    TerminationRequests requests;
    return impl_->opt.headless ? impl_->runHeadless(engine) : impl_->runWindowed(engine);
}

}  // namespace kestrel
