/*
 * Passes a component's coroutines and delayed calls on to the scene of its object, handing over
 * the component itself so the scene knows whose they are. Nearly everything here goes through the
 * owner, so these calls need an attached component and must not be made from a constructor.
 */
#include "platform/core/Component.h"

#include <mutex>
#include <typeindex>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace kestrel {

Component::~Component() = default;

std::uint32_t Component::ClassNumberOf(const std::type_info& type) {
    static std::mutex m;
    static std::unordered_map<std::type_index, std::uint32_t> numbers;
    std::lock_guard lock(m);
    auto [it, added] = numbers.try_emplace(std::type_index(type), 0);
    // The new entry is already counted, so the first class gets 0 and the second 1. Numbers
    // without gaps let ComponentAs use them as vector indexes.
    if (added) it->second = static_cast<std::uint32_t>(numbers.size() - 1);
    return it->second;
}

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name;
}
const std::string& Component::tag() const {
    return owner_->tag;
}
bool Component::CompareTag(const std::string& t) const {
    return owner_->tag == t;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return owner_->scene().StartRoutine(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle h) {
    owner_->scene().StopRoutine(h);
}
void Component::StopAllCoroutines() {
    owner_->scene().StopRoutines(*this);
}

void Component::Invoke(const std::string& method, float seconds) {
    owner_->scene().InvokeLater(*this, method, seconds);
}
void Component::CancelInvoke(const std::string& method) {
    owner_->scene().CancelInvoke(*this, &method);
}
void Component::CancelInvoke() {
    owner_->scene().CancelInvoke(*this, nullptr);
}
bool Component::IsInvoking(const std::string& method) const {
    return owner_->scene().IsInvoking(*this, method);
}

// Classes that do not override this share one empty table; it is static because callers get a
// reference.
const Component::MethodTable& Component::Invokables() const {
    static const MethodTable empty;
    return empty;
}

}  // namespace kestrel
