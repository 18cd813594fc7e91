#pragma once
/// Application-level calls: quit, open a link in the system browser.
#include <functional>
#include <string>

namespace kestrel {

class Application {
  public:
    /// Asks the front end to end the program after this frame.
    static void Quit();
    static bool quitRequested();
    /// A request to end from outside the game (the window's close, a termination signal):
    /// runs the quit handler, the game's own way out, then quits. Main thread, between or
    /// inside frames.
    static void RequestQuit();
    /// What RequestQuit runs first; the game sets it to the same exit as its Exit control.
    /// Unset, or when it throws, the program just quits.
    static inline std::function<void()> quitHandler;
    /// Opens the link in the system browser (headless: only logged and recorded).
    static void OpenURL(const std::string& url);
    static const std::string& lastOpenedURL();
    /// The front end's browser opener; unset means record only.
    static inline std::function<void(const std::string&)> urlOpener;
    static void ResetState();
};

}  // namespace kestrel
