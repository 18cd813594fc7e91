/*
 * Marks the pressed button by moving a marker onto it and scaling the button down.
 */
#include "Scripts/selectBlockinUI.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"

using namespace kestrel;

void selectBlockinUI::Start() {
    if (Button* b = GetComponent<Button>())
        b->onClick.AddListener(*this, &selectBlockinUI::onPress);
    else
        Log::Errorf("selectBlockinUI on \"{}\" needs a Button on the same object", name());
}

void selectBlockinUI::onPress() {
    // Clears the earlier choice by sending all tagged markers far away before this button's own is
    // placed.
    for (GameObject* o : FindGameObjectsWithTag("uiSelector"))
        o->transform().SetPosition({10000, 10000, 0});
    if (selectImage) selectImage->transform().SetPosition(transform().position());
    // The reset must come before the shrink, or a button with this tag would end at full size.
    for (GameObject* o : FindGameObjectsWithTag("uiButton"))
        o->transform().SetLocalScale({1, 1, 0});
    transform().SetLocalScale({0.82f, 0.82f, 0});
}
