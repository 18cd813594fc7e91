/*
 * Runs the game frame by frame and owns the current scene. A frame first handles work handed over
 * by other threads and expired real-time waits, then the fixed steps, then the update, and only
 * then a scene change asked for on the way. Time, input, viewport and file paths are process-wide,
 * so an engine saves and restores its share of them when another becomes current. The free
 * functions at the end act on the current engine's scene.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <mutex>

#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Task.h"
#include "platform/core/Time.h"
#include "platform/core/Viewport.h"
#include "platform/input/Input.h"

namespace kestrel {

namespace {
Engine* gEngine = nullptr;
// Never destroyed: a service thread may still hand over a reply while the program exits.
std::mutex& gQueueMutex = *new std::mutex;
std::vector<std::function<void()>>& gQueue = *new std::vector<std::function<void()>>;

/// Runs what other threads handed over for the main thread; false when there was nothing.
bool runQueued() {
    // The queue is swapped out under the lock and run without it, so a function may post another
    // without deadlock. What it posts waits for the next call.
    std::vector<std::function<void()>> q;
    {
        std::lock_guard l(gQueueMutex);
        q.swap(gQueue);
    }
    for (auto& fn : q) fn();
    return !q.empty();
}

std::map<std::string, SceneBuilder>& registry() {
    // Created on first use, so scenes can be registered even from static initialisers in other
    // source files.
    static std::map<std::string, SceneBuilder> r;
    return r;
}
}  // namespace

namespace detail {
void PostToMainThread(std::function<void()> fn) {
    std::lock_guard l(gQueueMutex);
    gQueue.push_back(std::move(fn));
}
void ResumeAfterRealtime(std::coroutine_handle<> h, int ms) {
    if (!gEngine) return;
    gEngine->ResumeAfterRealtime(h, ms);
}
void ParkUntilSet(std::weak_ptr<void> state, std::function<bool()> cancel) {
    if (gEngine) gEngine->ParkUntilSet(std::move(state), std::move(cancel));
}
void LogUnobservedTaskException(std::exception_ptr e) {
    // Rethrowing is the way to sort a stored exception by type. The cancellation handler stands
    // first so that an ordinary shutdown leaves no error in the log.
    try {
        std::rethrow_exception(e);
    } catch (const TaskCancelled&) {
        // The game is ending; nobody is left to tell.
    } catch (const std::exception& ex) {
        Log::Exception(ex);
    } catch (...) {
        Log::Exception("unknown exception in an asynchronous task");
    }
}
}  // namespace detail

// What an engine that is not current keeps of the process-wide state.
struct Engine::SavedGlobals {
    float timeScale, deltaTime, unscaledDeltaTime, fixedDeltaTime, maximumDeltaTime;
    double time, unscaledTime;
    int frameCount;
    InputState input;
    std::function<Vector3(Vector3)> screenToWorld, worldToScreen;
};

void Engine::saveGlobals() {
    if (!saved_) saved_ = std::make_unique<SavedGlobals>();
    *saved_ = {Time::timeScale,         Time::deltaTime,        Time::unscaledDeltaTime,
               Time::fixedDeltaTime,    Time::maximumDeltaTime, Time::time,
               Time::unscaledTime,      Time::frameCount,       Input::state(),
               Viewport::screenToWorld, Viewport::worldToScreen};
}

void Engine::MakeCurrent() {
    // Frame calls this every time, so the usual case must return before the files below are opened
    // again.
    if (gEngine == this) return;
    if (gEngine) gEngine->saveGlobals();
    gEngine = this;
    if (saved_) {
        Time::timeScale = saved_->timeScale;
        Time::deltaTime = saved_->deltaTime;
        Time::unscaledDeltaTime = saved_->unscaledDeltaTime;
        Time::fixedDeltaTime = saved_->fixedDeltaTime;
        Time::maximumDeltaTime = saved_->maximumDeltaTime;
        Time::time = saved_->time;
        Time::unscaledTime = saved_->unscaledTime;
        Time::frameCount = saved_->frameCount;
        Input::state() = saved_->input;
        Viewport::screenToWorld = saved_->screenToWorld;
        Viewport::worldToScreen = saved_->worldToScreen;
    }
    // The data folder, preferences, credentials and log file are process-wide too, so they are
    // pointed back at this engine's folder.
    Files::SetPersistentDataPath(cfg_.dataDir);
    Prefs::Open(cfg_.dataDir + "/prefs.json");
    CredentialStore::Open(cfg_.dataDir + "/credentials.json");
    Log::SetFile(cfg_.logToFile ? cfg_.dataDir + "/kestrel.log" : "");
}

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)) {
    if (gEngine) {
        Log::Warning("A second Engine was created; the first one is no longer current");
        // Keep the first engine's time and input for when it becomes current again.
        gEngine->saveGlobals();
    }
    gEngine = this;
    Time::Reset();
    Input::state().Reset();
    Application::ResetState();
    Log::Clear();
    Log::SetEcho(cfg_.logToStderr);
    // Has to come before the lines below, which build their paths from dataDir.
    if (cfg_.dataDir.empty()) cfg_.dataDir = Files::DefaultDataPath();
    Files::SetPersistentDataPath(cfg_.dataDir);
    if (!Files::CreateDirectory(cfg_.dataDir))
        Log::Errorf("Cannot create the data folder {}; nothing will be saved", cfg_.dataDir);
    Log::SetFile(cfg_.logToFile ? cfg_.dataDir + "/kestrel.log" : "");
    Prefs::Open(cfg_.dataDir + "/prefs.json");
    CredentialStore::Open(cfg_.dataDir + "/credentials.json");
    Random::InitState(cfg_.seed);
    // A nameless empty scene, so that there is one to use before the first LoadScene.
    scene_ = std::make_unique<Scene>("");
}

Engine::~Engine() {
    // Replies already here are handled, and requests still in flight fail now, while the
    // scene is there for their handlers; their coroutines unwind and free themselves. A
    // handler may start another request; a few rounds see those off too.
    for (int round = 0; gEngine == this && round < 4; ++round) {
        // The list is taken out of the member first, because a cancel handler may park a new wait;
        // that one goes into the fresh list and is met in the next round.
        auto parked = std::move(parked_);
        parked_.clear();
        const bool ran = runQueued();
        if (!ran && parked.empty()) break;
        for (auto& [state, cancel] : parked) cancel();
    }
    parked_.clear();
    // The scene goes while this engine is still registered, and before the queue is cleared, so
    // anything its teardown posts is discarded as well.
    scene_.reset();
    {
        std::lock_guard l(gQueueMutex);
        gQueue.clear();
    }
    // Coroutines still parked on a real-time delay are abandoned with the engine.
    for (auto& [due, h] : timers_) h.destroy();
    timers_.clear();
    Viewport::screenToWorld = nullptr;
    Viewport::worldToScreen = nullptr;
    Log::SetFile("");
    if (gEngine == this) gEngine = nullptr;
}

void Engine::ParkUntilSet(std::weak_ptr<void> state, std::function<bool()> cancel) {
    // Waits that ended are dropped now and then, so that the list stays as long as the
    // waits in flight.
    if (parked_.size() >= parkedPruneAt_) {
        std::erase_if(parked_, [](const auto& p) { return p.first.expired(); });
        // The threshold doubles with what survives: 100 live waits put the next sweep at 200, 10
        // put it at 64. This keeps the sweep from running on every call.
        parkedPruneAt_ = std::max<std::size_t>(64, parked_.size() * 2);
    }
    parked_.emplace_back(std::move(state), std::move(cancel));
}

Engine& Engine::Get() {
    return *gEngine;
}
bool Engine::HasInstance() {
    return gEngine != nullptr;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    registry()[name] = std::move(builder);
}
bool Engine::HasScene(const std::string& name) {
    return registry().count(name) > 0;
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Errorf("LoadScene: no scene named \"{}\" is registered", name);
        return;
    }
    // During a frame the scene's own code may be the caller, so the switch waits until the frame
    // has ended. If several are asked for in one frame, the last one wins.
    if (inFrame_)
        pendingScene_ = name;
    else
        LoadSceneNow(name);
}

bool Engine::LoadSceneNow(const std::string& name) {
    auto it = registry().find(name);
    if (it == registry().end()) {
        Log::Errorf("LoadScene: no scene named \"{}\" is registered", name);
        return false;
    }
    // The old scene is destroyed before the new one is built. Its viewport mappings and leftover
    // step time go too, so the new scene inherits neither.
    scene_.reset();
    Viewport::screenToWorld = nullptr;
    Viewport::worldToScreen = nullptr;
    accumulator_ = 0;
    scene_ = std::make_unique<Scene>(name);
    scene_->BeginBuild();
    it->second(*scene_);
    scene_->EndBuild();
    return true;
}

void Engine::Post(std::function<void()> fn) {
    detail::PostToMainThread(std::move(fn));
}

void Engine::ResumeAfterRealtime(std::coroutine_handle<> h, int ms) {
    // Due times count unscaled seconds, so pausing or slowing the game does not delay them: 250 ms
    // asked for at 10.0 falls due at 10.25.
    timers_.emplace(Time::unscaledTime + ms / 1000.0, h);
}

void Engine::drainMainQueue() {
    runQueued();
    while (!timers_.empty() && timers_.begin()->first <= Time::unscaledTime) {
        auto h = timers_.begin()->second;
        // Removed before resuming, because the coroutine may add another timer. One with a delay
        // of 0 is due at once and runs in this same loop.
        timers_.erase(timers_.begin());
        h.resume();
    }
}

void Engine::runFixedSteps() {
    const double fixed = Time::fixedDeltaTime;
    // At most this many steps per frame; the rest of a slow frame's game time is dropped.
    const int maxSteps = 10;
    int steps = 0;
    // The small tolerance keeps rounding errors in the sum from postponing a step that is due.
    // With a 0.02 s step, 0.05 s gives two steps and leaves 0.01 s for the next frame.
    while (accumulator_ + 1e-9 >= fixed && steps < maxSteps) {
        // Code run by a fixed step reads the step length here; Frame sets the frame's own value
        // afterwards.
        Time::deltaTime = Time::fixedDeltaTime;
        scene_->RunFixedUpdate();
        for (auto* s : std::vector<SceneSystem*>(scene_->systems()))
            s->OnFixedStep(Time::fixedDeltaTime);
        scene_->ResumeFixedStepRoutines();
        accumulator_ -= fixed;
        ++steps;
        // Objects spawned in this step get their Start before the next step's FixedUpdate.
        scene_->RunStarts();
    }
    // With a 0.02 s step, 0.3 s runs ten steps and leaves 0.1 s, which is dropped so that a slow
    // frame does not burden the following ones. A remainder of one step or less is kept.
    if (steps == maxSteps && accumulator_ > fixed) accumulator_ = 0;
}

void Engine::Frame(float realDt) {
    MakeCurrent();
    inFrame_ = true;
    // A negative frame time would turn the clocks back.
    if (realDt < 0) realDt = 0;
    Time::unscaledDeltaTime = realDt;
    Time::unscaledTime += realDt;
    ++Time::frameCount;

    drainMainQueue();
    // A copy: a system may make another (a spawned body creates the physics world).
    for (auto* s : std::vector<SceneSystem*>(scene_->systems())) s->OnFrameBegin();

    // The cap applies before the scale: with a cap of 0.1 s, a 0.5 s frame at scale 2 advances the
    // game by 0.2 s. A negative scale counts as 0, while the unscaled clock above takes the full
    // frame.
    float dt = std::min(realDt, Time::maximumDeltaTime) * std::max(Time::timeScale, 0.f);
    Time::time += dt;
    // Start must precede a component's first FixedUpdate, so it runs ahead of the fixed steps.
    scene_->RunStarts();
    accumulator_ += dt;
    runFixedSteps();

    Time::deltaTime = dt;
    scene_->RunStarts();
    for (auto* s : std::vector<SceneSystem*>(scene_->systems())) s->OnBeforeUpdate();
    scene_->RunUpdate();
    scene_->RunDue(Time::time, Time::unscaledTime);
    scene_->FlushDestroyed();
    for (auto* s : std::vector<SceneSystem*>(scene_->systems())) s->OnFrameEnd();

    // Comes after all game code, so the frame's input stays readable until then.
    Input::state().EndFrame();
    inFrame_ = false;
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // A moved-from string may still hold text, which would load the scene again after the next
        // frame.
        pendingScene_.clear();
        LoadSceneNow(name);
    }
}

// Like the functions below, this needs a current engine: Get dereferences the pointer without a
// check.
GameObject& Instantiate(const GameObject& original) {
    return Engine::Get().scene().Instantiate(original);
}
GameObject& Instantiate(const GameObject& original, Vector3 position, float angleDeg) {
    return Engine::Get().scene().Instantiate(original, position, angleDeg);
}
void Destroy(GameObject* obj, float delay) {
    if (obj) Engine::Get().scene().Destroy(*obj, delay);
}
void Destroy(GameObject& obj, float delay) {
    Engine::Get().scene().Destroy(obj, delay);
}
void Destroy(Component* c) {
    if (c) Engine::Get().scene().Destroy(*c);
}
GameObject* FindWithTag(const std::string& tag) {
    return Engine::Get().scene().FindWithTag(tag);
}
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
    return Engine::Get().scene().FindGameObjectsWithTag(tag);
}
GameObject* Find(const std::string& name) {
    return Engine::Get().scene().Find(name);
}

}  // namespace kestrel
