/*
 * Shows one block-category canvas at a time: Start and the category buttons all go through
 * showOnly, which sets every canvas again and so needs no record of the previous one.
 */
#include "Scripts/blockmenuswitch.h"

#include "platform/ui/Canvas.h"

using namespace kestrel;

void blockmenuswitch::showOnly(int shown) {
    // The order here fixes the numbers passed by the Enable methods, so moving an entry means
    // changing its caller too. Unset canvases are skipped.
    Ref<Canvas>* all[] = {&NormalBlocks,  &ExplosiveBlocks, &MiscBlocks,   &ForceBlocks,
                          &UtilityBlocks, &CustomBlocks,    &DisaterBlocks};
    for (int i = 0; i < 7; ++i)
        if (Canvas* c = all[i]->get()) c->enabled = i == shown;
}

void blockmenuswitch::Start() {
    showOnly(0);
}
void blockmenuswitch::EnableNormalBlocks() {
    showOnly(0);
}
void blockmenuswitch::EnableExplosiveBlocks() {
    showOnly(1);
}
void blockmenuswitch::EnableMiscBlocks() {
    showOnly(2);
}
void blockmenuswitch::EnableForceBlocks() {
    showOnly(3);
}
void blockmenuswitch::EnableUtilityBlocks() {
    showOnly(4);
}
void blockmenuswitch::EnableCustomBlocks() {
    showOnly(5);
}
void blockmenuswitch::EnableDisasterBlocks() {
    showOnly(6);
}
