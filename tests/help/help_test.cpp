// The help panel: paging, closing on the last picture, and the captions.
#include <gtest/gtest.h>

#include "Scripts/GameEngine.h"
#include "Scripts/interface/InterfaceTestSupport.h"
#include "content/BlockArt.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace kestrel;
using namespace interface_test;
using kestrel::testing::SandboxGame;

namespace {

// The captions, page by page, as the help shows them.
const char* const kCaptions[11] = {
    "This is the Help menu for the Game: Kestrel Sandbox",
    "These are the Category buttons. You can change the block category by clicking on them.",
    "These are blocks, they can be placed anywhere on the map by clicking on the screen. They all "
    "have different abilitys and uses.",
    "This is the Help Button, it opens this menu.",
    "This is the Pan View button, it enables you to move and zoom with your finger.",
    "This is the Spam Button, it makes it so you place a block every tick. Just hold your finger "
    "to place a ton of blocks!",
    "This is the Pause Button, it pauses and unpauses the game.",
    "This is the Options button, it opens the Options menu where you can enable or disable music, "
    "save on exit etc.",
    "These are the Save and Load buttons, when you press save, you need to enter a save name. When "
    "you press Load, you also need to enter the save name you want to load, it shows 6 latest "
    "saves on the ui to help.",
    "This is the Description menu, it shows the stats of the block/force you click on.",
    "These are the Reset and Exit buttons, first one resets the map, second one exits the game.",
};

// Members are built in the order written, so the Services object exists before the game, and the
// constructor body then enters the map. Destruction runs the other way, the game first. Tests
// using this start in play with the help still closed.
struct InPlay {
    Services sv;
    SandboxGame g;
    InPlay() { EnterMap(g, "MediumMapButton"); }
};

TEST(Help, PagesThroughEveryPictureAndClosesAfterTheLast) {
    InPlay p;
    help& h = HelpOf(p.g);
    ASSERT_EQ(h.imgs.size(), 11u);
    EXPECT_FALSE(h.OptionsON);
    EXPECT_FALSE(h.panel->activeSelf());

    p.g.Click("HelpButton");
    EXPECT_TRUE(h.OptionsON);
    EXPECT_TRUE(h.panel->activeSelf());
    for (int page = 0; page < 11; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(h.helpImg->sprite, h.imgs[static_cast<size_t>(page)]);
        EXPECT_EQ(h.helpText->text, kCaptions[page]);
        // helpT is one ahead of the picture shown: 1 while picture 0 is up, 11 on picture 10.
        // There it equals imgs.size(), and the next click closes the panel.
        EXPECT_EQ(h.helpT, page + 1);
        // No click on page 10, since it would close the help before the last caption is checked
        // below.
        if (page < 10) p.g.Click("HelpNextButton");
    }
    EXPECT_EQ(h.helpText->text,
              "These are the Reset and Exit buttons, first one resets the map, second one exits "
              "the game.");

    // Next on the last picture closes the help; placing works at once.
    p.g.Click("HelpNextButton");
    EXPECT_FALSE(h.OptionsON);
    EXPECT_FALSE(h.panel->activeSelf());
    // Closing has already put the caption and helpT back to their values for page 0, so nothing of
    // page 10 is left behind.
    EXPECT_EQ(h.helpText->text, kCaptions[0]);
    EXPECT_EQ(h.helpT, 1);
    // Comparing with a count taken just before keeps the check free of whatever blocks the map
    // already holds.
    const int before = p.g.world().placedBlockCount;
    p.g.PlaceAt({-100, 0});
    EXPECT_EQ(p.g.world().placedBlockCount, before + 1);
}

TEST(Help, OpeningAlwaysStartsAtPageZeroAndBlocksPlacement) {
    InPlay p;
    help& h = HelpOf(p.g);
    p.g.Click("HelpButton");
    // Two clicks leave page 0, so that the reopening below can show a restart; from page 0 it
    // would prove nothing.
    p.g.Click("HelpNextButton");
    p.g.Click("HelpNextButton");
    EXPECT_EQ(h.helpImg->sprite, h.imgs[2]);
    const int before = p.g.world().placedBlockCount;
    // The point misses the panel on purpose: a refusal here comes from the open help, not from the
    // click landing on the panel.
    p.g.PlaceAt({-107.5f, 0});  // beside the panel
    EXPECT_EQ(p.g.world().placedBlockCount, before) << "no placing while the help is open";

    p.g.Click("HelpCloseButton");
    EXPECT_FALSE(h.OptionsON);
    p.g.Click("HelpButton");
    EXPECT_EQ(h.helpImg->sprite, h.imgs[0]);
    EXPECT_EQ(h.helpText->text, "This is the Help menu for the Game: Kestrel Sandbox");
}

// The end of the help follows imgs.size(), not the number of captions. With 13 pictures, opening
// shows index 0, eleven calls of Next reach index 11, the twelfth reaches 12 and the thirteenth
// closes.
TEST(Help, PagesAfterTheEleventhKeepCaptionTen) {
    InPlay p;
    help& h = HelpOf(p.g);
    auto extra1 = BlockArt::White();
    auto extra2 = BlockArt::Make(ArtShape::Circle, 20, 20, {255, 0, 0, 255}, "");
    h.imgs.push_back(extra1);
    h.imgs.push_back(extra2);
    h.ButtonPress();
    for (int i = 0; i < 11; ++i) h.Next();
    EXPECT_EQ(h.helpImg->sprite, extra1);
    EXPECT_EQ(h.helpText->text, kCaptions[10]);
    h.Next();
    EXPECT_EQ(h.helpImg->sprite, extra2);
    EXPECT_EQ(h.helpText->text, kCaptions[10]);
    EXPECT_TRUE(h.OptionsON);
    h.Next();
    EXPECT_FALSE(h.OptionsON);
}

}  // namespace
