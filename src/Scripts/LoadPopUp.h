#pragma once
/// The load panel: one toggle button opens and closes it (pausing and resuming the world)
/// and refreshes its labels, among them the six recent saves; its load button loads the
/// world of the typed name.
#include "platform/core/Engine.h"

namespace kestrel {
class Text;
class Button;
}  // namespace kestrel
class GameEngine;
class SavePopUp;

class LoadPopUp : public kestrel::Behaviour<LoadPopUp> {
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
    /// The button that opens the save panel; disabled while this panel is open.
    kestrel::Ref<kestrel::Button> otherButton;
    /// The object that carries the save panel.
    kestrel::Ref<kestrel::GameObject> saveoj;

  private:
    kestrel::Ref<SavePopUp> se;

  public:
    /// The name the player types (the display text of an input field, or a plain label).
    kestrel::Ref<kestrel::Text> saveid;
    /// The recent-saves list, newest first.
    kestrel::Ref<kestrel::Text> lastSave1, lastSave2, lastSave3, lastSave4, lastSave5, lastSave6;
    /// Where a refused name is explained to the player; may be unset.
    kestrel::Ref<kestrel::Text> message;

    /// Creation: shows the current save name, finds the world and the save panel, closes
    /// the panel.
    void Start() override;

    /// Bound to the panel's toggle button: fills the recent-saves labels and both panels'
    /// name labels from the preferences, then opens or closes the panel as the save
    /// panel's toggle does.
    void SaveButtonPress();
    /// Bound to the panel's load button: refuses an invalid typed name before anything
    /// else; otherwise stores it as the current save name, resumes the world and loads
    /// that world save. The panel stays open.
    void Save();
};
