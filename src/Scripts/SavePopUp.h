#pragma once
/// The save panel: one toggle button opens and closes it (pausing and resuming the world),
/// its save button saves the world under the typed name and keeps the recent-saves list
/// "lastSave1" (newest) to "lastSave6".
#include <string>

#include "platform/core/Engine.h"

namespace kestrel {
class Text;
class Button;
}  // namespace kestrel
class GameEngine;
class ShowAd;

class SavePopUp : public kestrel::Behaviour<SavePopUp> {
  public:
    /// The panel is open.
    bool OptionsON = false;
    /// The panel that is shown and hidden.
    kestrel::Ref<kestrel::GameObject> panel;

  private:
    kestrel::Ref<GameEngine> ge;

  public:
    /// Shows the current save name.
    kestrel::Ref<kestrel::Text> saveidtext;
    /// The button that opens the load panel; disabled while this panel is open.
    kestrel::Ref<kestrel::Button> otherButton;

  private:
    kestrel::Ref<ShowAd> ad;

  public:
    /// The name the player types (the display text of an input field, or a plain label).
    kestrel::Ref<kestrel::Text> saveid;
    /// Where a refused name is explained to the player; may be unset.
    kestrel::Ref<kestrel::Text> message;

    /// Shown on the panel when a typed name cannot be a save name.
    static inline const std::string kRefusedNameMessage =
        "That name can't be used: leave out \"/\", \"\\\" and \"..\", and don't call it \".\"";

    /// Creation: finds the advert and the world, shows the current save name, closes the
    /// panel.
    void Start() override;

    /// Bound to the panel's toggle button: opens the panel (pausing the world, disabling
    /// the other button) when closed, closes it (resuming, enabling) when open.
    void SaveButtonPress();
    /// Bound to the panel's save button: refuses an invalid typed name before anything
    /// else; otherwise maybe shows an advert (one time in two), saves the world under the
    /// name, shifts the recent-saves list and resumes the world. The panel stays open.
    void Save();

    /// Pauses (true) or resumes (false) through the world's own pause toggle, so the
    /// result is the wanted state whatever the paused flag held before.
    static void SetWorldPaused(GameEngine& world, bool pause);
    /// The name typed into `label`: the text of the input field it displays for, else
    /// the label's own text.
    static std::string TypedName(const kestrel::Text& label);
    /// Puts `name` into `label`, and into the input field it displays for.
    static void ShowTypedName(kestrel::Text& label, const std::string& name);
};
