// The adverts: the object tagged "ad" with the advert component and the initialiser, and
// the overlay that the local house advert shows itself in (over everything, with a close
// control; pressing the card counts as a click).
#include "Scripts/Ads.h"
#include "Scripts/ShowAd.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "platform/services/AdvertisingService.h"
#include "platform/services/HouseAdvertService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace kestrel;
using namespace widgets;

// The advert object comes first, then a hidden overlay, and last the hooks through which the house
// service shows and hides that overlay. With any other service in place the overlay is still
// built, but nothing here shows it or wires its buttons.
void BuildAdverts(SandboxContext& ctx) {
    Scene& s = ctx.scene;
    GameObject& ad = s.CreateGameObject("Adverts");
    ad.tag = "ad";
    ad.AddComponent<Ads>(Ads::kDefaultGameId, Ads::kIPhoneGameId, Ads::kTestMode);
    ad.AddComponent<ShowAd>();

    // Order 100 lies above the help canvas at 30 and the options at 20.
    GameObject& c = MakeCanvas(s, "AdvertCanvas", 100);
    ctx.canvases["AdvertCanvas"] = &c;
    auto* canvas = c.GetComponent<Canvas>();
    canvas->enabled = false;

    Image& back = MakePanel(c, "AdvertBackdrop", kCentre, {0, 0}, {1920, 1080}, {0, 0, 0, 0.75f});
    // Stretching replaces the fixed 1920 by 1080 size, so the shade also covers screens of another
    // shape.
    back.gameObject().GetComponent<RectTransform>()->Stretch();
    Image& card = MakePanel(c, "AdvertCard", kCentre, {0, 0}, {1100, 620}, {0.16f, 0.28f, 0.5f, 1});
    GameObject& k = card.gameObject();
    MakeLabel(k, "AdvertTitle", "Kestrel Sandbox", kTop, {0, -40}, {1000, 110}, 80,
              TextAnchor::MiddleCenter, {1.f, 0.86f, 0.35f, 1});
    MakeLabel(k, "AdvertBody",
              "Pour sand in the falling-sand scene, save it, and play on your own ground in the "
              "small map!",
              kCentre, {0, -20}, {940, 220}, 40);
    Text& test = MakeLabel(k, "AdvertTestLabel", "TEST ADVERT", kBottomLeft, {30, 24}, {400, 50},
                           28, TextAnchor::MiddleLeft, {1.f, 0.5f, 0.5f, 1});
    Button& cardButton = k.AddComponent<Button>();
    // The button is added to an existing panel by hand, so it has to be told which image it
    // drives. This makes the whole card pressable.
    cardButton.targetGraphic = &card;
    Button& close = MakeButton(k, "AdvertCloseButton", "X", kTopRight, {-16, -16}, {90, 90},
                               {0.7f, 0.15f, 0.15f, 1}, 48);

    // The service outlives the scene; the hooks hold handles that go empty with it.
    if (auto* house = dynamic_cast<HouseAdvertService*>(&AdvertisingService::Current())) {
        Ref<Canvas> shown(canvas);
        Ref<Text> testLabel(&test);
        house->SetOverlay(
            [shown, testLabel](const std::string&, bool testMode) {
                // The label is set before the canvas is enabled, so the overlay appears with the
                // right test marking. The advert's string argument is not used.
                if (testLabel) testLabel->enabled = testMode;
                if (shown) shown->enabled = true;
            },
            [shown] {
                if (shown) shown->enabled = false;
            });
        // The service is looked up again at the press instead of being captured, so if another
        // kind is current by then, the press does nothing.
        close.onClick.AddListener([] {
            if (auto* h = dynamic_cast<HouseAdvertService*>(&AdvertisingService::Current()))
                h->Close();
        });
        cardButton.onClick.AddListener([] {
            if (auto* h = dynamic_cast<HouseAdvertService*>(&AdvertisingService::Current()))
                h->Click();
        });
    }
}
