/*
 * Each collision or trigger callback stores its entry first and then calls the matching hook if
 * one is set, so a hook finds its own event already in the lists. Mouse callbacks have no hook and
 * just raise a counter. Nothing here clears the lists, so entries pile up over all steps until a
 * test empties them.
 */
#pragma once
// Test component: records every physics callback it receives and can run a hook on each.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/Collision2D.h"

namespace kestrel::testing {

class ContactRecorder : public Behaviour<ContactRecorder> {
  public:
    // Contact points are held in the entry's own vector, but the objects are raw pointers that may
    // outlive what they point to.
    struct Hit {
        GameObject* gameObject;
        Collider2D* collider;
        Collider2D* otherCollider;
        Rigidbody2D* rigidbody;
        std::vector<ContactPoint2D> contacts;
    };
    std::vector<Hit> enters, exits;
    std::vector<Collider2D*> triggerEnters, stays;
    int mouseDowns = 0, mouseUps = 0;

    std::function<void(ContactRecorder&, const Collision2D&)> onEnter, onExit;
    std::function<void(ContactRecorder&, Collider2D&)> onStay, onTriggerEnter;

    /// Number of entries (of `hits`) whose other object is `go`.
    static int CountWith(const std::vector<Hit>& hits, const GameObject* go) {
        int n = 0;
        // Compares addresses without following them, so an object already destroyed can still be
        // counted.
        for (auto& h : hits) n += h.gameObject == go;
        return n;
    }

    void OnCollisionEnter2D(const Collision2D& c) override {
        enters.push_back({c.gameObject, c.collider, c.otherCollider, c.rigidbody, c.contacts});
        if (onEnter) onEnter(*this, c);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        exits.push_back({c.gameObject, c.collider, c.otherCollider, c.rigidbody, c.contacts});
        if (onExit) onExit(*this, c);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        triggerEnters.push_back(&other);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerStay2D(Collider2D& other) override {
        stays.push_back(&other);
        if (onStay) onStay(*this, other);
    }
    void OnMouseDown() override { ++mouseDowns; }
    void OnMouseUp() override { ++mouseUps; }
};

}  // namespace kestrel::testing
