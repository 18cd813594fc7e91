#pragma once
/// Ready-made controls built from the UI components, the way scene content wants them:
/// each call creates the named object (and the children a control needs) under `parent`,
/// with a RectTransform anchored at the parent's centre, in canvas reference pixels.
/// Change the returned component's RectTransform for other anchors.
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextAnchor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kestrel {

class Scene;

class DefaultControls {
  public:
    /// A root canvas (a scene root object carrying Canvas).
    static Canvas& CreateCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
    /// An empty UI object (RectTransform only).
    static RectTransform& CreateRect(GameObject& parent, const std::string& name, Vector2 position,
                                     Vector2 size);
    /// A flat colour or a sprite.
    static Image& CreateImage(GameObject& parent, const std::string& name, Color color,
                              Vector2 position, Vector2 size,
                              std::shared_ptr<Sprite> sprite = nullptr);
    /// A panel filling its parent, inset by `margin`.
    static Image& CreatePanel(GameObject& parent, const std::string& name, Color color,
                              float margin = 0);
    /// A label; it does not catch presses.
    static Text& CreateText(GameObject& parent, const std::string& name, const std::string& text,
                            int fontSize, Vector2 position, Vector2 size,
                            TextAnchor alignment = TextAnchor::MiddleCenter);
    /// A rounded button with a centred label in a child named "Text".
    static Button& CreateButton(GameObject& parent, const std::string& name,
                                const std::string& label, Vector2 position, Vector2 size,
                                Color color = {0.93f, 0.93f, 0.93f, 1.f});
    /// A slider with children "Background", "Fill Area/Fill" and "Handle Slide Area/Handle".
    static Slider& CreateSlider(GameObject& parent, const std::string& name, Vector2 position,
                                Vector2 size, float minValue = 0, float maxValue = 1,
                                float value = 0);
    /// A text field with children "Placeholder" and "Text".
    static InputField& CreateInputField(
        GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
        const std::string& placeholder = "Enter text...",
        InputField::ContentType type = InputField::ContentType::Standard);
    /// A check box with a label to its right.
    static Toggle& CreateToggle(GameObject& parent, const std::string& name,
                                const std::string& label, Vector2 position, Vector2 size,
                                bool isOn = false);

    /// The sprite used for buttons and fields: a rounded white rectangle (tint it).
    static std::shared_ptr<Sprite> RoundedSprite();
};

}  // namespace kestrel
