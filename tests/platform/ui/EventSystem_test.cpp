#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/UiTestSupport.h"

namespace kestrel {
namespace {

class UiScene : public testing::ReferenceScreenTest {
  protected:
    std::vector<std::string> calls;
};

std::vector<std::string> names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name);
    return out;
}

bool hitCarriesTag(const std::vector<RaycastResult>& hits, const std::string& tag) {
    for (auto& h : hits)
        for (GameObject* o = h.gameObject; o; o = o->parent())
            if (o->CompareTag(tag)) return true;
    return false;
}

TEST_F(UiScene, RaycastIsTopMostFirstAndSkipsDisabledCanvases) {
    Scene& s = game.scene();
    Canvas& back = DefaultControls::CreateCanvas(s, "Back", 0);
    Canvas& front = DefaultControls::CreateCanvas(s, "Front", 5);
    Canvas& hidden = DefaultControls::CreateCanvas(s, "Hidden", 10);
    Image& panel = DefaultControls::CreatePanel(back.gameObject(), "Panel", Color::white());
    Image& under =
        DefaultControls::CreateImage(panel.gameObject(), "Under", Color::white(), {}, {300, 300});
    Image& over =
        DefaultControls::CreateImage(panel.gameObject(), "Over", Color::white(), {}, {200, 200});
    Button& button =
        DefaultControls::CreateButton(front.gameObject(), "Button", "Go", {}, {100, 50});
    button.gameObject().tag = "UI";
    DefaultControls::CreateImage(hidden.gameObject(), "Cover", Color::white(), {}, {1920, 1080});
    hidden.enabled = false;
    // A label that does not catch presses, and an image with raycastTarget off.
    DefaultControls::CreateImage(front.gameObject(), "Glass", Color::white(), {}, {400, 400})
        .raycastTarget = false;
    (void)under;
    (void)over;

    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    Canvas::ForceUpdateCanvases();
    auto hits = es->RaycastAll({960, 540});
    // The front canvas first; within the back canvas later siblings first, then parents.
    EXPECT_EQ(names(hits), (std::vector<std::string>{"Button", "Over", "Under", "Panel"}));
    EXPECT_TRUE(hitCarriesTag(hits, "UI"));

    // The button's label is a child: a walk up from it finds the tag as well.
    auto atEdge = es->RaycastAll({960 + 140, 540});  // outside Over (200) but inside Under (300)
    EXPECT_EQ(names(atEdge), (std::vector<std::string>{"Under", "Panel"}));
    EXPECT_FALSE(hitCarriesTag(atEdge, "UI"));

    // Enabling the top canvas covers everything; disabling the back one removes its hits.
    hidden.enabled = true;
    EXPECT_EQ(names(es->RaycastAll({10, 10})), (std::vector<std::string>{"Cover", "Panel"}));
    hidden.enabled = false;
    back.enabled = false;
    EXPECT_EQ(names(es->RaycastAll({960, 540})), (std::vector<std::string>{"Button"}));
    // Inactive objects are not hit either.
    back.enabled = true;
    over.gameObject().SetActive(false);
    EXPECT_EQ(names(es->RaycastAll({960, 540})),
              (std::vector<std::string>{"Button", "Under", "Panel"}));
}

TEST_F(UiScene, AClickRunsListenersInOrderAndOnlyWhenInteractable) {
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    Button& b = DefaultControls::CreateButton(c.gameObject(), "Play", "Play", {0, 0}, {300, 80});
    b.onClick.AddListener([&] { calls.push_back("first"); });
    b.onClick.AddListener([&] { calls.push_back("second"); });
    b.onPress.AddListener([&] { calls.push_back("press"); });
    b.onRelease.AddListener([&] { calls.push_back("release"); });

    testing::ClickByName(game, "Play");
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "release", "first", "second"}));

    // A press over the label child still goes to the button.
    calls.clear();
    Vector2 label = testing::ScreenCentreOf(game, "Text");
    game.Tap(label);
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "release", "first", "second"}));

    calls.clear();
    b.interactable = false;
    testing::ClickByName(game, "Play");
    b.Click();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(b.currentTint(), b.colors.disabledColor);
    // The press still lands on the control, so the UI swallows it.
    game.PointerDown(testing::ScreenCentreOf(game, "Play"));
    game.Step();
    EXPECT_TRUE(game.scene().GetSystem<EventSystem>()->PointerOverUI());
    game.PointerUp();
    game.Step();

    b.interactable = true;
    b.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(UiScene, ReleasingAwayFromTheButtonIsNoClickButStillAReleaseAndHeldFramesCount) {
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    Button& b = DefaultControls::CreateButton(c.gameObject(), "Left", "<", {-300, 0}, {120, 120});
    int clicks = 0;
    bool held = false;
    b.onClick.AddListener([&] { ++clicks; });
    b.onPress.AddListener([&] { held = true; });
    b.onRelease.AddListener([&] { held = false; });

    game.PointerDown(testing::ScreenCentreOf(game, "Left"));
    game.Step(10);
    EXPECT_TRUE(held);
    EXPECT_TRUE(b.isPressed());
    game.PointerMove({1800, 100});
    game.Step();
    game.PointerUp();
    game.Step();
    EXPECT_FALSE(held);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiScene, ListenersBoundToComponentsFollowInstantiateAndDestroy) {
    struct Counter : Behaviour<Counter> {
        int hits = 0;
        void Hit() { ++hits; }
    };
    Scene& s = game.scene();
    Canvas& c = DefaultControls::CreateCanvas(s, "Canvas");
    GameObject& tmpl = s.CreateTemplate("Entry");
    Counter& counter = tmpl.AddComponent<Counter>();
    tmpl.AddComponent<Button>().onClick.AddListener(counter, &Counter::Hit);

    GameObject& copy = s.Instantiate(tmpl);
    copy.GetComponent<Button>()->Click();
    EXPECT_EQ(copy.GetComponent<Counter>()->hits, 1);
    EXPECT_EQ(counter.hits, 0);  // the copy's listener calls the copy

    Button& other = DefaultControls::CreateButton(c.gameObject(), "B", "B", {}, {10, 10});
    other.onClick.AddListener(*copy.GetComponent<Counter>(), &Counter::Hit);
    s.Destroy(copy);
    other.Click();  // the target is gone: skipped, no crash
    SUCCEED();
}

