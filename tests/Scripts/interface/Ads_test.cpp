// The advert components over a scripted service, and the local house advert.
#include "Scripts/Ads.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Scripts/ShowAd.h"
#include "Scripts/interface/InterfaceTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/HouseAdvertService.h"

using namespace kestrel;
using namespace interface_test;
using kestrel::testing::SandboxGame;

namespace {

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// It lets a caller check a message whose ending is not fixed.
int infoLinesStarting(const std::string& prefix) {
    int n = 0;
    for (const auto& e : Log::Entries())
        if (e.level == LogLevel::Info && e.text.rfind(prefix, 0) == 0) ++n;
    return n;
}

// Needs an object tagged "ad" that carries a ShowAd; both lookups are dereferenced without a
// check.
ShowAd& AdOf(SandboxGame& g) {
    return *g.scene().FindWithTag("ad")->GetComponent<ShowAd>();
}

TEST(Adverts, UnitAndGameIdFollowThePlatform) {
    const struct {
        RuntimePlatform platform;
        const char* unit;
        const char* gameId;
    } cases[] = {{RuntimePlatform::Linux, "Interstitial_Default", "5871236"},
                 {RuntimePlatform::Android, "Interstitial_Default", "5871236"},
                 {RuntimePlatform::IPhone, "Interstitial_iPhone", "5871237"}};
    for (const auto& c : cases) {
        Services sv;
        // Set after Services has saved the current platform, which its destructor restores, and
        // before the game starts, because the game initialises and loads adverts while starting
        // up.
        DevicePlatform::current = c.platform;
        SandboxGame g;
        // Several frames pass so that a repeated initialisation or load would show up in the
        // recorded requests.
        g.Step(3);
        ASSERT_EQ(sv.ads->inits.size(), 1u);
        EXPECT_EQ(sv.ads->inits[0].gameId, c.gameId);
        EXPECT_TRUE(sv.ads->inits[0].testMode) << "the game asks for test adverts";
        EXPECT_EQ(sv.ads->loads, (std::vector<std::string>{c.unit})) << "loaded once";
        AdOf(g).AdShow();
        EXPECT_EQ(sv.ads->shows, (std::vector<std::string>{c.unit}));
    }
}

TEST(Adverts, FailuresAreLoggedAndTheGameGoesOn) {
    Services sv;
    // The failures are scripted before the game exists, since initialising and loading happen
    // during its start. The show failure waits until a map is entered.
    sv.ads->initFailure = {{AdsInitializationError::InvalidArgument, "bad id"}};
    sv.ads->loadFailure = {{AdsLoadError::NoFill, "nothing to show"}};
    sv.ads->showFailure = {{AdsShowError::NotReady, "not loaded"}};
    SandboxGame g;
    EXPECT_TRUE(Log::Has("Ads initialization failed: INVALID_ARGUMENT - bad id"));
    EXPECT_TRUE(
        Log::Has("Error loading Ad Unit: Interstitial_Default - NO_FILL - nothing to show"));
    EnterMap(g, "MediumMapButton");
    EXPECT_EQ(sv.ads->shows.size(), 1u) << "a show request goes out after a failed load";
    EXPECT_TRUE(Log::Has("Error showing Ad Unit Interstitial_Default: NOT_READY - not loaded"));
    EXPECT_TRUE(Shown(g, "MainCanvas"));
}

TEST(Adverts, HouseAdvertShowsForFourSecondsOfRealTimeEvenWhilePaused) {
    Services sv(false);
    SandboxGame g;
    // With no double installed the current service should be the local one. The cast gives null
    // for a different type, and the assertion then ends the test before the pointer is used.
    auto* house = dynamic_cast<HouseAdvertService*>(&AdvertisingService::Current());
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->initialized());
    EXPECT_EQ(house->gameId(), "5871236");
    EXPECT_TRUE(house->IsLoaded("Interstitial_Default"));

    EnterMap(g, "MediumMapButton");
    EXPECT_TRUE(house->showing());
    EXPECT_TRUE(Shown(g, "AdvertCanvas"));
    EXPECT_FALSE(house->IsLoaded("Interstitial_Default")) << "a show uses the unit up";
    g.world().Pause();
    ASSERT_EQ(Time::timeScale, 0.f);
    // 3.5 seconds stay inside the four-second show; one more second makes 4.5 and passes its end.
    // The time scale is 0 throughout, so a timer on game time would never finish.
    g.StepSeconds(3.5f);
    EXPECT_TRUE(Shown(g, "AdvertCanvas"));
    g.StepSeconds(1);
    EXPECT_FALSE(house->showing());
    EXPECT_FALSE(Shown(g, "AdvertCanvas"));

