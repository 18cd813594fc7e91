/*
 * Runs the panel that loads a named world. Start finds the world and the save panel,
 * SaveButtonPress refills the labels from Prefs and flips the panel together with the pause state,
 * and Save checks the typed name before storing it and loading. The preference "saveid" ties this
 * panel to the save panel, which reads and writes the same key.
 */
#include "Scripts/LoadPopUp.h"

#include "Scripts/GameEngine.h"
#include "Scripts/SavePopUp.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace kestrel;

void LoadPopUp::Start() {
    const std::string current = Prefs::GetString("saveid", "");
    if (saveidtext) saveidtext->text = current;
    if (saveid) SavePopUp::ShowTypedName(*saveid, current);
    if (GameObject* g = FindWithTag("game")) ge = g->GetComponent<GameEngine>();
    if (!ge) Log::Error("The load panel needs the world component on the object tagged \"game\"");
    if (saveoj) se = saveoj->GetComponent<SavePopUp>();
    OptionsON = false;
    if (panel) panel->SetActive(false);
}

void LoadPopUp::SaveButtonPress() {
    // Index 0 pairs with the key "lastSave1" and index 5 with "lastSave6", hence the i + 1 below.
    Ref<Text>* labels[] = {&lastSave1, &lastSave2, &lastSave3, &lastSave4, &lastSave5, &lastSave6};
    for (int i = 0; i < 6; ++i)
        if (Text* l = labels[i]->get())
            l->text = Prefs::GetString("lastSave" + std::to_string(i + 1), "");

    const std::string current = Prefs::GetString("saveid", "");
    if (saveid) SavePopUp::ShowTypedName(*saveid, current);
    if (saveidtext) saveidtext->text = current;
    if (se) {
        if (se->saveidtext) se->saveidtext->text = current;
        if (se->saveid) SavePopUp::ShowTypedName(*se->saveid, current);
    }
    if (message) message->text.clear();

    OptionsON = !OptionsON;
    if (!OptionsON) {
        if (otherButton) otherButton->interactable = true;
        if (panel) panel->SetActive(false);
        if (ge) SavePopUp::SetWorldPaused(*ge, false);
    } else {
        if (otherButton) otherButton->interactable = false;
        if (panel) panel->SetActive(true);
        if (ge) SavePopUp::SetWorldPaused(*ge, true);
    }
}

void LoadPopUp::Save() {
    if (!saveid) {
        Log::Error("The load panel needs its name label saveid; set it in the scene");
        return;
    }
    const std::string name = SavePopUp::TypedName(*saveid);
    if (!GameEngine::IsValidSaveName(name)) {
        if (message) message->text = SavePopUp::kRefusedNameMessage;
        return;
    }
    if (message) message->text.clear();

    // Stored before the check for a world, so the name stays current even when ge is unset and
    // nothing loads.
    Prefs::SetString("saveid", name);
    if (!ge) {
        Log::Error(
            "The load panel found no world to load into; the object tagged \"game\" is "
            "missing");
        return;
    }
    // OptionsON is left true, so the next toggle press closes the panel and sets the world running
    // once more, which changes nothing.
    SavePopUp::SetWorldPaused(*ge, false);
    ge->Load();
}
