/*
 * Keeps renderers in a shared registry from Awake until OnDestroy or destruction, and filters and
 * sorts that registry afresh for each DrawOrder call.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace kestrel {

Renderer::~Renderer() {
    // Covers a renderer that is deleted without OnDestroy having run, so the registry keeps no
    // dangling pointer.
    ComponentRegistry<Renderer>::Leave(slot_);
}

void Renderer::Awake() {
    ComponentRegistry<Renderer>::Join(this, slot_);
}

void Renderer::OnDestroy() {
    ComponentRegistry<Renderer>::Leave(slot_);
}

bool Renderer::isVisible() const {
    return enabled && alive() && !gameObject().destroyed() && gameObject().activeInHierarchy();
}

std::vector<Renderer*> Renderer::DrawOrder(const Scene& scene) {
    std::vector<Renderer*> out;
    ComponentRegistry<Renderer>::ForEach([&](Renderer* r) {
        if (&r->gameObject().scene() == &scene && r->isVisible()) out.push_back(r);
    });
    std::sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        auto sa = a->gameObject().serial(), sb = b->gameObject().serial();
        if (sa != sb) return sa < sb;
        // Renderers on one object tie on serial, and std::sort is not stable, so join order
        // settles them.
        return a->joinOrder() < b->joinOrder();
    });
    return out;
}

}  // namespace kestrel
