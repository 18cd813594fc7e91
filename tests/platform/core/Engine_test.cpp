/*
 * Checks the engine's object model: finding components, the order of hooks, scene building,
 * copying, destroying, routines, delayed calls and fixed steps. Each test makes its own Game,
 * attaches small behaviours, steps frames of a chosen length and reads what the behaviours
 * recorded. Several expectations depend on exact time sums, such as 0.02 s frames set against a
 * 0.1 s delay. Recorded hook calls go to one global list, which outlives a single test, so a test
 * that reads it must clear it first.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "support/Harness.h"

using namespace kestrel;
using kestrel::testing::Game;

namespace {

// Recorder hooks of several tests append here, and nothing empties it between tests.
std::vector<std::string> gCalls;

// Each entry joins id and hook name at the moment of the call, so a hook that runs before id is
// set records only ".Awake".
struct Recorder : Behaviour<Recorder> {
    std::string id;
    void Awake() override { gCalls.push_back(id + ".Awake"); }
    void Start() override { gCalls.push_back(id + ".Start"); }
    void FixedUpdate() override { gCalls.push_back(id + ".FixedUpdate"); }
    void Update() override { gCalls.push_back(id + ".Update"); }
    void OnDestroy() override { gCalls.push_back(id + ".OnDestroy"); }
};

// value and list show that plain fields are copied. The three references cover both cases a copy
// must handle: child and childComp have to move to the copied hierarchy, while outside has to keep
// pointing at the same object.
struct Holder : Behaviour<Holder> {
    int value = 0;
    std::vector<int> list;
    Ref<GameObject> child;    // points inside the hierarchy
    Ref<GameObject> outside;  // points elsewhere
    Ref<Recorder> childComp;  // a component inside the hierarchy
};

// A family of components found by their base class, and a component that also speaks an
// interface of its own (not a component).
struct Shape : Component {
    virtual int corners() const = 0;
};
struct Square : Shape {
    int corners() const override { return 4; }
    // Shape derives from Component directly and not through Behaviour, so each concrete class
    // supplies its own clone. It must copy as its exact type, or a copied Square would lose its
    // class.
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Square>(*this);
    }
};
struct Triangle final : Shape {
    int corners() const override { return 3; }
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Triangle>(*this);
    }
};
struct Noisy {
    virtual ~Noisy() = default;
    virtual int volume() const = 0;
};
// Noisy is a second base beside the component, so its pointer may differ from the component's
// address. A lookup by interface has to convert the pointer properly, which the tests check with
// static_cast<Noisy*>.
struct Bell : Behaviour<Bell>, Noisy {
    int loudness = 7;
    int volume() const override { return loudness; }
};

TEST(Engine, ComponentsAreFoundByTheirClassBaseClassOrInterface) {
    Game g;
    GameObject& a = g.scene().CreateGameObject("a");
    Bell& bell = a.AddComponent<Bell>();
    Square& square = a.AddComponent<Square>();
    Triangle& triangle = a.AddComponent<Triangle>();
    GameObject& b = g.scene().CreateGameObject("b");
    Triangle& lone = b.AddComponent<Triangle>();
    GameObject& c = g.scene().CreateGameObject("c");
    Bell& quiet = c.AddComponent<Bell>();
    // Different loudness tells the bells apart. A remembered answer may hold for the class but not
    // for one object, or c would report 7 instead of 2.
    quiet.loudness = 2;
    // Asked more than once, in mixed order, so that answers already known are used.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a.GetComponent<Shape>(), &square) << "the first of the family";
        EXPECT_EQ(a.GetComponents<Shape>(), (std::vector<Shape*>{&square, &triangle}));
        EXPECT_EQ(a.GetComponent<Triangle>(), &triangle);
        EXPECT_EQ(b.GetComponent<Shape>(), &lone);
        EXPECT_EQ(b.GetComponent<Square>(), nullptr);
        EXPECT_EQ(b.GetComponent<Noisy>(), nullptr);
        EXPECT_EQ(c.GetComponent<Shape>(), nullptr);
        ASSERT_EQ(a.GetComponent<Noisy>(), static_cast<Noisy*>(&bell));
        EXPECT_EQ(a.GetComponent<Noisy>()->volume(), 7);
        ASSERT_EQ(c.GetComponent<Noisy>(), static_cast<Noisy*>(&quiet));
        EXPECT_EQ(c.GetComponent<Noisy>()->volume(), 2);
        EXPECT_EQ(a.GetComponent<Shape>()->corners(), 4);
        EXPECT_EQ(b.GetComponent<Shape>()->corners(), 3);
    }
    // A destroyed component is no longer found; the next of its family is.
    Destroy(&square);
    // No frame is stepped after Destroy, so the component must drop out of lookups at once.
    EXPECT_EQ(a.GetComponent<Shape>(), &triangle);
}

TEST(Engine, HooksRunAwakeStartThenFixedUpdateAndUpdate) {
    Game g;
    gCalls.clear();
    auto& o = g.scene().CreateGameObject("a");
    o.AddComponent<Recorder>().id = "a";  // Awake ran before the id was set
    EXPECT_EQ(gCalls, std::vector<std::string>{".Awake"});
    gCalls.clear();
    // One 0.02 s frame holds exactly one fixed step. Start comes before the first FixedUpdate and
    // does not return in the second frame below.
    g.Step(1, 0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update"}));
    gCalls.clear();
    g.Step(1, 0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.FixedUpdate", "a.Update"}));
}

TEST(Engine, ActivatingAHierarchyWakesOnlyItsActiveParts) {
    Game g;
    GameObject& parent = g.scene().CreateGameObject("p");
    parent.SetActive(false);
    GameObject& on = g.scene().CreateGameObject("on", &parent);
    GameObject& off = g.scene().CreateGameObject("off", &parent);
    off.SetActive(false);
    on.AddComponent<Recorder>().id = "on";
    off.AddComponent<Recorder>().id = "off";
    // Drops anything recorded while the hierarchy was being built, so the lists below hold only
    // what the activations cause.
    gCalls.clear();
    // Both children now have an active parent, but off still has its own flag cleared and must
    // wait for its own SetActive(true). The list below then gains one entry, so on is not woken a
    // second time.
    parent.SetActive(true);
    EXPECT_EQ(gCalls, std::vector<std::string>{"on.Awake"});
    off.SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"on.Awake", "off.Awake"}));
}

TEST(Engine, SceneBuildDefersAwakeUntilEveryObjectExists) {
    // -1 means Awake never ran, 0 that it ran before the second object existed, and 1 that it saw
    // the whole scene.
    int seenOthers = -1;
    struct Finder : Behaviour<Finder> {
        int* out = nullptr;
        void Awake() override { *out = FindWithTag("late") ? 1 : 0; }
    };
    // The registered builder keeps a reference to the local seenOthers, so this scene may be built
    // only while this test is running.
    Engine::RegisterScene("finder-test", [&](Scene& s) {
        // out is set after AddComponent returns. If Awake ran inside AddComponent here, as it does
        // outside a scene build, it would write through a null pointer.
        s.CreateGameObject("first").AddComponent<Finder>().out = &seenOthers;
        s.CreateGameObject("second").tag = "late";
    });
    Game g("finder-test");
    EXPECT_EQ(seenOthers, 1);
}

TEST(Engine, InstantiateCopiesFieldsNamesAndRemapsReferences) {
    Game g;
    auto& other = g.scene().CreateGameObject("other");
    auto& tmpl = g.scene().CreateTemplate("box");
    tmpl.tag = "block";
    tmpl.layer = 5;
    // The child belongs to the template's hierarchy, so Instantiate copies it too and can redirect
    // references that point at it.
    auto& child = g.scene().CreateTemplate("mark", &tmpl);
    auto& rec = child.AddComponent<Recorder>();
    rec.id = "child";
    auto& h = tmpl.AddComponent<Holder>();
    h.value = 7;
    h.list = {1, 2, 3};
    h.child = &child;
    h.outside = &other;
    h.childComp = &rec;

    // Templates are outside the world.
    EXPECT_EQ(g.scene().Find("box"), nullptr);
    EXPECT_TRUE(g.scene().FindGameObjectsWithTag("block").empty());

    auto& copy = Instantiate(tmpl);
    EXPECT_EQ(copy.name, "box(Clone)");
    EXPECT_EQ(copy.tag, "block");
    EXPECT_EQ(copy.layer, 5);
    EXPECT_FALSE(copy.isTemplate());
    ASSERT_EQ(copy.childCount(), 1);
    EXPECT_EQ(copy.GetChild(0)->name, "mark");
    auto* ch = copy.GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->value, 7);
    EXPECT_EQ(ch->list, (std::vector<int>{1, 2, 3}));
    // References into the hierarchy now lead to the copy's own child and component; had they been
    // copied as they are, they would still lead into the template.
    EXPECT_EQ(ch->child.get(), copy.GetChild(0));
    EXPECT_EQ(ch->outside.get(), &other);
    EXPECT_EQ(ch->childComp.get(), copy.GetChild(0)->GetComponent<Recorder>());
    EXPECT_EQ(ch->childComp->id, "child");
    // The template keeps its own references.
    EXPECT_EQ(h.child.get(), &child);

    // A live object can be the source as well. The suffix is added to the current name, so it
    // appears twice.
    auto& copy2 = Instantiate(copy);
    EXPECT_EQ(copy2.name, "box(Clone)(Clone)");
    // Two and not three: both copies carry the tag, while the template with the same tag stays out
    // of searches.
    EXPECT_EQ(g.scene().FindGameObjectsWithTag("block").size(), 2u);
}

TEST(Engine, DestroyInsideCallbackIsSafeAndLeavesQueriesAtOnce) {
    struct Killer : Behaviour<Killer> {
        void Update() override {
            for (auto* o : FindGameObjectsWithTag("victim")) Destroy(o);
            // Runs inside the object's own Update, so the object's memory has to last until the
            // call has returned.
            Destroy(&gameObject());
        }
    };
    Game g;
    Ref<GameObject> victim;
    for (int i = 0; i < 3; ++i) {
        auto& v = g.scene().CreateGameObject("v");
        v.tag = "victim";
        v.AddComponent<Recorder>().id = "v";
        g.scene().CreateGameObject("kid", &v).tag = "victim-child";
        victim = &v;
    }
    // Two bystanders: one counted by its tag, one inactive and so not found.
    g.scene().CreateGameObject("b1").tag = "victim";
    g.scene().CreateGameObject("b2").tag = "victim";
    g.scene().Find("b2")->SetActive(false);
    // Three victims and b1 make 4. b2 has the tag too but is inactive, and the children carry
    // another tag.
    EXPECT_EQ(g.scene().CountWithTag("victim"), 4);
    // Assigning the tag is all it takes: the count must follow from 4 to 3 without any further
    // call.
    g.scene().Find("b1")->tag = "bystander";
    EXPECT_EQ(g.scene().CountWithTag("victim"), 3);
    g.scene().CreateGameObject("k").AddComponent<Killer>();
    g.Step();
    EXPECT_FALSE(victim);
    EXPECT_TRUE(g.scene().FindGameObjectsWithTag("victim").empty());
    EXPECT_EQ(g.scene().CountWithTag("victim"), 0);
    // The children were never destroyed by name or tag; they go with their parents in the same
    // frame.
    EXPECT_EQ(g.scene().FindWithTag("victim-child"), nullptr);
    EXPECT_EQ(g.scene().Find("k"), nullptr);
    g.Step(3);
    // objectCount includes inactive objects, so b2 counts here although tag searches skip it.
    EXPECT_EQ(g.scene().objectCount(), 2u) << "only the bystanders are left";
}

TEST(Engine, DelayedDestroyFollowsGameTime) {
    Game g;
    auto& o = g.scene().CreateGameObject("o");
    // The Ref turns false once the object is gone, which the plain reference o cannot show; o must
    // not be used after that.
    Ref<GameObject> r = &o;
    g.scene().Destroy(o, 0.1f);
    // Four frames make 0.08 s, short of the 0.1 s delay. Two more make 0.12 s and pass it;
    // stopping clear of 0.1 avoids rounding trouble.
    g.Step(4, 0.02f);
    EXPECT_TRUE(r);
    g.Step(2, 0.02f);
    EXPECT_FALSE(r);
    auto& p = g.scene().CreateGameObject("p");
    r = &p;
    Time::timeScale = 0;
    g.scene().Destroy(p, 0.1f);
    // A full second of real time passes but no game time, so the delay never runs out.
    g.Step(50, 0.02f);
    EXPECT_TRUE(r);
}

struct Waiter : Behaviour<Waiter> {
    bool gameDone = false, realDone = false;
    int ticks = 0;
    Routine GameWait() {
        co_await WaitForSeconds{1.0f};
        gameDone = true;
    }
    Routine RealWait() {
        co_await WaitForSecondsRealtime{1.0f};
        realDone = true;
    }
    Routine Ticker() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

TEST(Engine, GameTimeWaitsFollowTimeScaleRealTimeWaitsDoNot) {
    struct Case {
        float scale;
        float seconds;
        bool gameDone, realDone;
    };
    // At scale 2, 0.52 real seconds are 1.04 game seconds, so only the game wait ends. At scale 0
    // only the real wait ends, and 0.9 s at scale 1 is too short for both.
    for (Case c : {Case{1, 1.02f, true, true}, Case{0, 2.f, false, true},
                   Case{2, 0.52f, true, false}, Case{1, 0.9f, false, false}}) {
        Game g;
        auto& w = g.scene().CreateGameObject("w").AddComponent<Waiter>();
        Time::timeScale = c.scale;
        w.StartCoroutine(w.GameWait());
        w.StartCoroutine(w.RealWait());
        g.StepSeconds(c.seconds);
        EXPECT_EQ(w.gameDone, c.gameDone) << "scale " << c.scale << " after " << c.seconds;
        EXPECT_EQ(w.realDone, c.realDone) << "scale " << c.scale << " after " << c.seconds;
    }
}

TEST(Engine, RoutineDiesWithItsComponent) {
    Game g;
    auto& o = g.scene().CreateGameObject("w");
    auto& w = o.AddComponent<Waiter>();
    // Ticker loops forever, so only the end of its component can stop it. It counts one tick per
    // frame, 3 after three frames.
    w.StartCoroutine(w.Ticker());
    g.Step(3);
    EXPECT_EQ(w.ticks, 3);
    g.scene().Destroy(o);
    g.Step(3);  // must not resume into freed memory (sanitizer build checks)
}

struct Invoker : Behaviour<Invoker> {
    int calls = 0;
    void Ping() { ++calls; }
    // Invoke finds methods by name through this table, so a method has to be listed here to be
    // callable that way. The table is static: built on first use and shared by all instances.
    const MethodTable& Invokables() const override {
        static const MethodTable t{KESTREL_METHOD(Invoker, Ping)};
        return t;
    }
};

TEST(Engine, InvokeCallsByNameAndCancelInvokeCancels) {
    Game g;
    auto& inv = g.scene().CreateGameObject("i").AddComponent<Invoker>();
    inv.Invoke("Ping", 0.1f);
    EXPECT_TRUE(inv.IsInvoking("Ping"));
    g.Step(4, 0.02f);
    EXPECT_EQ(inv.calls, 0);
    g.Step(2, 0.02f);
    EXPECT_EQ(inv.calls, 1);

    inv.Invoke("Ping", 0.1f);
    inv.CancelInvoke("Ping");
    EXPECT_FALSE(inv.IsInvoking("Ping"));
    // 0.4 s is four times the cancelled delay, so a call that had survived would show by now.
    g.Step(20, 0.02f);
    EXPECT_EQ(inv.calls, 1);

    // The unknown name is reported by Invoke itself, as no frame is stepped before the log is
    // read.
    inv.Invoke("NoSuchMethod", 0.f);
    EXPECT_TRUE(Log::Contains("NoSuchMethod"));
}

TEST(Engine, FixedStepsFollowGameTimeAndAreBounded) {
    struct Counter : Behaviour<Counter> {
        int n = 0, stepsSeen = 0;
        void FixedUpdate() override { ++n; }
        Routine EveryStep() {
            for (;;) {
                co_await NextFixedStep{};
                ++stepsSeen;
            }
        }
    };
    Game g;
    auto& c = g.scene().CreateGameObject("c").AddComponent<Counter>();
    // A frame of its own for the start-up, with the counter reset after it, keeps the counts below
    // exact.
    g.Step(1, 0.001f);  // starts it
    c.n = 0;
    g.Step(50, 0.02f);
    EXPECT_EQ(c.n, 50);
    Time::timeScale = 2;
    c.n = 0;
    // Each frame now carries 0.04 s of game time, which is two fixed steps, so 50 frames give 100.
    g.Step(50, 0.02f);
    EXPECT_EQ(c.n, 100);
    Time::timeScale = 0;
    c.n = 0;
    g.Step(50, 0.02f);
    EXPECT_EQ(c.n, 0);
    Time::timeScale = 1;
    c.n = 0;
    // A frame that stalled: its game time is cut to a third of a second (16 steps' worth),
    // at most 10 steps run, and the rest is dropped rather than caught up later.
    g.Step(1, 5.f);
    EXPECT_EQ(c.n, 10);
    c.n = 0;
    // One step and not several: the time left over from the stalled frame has not been carried
    // into this one.
    g.Step(1, 0.02f);
    EXPECT_EQ(c.n, 1);
    // A routine waiting for the physics step resumes once per step.
    c.StartCoroutine(c.EveryStep());
    // Five frames of 0.04 s hold two steps each, so the routine resumes 10 times; waiting for
    // frames instead would give 5.
    g.Step(5, 0.04f);
    EXPECT_EQ(c.stepsSeen, 10);
}

TEST(Engine, SceneLoadReplacesTheSceneAfterTheFrame) {
    int built = 0;
    Engine::RegisterScene("reload-test", [&](Scene& s) {
        ++built;
        s.CreateGameObject("thing");
    });
    struct Loader : Behaviour<Loader> {
        // The loader is added by hand and is not part of the registered scene, so the reload
        // removes it and it cannot ask again.
        void Update() override { SceneManager::LoadScene("reload-test"); }
    };
    Game g("reload-test");
    Ref<GameObject> first = g.scene().Find("thing");
    g.scene().CreateGameObject("loader").AddComponent<Loader>();
    g.Step();
    // Built once by the Game and once by the reload. The Ref to the first "thing" is dead even
    // though a new object of that name exists.
    EXPECT_EQ(built, 2);
    EXPECT_FALSE(first);
    EXPECT_NE(g.scene().Find("thing"), nullptr);
    EXPECT_EQ(g.scene().Find("loader"), nullptr);
}

}  // namespace

TEST(Scene, SeveralTagsAreFoundTagByTagInCreationOrder) {
    Game g;
    Scene& s = g.scene();
    // Sets the tag after creation and returns the object, so that it can serve as a parent or be
    // switched off.
    const auto make = [&](const char* name, const char* tag, GameObject* parent = nullptr) {
        GameObject& o = s.CreateGameObject(name, parent);
        o.tag = tag;
        return &o;
    };
    make("a", "virus");
    make("b", "block");
    make("c", "virus");
    GameObject* off = make("off", "block");
    off->SetActive(false);
    make("under-off", "virus", off);  // inactive through its parent
    GameObject* e = make("e", "block");
    make("f", "virus", e);
    make("h", "cure");
    // Destroyed with no frame stepped afterwards; it must already be missing from the results.
    s.Destroy(*make("gone", "block"));
    make("i", "block");

    std::vector<std::string> names;
    // The order of the requested tags decides the groups, and creation order counts only within a
    // group: b, e, i for block, then a, c, f for virus, although a was made first.
    for (GameObject* o : s.FindGameObjectsWithTags({"block", "virus"})) names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "e", "i", "a", "c", "f"}));
    names.clear();
    // A tag that no object carries adds nothing and does not disturb the others.
    for (GameObject* o : s.FindGameObjectsWithTags({"virus", "cure", "none"}))
        names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "f", "h"}));
}
