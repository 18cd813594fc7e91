#pragma once
/// Headless game for tests: a real Engine on a fresh temporary data folder, frames at a
/// fixed frame time, and a player's input (pointer, keys) fed between frames.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace kestrel::testing {

/// A temporary folder, removed with its contents when this goes away.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class Game {
  public:
    /// Starts an engine on a new temporary data folder; loads `scene` when given.
    explicit Game(const std::string& scene = "", std::uint32_t seed = 12345);
    ~Game();

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    const std::string& dataDir() const { return dir_.path(); }

    bool Load(const std::string& scene) { return engine_->LoadSceneNow(scene); }
    /// Ends the engine and starts a new one on the same data folder (a restart of the
    /// game: preferences and saves persist), loading `scene` when given.
    void Restart(const std::string& scene = "");

    /// Runs `frames` frames of `dt` seconds of real time each.
    void Step(int frames = 1, float dt = frameTime);
    /// Runs frames of the default frame time until `seconds` of real time have passed.
    void StepSeconds(float seconds);

    // Pointer, in screen pixels (origin bottom-left) or world units through the camera.
    void PointerDown(Vector2 screen);
    void PointerDownWorld(Vector2 world);
    void PointerMove(Vector2 screen);
    void PointerMoveWorld(Vector2 world);
    void PointerUp();
    /// Press, one frame, release, one frame.
    void Tap(Vector2 screen);
    void TapWorld(Vector2 world);
    static Vector2 WorldToScreen(Vector2 world);

    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    /// Press, one frame, release.
    void PressKey(const std::string& key);

    static bool LogHas(const std::string& text) { return Log::Has(text); }
    static bool LogContains(const std::string& part) { return Log::Contains(part); }

    static inline float frameTime = 1.f / 60.f;

  private:
    void start(const std::string& scene);
    TempDir dir_;
    std::uint32_t seed_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace kestrel::testing
