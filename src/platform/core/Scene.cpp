/*
 * Runs a world of objects and components: creates and copies them, wakes, starts and updates them,
 * and destroys them in two steps. newObject puts each object into owned_, and live ones into
 * objects_ too; awake enters a component into the raw-pointer lists that the frame phases walk by
 * index. Destruction marks things dead and calls OnDestroy, while the memory stays until
 * FlushDestroyed has filtered those lists. Routines, delayed calls and delayed destructions carry
 * a life token that is checked before their pointers are used. RunFixedUpdate must come before
 * ResumeFixedStepRoutines, which relies on the step count it raises.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kestrel {

// ---- Reference remapping during Instantiate ----------------------------------------

namespace {
struct RefFixup {
    void* ref;
    Object* target;
    void (*fix)(void*, Object*);
};
// Points at the running Instantiate's list, and is null while no tree is being copied;
// thread_local keeps copies on different threads apart.
thread_local std::vector<RefFixup>* tlsFixups = nullptr;
}  // namespace

namespace detail {
bool RemapActive() {
    return tlsFixups != nullptr;
}
// Only notes the reference, as its target may not have been copied yet; Instantiate redirects it
// once the whole tree exists.
void RegisterRefForRemap(void* ref, Object* target, void (*fix)(void*, Object*)) {
    if (tlsFixups) tlsFixups->push_back({ref, target, fix});
}
}  // namespace detail

// ---- Lifetime ----------------------------------------------------------------------

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Set first, so that an OnDestroy below that destroys objects gets an immediate return from
    // destroyNow.
    tearingDown_ = true;
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    for (auto* o : objects_)
        if (!o->destroyed())
            for (auto& c : o->components_)
                if (c->alive() && c->awoken_) c->OnDestroy();
    // Objects go before the systems, so components can still reach their facility.
    behaviours_.clear();
    updaters_.clear();
    fixedUpdaters_.clear();
    pendingStart_.clear();
    objects_.clear();
    graveyard_.clear();
    // Children first: a parent's destructor must not outlive pointers held by children.
    while (!owned_.empty()) owned_.pop_back();
    systemOrder_.clear();
    systemIndex_.clear();
    while (!systemsOwned_.empty()) systemsOwned_.pop_back();
}

GameObject& Scene::newObject(std::string name, GameObject* parent, bool isTemplate) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this));
    GameObject& ref = *obj;
    ref.name = std::move(name);
    // A child of a template becomes one even through CreateGameObject, which keeps it out of
    // objects_ and so out of the queries.
    ref.template_ = isTemplate || (parent && parent->template_);
    // Serials rise with creation, templates included, so objects_ is sorted by serial but may have
    // gaps; ObjectsNamedWith depends on that order.
    ref.serial_ = nextSerial_++;
    owned_.push_back(std::move(obj));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
    }
    if (!ref.template_) objects_.push_back(&ref);
    return ref;
}

GameObject& Scene::CreateGameObject(std::string name, GameObject* parent) {
    return newObject(std::move(name), parent, false);
}

GameObject& Scene::CreateTemplate(std::string name, GameObject* parent) {
    return newObject(std::move(name), parent, true);
}

void Scene::EndBuild() {
    // Cleared before the calls, so a component added by one of these Awakes wakes at once instead
    // of joining pendingAwake_. Components in inactive hierarchies are passed over here and wake
    // through NotifyActiveChanged.
    building_ = false;
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto* c : pending)
        if (c->alive() && !c->awoken_ && c->owner_->activeInHierarchy()) awake(*c);
}

// Enters the component into the lists before calling Awake: if the Awake of A adds B, A still
// comes before B in Start and Update order. awoken_ is set first so that an activation inside
// Awake can't wake it again.
void Scene::awake(Component& c) {
    c.awoken_ = true;
    behaviours_.push_back(&c);
    updaters_.push_back(&c);
    fixedUpdaters_.push_back(&c);
    pendingStart_.push_back(&c);
    c.Awake();
}

void Scene::OnComponentAdded(Component& c) {
    if (building_) {
        pendingAwake_.push_back(&c);
        return;
    }
    if (c.owner_->activeInHierarchy()) awake(c);
}

void Scene::NotifyActiveChanged(GameObject& obj) {
    // First activation of a hierarchy wakes the components that never woke.
    if (obj.activeInHierarchy() && !building_) {
        std::vector<GameObject*> stack{&obj};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // An inactive child hides its whole subtree, which wakes when that child is activated
            // itself.
            if (!o->active_ || o->destroyed()) continue;
            for (auto& c : o->components_)
                if (c->alive() && !c->awoken_) awake(*c);
            for (auto* ch : o->children_) stack.push_back(ch);
        }
    }
    for (auto* s : systemOrder_) s->OnActiveChanged(obj);
}

// ---- Instantiate -------------------------------------------------------------------

GameObject& Scene::cloneTree(const GameObject& src, GameObject* parent,
                             std::vector<std::pair<const GameObject*, GameObject*>>& objs,
                             std::vector<std::pair<const Component*, Component*>>& comps) {
    GameObject& dst = newObject(src.name, parent, false);
    dst.tag = src.tag;
    dst.layer = src.layer;
    dst.active_ = src.active_;
    dst.transform_.localPosition_ = src.transform_.localPosition_;
    dst.transform_.localEuler_ = src.transform_.localEuler_;
    dst.transform_.localScale_ = src.transform_.localScale_;
    objs.emplace_back(&src, &dst);
    dst.components_.reserve(src.components_.size());
    comps.reserve(comps.size() + src.components_.size());
    for (auto& c : src.components_) {
        if (!c->alive()) continue;
        auto copy = c->CloneComponent();
        // A copy is of its original's class, so it has its class number too.
        if (typeid(*copy) == typeid(*c)) copy->classNumber_ = c->classNumber_;
        copy->owner_ = &dst;
        // Reset in case the clone carried the flags over: the copy needs its own Awake and Start.
        copy->started_ = copy->awoken_ = false;
        comps.emplace_back(c.get(), copy.get());
        dst.components_.push_back(std::move(copy));
    }
    for (auto* ch : src.children_)
        if (!ch->destroyed()) cloneTree(*ch, &dst, objs, comps);
    return dst;
}

// Works in three passes: cloneTree makes the objects and gathers the references to redirect, the
// references are then pointed at the copies, and only then does Awake run, so it sees a finished
// hierarchy.
GameObject& Scene::Instantiate(const GameObject& original) {
    std::vector<std::pair<const GameObject*, GameObject*>> objs;
    std::vector<std::pair<const Component*, Component*>> comps;
    std::vector<RefFixup> fixups;
    // A clone that itself calls Instantiate gets its own list; the outer one is put back on both
    // ways out.
    auto* outer = tlsFixups;
    tlsFixups = &fixups;
    GameObject* root;
    try {
        root = &cloneTree(original, nullptr, objs, comps);
    } catch (...) {
        tlsFixups = outer;
        throw;
    }
    tlsFixups = outer;

    // A copy of a small hierarchy (a block: one object, a few components) looks its few
    // originals up in place; a map pays off only for large ones.
    constexpr size_t kSmallCopy = 24;
    if (fixups.empty()) {
    } else if (objs.size() + comps.size() <= kSmallCopy) {
        // A target outside the copied tree matches nothing, and the reference keeps pointing at
        // it.
        for (auto& f : fixups) {
            Object* to = nullptr;
            for (auto& [a, b] : objs)
                if (a == f.target) to = b;
            for (auto& [a, b] : comps)
                if (a == f.target) to = b;
            if (to) f.fix(f.ref, to);
        }
    } else {
        std::unordered_map<const Object*, Object*> map;
        map.reserve(objs.size() + comps.size());
        for (auto& [a, b] : objs) map[a] = b;
        for (auto& [a, b] : comps) map[a] = b;
        for (auto& f : fixups) {
            auto it = map.find(f.target);
            if (it != map.end()) f.fix(f.ref, it->second);
        }
    }

    root->name = original.name + "(Clone)";
    // The copy stands where the original stands in the world.
    root->transform_.localPosition_ = original.transform_.position();
    // The copy has no parent, so the original's world position and angles serve as local ones.
    root->transform_.localEuler_ = original.transform_.eulerAngles();

    if (building_) {
        for (auto& [a, b] : comps) pendingAwake_.push_back(b);
    } else {
        // Tested afresh for each component, because an earlier Awake may have destroyed or
        // deactivated its object.
        for (auto& [a, b] : comps)
            if (b->alive() && !b->awoken_ && b->owner_->activeInHierarchy() &&
                !b->owner_->destroyed())
                awake(*b);
    }
    return *root;
}

// Outside a build, Awake has already run when the position and the angle about z are set, so it
// sees the original's place.
GameObject& Scene::Instantiate(const GameObject& original, Vector3 position, float angleDeg) {
    GameObject& g = Instantiate(original);
    g.transform().SetPosition(position);
    g.transform().SetEulerAngles({0, 0, angleDeg});
    return g;
}

// ---- Destruction -------------------------------------------------------------------

void Scene::killTree(GameObject& obj, std::vector<Component*>& dying) {
    if (obj.destroyed()) return;
    for (auto* s : systemOrder_) s->OnObjectDestroyed(obj);
    for (auto& c : obj.components_)
        if (c->alive()) dying.push_back(c.get());
    // Every object of the tree is marked before the first OnDestroy runs, so callbacks already
    // find the whole tree gone. The graveyard entry tells FlushDestroyed that owned_ has objects
    // to free.
    obj.markDead();
    graveyard_.push_back(&obj);
    for (auto* ch : obj.children_) killTree(*ch, dying);
}

void Scene::destroyNow(GameObject& obj) {
    if (obj.destroyed() || tearingDown_) return;
    if (obj.parent_ && !obj.parent_->destroyed()) {
        auto& sib = obj.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
    }
    std::vector<Component*> dying;
    killTree(obj, dying);
    for (auto* c : dying) {
        bool woke = c->awoken_;
        c->markDead();
        for (auto& r : routines_)
            if (r.owner == c) r.stopped = true;
        // A component that never woke gets no OnDestroy, so the hook stays paired with Awake.
        if (woke) c->OnDestroy();
    }
    dirtyLists_ = true;
}

void Scene::Destroy(GameObject& obj, float delay) {
    if (obj.destroyed()) return;
    if (delay > 0) {
        // With game time 12 and a delay of 3 the entry is due at 15. The token tells RunDue
        // whether the object has gone in the meantime.
        delayedDestroys_.push_back({&obj, obj.lifeToken(), Time::time + delay});
        return;
    }
    destroyNow(obj);
}

void Scene::DestroyAll(const std::vector<GameObject*>& objs) {
    if (tearingDown_) return;
    for (auto* s : systemOrder_) s->OnObjectsGoing(objs);
    // Null entries are skipped. An object that already went with its parent earlier in the list is
    // passed over by destroyNow, which can still ask it because its memory is kept until the
    // flush.
    for (auto* o : objs)
        if (o) destroyNow(*o);
}

void Scene::Destroy(Component& c) {
    if (!c.alive()) return;
    bool woke = c.awoken_;
    c.markDead();
    for (auto& r : routines_)
        if (r.owner == &c) r.stopped = true;
    if (woke) c.OnDestroy();
    dirtyLists_ = true;
}

// Frees what was destroyed and drops it from the working lists. The phases and queries walk these
// same lists, so this must not run inside a callback.
void Scene::FlushDestroyed() {
    if (!dirtyLists_) return;
    dirtyLists_ = false;
    // The tests read the objects pointed at, so these lists are filtered before the memory is
    // released further down.
    auto dead = [](const Object* o) { return !o->alive(); };
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), dead),
                      behaviours_.end());
    // Also drops live components whose noUpdate_ is set; RunUpdate raises dirtyLists_ for them.
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(),
                                   [](const Component* c) { return !c->alive() || c->noUpdate_; }),
                    updaters_.end());
    fixedUpdaters_.erase(
        std::remove_if(fixedUpdaters_.begin(), fixedUpdaters_.end(),
                       [](const Component* c) { return !c->alive() || c->noFixedUpdate_; }),
        fixedUpdaters_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead),
                        pendingStart_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), dead), objects_.end());
    for (auto& w : nameWatches_)
        w->objects.erase(std::remove_if(w->objects.begin(), w->objects.end(), dead),
                         w->objects.end());
    // Dead components on live objects.
    for (auto* o : objects_) {
        auto& cs = o->components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return !c->alive(); }),
                 cs.end());
    }
    // graveyard_ only signals that something is to be freed; the ownership lies in owned_.
    if (!graveyard_.empty()) {
        graveyard_.clear();
        // Release children before parents (children were created after their parents in
        // most cases, but re-parenting can change that: unlink first).
        for (auto& up : owned_)
            if (up->destroyed()) {
                up->parent_ = nullptr;
                up->children_.clear();
            }
        owned_.erase(
            std::remove_if(owned_.begin(), owned_.end(), [](auto& up) { return up->destroyed(); }),
            owned_.end());
    }
}

// ---- Queries -----------------------------------------------------------------------

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto* o : objects_)
        if (!o->destroyed() && o->tag == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto* o : objects_)
        if (!o->destroyed() && o->tag == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTags(
    const std::vector<std::string>& tags) const {
    // One bucket per tag keeps the result grouped: objects B1, A1, B2 asked for with tags A, B
    // come out as A1, B1, B2.
    std::vector<std::vector<GameObject*>> found(tags.size());
    for (auto* o : objects_) {
        if (o->destroyed()) continue;
        for (std::size_t i = 0; i < tags.size(); ++i)
            if (o->tag == tags[i]) {
                if (o->activeInHierarchy()) found[i].push_back(o);
                break;
            }
    }
    std::vector<GameObject*> out;
    for (auto& f : found) out.insert(out.end(), f.begin(), f.end());
    return out;
}

int Scene::CountWithTag(const std::string& tag) const {
    int n = 0;
    for (auto* o : objects_)
        if (!o->destroyed() && o->tag == tag && o->activeInHierarchy()) ++n;
    return n;
}

GameObject* Scene::Find(const std::string& name) const {
    for (auto* o : objects_)
        if (!o->destroyed() && o->name == name && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto* o : objects_)
        if (!o->destroyed()) out.push_back(o);
    return out;
}

const std::vector<GameObject*>& Scene::ObjectsNamedWith(const std::string& part) {
    // Sort the objects made since the last call into every watched part; objects_ is in
    // creation order, so the new ones are at its end.
    if (!objects_.empty() && objects_.back()->serial_ > nameIndexedSerial_) {
        // With nameIndexedSerial_ at 5 and serials 3, 4, 6, 7 in objects_, this steps back to 6,
        // so only 6 and 7 are tested.
        auto first = objects_.end();
        while (first != objects_.begin() && (*(first - 1))->serial_ > nameIndexedSerial_) --first;
        for (auto& w : nameWatches_)
            for (auto it = first; it != objects_.end(); ++it)
                if (!(*it)->destroyed() && (*it)->name.find(w->part) != std::string::npos)
                    w->objects.push_back(*it);
        // Moved on even when no part is watched yet; a new watch below scans all of objects_
        // itself, so nothing is missed or listed twice.
        nameIndexedSerial_ = objects_.back()->serial_;
    }
    for (auto& w : nameWatches_)
        if (w->part == part) return w->objects;
    // Each watch is a heap object of its own, so references handed out earlier survive the growth
    // of nameWatches_.
    auto& w = *nameWatches_.emplace_back(std::make_unique<NameWatch>());
    w.part = part;
    for (auto* o : objects_)
        if (!o->destroyed() && o->name.find(part) != std::string::npos) w.objects.push_back(o);
    return w.objects;
}

// ---- Systems -----------------------------------------------------------------------

void Scene::addSystem(std::type_index t, std::unique_ptr<SceneSystem> s) {
    SceneSystem* raw = s.get();
    systemIndex_[t] = raw;
    systemsOwned_.push_back(std::move(s));
    systemOrder_.push_back(raw);
    // Stable, so systems of equal order() run as they were attached: orders 0, 10, 0 give first,
    // third, second.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
}

// ---- Frame phases ------------------------------------------------------------------

void Scene::RunStarts() {
    // Start may create components; they start in a later pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        // The size is read anew each turn, so a component that wakes during a Start is reached by
        // this same loop. An index, unlike an iterator, survives the growth of the vector.
        Component* c = pendingStart_[i];
        if (!c->alive() || c->started_) continue;
        // Stays in pendingStart_ and is tried again in later calls until it is enabled and active.
        if (!c->enabled || !c->owner_->activeInHierarchy()) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return !c->alive() || c->started_; }),
                        pendingStart_.end());
}

void Scene::RunFixedUpdate() {
    // Components that wake during the pass lie beyond n and wait for the next one. RunUpdate does
    // the same.
    const size_t n = fixedUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = fixedUpdaters_[i];
        if (c->alive() && c->started_ && c->enabled && !c->noFixedUpdate_ &&
            c->owner_->activeInHierarchy()) {
            c->FixedUpdate();
            if (c->noFixedUpdate_) dirtyLists_ = true;
        }
    }
    // Raised after the calls, so a fixed-step wait begun in this step's FixedUpdate ends right
    // after the same step.
    ++fixedStepCount_;
}

void Scene::RunUpdate() {
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->alive() && c->started_ && c->enabled && !c->noUpdate_ &&
            c->owner_->activeInHierarchy()) {
            c->Update();
            if (c->noUpdate_) dirtyLists_ = true;
        }
    }
}

// ---- Routines ----------------------------------------------------------------------

void Scene::resumeRoutine(RoutineEntry& e) {
    // Copied out first: the routine may start others, and routines_ may then move its entries.
    auto h = e.h;
    RoutineHandle id = e.id;
    currentRoutine_ = id;
    h.resume();
    currentRoutine_ = 0;
    // `e` may have moved (routines started inside); look it up again.
    for (auto& r : routines_)
        if (r.id == id) {
            // Stamped after the routine has suspended again, so the new wait counts from here:
            // NextFrame awaited in frame 10 is due in frame 11.
            r.waitFrame = Time::frameCount;
            r.waitFixedStep = fixedStepCount_;
            break;
        }
}

RoutineHandle Scene::StartRoutine(Component& owner, Routine r) {
    auto h = r.release();
    if (!h) return 0;
    if (!owner.alive()) {
        h.destroy();
        return 0;
    }
    RoutineHandle id = nextRoutine_++;
    routines_.push_back({id, &owner, owner.lifeToken(), h, Time::frameCount, fixedStepCount_});
    // Runs it up to its first wait. If it ends at once, its entry stays until RunDue sweeps it.
    resumeRoutine(routines_.back());
    return id;
}

// Only flags the entry, as a routine may stop itself and a running coroutine must not be
// destroyed; RunDue frees the frame.
void Scene::StopRoutine(RoutineHandle id) {
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
}

void Scene::StopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner) r.stopped = true;
}

// Resumes the routines whose wait began before the last completed step. A wait begun after 5 steps
// stores 5 and ends once the count is 6; resuming stores 6, so the next such wait ends after step
// 7.
void Scene::ResumeFixedStepRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped || !e.ownerToken->alive || e.h.done()) continue;
        auto& p = e.h.promise();
        if (p.kind != Routine::WaitKind::FixedStep || e.waitFixedStep >= fixedStepCount_) continue;
        if (!e.owner->gameObject().activeInHierarchy()) continue;
        resumeRoutine(e);
    }
}

void Scene::InvokeLater(Component& owner, const std::string& method, float seconds) {
    // Checked when scheduling, so a wrong name is logged at the call that used it rather than
    // passed over silently later.
    if (!owner.Invokables().count(method)) {
        Log::Errorf(
            "Invoke: no method \"{}\" can be called by name on this component; add it "
            "to its Invokables() table",
            method);
        return;
    }
    invokes_.push_back({&owner, owner.lifeToken(), method, Time::time + seconds, nextInvokeSeq_++});
}

// A null method cancels every waiting call of the owner.
void Scene::CancelInvoke(Component& owner, const std::string* method) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const InvokeEntry& e) {
                                      return e.owner == &owner && (!method || e.method == *method);
                                  }),
                   invokes_.end());
}

bool Scene::IsInvoking(const Component& owner, const std::string& method) const {
    for (auto& e : invokes_)
        if (e.owner == &owner && e.method == method && e.ownerToken->alive) return true;
    return false;
}

// Takes routines first, then delayed calls, then delayed destructions, so a call due now still
// reaches an owner whose delayed destruction is due now.
void Scene::RunDue(double gameTime, double realTime) {
    // Timed routines.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped || !e.ownerToken->alive || e.h.done()) continue;
        // An inactive owner holds its routine back without ending it; a time that passes meanwhile
        // makes it due on reactivation.
        if (!e.owner->gameObject().activeInHierarchy()) continue;
        auto& p = e.h.promise();
        bool due = false;
        switch (p.kind) {
            case Routine::WaitKind::GameTime:
                due = gameTime >= p.until;
                break;
            case Routine::WaitKind::RealTime:
                due = realTime >= p.until;
                break;
            case Routine::WaitKind::Frame:
                due = Time::frameCount > e.waitFrame;
                break;
            default:
                break;
        }
        if (due) resumeRoutine(routines_[i]);
    }
    // Frames are freed here, after the loop, so no routine is destroyed while it runs.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](RoutineEntry& e) {
                                       if (e.stopped || !e.ownerToken->alive || e.h.done()) {
                                           e.h.destroy();
                                           return true;
                                       }
                                       return false;
                                   }),
                    routines_.end());

    // Delayed calls, earliest first; a call may schedule further calls.
    if (!invokes_.empty()) {
        // Due entries are moved out first, so a call may add to invokes_ without disturbing this
        // loop; one scheduled with 0 seconds waits for the next RunDue.
        std::vector<InvokeEntry> due;
        auto it = std::stable_partition(invokes_.begin(), invokes_.end(),
                                        [&](const InvokeEntry& e) { return e.due > gameTime; });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(invokes_.end()));
        invokes_.erase(it, invokes_.end());
        std::sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) {
            // Calls due at the same time run in the order of scheduling: seq 4 before seq 7.
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        for (auto& e : due) {
            // Only the owner's life is checked, so calls also reach inactive or disabled
            // components.
            if (!e.ownerToken->alive) continue;
            auto& table = e.owner->Invokables();
            auto m = table.find(e.method);
            if (m != table.end()) m->second(*e.owner);
        }
    }

    // Delayed destruction.
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> due;
        auto it = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [&](const DelayedDestroy& d) { return d.due > gameTime; });
        due.assign(it, delayedDestroys_.end());
        delayedDestroys_.erase(it, delayedDestroys_.end());
        // The token is asked before the pointer is used, as the object may have been destroyed and
        // freed since.
        for (auto& d : due)
            if (d.token->alive) destroyNow(*d.obj);
    }
}

}  // namespace kestrel
