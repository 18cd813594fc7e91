#include "platform/core/Application.h"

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

void Application::ResetState() {
    gQuit = false;
    gLastUrl.clear();
}

}  // namespace kestrel
