#pragma once
/// Shared pieces of the interface tests: doubles for the advertising and authentication
/// services (installed for one test, restored afterwards) and short ways to reach the
/// interface's components and canvases in the running "Sandbox" scene.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/PanZoom.h"
#include "Scripts/Settings.h"
#include "help/help.h"
#include "platform/render/Camera.h"
#include "platform/services/AdvertisingService.h"
#include "platform/services/DevicePlatform.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"
#include "support/services/ServiceDoubles.h"

namespace interface_test {

using namespace kestrel;

/// An advertising service that records every request and answers as scripted.
class ScriptedAdvertising : public AdvertisingService {
  public:
    struct Init {
        std::string gameId;
        bool testMode;
    };
    std::vector<Init> inits;
    std::vector<std::string> loads, shows;
    /// Runs at each show request, before the scripted answer (to look at the scene then).
    std::function<void(const std::string&)> onShow;

    std::optional<std::pair<AdsInitializationError, std::string>> initFailure;
    std::optional<std::pair<AdsLoadError, std::string>> loadFailure;
    std::optional<std::pair<AdsShowError, std::string>> showFailure;

    void Initialize(const std::string& gameId, bool testMode,
                    AdsInitializationListener* l) override {
        inits.push_back({gameId, testMode});
        if (!l) return;
        if (initFailure)
            l->OnInitializationFailed(initFailure->first, initFailure->second);
        else
            l->OnInitializationComplete();
    }
    void Load(const std::string& unit, AdsLoadListener* l) override {
        loads.push_back(unit);
        if (!l) return;
        if (loadFailure)
            l->OnAdsFailedToLoad(unit, loadFailure->first, loadFailure->second);
        else
            l->OnAdsAdLoaded(unit);
    }
    void Show(const std::string& unit, AdsShowListener* l) override {
        shows.push_back(unit);
        if (onShow) onShow(unit);
        if (!l) return;
        if (showFailure) {
            l->OnAdsShowFailure(unit, showFailure->first, showFailure->second);
        } else {
            l->OnAdsShowStart(unit);
            l->OnAdsShowComplete(unit, AdsShowCompletionState::Completed);
        }
    }
};

/// Signed in or not, as the test says.
class ScriptedAuthentication : public kestrel::testing::FakePlayerAuthentication {};

/// Installs doubles for the test's lifetime (or leaves the local defaults) and puts the
/// defaults and the platform back afterwards.
struct Services {
    std::shared_ptr<ScriptedAdvertising> ads;
    std::shared_ptr<ScriptedAuthentication> auth;
    RuntimePlatform platform = DevicePlatform::current;

    explicit Services(bool scriptedAds = true, bool scriptedAuth = false) {
        AdvertisingService::Install(nullptr);
        PlayerAuthenticationService::Install(nullptr);
        if (scriptedAds) {
            ads = std::make_shared<ScriptedAdvertising>();
            AdvertisingService::Install(ads);
        }
        if (scriptedAuth) {
            auth = std::make_shared<ScriptedAuthentication>();
            PlayerAuthenticationService::Install(auth);
        }
    }
    ~Services() {
        AdvertisingService::Install(nullptr);
        PlayerAuthenticationService::Install(nullptr);
        DevicePlatform::current = platform;
    }
};

inline Settings& SettingsOf(kestrel::testing::SandboxGame& g) {
    GameObject* s = g.scene().FindWithTag("settings");
    EXPECT_NE(s, nullptr);
    return *s->GetComponent<Settings>();
}
inline help& HelpOf(kestrel::testing::SandboxGame& g) {
    return *g.scene().FindWithTag("settings")->GetComponent<help>();
}
inline PanZoom& PanZoomOf(kestrel::testing::SandboxGame& g) {
    GameObject* o = g.scene().FindWithTag("game");
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<PanZoom>();
}
inline Camera& CameraOf(kestrel::testing::SandboxGame&) {
    return *Camera::main();
}

/// A canvas (root or nested) by its object's name: shown means enabled.
inline bool Shown(kestrel::testing::SandboxGame& g, const std::string& canvasObject) {
    GameObject* o = g.scene().Find(canvasObject);
    EXPECT_NE(o, nullptr) << "no canvas object named " << canvasObject;
    auto* c = o ? o->GetComponent<Canvas>() : nullptr;
    EXPECT_NE(c, nullptr) << canvasObject << " has no Canvas";
    return c && c->enabled;
}
inline bool Exists(kestrel::testing::SandboxGame& g, const std::string& name) {
    for (auto* o : g.scene().AllObjects())
        if (o->name == name) return true;
    return false;
}

/// The text of a label by its object's name, also inside an inactive panel.
inline std::string TextOf(kestrel::testing::SandboxGame& g, const std::string& name) {
    for (auto* o : g.scene().AllObjects())
        if (o->name == name)
            if (auto* t = o->GetComponent<Text>()) return t->text;
    ADD_FAILURE() << "no label named " << name;
    return {};
}

/// From the start menu through the mode menu to a map button ("MediumMapButton", ...).
inline void EnterMap(kestrel::testing::SandboxGame& g, const std::string& mapButton) {
    g.Click("PlayButton");
    g.Click("BlockSandboxButton");
    g.Click(mapButton);
}

}  // namespace interface_test
