/*
 * Builds the scene's interface objects in layers. Every control starts as a rectangle from
 * MakeRect; MakePanel adds a tinted image to it, and MakeButton turns such a panel into a button
 * with a text child. The returned references point at components the scene's objects hold, so
 * callers can go on adjusting them.
 */
#include "content/Widgets.h"

#include "content/BlockArt.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace kestrel;

namespace widgets {

GameObject& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder, bool active) {
    GameObject& c = scene.CreateGameObject(name);
    c.AddComponent<RectTransform>();
    auto& canvas = c.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    // The whole 1920 x 1080 layout stays on the screen from 4:3 to 21:9.
    canvas.screenMatchMode = ScreenMatchMode::Expand;
    c.SetActive(active);
    return c;
}

GameObject& MakeRect(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos,
                     Vector2 size) {
    GameObject& o = parent.scene().CreateGameObject(name, &parent);
    // The anchor is also the pivot and y grows upwards: kTopLeft with pos {20, -420} puts the
    // control's top-left corner 20 right of and 420 below the parent's top-left corner.
    o.AddComponent<RectTransform>().Anchor(anchor, pos, size);
    return o;
}

Image& MakePanel(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos,
                 Vector2 size, Color colour) {
    GameObject& o = MakeRect(parent, name, anchor, pos, size);
    o.tag = "UI";
    auto& img = o.AddComponent<Image>();
    // The sprite is plain white so that the colour alone sets the look.
    img.sprite = BlockArt::White();
    img.color = colour;
    return img;
}

Text& MakeLabel(GameObject& parent, const std::string& name, const std::string& text,
                Vector2 anchor, Vector2 pos, Vector2 size, int fontSize, TextAnchor align,
                Color colour) {
    GameObject& o = MakeRect(parent, name, anchor, pos, size);
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = align;
    t.color = colour;
    t.raycastTarget = false;
    return t;
}

Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption,
                   Vector2 anchor, Vector2 pos, Vector2 size, Color colour, int fontSize) {
    Image& img = MakePanel(parent, name, anchor, pos, size, colour);
    GameObject& o = img.gameObject();
    auto& b = o.AddComponent<Button>();
    b.targetGraphic = &img;
    // An empty caption creates no child at all, so CaptionOf returns null for such a button.
    if (!caption.empty()) {
        GameObject& l = MakeRect(o, name + " Text", kCentre, {0, 0}, size);
        auto& t = l.AddComponent<Text>();
        t.text = caption;
        t.fontSize = fontSize;
        t.alignment = TextAnchor::MiddleCenter;
        t.color = {1, 1, 1, 1};
        // The caption covers the whole button; as a raycast target it would take the presses meant
        // for the image beneath.
        t.raycastTarget = false;
    }
    return b;
}

// Searches direct children only and returns the first one with a Text, so a label added later does
// not displace the caption. Callers must check for null.
Text* CaptionOf(Button& b) {
    for (auto* ch : b.gameObject().children())
        if (auto* t = ch->GetComponent<Text>()) return t;
    return nullptr;
}

}  // namespace widgets
