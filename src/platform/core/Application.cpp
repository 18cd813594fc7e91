/*
 * Keeps the quit flag and the last opened link for the whole process. An outside request runs the
 * game's handler before setting the flag, and a standard exception from the handler is logged
 * without holding up the quit.
 */
#include "platform/core/Application.h"

#include <exception>

#include "platform/core/Log.h"

namespace kestrel {

namespace {
bool gQuit = false;
std::string gLastUrl;
}  // namespace

void Application::Quit() {
    gQuit = true;
}
bool Application::quitRequested() {
    return gQuit;
}

void Application::RequestQuit() {
    if (gQuit) return;  // already on the way out
    if (quitHandler) {
        // A copy: the handler may replace or clear itself.
        auto handler = quitHandler;
        try {
            handler();
        } catch (const std::exception& e) {
            Log::Errorf("The game could not finish its exit ({}); quitting anyway", e.what());
        }
    }
    Quit();
}

void Application::OpenURL(const std::string& url) {
    gLastUrl = url;
    if (urlOpener)
        urlOpener(url);
    else
        Log::Infof("Open link: {}", url);
}

const std::string& Application::lastOpenedURL() {
    return gLastUrl;
}

// Each new Engine calls this. It drops the previous game's handler but leaves urlOpener, which
// belongs to the front end.
void Application::ResetState() {
    gQuit = false;
    quitHandler = nullptr;
    gLastUrl.clear();
}

}  // namespace kestrel
