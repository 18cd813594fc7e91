/*
 * Runs the help panel as a sequence of pages, each an image from imgs with the caption at the same
 * index. ButtonPress opens or closes the panel and rewinds to the first page, while Next shows the
 * page at helpT and then advances it. Next also closes the panel through ButtonPress once the
 * images run out.
 */
#include "help/help.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace kestrel;

// Captions pair with imgs by position, so the two must be reordered together. The array is built
// on the first call and lives until the program ends.
const std::array<const char*, 11>& help::Captions() {
    static const std::array<const char*, 11> captions = {
        "This is the Help menu for the Game: Kestrel Sandbox",
        "These are the Category buttons. You can change the block category by clicking on "
        "them.",
        "These are blocks, they can be placed anywhere on the map by clicking on the screen. "
        "They all have different abilitys and uses.",
        "This is the Help Button, it opens this menu.",
        "This is the Pan View button, it enables you to move and zoom with your finger.",
        "This is the Spam Button, it makes it so you place a block every tick. Just hold your "
        "finger to place a ton of blocks!",
        "This is the Pause Button, it pauses and unpauses the game.",
        "This is the Options button, it opens the Options menu where you can enable or disable "
        "music, save on exit etc.",
        "These are the Save and Load buttons, when you press save, you need to enter a save "
        "name. When you press Load, you also need to enter the save name you want to load, it "
        "shows 6 latest saves on the ui to help.",
        "This is the Description menu, it shows the stats of the block/force you click on.",
        "These are the Reset and Exit buttons, first one resets the map, second one exits the "
        "game.",
    };
    return captions;
}

void help::Start() {
    OptionsON = false;
    if (panel) panel->SetActive(false);
    helpT = 0;
}

void help::ButtonPress() {
    helpT = 0;
    OptionsON = !OptionsON;
    if (OptionsON) {
        // Fills in page 0 before the panel appears and leaves helpT at 1 for the next press.
        Next();
        if (panel) panel->SetActive(true);
    } else {
        if (panel) panel->SetActive(false);
    }
}

void help::Next() {
    // With 11 images, helpT reaches 11 after the last page; 11 > 10, so the next call closes the
    // panel instead of indexing past the end.
    if (helpT > static_cast<int>(imgs.size()) - 1) {
        ButtonPress();
    } else if (helpImg) {
        helpImg->sprite = imgs[static_cast<size_t>(helpT)];
    }
    // After a close helpT is 0 again, so the first caption is written to the hidden panel. The
    // bound of 10 matches the 11 captions.
    if (helpT >= 0 && helpT <= 10 && helpText)
        helpText->text = Captions()[static_cast<size_t>(helpT)];
    helpT += 1;
}
