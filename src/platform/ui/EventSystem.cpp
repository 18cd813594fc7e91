#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

namespace kestrel {

EventSystem::~EventSystem() {
    // No field is left to own the keyboard.
    Input::state().textFocus = false;
}

EventSystem* EventSystem::current() {
    if (!Engine::HasInstance()) return nullptr;
    return &Engine::Get().scene().GetOrAddSystem<EventSystem>();
}

void EventSystem::RaycastAll(const PointerEventData& data,
                             std::vector<RaycastResult>& results) const {
    results.clear();
    int depth = 0;
    std::vector<Graphic*> graphics;
    for (Canvas* root : Canvas::RootCanvases(scene_)) {
        if (!root->isVisible()) continue;
        graphics.clear();
        Canvas::VisibleGraphics(*root, graphics);
        for (Graphic* g : graphics) {
            ++depth;
            if (!g->raycastTarget || !g->HitTest(data.position)) continue;
            RaycastResult r;
            r.gameObject = &g->gameObject();
            r.graphic = g;
            r.canvas = root;
            r.sortingOrder = root->sortingOrder;
            r.depth = depth;
            r.screenPosition = data.position;
            results.push_back(r);
        }
    }
    // Canvases came back to front and graphics in draw order, so the last hit is on top.
    std::reverse(results.begin(), results.end());
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    PointerEventData d;
    d.position = screen;
    std::vector<RaycastResult> out;
    RaycastAll(d, out);
    return out;
}

Selectable* EventSystem::controlAt(const std::vector<RaycastResult>& hits) const {
    if (hits.empty()) return nullptr;
    for (GameObject* o = hits.front().gameObject; o; o = o->parent()) {
        if (auto* s = o->GetComponent<Selectable>(); s && s->enabled) return s;
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

void EventSystem::routeKeys() const {
    InputState& in = Input::state();
    const InputField* f = focus_.get();
    in.textFocus = f && f->IsInteractable();
    if (in.textFocus) in.keysForText.insert(in.keysDown.begin(), in.keysDown.end());
}

void EventSystem::DropFocus() {
    focus_.reset();
    routeKeys();
}

void EventSystem::SetFocus(InputField* field) {
    InputField* old = focus_.get();
    if (old == field) return;
    focus_.reset(field);
    // Keys that went down in this frame, with the press that gave the focus, are typed.
    routeKeys();
    if (field) {
        field->focused_ = true;
        field->UpdateVisuals();
    }
    if (old && old->focused_) {
        old->focused_ = false;
        old->UpdateVisuals();
        old->onEndEdit.Invoke(old->text);
    }
}

void EventSystem::OnFrameBegin() {
    Canvas::UpdateLayout(scene_);
    // Keys typed into the field that had the focus when the frame began are its own, even
    // when that field lets go of the focus later in the frame.
    routeKeys();
}

void EventSystem::OnBeforeUpdate() {
    Canvas::UpdateLayout(scene_);
    const InputState& in = Input::state();
    pointer_.position = in.pointer;
    std::vector<RaycastResult> hits;
    RaycastAll(pointer_, hits);
    pointerOverUI_ = !hits.empty();
    if (!in.down[0] && !in.held[0] && !in.up[0]) pressOnControl_ = false;

    if (in.down[0]) {
        pointer_.pressPosition = in.pointer;
        Selectable* target = controlAt(hits);
        // Decided now, before the control acts: what it does to the panels this frame
        // must not hand the press to the world behind it.
        pressOnControl_ = target != nullptr;
        // A press away from the focused field takes its focus.
        if (InputField* f = focus_.get(); f && static_cast<Selectable*>(f) != target)
            SetFocus(nullptr);
        pressed_.reset(target);
        if (target && target->IsInteractable()) {
            target->pressed_ = true;
            target->OnPointerDown(pointer_);
        }
    } else if (Selectable* s = pressed_.get(); s && in.held[0] && s->pressed_) {
        s->OnDrag(pointer_);
    }

    if (in.up[0]) {
        Selectable* s = pressed_.get();
        pressed_.reset();
        if (s && s->pressed_) {
            s->pressed_ = false;
            s->OnPointerUp(pointer_);
            // Listeners may have changed the UI: ask again what is under the pointer.
            RaycastAll(pointer_, hits);
            if (s->alive() && controlAt(hits) == s && s->IsInteractable())
                s->OnPointerClick(pointer_);
        }
    }

    if (InputField* f = focus_.get()) {
        if (!f->IsInteractable())
            SetFocus(nullptr);
        else if (!in.typed.empty() || in.backspace || in.enter)
            f->ProcessTyping(in.typed, in.backspace, in.enter);
    }
}

}  // namespace kestrel
