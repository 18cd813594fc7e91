/*
 * Runs the panel that saves the world under a typed name, and supplies the name and pause helpers
 * that the load panel also calls. The toggle refills the labels from the "saveid" preference and
 * flips the panel with the pause state. Save reads the label, checks the name, stores it, has the
 * world written and then puts the name at the head of the recent list.
 */
#include "Scripts/SavePopUp.h"

#include "Scripts/GameEngine.h"
#include "Scripts/ShowAd.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace kestrel;

namespace {

/// The input field whose display text is `label`, if any.
InputField* fieldShowing(const Text& label) {
    InputField* f = label.gameObject().GetComponentInParent<InputField>();
    // Being inside a field is not enough: a label that is not the field's own textComponent is
    // treated as plain text.
    return f && f->textComponent.get() == &label ? f : nullptr;
}

void setMessage(Ref<Text>& message, const std::string& text) {
    if (message) message->text = text;
}

}  // namespace

std::string SavePopUp::TypedName(const Text& label) {
    // The field's label may carry a blinking caret; the field's own text never does.
    if (InputField* f = fieldShowing(label)) return f->text;
    return label.text;
}

void SavePopUp::ShowTypedName(Text& label, const std::string& name) {
    // TypedName reads the field in preference to the label, so setting the label alone would leave
    // the old name to be saved.
    if (InputField* f = fieldShowing(label)) f->text = name;
    label.text = name;
}

void SavePopUp::SetWorldPaused(GameEngine& world, bool pause) {
    // The flag is first set to the opposite of what is wanted, and the toggle then flips it: to
    // pause, paused becomes false and Pause turns it to true.
    world.paused = !pause;
    world.Pause();
}

void SavePopUp::Start() {
    if (GameObject* a = FindWithTag("ad")) ad = a->GetComponent<ShowAd>();
    const std::string current = Prefs::GetString("saveid", "");
    if (saveidtext) saveidtext->text = current;
    if (saveid) ShowTypedName(*saveid, current);
    if (GameObject* g = FindWithTag("game")) ge = g->GetComponent<GameEngine>();
    if (!ge) Log::Error("The save panel needs the world component on the object tagged \"game\"");
    OptionsON = false;
    if (panel) panel->SetActive(false);
}

void SavePopUp::SaveButtonPress() {
    const std::string current = Prefs::GetString("saveid", "");
    if (saveid) ShowTypedName(*saveid, current);
    if (saveidtext) saveidtext->text = current;
    setMessage(message, "");

    OptionsON = !OptionsON;
    if (!OptionsON) {
        if (otherButton) otherButton->interactable = true;
        if (panel) panel->SetActive(false);
        if (ge) SetWorldPaused(*ge, false);
    } else {
        if (otherButton) otherButton->interactable = false;
        if (panel) panel->SetActive(true);
        if (ge) SetWorldPaused(*ge, true);
    }
}

void SavePopUp::Save() {
    if (!saveid) {
        Log::Error("The save panel needs its name label saveid; set it in the scene");
        return;
    }
    const std::string name = TypedName(*saveid);
    if (!GameEngine::IsValidSaveName(name)) {
        setMessage(message, kRefusedNameMessage);
        return;
    }
    setMessage(message, "");

    // The advert only shows itself; the save does not wait for it.
    if (Random::Range(0, 2) == 1) {
        if (ad) ad->AdShow();
    }

    // JsonSave is called without a name, so the current name is set before it.
    Prefs::SetString("saveid", name);
    if (ge)
        ge->JsonSave();
    else
        Log::Error("The save panel found no world to save; the object tagged \"game\" is missing");

    // The shift starts at the oldest slot so that each name is copied before it is overwritten.
    // With A and B in slots 1 and 2, saving C gives C, A, B, and the former sixth name drops out.
    // Saving the same name twice lists it twice.
    Prefs::SetString("lastSave6", Prefs::GetString("lastSave5", ""));
    Prefs::SetString("lastSave5", Prefs::GetString("lastSave4", ""));
    Prefs::SetString("lastSave4", Prefs::GetString("lastSave3", ""));
    Prefs::SetString("lastSave3", Prefs::GetString("lastSave2", ""));
    Prefs::SetString("lastSave2", Prefs::GetString("lastSave1", ""));
    Prefs::SetString("lastSave1", name);

    if (ge) SetWorldPaused(*ge, false);
}
