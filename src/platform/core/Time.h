#pragma once
/// Frame and game time, as the engine sets it each frame. Game time follows timeScale;
/// real (unscaled) time does not.
namespace kestrel {

struct Time {
    /// 0 stops fixed steps and game-time waits; 2 runs the game twice as fast.
    static inline float timeScale = 1.f;
    /// Scaled frame time (inside FixedUpdate: the fixed step).
    static inline float deltaTime = 0.f;
    static inline float unscaledDeltaTime = 0.f;
    static inline float fixedDeltaTime = 0.02f;
    /// A frame longer than this (real time) counts as this long, so a slow frame cannot
    /// make the fixed-step catch-up spiral.
    static inline float maximumDeltaTime = 1.f / 3.f;
    /// Game time since the scene started, and real time since the engine started.
    static inline double time = 0;
    static inline double unscaledTime = 0;
    static inline int frameCount = 0;

    static void Reset() {
        timeScale = 1.f;
        deltaTime = unscaledDeltaTime = 0.f;
        fixedDeltaTime = 0.02f;
        maximumDeltaTime = 1.f / 3.f;
        time = unscaledTime = 0;
        frameCount = 0;
    }
};

}  // namespace kestrel
