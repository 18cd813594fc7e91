#pragma once
/// Reads the window's events into the game's input state: mouse and touch drive the
/// primary pointer, the wheel the scroll axis, keys go by lower-case name, typed text to
/// focused input fields.
#include "platform/input/Input.h"
#include "platform/ui/PointerMapping.h"

struct SDL_Window;

namespace kestrel {

class SdlEventPump {
  public:
    explicit SdlEventPump(SDL_Window* window) : window_(window) {}

    /// Drains pending events into `in`; false once the window was asked to close.
    bool Pump(InputState& in);

  private:
    SDL_Window* window_;
    PointerMapping map_;
};

}  // namespace kestrel
