#pragma once
/// Input as the game reads it: one primary pointer (mouse button 0 or the first touch),
/// touches, keys by name and the scroll-wheel axis. Screen coordinates are pixels with
/// the origin at the bottom-left, y up. The front end (or a test) feeds the state
/// before each frame; the engine clears the per-frame edges after it.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"

namespace kestrel {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// What the feeders write. Pointer button indices: 0 primary, 1 secondary, 2 middle.
struct InputState {
    Vector2 pointer;
    bool held[3] = {false, false, false};
    bool down[3] = {false, false, false};
    bool up[3] = {false, false, false};
    std::vector<Touch> touches;
    std::unordered_set<std::string> keysHeld, keysDown, keysUp;
    float scroll = 0;
    /// Text typed this frame (for focused input fields).
    std::string typed;
    bool backspace = false;
    bool enter = false;
    /// Set by the UI while a text field has the keyboard: keys are text then, and the
    /// key queries read nothing.
    bool textFocus = false;
    /// Keys that went down while a text field had the keyboard; they belong to the field
    /// until they are released, even if the field lets go first.
    std::unordered_set<std::string> keysForText;

    void MovePointer(Vector2 screen) { pointer = screen; }
    void PressPointer(Vector2 screen, int button = 0);
    void ReleasePointer(int button = 0);
    void PressKey(const std::string& name);
    void ReleaseKey(const std::string& name);
    /// Clears this frame's edges (down/up, scroll, typed text, ended touches).
    void EndFrame();
    void Reset() { *this = InputState{}; }
};

class Input {
  public:
    static InputState& state();

    static bool GetMouseButtonDown(int button) { return state().down[button]; }
    static bool GetMouseButton(int button) { return state().held[button]; }
    static bool GetMouseButtonUp(int button) { return state().up[button]; }
    static Vector3 mousePosition() { return {state().pointer.x, state().pointer.y, 0}; }

    static int touchCount() { return static_cast<int>(state().touches.size()); }
    static Touch GetTouch(int i) { return state().touches.at(static_cast<size_t>(i)); }

    /// Keys by lower-case name: "a".."z", "0".."9", "space", "escape", "return",
    /// "backspace", "left", "right", "up", "down". While a text field has the keyboard
    /// (and for keys pressed then, until released) these read false: the keys are text.
    static bool GetKey(std::string_view name) { return readKey(state().keysHeld, name); }
    static bool GetKeyDown(std::string_view name) { return readKey(state().keysDown, name); }
    static bool GetKeyUp(std::string_view name) { return readKey(state().keysUp, name); }

    /// "Mouse ScrollWheel": wheel movement this frame (positive away from the user).
    static float GetAxis(std::string_view name);

  private:
    static bool readKey(const std::unordered_set<std::string>& keys, std::string_view name);
};

}  // namespace kestrel