    // Nothing loads the unit again: the next request is reported as not ready.
    Log::Clear();
    AdOf(g).AdShow();
    // The log was cleared just before, so the count covers this one request and not messages from
    // entering the map.
    EXPECT_EQ(infoLinesStarting("Error showing Ad Unit Interstitial_Default: NOT_READY - "), 1);
    EXPECT_FALSE(Shown(g, "AdvertCanvas"));
}

TEST(Adverts, HouseAdvertCloseControlEndsItAndSwallowsPresses) {
    Services sv(false);
    SandboxGame g;
    EnterMap(g, "MediumMapButton");
    ASSERT_TRUE(Shown(g, "AdvertCanvas"));
    const int before = g.world().placedBlockCount;
    // The same spot is used again after closing, so the overlay is the only reason for the
    // different result.
    g.PlaceAt({-103, 0});
    EXPECT_EQ(g.world().placedBlockCount, before) << "the overlay covers the world";
    g.Click("AdvertCloseButton");
    EXPECT_FALSE(Shown(g, "AdvertCanvas"));
    g.PlaceAt({-103, 0});
    EXPECT_EQ(g.world().placedBlockCount, before + 1);
}

TEST(Adverts, WithAnAdvertDoubleTheHiddenCloseControlIsNeverPressed) {
    Services sv;  // the double shows nothing on screen
    kestrel::testing::SandboxWorld g;
    EXPECT_FALSE(g.ControlShown("AdvertCloseButton"));
    EXPECT_TRUE(g.Tagged("block").empty()) << "entering the sandbox placed a block";
    EXPECT_EQ(g.world().placedBlockCount, 0);

    // The click helper refuses what a player cannot press, and presses nothing then.
    EXPECT_NONFATAL_FAILURE(g.Click("AdvertCloseButton"), "AdvertCloseButton is hidden");
    EXPECT_NONFATAL_FAILURE(g.Click("SandModeButton"), "no active control named SandModeButton");
    EXPECT_TRUE(g.Tagged("block").empty());
    EXPECT_EQ(g.world().placedBlockCount, 0);
    // A control on screen is clicked as before.
    g.Click("SpamButton");
    EXPECT_TRUE(g.world().spam);
}

TEST(Adverts, HouseAdvertReportsWhatItIsAskedBeforeItIsReady) {
    HouseAdvertService house;
    // One listener serves both loads and shows and writes to one list, so the final comparison
    // checks the order of callbacks across both kinds of request.
    struct Listener : AdsLoadListener, AdsShowListener {
        std::vector<std::string> said;
        void OnAdsAdLoaded(const std::string& u) override { said.push_back("loaded " + u); }
        void OnAdsFailedToLoad(const std::string& u, AdsLoadError e, const std::string&) override {
            said.push_back("load " + u + " " + std::string(ToString(e)));
        }
        void OnAdsShowFailure(const std::string& u, AdsShowError e, const std::string&) override {
            said.push_back("show " + u + " " + std::string(ToString(e)));
        }
        void OnAdsShowStart(const std::string& u) override { said.push_back("start " + u); }
        void OnAdsShowClick(const std::string& u) override { said.push_back("click " + u); }
        void OnAdsShowComplete(const std::string& u, AdsShowCompletionState s) override {
            said.push_back("complete " + u + " " + std::string(ToString(s)));
        }
    } l;
    // Neither request can succeed before Initialize, but both must still answer their listener.
    house.Show("U", &l);
    house.Load("U", &l);
    house.Initialize("42", true, nullptr);
    // Initialised but not yet loaded: this gives NOT_READY, where the first show gave
    // NOT_INITIALIZED.
    house.Show("U", &l);
    house.Load("U", &l);
    house.Show("U", &l);
    // The show before this one is still running, so this request is refused without ending it; the
    // click and the close that follow still belong to the first show.
    house.Show("U", &l);
    house.Click();
    house.Close();
    // Nine calls give eight entries, because Initialize gets no listener. Ending through Close
    // reports SKIPPED. No frames are run in between, so the callbacks must arrive during the calls
    // themselves.
    EXPECT_EQ(l.said, (std::vector<std::string>{"show U NOT_INITIALIZED",
                                                "load U INITIALIZE_FAILED", "show U NOT_READY",
                                                "loaded U", "start U", "show U ALREADY_SHOWING",
                                                "click U", "complete U SKIPPED"}));
}

}  // namespace
