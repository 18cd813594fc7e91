#pragma once
/// The engine: the current scene, the registry of scenes, and the frame.
///
/// One frame, in order (Engine::Frame is the one place this lives):
///  1. input has been set by the front end or the test; main-thread queue drained;
///     systems' OnFrameBegin
///  2. Start for components that have not started
///  3. as many fixed steps as game time allows: FixedUpdate of every component, then
///     systems' OnFixedStep (physics step, contact and trigger callbacks), then routines
///     waiting for the next fixed step
///  4. Start for components created during the fixed steps
///  5. systems' OnBeforeUpdate (pointer presses on controls and colliders), Update
///  6. timed routines, delayed calls and delayed destruction that came due
///  7. end-of-step destruction; systems' OnFrameEnd
///  8. a requested scene load replaces the scene
/// Drawing is the front end's, after Frame returns.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"

namespace kestrel {

struct EngineConfig {
    /// The persistent data folder; "" uses Files::DefaultDataPath().
    std::string dataDir;
    /// Random seed (0: from the clock).
    std::uint32_t seed = 0;
    /// Echo log lines to stderr.
    bool logToStderr = true;
    /// Append the log to dataDir/kestrel.log.
    bool logToFile = true;
};

using SceneBuilder = std::function<void(Scene&)>;

class Engine {
  public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine (one at a time).
    static Engine& Get();
    /// Makes this engine the running one. Several engines may live in one process (the
    /// peers of a network game in a test); each keeps its own time, input, viewport and
    /// data folder, swapped in here. Frame calls this when another engine ran last.
    void MakeCurrent();
    static bool HasInstance();

    /// Scenes by name; the builder creates the scene's objects.
    static void RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);

    Scene& scene() { return *scene_; }
    /// Replaces the scene after the current frame (at once when no frame runs).
    void LoadScene(const std::string& name);
    /// Builds the named scene now, replacing the current one; false if unknown.
    bool LoadSceneNow(const std::string& name);

    /// Runs one frame that took `realDeltaSeconds` of real time.
    void Frame(float realDeltaSeconds);

    /// Thread-safe: run `fn` on the main thread at the start of the next frame.
    void Post(std::function<void()> fn);
    /// Resume a coroutine after `ms` of real time (Task delays).
    void ResumeAfterRealtime(std::coroutine_handle<> h, int ms);
    /// See detail::ParkUntilSet.
    void ParkUntilSet(std::weak_ptr<void> state, std::function<bool()> cancel);

    const EngineConfig& config() const { return cfg_; }
    bool inFrame() const { return inFrame_; }

  private:
    void drainMainQueue();
    void runFixedSteps();
    void saveGlobals();
    struct SavedGlobals;
    std::unique_ptr<SavedGlobals> saved_;

    EngineConfig cfg_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    double accumulator_ = 0;
    bool inFrame_ = false;
    struct Timer {
        double due;
        std::coroutine_handle<> h;
    };
    std::multimap<double, std::coroutine_handle<>> timers_;
    std::vector<std::pair<std::weak_ptr<void>, std::function<bool()>>> parked_;
    std::size_t parkedPruneAt_ = 64;
};

// Shortcuts on the running scene, for game code.
GameObject& Instantiate(const GameObject& original);
GameObject& Instantiate(const GameObject& original, Vector3 position, float angleDeg = 0);
void Destroy(GameObject* obj, float delay = 0);
void Destroy(GameObject& obj, float delay = 0);
void Destroy(Component* c);
GameObject* FindWithTag(const std::string& tag);
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
GameObject* Find(const std::string& name);
template <class T>
T* FindObjectOfType() {
    return Engine::Get().scene().FindObjectOfType<T>();
}

struct SceneManager {
    static void LoadScene(const std::string& name) { Engine::Get().LoadScene(name); }
    static const std::string& ActiveSceneName() { return Engine::Get().scene().name(); }
};

}  // namespace kestrel
