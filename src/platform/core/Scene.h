#pragma once
/// A running scene: owns its objects and templates, dispatches component hooks, keeps
/// timed routines, delayed calls and delayed destruction. Facilities that live per scene
/// (the physics world, the UI event system) attach as SceneSystems.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace kestrel {

/// A per-scene facility driven at fixed points of the frame.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    /// Lower runs first among systems at each hook.
    virtual int order() const { return 0; }
    /// After input was read, before fixed steps.
    virtual void OnFrameBegin() {}
    /// After every component's FixedUpdate in a fixed step (the physics step goes here).
    virtual void OnFixedStep(float /*dt*/) {}
    /// After Start of new components, before Update (pointer events go here).
    virtual void OnBeforeUpdate() {}
    /// After the end-of-step destruction.
    virtual void OnFrameEnd() {}
    /// An object leaves the world (Destroy or deactivation is not this; only Destroy).
    virtual void OnObjectDestroyed(GameObject&) {}
    /// These objects (and their children) are about to be destroyed together.
    virtual void OnObjectsGoing(const std::vector<GameObject*>& /*objs*/) {}
    /// SetActive changed `obj`'s own active flag (its descendants may be affected too).
    virtual void OnActiveChanged(GameObject& /*obj*/) {}
};

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// True while the scene is being destroyed (facilities may skip per-object cleanup).
    bool tearingDown() const { return tearingDown_; }
    /// True while the scene's builder runs: Awake is deferred until every object exists.
    bool building() const { return building_; }
    void BeginBuild() { building_ = true; }
    /// Runs the deferred Awake calls, in creation order.
    void EndBuild();

    /// A live object at the root (or under `parent`).
    GameObject& CreateGameObject(std::string name, GameObject* parent = nullptr);
    /// A template: outside the world until copied. Children of a template are templates.
    GameObject& CreateTemplate(std::string name, GameObject* parent = nullptr);

    /// Copies `original` and its whole hierarchy (components with their fields, tag,
    /// layer, active state); the copy is named name + "(Clone)" and is live even when the
    /// original is a template. References into the copied hierarchy point at the copy.
    /// Awake runs on the copy's components at once.
    GameObject& Instantiate(const GameObject& original);
    GameObject& Instantiate(const GameObject& original, Vector3 position, float angleDeg);

    /// Takes the object (and its children) out of every query and callback at once;
    /// OnDestroy runs now, the memory goes at the end of the step. With a delay > 0 this
    /// happens after that much game time. Safe inside any callback.
    void Destroy(GameObject& obj, float delay = 0);
    void Destroy(Component& c);
    /// Destroys the objects in order, as Destroy does one by one, telling the systems
    /// first that they all go (clearing a world of thousands of objects at once).
    void DestroyAll(const std::vector<GameObject*>& objs);

    // Queries over live (non-template, not destroyed) objects, in creation order.
    GameObject* FindWithTag(const std::string& tag) const;  ///< active objects only
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    /// The active objects of each tag in turn (all of the first tag, then of the next), as
    /// FindGameObjectsWithTag one tag after another would list them, in one pass.
    std::vector<GameObject*> FindGameObjectsWithTags(const std::vector<std::string>& tags) const;
    int CountWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& name) const;  ///< active objects only
    template <class T>
    T* FindObjectOfType() const {
        for (auto* o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto* o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                for (auto* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    /// Every live object (active or not), in creation order.
    std::vector<GameObject*> AllObjects() const;
    /// The world objects whose name contains `part`, in creation order, active or not. The
    /// list is kept up to date as objects come and go, so asking again is cheap; objects
    /// destroyed during this step may still be listed (check destroyed()). An object's name
    /// is read once, by the first call after the object was made (a copy's with its
    /// "(Clone)"); renaming it after that does not move it between lists. The reference stays valid
    /// until the scene is destroyed.
    const std::vector<GameObject*>& ObjectsNamedWith(const std::string& part);
    std::size_t objectCount() const { return objects_.size(); }

    // Systems.
    template <class T>
    T* GetSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T, class... Args>
    T& GetOrAddSystem(Args&&... args) {
        if (auto* s = GetSystem<T>()) return *s;
        auto sys = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *sys;
        addSystem(std::type_index(typeid(T)), std::move(sys));
        return ref;
    }
    const std::vector<SceneSystem*>& systems() const { return systemOrder_; }

    // Routines, delayed calls (used through Component).
    RoutineHandle StartRoutine(Component& owner, Routine r);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(Component& owner);
    void InvokeLater(Component& owner, const std::string& method, float seconds);
    void CancelInvoke(Component& owner, const std::string* method);
    bool IsInvoking(const Component& owner, const std::string& method) const;

    // The frame, driven by Engine (see Engine::Frame for the order).
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void ResumeFixedStepRoutines();
    void RunDue(double gameTime, double realTime);
    void FlushDestroyed();

    // Called by GameObject.
    void OnComponentAdded(Component& c);
    void NotifyActiveChanged(GameObject& obj);
    void awake(Component& c);

  private:
    friend class GameObject;
    struct RoutineEntry {
        RoutineHandle id;
        Component* owner;
        std::shared_ptr<LifeToken> ownerToken;
        std::coroutine_handle<Routine::promise_type> h;
        int waitFrame = 0;                // frame in which the current wait began
        std::uint64_t waitFixedStep = 0;  // fixed steps done when the wait began
        bool stopped = false;
    };
    struct InvokeEntry {
        Component* owner;
        std::shared_ptr<LifeToken> ownerToken;
        std::string method;
        double due;
        std::uint64_t seq;
    };
    struct DelayedDestroy {
        GameObject* obj;
        std::shared_ptr<LifeToken> token;
        double due;
    };

    GameObject& newObject(std::string name, GameObject* parent, bool isTemplate);
    GameObject& cloneTree(const GameObject& src, GameObject* parent,
                          std::vector<std::pair<const GameObject*, GameObject*>>& objs,
                          std::vector<std::pair<const Component*, Component*>>& comps);
    void destroyNow(GameObject& obj);
    void killTree(GameObject& obj, std::vector<Component*>& dying);
    void addSystem(std::type_index t, std::unique_ptr<SceneSystem> s);
    void resumeRoutine(RoutineEntry& e);

    struct NameWatch {
        std::string part;
        std::vector<GameObject*> objects;
    };

    std::string name_;
    std::uint64_t nextSerial_ = 1;
    /// Name parts asked for with ObjectsNamedWith, and the newest object already sorted
    /// into them (by serial).
    std::vector<std::unique_ptr<NameWatch>> nameWatches_;
    std::uint64_t nameIndexedSerial_ = 0;
    std::vector<GameObject*> objects_;                // live world objects (not templates)
    std::vector<std::unique_ptr<GameObject>> owned_;  // everything, templates too
    std::vector<GameObject*> graveyard_;              // destroyed, freed at end of step
    std::vector<Component*> behaviours_;              // live components
    std::vector<Component*> updaters_;                // those that may override Update
    std::vector<Component*> fixedUpdaters_;           // ... and FixedUpdate
    std::vector<Component*> pendingStart_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;
    RoutineHandle nextRoutine_ = 1;
    std::uint64_t nextInvokeSeq_ = 1;
    bool dirtyLists_ = false;
    bool tearingDown_ = false;
    bool building_ = false;
    std::vector<Component*> pendingAwake_;
    RoutineHandle currentRoutine_ = 0;
    std::uint64_t fixedStepCount_ = 0;
    std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
    std::vector<std::unique_ptr<SceneSystem>> systemsOwned_;
    std::vector<SceneSystem*> systemOrder_;
};

}  // namespace kestrel
