#pragma once
/// Small constructors for the scene's controls, so builders read as a layout: canvases,
/// panels, labels and buttons positioned in 1920 x 1080 reference pixels.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/TextAnchor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace widgets {

using kestrel::Color;
using kestrel::GameObject;
using kestrel::Vector2;

// The interface's shared colours: buttons and the backs of panels.
inline constexpr Color kButtonBlue{0.2f, 0.36f, 0.6f, 0.95f};
inline constexpr Color kPanelBack{0.06f, 0.07f, 0.1f, 0.92f};

// Anchor points (also the pivot) of a control inside its parent.
inline constexpr Vector2 kCentre{0.5f, 0.5f};
inline constexpr Vector2 kTopLeft{0, 1};
inline constexpr Vector2 kTopRight{1, 1};
inline constexpr Vector2 kTop{0.5f, 1};
inline constexpr Vector2 kBottomLeft{0, 0};
inline constexpr Vector2 kBottomRight{1, 0};
inline constexpr Vector2 kBottom{0.5f, 0};
inline constexpr Vector2 kLeft{0, 0.5f};
inline constexpr Vector2 kRight{1, 0.5f};

/// A root canvas filling the screen, its 1920 x 1080 reference area always wholly on the
/// screen (Expand); hidden when `active` is false.
GameObject& MakeCanvas(kestrel::Scene& scene, const std::string& name, int sortingOrder,
                       bool active = true);
/// An empty rectangle (a group) inside `parent`.
GameObject& MakeRect(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos,
                     Vector2 size);
/// A coloured rectangle that catches presses; tagged "UI" so the world places nothing
/// through it.
kestrel::Image& MakePanel(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pos,
                          Vector2 size, Color colour);
/// A text label that lets presses through.
kestrel::Text& MakeLabel(GameObject& parent, const std::string& name, const std::string& text,
                         Vector2 anchor, Vector2 pos, Vector2 size, int fontSize = 32,
                         kestrel::TextAnchor align = kestrel::TextAnchor::MiddleCenter,
                         Color colour = Color{1, 1, 1, 1});
/// A button tagged "UI" with a centred caption (a child object named name + " Text").
kestrel::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption,
                            Vector2 anchor, Vector2 pos, Vector2 size,
                            Color colour = Color{0.22f, 0.24f, 0.3f, 0.92f}, int fontSize = 30);
/// The caption label of a button made by MakeButton.
kestrel::Text* CaptionOf(kestrel::Button& b);

}  // namespace widgets
