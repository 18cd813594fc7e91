// Who a press and a key belong to: a press that begins on a control stays the control's
// until released, whatever the control does meanwhile; keys typed into a focused field
// are no one else's until they are released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTestSupport.h"

namespace kestrel {
namespace {

/// What a world component reads of one key in its Update.
struct KeyProbe : Behaviour<KeyProbe> {
    std::string key = "u";
    std::vector<std::string> seen;
    void Update() override {
        std::string s;
        if (Input::GetKeyDown(key)) s += "down ";
        if (Input::GetKey(key)) s += "held ";
        if (Input::GetKeyUp(key)) s += "up ";
        seen.push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
    }
};

class Routing : public testing::ReferenceScreenTest {
  protected:
    EventSystem& events() { return game.scene().GetOrAddSystem<EventSystem>(); }
};

TEST_F(Routing, APressBegunOnAControlIsItsUntilTheFrameItIsReleasedIn) {
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    Button& close =
        DefaultControls::CreateButton(c.gameObject(), "Close", "Close", {0, 0}, {300, 100});
    Button& locked =
        DefaultControls::CreateButton(c.gameObject(), "Locked", "Locked", {0, 300}, {300, 100});
    locked.interactable = false;
    int clicks = 0;
    // The control takes itself away as it acts, so nothing is under the pointer after.
    close.onClick.AddListener([&] {
        ++clicks;
        c.enabled = false;
    });
    game.Step();
    const Vector2 onClose = testing::ScreenCentreOf(game, "Close");
    const Vector2 onLocked = testing::ScreenCentreOf(game, "Locked");
    const Vector2 empty{100, 100};

    // Both edges in one frame, as a quick click arrives.
    game.PointerDown(onClose);
    game.PointerUp();
    game.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events().RaycastAll(onClose).empty());
    EXPECT_TRUE(events().pressOnControl());
    game.Step();
    EXPECT_FALSE(events().pressOnControl());

    // A press in empty space is nobody's; one on a locked control is swallowed by it,
    // and stays so while held, also once moved away.
    c.enabled = true;
    game.Tap(empty);
    EXPECT_FALSE(events().pressOnControl());
    game.PointerDown(onLocked);
    game.Step();
    EXPECT_TRUE(events().pressOnControl());
    game.PointerMove(empty);
    game.Step(3);
    EXPECT_TRUE(events().pressOnControl());
    game.PointerUp();
    game.Step();
    EXPECT_TRUE(events().pressOnControl()) << "the release frame still belongs to the control";
    game.Step();
    EXPECT_FALSE(events().pressOnControl());
}

TEST_F(Routing, KeysTypedIntoAFieldReachNoOneElseUntilReleased) {
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    InputField& field =
        DefaultControls::CreateInputField(c.gameObject(), "Name", {0, 0}, {400, 60});
    auto& probe = game.scene().CreateGameObject("World").AddComponent<KeyProbe>();
    game.Step();

    auto frame = [&] {
        probe.seen.clear();
        game.Step();
        return probe.seen.at(0);
    };
    testing::ClickByName(game, "Name");
    ASSERT_TRUE(field.isFocused());
    game.KeyDown("u");
    Input::state().typed = "u";
    EXPECT_EQ(frame(), "-");
    EXPECT_EQ(field.text, "u");
    Input::state().enter = true;  // ends the edit; "u" is still held
    EXPECT_EQ(frame(), "-");
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(frame(), "-");
    game.KeyUp("u");
    EXPECT_EQ(frame(), "-") << "the release of a typed key is the field's too";

    // Pressed with no field focused, the key is the world's.
    game.KeyDown("u");
    EXPECT_EQ(frame(), "down held");
    EXPECT_EQ(frame(), "held");
    game.KeyUp("u");
    EXPECT_EQ(frame(), "up");

    // Held before a field takes the focus, a key reads nothing while the field has it.
    game.KeyDown("u");
    EXPECT_EQ(frame(), "down held");
    field.ActivateInputField();
    EXPECT_EQ(frame(), "-");
    field.DeactivateInputField();
    EXPECT_EQ(frame(), "held");
    game.KeyUp("u");
    EXPECT_EQ(frame(), "up");
}

TEST_F(Routing, AFieldThatGoesAwayGivesTheKeysBack) {
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    InputField& field =
        DefaultControls::CreateInputField(c.gameObject(), "Name", {0, 0}, {400, 60});
    auto& probe = game.scene().CreateGameObject("World").AddComponent<KeyProbe>();
    game.Step();
    auto frame = [&](KeyProbe& p) {
        p.seen.clear();
        game.Step();
        return p.seen.at(0);
    };

    // The key goes down with the press that gives the field the focus: it is typed.
    game.PointerDown(testing::ScreenCentreOf(game, "Name"));
    game.KeyDown("u");
    Input::state().typed = "u";
    EXPECT_EQ(frame(probe), "-");
    game.PointerUp();
    Input::state().enter = true;
    EXPECT_EQ(frame(probe), "-");
    ASSERT_FALSE(field.isFocused());
    EXPECT_EQ(field.text, "u");
    EXPECT_EQ(frame(probe), "-");
    game.KeyUp("u");
    game.Step();

    // The focused field destroyed: the next key is the world's.
    field.ActivateInputField();
    game.Step();
    Destroy(&c.gameObject());
    game.Step();
    game.KeyDown("u");
    EXPECT_EQ(frame(probe), "down held");
    game.KeyUp("u");
    game.Step();

    // A new scene while a field has the focus: its keys are its own.
    Engine::RegisterScene("RoutingField", [](Scene& s) {
        Canvas& k = DefaultControls::CreateCanvas(s, "Canvas");
        DefaultControls::CreateInputField(k.gameObject(), "Name", {0, 0}, {400, 60});
    });
    Engine::RegisterScene("RoutingWorld",
                          [](Scene& s) { s.CreateGameObject("World").AddComponent<KeyProbe>(); });
    ASSERT_TRUE(game.Load("RoutingField"));
    game.Step();
    game.scene().Find("Name")->GetComponent<InputField>()->ActivateInputField();
    game.Step();
    ASSERT_TRUE(Input::state().textFocus);
    ASSERT_TRUE(game.Load("RoutingWorld"));
    game.Step();
    game.KeyDown("u");
    EXPECT_EQ(frame(*game.scene().Find("World")->GetComponent<KeyProbe>()), "down held");
}

}  // namespace
}  // namespace kestrel
