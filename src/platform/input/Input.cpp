/*
 * Keeps held buttons and keys apart from the edges that last one frame, all in the one state that
 * feeders write and the queries read. Presses and releases add edges, the game reads them, and
 * EndFrame clears them while leaving held entries in place.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace kestrel {

InputState& Input::state() {
    static InputState s;
    return s;
}

float Input::GetAxis(std::string_view name) {
    if (name == "Mouse ScrollWheel") return state().scroll;
    return 0.f;
}

bool Input::readKey(const std::unordered_set<std::string>& keys, std::string_view name) {
    const InputState& s = state();
    std::string key(name);
    if (s.textFocus || s.keysForText.count(key)) return false;
    return keys.count(key) > 0;
}

void InputState::PressPointer(Vector2 screen, int button) {
    pointer = screen;
    // A repeated press without a release gives no second down edge. A press and release within one
    // frame leaves both edges set with held already false.
    if (!held[button]) down[button] = true;
    held[button] = true;
}

void InputState::ReleasePointer(int button) {
    if (held[button]) up[button] = true;
    held[button] = false;
}

void InputState::PressKey(const std::string& name) {
    if (!keysHeld.count(name)) keysDown.insert(name);
    keysHeld.insert(name);
}

void InputState::ReleaseKey(const std::string& name) {
    // erase returns how many it removed, so releasing a key that is not held makes no up edge.
    if (keysHeld.erase(name)) keysUp.insert(name);
}

void InputState::EndFrame() {
    for (int i = 0; i < 3; ++i) down[i] = up[i] = false;
    keysDown.clear();
    keysUp.clear();
    // A key typed into a field stays the field's through the frame it is released in.
    std::erase_if(keysForText, [this](const std::string& k) { return !keysHeld.count(k); });
    scroll = 0;
    typed.clear();
    backspace = enter = false;
    // Ended touches must go before the loop below, which would overwrite their phase with
    // Stationary and keep them forever.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended ||
                                            t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (auto& t : touches) {
        t.deltaPosition = {};
        t.phase = TouchPhase::Stationary;
    }
}

}  // namespace kestrel
