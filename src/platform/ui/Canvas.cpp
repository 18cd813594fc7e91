#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/DrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace kestrel {

namespace {
bool live(const GameObject& o) {
    return !o.destroyed();
}

// `pending` holds the children still to visit at every level above, so that a pass
// makes no allocation once it has grown.
void layoutTree(GameObject& o, std::vector<GameObject*>& pending) {
    if (!live(o)) return;
    if (auto* rt = o.GetComponent<RectTransform>()) rt->SyncWithTransform();
    // Controls first: a slider moves its fill and handle before they are placed. The
    // controls the object has now, by index: one that adds a component moves the list.
    const std::size_t controls = o.components().size();
    for (std::size_t i = 0; i < controls && i < o.components().size(); ++i) {
        Component& comp = *o.components()[i];
        if (comp.alive())
            if (auto* s = ComponentAs<Selectable>(comp)) s->UpdateVisuals();
    }
    if (auto* g = o.GetComponent<VerticalLayoutGroup>(); g && g->enabled) g->Apply();
    // Children may be added or removed by nothing here, but go over a copy to stay safe.
    const std::size_t first = pending.size();
    pending.insert(pending.end(), o.children().begin(), o.children().end());
    const std::size_t end = pending.size();
    for (std::size_t i = first; i < end; ++i) layoutTree(*pending[i], pending);
    pending.resize(first);
}

void collectGraphics(const GameObject& o, std::vector<Graphic*>& out, bool isRoot) {
    if (!live(o) || !o.activeSelf()) return;
    if (!isRoot)
        if (auto* c = o.GetComponent<Canvas>(); c && !c->enabled) return;
    for (auto& comp : o.components())
        if (comp->alive() && comp->enabled)
            if (auto* g = ComponentAs<Graphic>(*comp)) out.push_back(g);
    for (const GameObject* ch : o.children()) collectGraphics(*ch, out, false);
}
}  // namespace

Canvas::~Canvas() {
    ComponentRegistry<Canvas>::Leave(slot_);
}

namespace {
// A root canvas covers the screen: its origin at the screen's centre, its scale the
// reference-to-screen factor, so the tree's world positions are screen pixels.
void placeOnScreen(Canvas& c) {
    Transform& t = c.transform();
    float s = c.scaleFactor();
    Vector3 centre{static_cast<float>(Screen::width) * 0.5f,
                   static_cast<float>(Screen::height) * 0.5f, t.position().z};
    if (!(t.position() == centre)) t.SetPosition(centre);
    Vector3 scale{s, s, 1};
    if (!(t.localScale() == scale)) t.SetLocalScale(scale);
    if (!(t.localEulerAngles() == Vector3{})) t.SetLocalEulerAngles({});
}
}  // namespace

void Canvas::Awake() {
    ComponentRegistry<Canvas>::Join(this, slot_);
    gameObject().scene().GetOrAddSystem<EventSystem>();
    if (isRootCanvas()) placeOnScreen(*this);
}

void Canvas::OnDestroy() {
    ComponentRegistry<Canvas>::Leave(slot_);
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    float w = static_cast<float>(std::max(Screen::width, 1));
    float h = static_cast<float>(std::max(Screen::height, 1));
    float rw = std::max(referenceResolution.x, 1.f), rh = std::max(referenceResolution.y, 1.f);
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(w / rw, h / rh);
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // Blend the two ratios in log space, so a 2× wider and 2× shorter screen keeps scale 1
    // at a half match.
    float lw = std::log2(w / rw), lh = std::log2(h / rh);
    return std::exp2(lw + (lh - lw) * m);
}

Rect Canvas::screenRectInReferenceUnits() const {
    float s = scaleFactor();
    float w = static_cast<float>(std::max(Screen::width, 1)) / s;
    float h = static_cast<float>(std::max(Screen::height, 1)) / s;
    return {-w * 0.5f, -h * 0.5f, w, h};
}

bool Canvas::isVisible() const {
    if (!enabled || !alive() || gameObject().destroyed() || !gameObject().activeInHierarchy())
        return false;
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>(); c && !c->enabled) return false;
    return true;
}

std::vector<Canvas*> Canvas::RootCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    ComponentRegistry<Canvas>::ForEach([&](Canvas* c) {
        if (&c->gameObject().scene() == &scene && c->alive() && !c->gameObject().destroyed() &&
            c->isRootCanvas())
            out.push_back(c);
    });
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->gameObject().serial() < b->gameObject().serial();
    });
    return out;
}

void Canvas::UpdateLayout(const Scene& scene) {
    for (Canvas* c : RootCanvases(scene)) {
        // A root canvas covers the screen: its origin at the screen's centre, its scale
        // the reference-to-screen factor, so the tree's world positions are screen pixels.
        Transform& t = c->transform();
        float s = c->scaleFactor();
        Vector3 centre{static_cast<float>(Screen::width) * 0.5f,
                       static_cast<float>(Screen::height) * 0.5f, t.position().z};
        if (!(t.position() == centre)) t.SetPosition(centre);
        Vector3 scale{s, s, 1};
        if (!(t.localScale() == scale)) t.SetLocalScale(scale);
        if (!(t.localEulerAngles() == Vector3{})) t.SetLocalEulerAngles({});
        // Kept between passes; a pass started inside one only grows it and gives it back.
        thread_local std::vector<GameObject*> pending;
        layoutTree(c->gameObject(), pending);
    }
}

void Canvas::ForceUpdateCanvases() {
    if (Engine::HasInstance()) UpdateLayout(Engine::Get().scene());
}

void Canvas::VisibleGraphics(const Canvas& root, std::vector<Graphic*>& out) {
    collectGraphics(root.gameObject(), out, true);
}

void Canvas::DrawAll(const Scene& scene, DrawList& out) {
    std::vector<Graphic*> graphics;
    for (Canvas* c : RootCanvases(scene)) {
        if (!c->isVisible()) continue;
        graphics.clear();
        VisibleGraphics(*c, graphics);
        for (Graphic* g : graphics) g->DrawUI(out, g->ControlTint());
    }
}

}  // namespace kestrel
