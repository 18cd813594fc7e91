/*
 * Each Pump call empties SDL's queue: positions, mouse buttons and key names are first translated
 * by the static PointerMapping helpers, then handed to the single map_ member, which writes to the
 * InputState. map_ lives as long as the pump, so one instance sees the whole event stream across
 * calls. Window size is read once per call, before the loop, and serves all mouse events of that
 * call.
 */
#include "platform/sdl/SdlEventPump.h"

#include <SDL.h>

#include "platform/core/Screen.h"

namespace kestrel {

namespace {
// One notch of a mouse wheel moves the scroll axis by this much.
constexpr float kWheelStep = 0.1f;
}  // namespace

bool SdlEventPump::Pump(InputState& in) {
    // Mouse coordinates come in window units, which differ from pixels on dense displays.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Pixels per window unit: a 2560-pixel screen in a 1280-unit window gives 2. A zero width
    // falls back to 1 instead of dividing by zero.
    float density = ww > 0 ? static_cast<float>(Screen::width) / static_cast<float>(ww) : 1.f;
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on after a quit request, so events queued behind it still reach
                // the input state.
                running = false;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers
                map_.MouseMove(in, PointerMapping::WindowToScreen(static_cast<float>(e.motion.x),
                                                                  static_cast<float>(e.motion.y),
                                                                  Screen::height, density));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                map_.MouseButton(in, PointerMapping::ButtonIndex(e.button.button),
                                 e.type == SDL_MOUSEBUTTONDOWN,
                                 PointerMapping::WindowToScreen(static_cast<float>(e.button.x),
                                                                static_cast<float>(e.button.y),
                                                                Screen::height, density));
                break;
            case SDL_MOUSEWHEEL: {
                float y = e.wheel.preciseY;
                // A flipped wheel reports its values negated; negating again restores the physical
                // direction. A flipped -1 becomes 1 and moves the axis by 0.1.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                map_.MouseWheel(in, y * kWheelStep);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window, so they scale by the
                // screen size directly and need no density.
                Vector2 p = PointerMapping::TouchToScreen(e.tfinger.x, e.tfinger.y, Screen::width,
                                                          Screen::height);
                if (e.type == SDL_FINGERDOWN)
                    map_.FingerDown(in, e.tfinger.fingerId, p);
                else if (e.type == SDL_FINGERMOTION)
                    map_.FingerMove(in, e.tfinger.fingerId, p);
                else
                    map_.FingerUp(in, e.tfinger.fingerId, p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                // Repeats leave before Key is called, so a held key is passed on as one press, not
                // many.
                if (down && e.key.repeat) {
                    // Held keys repeat editing keys only.
                    if (e.key.keysym.sym == SDLK_BACKSPACE) map_.Backspace(in);
                    break;
                }
                map_.Key(in, PointerMapping::KeyName(SDL_GetKeyName(e.key.keysym.sym)), down);
                if (down && e.key.keysym.sym == SDLK_BACKSPACE) map_.Backspace(in);
                if (down && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                    map_.Enter(in);
                break;
            }
            case SDL_TEXTINPUT:
                map_.TextTyped(in, e.text.text);
                break;
            case SDL_WINDOWEVENT:
                // Releases may go to another window once focus is lost, so whatever is held is let
                // go here.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) map_.ReleaseAll(in);
                break;
            default:
                break;
        }
    }
    return running;
}

}  // namespace kestrel