struct SliderCase {
    float min, max;
    bool whole;
    float fraction;  // of the slide area's width where the pointer is
    float expected;
};

class SliderDrag : public UiScene, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderDrag, ValueFollowsThePointerX) {
    const SliderCase& k = GetParam();
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    Slider& s = DefaultControls::CreateSlider(c.gameObject(), "Mass", {0, 0}, {440, 40}, k.min,
                                              k.max, k.min);
    s.wholeNumbers = k.whole;
    std::vector<float> told;
    s.onValueChanged.AddListener([&](float v) { told.push_back(v); });

    // The handle slides over the bar minus half a handle at each end: 400 pixels here.
    Canvas::ForceUpdateCanvases();
    Rect bar = s.gameObject().GetComponent<RectTransform>()->screenRect();
    float left = bar.x + 20, width = 400;
    // Press at the left end, drag to the wanted place, release.
    game.PointerDown({left + 1, bar.center().y});
    game.Step();
    game.PointerMove({left + k.fraction * width, bar.center().y + 80});  // off the bar: still drags
    game.Step();
    game.PointerUp();
    game.Step();
    EXPECT_NEAR(s.value, k.expected, 1e-3);
    ASSERT_FALSE(told.empty());
    EXPECT_NEAR(told.back(), k.expected, 1e-3);
    // The handle sits at the value.
    Rect handle = game.scene().Find("Handle")->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(handle.center().x, left + s.normalizedValue() * width, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Table, SliderDrag,
                         ::testing::Values(SliderCase{0, 1, false, 0.25f, 0.25f},
                                           SliderCase{0, 10, false, 0.5f, 5.f},
                                           SliderCase{0, 10, true, 0.33f, 3.f},
                                           SliderCase{-1, 1, false, 1.5f, 1.f},
                                           SliderCase{0, 1, false, -0.5f, 0.f}));

TEST_F(UiScene, InputFieldTakesFocusTypingAndHidesPasswords) {
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    InputField& name =
        DefaultControls::CreateInputField(c.gameObject(), "Name", {0, 100}, {400, 60});
    InputField& pass =
        DefaultControls::CreateInputField(c.gameObject(), "Password", {0, -100}, {400, 60},
                                          "Password", InputField::ContentType::Password);
    std::vector<std::string> ended;
    name.onEndEdit.AddListener([&](std::string t) { ended.push_back("name:" + t); });
    pass.onEndEdit.AddListener([&](std::string t) { ended.push_back("pass:" + t); });

    Input::state().typed = "ignored";  // nothing focused yet
    game.Step();
    testing::ClickByName(game, "Name");
    EXPECT_TRUE(name.isFocused());
    Input::state().typed = "ann";
    game.Step();
    Input::state().backspace = true;
    Input::state().typed = "na";
    game.Step();
    EXPECT_EQ(name.text, "anna");
    // A second click on the field being edited goes on with the same edit.
    testing::ClickByName(game, "Name");
    EXPECT_TRUE(name.isFocused());
    EXPECT_TRUE(ended.empty()) << "the edit did not end";

    // Clicking the other field ends this edit.
    testing::ClickByName(game, "Password");
    EXPECT_FALSE(name.isFocused());
    EXPECT_TRUE(pass.isFocused());
    Input::state().typed = "s3cr\xC3\xA9t";  // six characters, one of them two bytes
    game.Step();
    Input::state().enter = true;
    game.Step();
    EXPECT_FALSE(pass.isFocused());
    EXPECT_EQ(pass.text, "s3cr\xC3\xA9t");
    EXPECT_EQ(ended, (std::vector<std::string>{"name:anna", "pass:s3cr\xC3\xA9t"}));
    // The label shows six dots; the placeholder hides once there is text.
    EXPECT_EQ(pass.textComponent->text,
              "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_FALSE(pass.placeholder->enabled);
    EXPECT_EQ(name.textComponent->text, "anna");

    // A limit keeps whole characters.
    name.text.clear();
    name.characterLimit = 3;
    name.ActivateInputField();
    Input::state().typed = "abcdef";
    game.Step();
    EXPECT_EQ(name.text, "abc");
}

TEST_F(UiScene, ToggleFlipsOnClick) {
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    Toggle& t = DefaultControls::CreateToggle(c.gameObject(), "Spam", "Spam", {}, {300, 50});
    std::vector<bool> seen;
    t.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    testing::ClickByName(game, "Spam");
    testing::ClickByName(game, "Spam");
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(t.graphic->enabled);
}

}  // namespace
}  // namespace kestrel
