/*
 * Builds ready-made UI controls as small trees of scene objects, each call returning the component
 * the caller works with. Everything below a canvas starts from CreateRect; images and text add
 * their graphic to that object, and the larger controls add a behaviour and nest further children.
 * Children are created back to front, because later ones draw over earlier ones. The control
 * component sits on the top object of its tree, so a press that hits a child's graphic finds it by
 * walking up the parents.
 */
#include "platform/ui/DefaultControls.h"

#include "platform/core/Scene.h"
#include "platform/render/Sprites.h"

namespace kestrel {

namespace {
GameObject& child(GameObject& parent, const std::string& name) {
    return parent.scene().CreateGameObject(name, &parent);
}
}  // namespace

// Built on the first call and then shared by every control that asks for it, so a change made
// through the returned pointer shows in all of them.
std::shared_ptr<Sprite> DefaultControls::RoundedSprite() {
    static std::shared_ptr<Sprite> rounded = [] {
        SpriteStyle s;
        s.borderWidth = 0;
        // A copy of the shared picture with slicing borders, so the corners stay round.
        auto base = Sprites::RoundedRectangle(48, 48, 16, s);
        auto sliced = std::make_shared<Sprite>(*base);
        // Leaves 12 pixels in the middle of the 48-pixel picture (48 - 18 - 18) as the part that
        // stretches.
        sliced->border = {18, 18, 18, 18};
        return sliced;
    }();
    return rounded;
}

Canvas& DefaultControls::CreateCanvas(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject& o = scene.CreateGameObject(name);
    Canvas& c = o.AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
}

RectTransform& DefaultControls::CreateRect(GameObject& parent, const std::string& name,
                                           Vector2 position, Vector2 size) {
    GameObject& o = child(parent, name);
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

Image& DefaultControls::CreateImage(GameObject& parent, const std::string& name, Color color,
                                    Vector2 position, Vector2 size,
                                    std::shared_ptr<Sprite> sprite) {
    RectTransform& rt = CreateRect(parent, name, position, size);
    Image& img = rt.gameObject().AddComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
}

Image& DefaultControls::CreatePanel(GameObject& parent, const std::string& name, Color color,
                                    float margin) {
    // The zero position and size are only placeholders: Stretch then ties the rect to the parent's
    // edges.
    Image& img = CreateImage(parent, name, color, {}, {});
    img.gameObject().GetComponent<RectTransform>()->Stretch(margin, margin, margin, margin);
    return img;
}

Text& DefaultControls::CreateText(GameObject& parent, const std::string& name,
                                  const std::string& text, int fontSize, Vector2 position,
                                  Vector2 size, TextAnchor alignment) {
    RectTransform& rt = CreateRect(parent, name, position, size);
    Text& t = rt.gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.alignment = alignment;
    // EventSystem looks for a control only from the top-most hit, so text that caught presses
    // would block a control it merely overlaps.
    t.raycastTarget = false;
    return t;
}

Button& DefaultControls::CreateButton(GameObject& parent, const std::string& name,
                                      const std::string& label, Vector2 position, Vector2 size,
                                      Color color) {
    Image& bg = CreateImage(parent, name, color, position, size, RoundedSprite());
    bg.type = Image::Type::Sliced;
    GameObject& o = bg.gameObject();
    Button& b = o.AddComponent<Button>();
    // The font size is cut to a whole number: a button 50 high gives 22.5 and so 22.
    Text& t = CreateText(o, "Text", label, static_cast<int>(size.y * 0.45f), {}, {});
    t.gameObject().GetComponent<RectTransform>()->Stretch(8, 4, 8, 4);
    t.color = {0.12f, 0.12f, 0.12f, 1};
    return b;
}

Slider& DefaultControls::CreateSlider(GameObject& parent, const std::string& name, Vector2 position,
                                      Vector2 size, float minValue, float maxValue, float value) {
    RectTransform& root = CreateRect(parent, name, position, size);
    GameObject& o = root.gameObject();
    Slider& s = o.AddComponent<Slider>();
    s.minValue = minValue;
    s.maxValue = maxValue;
    s.value = value;
    // A slider 200 by 40 gets a bar 14 high, inset by 13 above and below, and a handle 40 wide.
    float barH = size.y * 0.35f, handleW = size.y;

    // The background catches presses on the whole bar.
    Image& bg = CreateImage(o, "Background", {0.75f, 0.75f, 0.75f, 1}, {}, {}, RoundedSprite());
    bg.type = Image::Type::Sliced;
    bg.gameObject().GetComponent<RectTransform>()->Stretch(0, (size.y - barH) * 0.5f, 0,
                                                           (size.y - barH) * 0.5f);
    RectTransform& fillArea = CreateRect(o, "Fill Area", {}, {});
    // The side inset is half a handle, 20 at a height of 40. The slide area below uses the same
    // one, so a handle centred on either end of it stays inside the control, and fill and handle
    // cover the same span.
    fillArea.Stretch(handleW * 0.5f, (size.y - barH) * 0.5f, handleW * 0.5f,
                     (size.y - barH) * 0.5f);
    Image& fill = CreateImage(fillArea.gameObject(), "Fill", {0.35f, 0.6f, 0.95f, 1}, {}, {});
    RectTransform* fr = fill.gameObject().GetComponent<RectTransform>();
    fr->Stretch();
    fill.raycastTarget = false;
    RectTransform& slide = CreateRect(o, "Handle Slide Area", {}, {});
    slide.Stretch(handleW * 0.5f, 0, handleW * 0.5f, 0);
    Image& handle = CreateImage(slide.gameObject(), "Handle", Color::white(), {}, {},
                                Sprites::Circle(64, SpriteStyle{}));
    RectTransform* hr = handle.gameObject().GetComponent<RectTransform>();
    // Both anchors lie on the left edge and span the full height, so sizeDelta gives the real
    // width in x and leaves the height unchanged with 0 in y.
    hr->anchorMin = {0, 0};
    hr->anchorMax = {0, 1};
    hr->sizeDelta = {handleW, 0};
    s.fillRect = fr;
    s.handleRect = hr;
    s.targetGraphic = &handle;
    return s;
}

InputField& DefaultControls::CreateInputField(GameObject& parent, const std::string& name,
                                              Vector2 position, Vector2 size,
                                              const std::string& placeholder,
                                              InputField::ContentType type) {
    Image& bg = CreateImage(parent, name, Color::white(), position, size, RoundedSprite());
    bg.type = Image::Type::Sliced;
    GameObject& o = bg.gameObject();
    InputField& f = o.AddComponent<InputField>();
    f.contentType = type;
    int fontSize = static_cast<int>(size.y * 0.5f);
    Text& ph = CreateText(o, "Placeholder", placeholder, fontSize, {}, {}, TextAnchor::MiddleLeft);
    // Same insets as the typed text below, so both start at the same place.
    ph.gameObject().GetComponent<RectTransform>()->Stretch(12, 4, 12, 4);
    ph.color = {0.5f, 0.5f, 0.5f, 0.8f};
    Text& t = CreateText(o, "Text", "", fontSize, {}, {}, TextAnchor::MiddleLeft);
    t.gameObject().GetComponent<RectTransform>()->Stretch(12, 4, 12, 4);
    t.wrap = false;
    // UpdateVisuals overwrites this component's text from the field's own, so content belongs in
    // the field, not here.
    f.textComponent = &t;
    f.placeholder = &ph;
    return f;
}

Toggle& DefaultControls::CreateToggle(GameObject& parent, const std::string& name,
                                      const std::string& label, Vector2 position, Vector2 size,
                                      bool isOn) {
    RectTransform& root = CreateRect(parent, name, position, size);
    GameObject& o = root.gameObject();
    Toggle& tg = o.AddComponent<Toggle>();
    float box = size.y;
    Image& bg = CreateImage(o, "Background", Color::white(), {}, {box, box}, RoundedSprite());
    bg.type = Image::Type::Sliced;
    // Replaces the centre anchor with the middle of the left edge, so the box stays at the left
    // whatever the width.
    bg.gameObject().GetComponent<RectTransform>()->Anchor({0, 0.5f}, {0, 0}, {box, box});
    Image& mark = CreateImage(bg.gameObject(), "Checkmark", {0.2f, 0.6f, 0.25f, 1}, {},
                              {box * 0.6f, box * 0.6f});
    mark.raycastTarget = false;
    Text& t = CreateText(o, "Label", label, static_cast<int>(size.y * 0.55f), {}, {},
                         TextAnchor::MiddleLeft);
    // At a height of 30 the label starts at 40, past the box and a gap of 10, and takes the
    // remaining width.
    t.gameObject().GetComponent<RectTransform>()->Stretch(box + 10, 0, 0, 0);
    t.raycastTarget = true;  // a press on the label flips the toggle too
    tg.isOn = isOn;
    tg.graphic = &mark;
    tg.targetGraphic = &bg;
    return tg;
}

}  // namespace kestrel
