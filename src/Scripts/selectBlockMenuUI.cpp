/*
 * Moves a marker onto the pressed button, through a click listener added in Start.
 */
#include "Scripts/selectBlockMenuUI.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"

using namespace kestrel;

void selectBlockMenuUI::Start() {
    if (Button* b = GetComponent<Button>())
        b->onClick.AddListener(*this, &selectBlockMenuUI::onPress);
    else
        Log::Errorf("selectBlockMenuUI on \"{}\" needs a Button on the same object", name());
}

void selectBlockMenuUI::onPress() {
    // All tagged markers are sent far away first, so that the one placed next is the only one
    // moved back.
    for (GameObject* o : FindGameObjectsWithTag("uiMenuSelector"))
        o->transform().SetPosition({10000, 10000, 0});
    if (selectImage) selectImage->transform().SetPosition(transform().position());
}
