#pragma once
/// Shared pieces of the world-storage tests: an advertising double that counts show
/// requests (so no advert covers the screen), the way into the block sandbox, and short
/// reads of the save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/LoadPopUp.h"
#include "Scripts/SavePopUp.h"
#include "platform/core/Files.h"
#include "platform/input/Input.h"
#include "platform/services/AdvertisingService.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"

namespace storage_test {

using namespace kestrel;
using kestrel::testing::SandboxGame;

/// Answers every request at once and records the shows.
class CountingAdverts : public AdvertisingService {
  public:
    std::vector<std::string> shows;
    void Initialize(const std::string&, bool, AdsInitializationListener* l) override {
        if (l) l->OnInitializationComplete();
    }
    void Load(const std::string& unit, AdsLoadListener* l) override {
        if (l) l->OnAdsAdLoaded(unit);
    }
    void Show(const std::string& unit, AdsShowListener* l) override {
        shows.push_back(unit);
        if (l) {
            l->OnAdsShowStart(unit);
            l->OnAdsShowComplete(unit, AdsShowCompletionState::Completed);
        }
    }
};

/// Installs CountingAdverts for one test.
struct QuietAdverts {
    std::shared_ptr<CountingAdverts> ads = std::make_shared<CountingAdverts>();
    QuietAdverts() { AdvertisingService::Install(ads); }
    ~QuietAdverts() { AdvertisingService::Install(nullptr); }
};

/// From the start menu into the block sandbox on the medium map, as a player gets there.
inline void EnterSandbox(SandboxGame& g) {
    g.Click("PlayButton");
    g.Click("BlockSandboxButton");
    g.Click("MediumMapButton");
    g.Step();
}

/// The save folder, P + "/SaveData/".
inline std::string SaveFolder() {
    return Files::persistentDataPath() + "/SaveData/";
}

/// The text of a file ("" when it does not exist).
inline std::string FileText(const std::string& path) {
    return Files::ReadText(path).value_or("");
}

/// Every file and folder under the data folder, relative to it.
inline std::set<std::string> DataFiles() {
    namespace fs = std::filesystem;
    std::set<std::string> out;
    const fs::path root = Files::persistentDataPath();
    for (auto& e : fs::recursive_directory_iterator(root))
        out.insert(fs::relative(e.path(), root).string());
    return out;
}

/// Replaces what the named input field holds with `text`, as a player does: a press on
/// the field, a backspace a frame until it is empty, the keys, then enter.
inline void TypeInto(SandboxGame& g, const std::string& field, const std::string& text) {
    GameObject* o = g.scene().Find(field);
    ASSERT_NE(o, nullptr) << field;
    auto* f = o->GetComponent<InputField>();
    ASSERT_NE(f, nullptr) << field << " is not an input field";
    g.Click(field);
    ASSERT_TRUE(f->isFocused()) << field;
    while (!f->text.empty()) {
        Input::state().backspace = true;
        g.Step();
    }
    Input::state().typed = text;
    Input::state().enter = true;
    g.Step();
    ASSERT_EQ(f->text, text);
}

inline SavePopUp& SavePanel(SandboxGame& g) {
    return *g.world().savepanel->GetComponent<SavePopUp>();
}
inline LoadPopUp& LoadPanel(SandboxGame& g) {
    return *g.world().loadpanel->GetComponent<LoadPopUp>();
}

}  // namespace storage_test
