#pragma once
/// Turns a front end's mouse, touch, wheel and keyboard events into the InputState the game
/// reads, without depending on any windowing library: the mouse and the first finger both
/// drive the primary pointer (button 0), whichever pressed first owns it until it lets go;
/// every finger is also listed as a Touch. The front end converts its own event records
/// into these calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace kestrel {

class PointerMapping {
  public:
    /// Window coordinates (origin top-left, y down, in window units) to screen pixels
    /// (origin bottom-left, y up). `pixelsPerWindowUnit` is >1 on high-density displays.
    static Vector2 WindowToScreen(float x, float y, int screenHeight,
                                  float pixelsPerWindowUnit = 1.f);
    /// Touch coordinates as fractions of the window (0..1, y down) to screen pixels.
    static Vector2 TouchToScreen(float nx, float ny, int screenWidth, int screenHeight);
    /// A mouse button number (1 left, 2 middle, 3 right) to the game's button index
    /// (0 primary, 1 secondary, 2 middle); -1 for others.
    static int ButtonIndex(int mouseButton);
    /// A key name as a windowing library spells it ("Return", "A", "Left") in the game's
    /// lower-case form ("return", "a", "left").
    static std::string KeyName(std::string_view name);

    void MouseMove(InputState& in, Vector2 screen);
    void MouseButton(InputState& in, int buttonIndex, bool down, Vector2 screen);
    /// Positive: away from the user.
    void MouseWheel(InputState& in, float amount);
    void FingerDown(InputState& in, std::int64_t finger, Vector2 screen);
    void FingerMove(InputState& in, std::int64_t finger, Vector2 screen);
    void FingerUp(InputState& in, std::int64_t finger, Vector2 screen);
    /// A key went down or up (repeats are ignored by the input state itself).
    void Key(InputState& in, const std::string& gameKeyName, bool down);
    /// UTF-8 text typed; also backspace and enter for focused input fields.
    void TextTyped(InputState& in, std::string_view utf8);
    void Backspace(InputState& in) { in.backspace = true; }
    void Enter(InputState& in) { in.enter = true; }
    /// Lets go of everything (window lost focus).
    void ReleaseAll(InputState& in);

  private:
    enum class Owner { None, Mouse, Finger };
    struct Finger {
        std::int64_t id;
        int fingerId;
    };
    Touch* touchOf(InputState& in, std::int64_t finger);
    Owner owner_ = Owner::None;
    std::int64_t primaryFinger_ = 0;
    std::vector<Finger> fingers_;
};

}  // namespace kestrel
