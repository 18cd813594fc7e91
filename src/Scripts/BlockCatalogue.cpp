/*
 * Holds the fixed table of selectable blocks and tools and looks up its rows by selector name or
 * by number. Find and ForNumber both walk the table returned by Selectors from the front and hand
 * out a pointer into it, so nothing is copied. Row order matters because some numbers occur twice
 * and the first match wins. An unknown name or number gives a null pointer, which callers must
 * test before use.
 */
#include "Scripts/BlockCatalogue.h"

// Returns the one shared table by reference. It is built on the first call, which the language
// makes thread-safe, and lives until the program ends, so references and pointers to its rows can
// be kept. Being built on demand, it can also be used while other static objects are still being
// initialised.
const std::array<BlockSelector, BlockCatalogue::kSelectors>& BlockCatalogue::Selectors() {
    // A row's position is not its number. Positions 0 to 34 match, but Copy and Paste then take
    // positions 35 and 36, which moves Custom Block, number 35, to position 37. No row has number
    // 37, so from Cam Block on the position is one more than the number: 38 sits at 39, and
    // Shatter, 48, at 49. Indexing the array with a block number would therefore pick the wrong
    // row.
    static const std::array<BlockSelector, kSelectors> s{{
        {0, "change00Grass", "Grass",
         "Name: Grass\nDesc: A simple block without any abilitys.\nMass: 1\nSize: 0.32"},
        {1, "change01Sand", "Sand",
         "Name: Sand\nDesc: A grainy block that likes to slide off piles.\nMass: 1\nSize: 0.32"},
        {2, "change02Metal", "Metal",
         "Name: Metal\nDesc: A heavy block that magnets pull towards them.\nMass: 5\nSize: 0.32"},
        {3, "change03Unobtanium", "Unobtanium",
         "Name: Unobtanium\nDesc: The heaviest block there is, almost nothing moves it.\nMass: "
         "100\nSize: 0.32"},
        {4, "change04IONCube", "ION Cube",
         "Name: ION Cube\nDesc: A light block that floats down slowly.\nMass: 0.5\nSize: 0.32"},
        {5, "change05Stick", "Stick",
         "Name: Stick\nDesc: A stick, its height is larger compared to its length.\nMass: "
         "2\nSize: 0.12 x 0.64"},
        {6, "change06Sphere", "Sphere",
         "Name: Sphere\nDesc: A Block, simply shaped as a circle.\nMass: 2\nRadius: 0.32"},
        {7, "change07Bump", "Bump",
         "Name: Bump\nDesc: A bouncy block that jumps off everything it hits.\nMass: 1\nSize: "
         "0.32"},
        {8, "change08Box", "Box",
         "Name: Box\nDesc: An open box to put other blocks in.\nMass: 3\nSize: 0.96"},
        {9, "change09RandomSize", "Random Size",
         "Name: Random Size\nDesc: A block that randomly changes size everytime you place "
         "it.\nMass: 1\nSize: Random"},
        {10, "change10Blast", "Blast",
         "Name: Blast\nDesc: A block that explodes 2 seconds after touching another "
         "block.\nMass: 3\nSize: 0.32\n Force: 500"},
        {11, "change11tnt", "TNT",
         "Name: TNT\nDesc: A block that explodes 3 seconds after touching another "
         "block.\nMass: 3\nSize: 0.32\nForce: 3500"},
        {12, "change12push", "Push",
         "Name: Push\nDesc: The Ability to push blocks away.\nForce: 25\nSize: 0.02"},
        {13, "change13virus", "Virus",
         "Name: Virus\nDesc: Turns every block it touches into a virus.\nMass: 1\nSize: 0.32"},
        {14, "change14Antivirus", "Anti Virus",
         "Name: Anti Virus\nDesc: Cures the viruses it touches.\nMass: 1\nSize: 0.32"},
        {15, "change15fan", "Fan",
         "Name: Fan\nDesc: Blows the blocks around it away.\nMass: 2\nSize: 0.32\nForce: 4"},
        {16, "change16GN", "Giga Null",
         "Name: Giga Null\nDesc: A huge block made of nothing but weight.\nMass: 50\nSize: "
         "1.28"},
        {17, "change17AGB", "Anti Gravity Block",
         "Name: Anti Gravity Block\nDesc: A block that falls upwards.\nMass: 1\nSize: 0.32"},
        {18, "change18eraser", "Eraser",
         "Name: Eraser\nDesc: The Ability to Delete blocks out of existance.\nForce: ∞\nSize: "
         "0.02"},
        {19, "change19Feeder", "Feeder",
         "Name: Feeder\nDesc: Consumes any block it touches and gains 30% of its size.\nMass: "
         "1\nSize: 0.32 (Depends)"},
        {20, "change20NoGravityBlock", "No Gravity Block",
         "Name: No Gravity Block\nDesc: A block that gravity does not touch.\nMass: 1\nSize: "
         "0.32"},
        {21, "change21NoMoveBlock", "UnMoveable Block",
         "Name: UnMoveable Block\nDesc: A Block that is Unmoveable.\nMass: ∞\nSize: 0.64"},
        {22, "change22Pull", "Pull",
         "Name: Pull\nDesc: The Ability to pull blocks towards you.\nForce: 25\nSize: 0.02"},
        {23, "change23Nuke", "NUKE",
         "Name: NUKE\nDesc: A block that explodes 6 seconds after touching another "
         "block.\nMass: 20\nSize: 0.64\nForce: 50000"},
        {24, "change24BBB", "BlackHole Bomb",
         "Name: BlackHole Bomb\nDesc: Sucks everything in for 6 seconds after touching a "
         "block, then bursts.\nMass: 5\nSize: 0.32\nForce: 20000"},
        {25, "change25MegaFan", "Mega Fan",
         "Name: Mega Fan\nDesc: A bigger and stronger fan.\nMass: 6\nSize: 0.64\nForce: 12"},
        {26, "change26Hold", "Hold",
         "Name: Hold\nDesc: Simply the ability to move a block around.\nForce: ∞\nSize: 0.02"},
        {27, "change27MegaBox", "Mega Box",
         "Name: Mega Box\nDesc: A big heavy block.\nMass: 10\nSize: 1.28"},
        {28, "change28Plank", "Plank",
         "Name: Plank\nDesc: A long flat plank to build with.\nMass: 3\nSize: 1.28 x 0.12"},
        {29, "change29Magnet", "Magnet",
         "Name: Magnet\nDesc: Pulls Metals and Pushes Magnets.\nMass: 3\nSize: 0.32\nForce: "
         "200"},
        {30, "change30BouncingBall", "Bouncing Ball",
         "Name: Bouncing Ball\nDesc: A ball that never stops bouncing.\nMass: 1\nRadius: 0.16"},
        {31, "change31MegaRing", "Mega Ring",
         "Name: Mega Ring\nDesc: A huge hollow ring.\nMass: 10\nRadius: 1.28"},
        {32, "change32Cloner", "Cloner",
         "Name: Cloner\nDesc: Turns the blocks it touches into copies of itself.\nMass: "
         "1\nSize: 0.32"},
        {33, "change33CloneForce", "Duplicate",
         "Name: Duplicate\nDesc: Makes a copy of every block it touches.\nMass: 1\nSize: 0.32"},
        {34, "change34GlueBlock", "Glue Block",
         "Name: Glue Block\nDesc: Sticks to every block it touches.\nMass: 1\nSize: 0.32"},
        {35, "change0Copy", "Copy", "Name: Copy\nDesc: Copy part of CopyPaste."},
        {36, "change0Paste", "Paste", "Name: Paste\nDesc: Paste part of CopyPaste."},
        {35, "change35CustomBlock", "Custom Block",
         "Name: Custom Block\nDesc: The block of your creation."},
        {36, "change36Blackhole", "Blackhole",
         "Name: Blackhole\nDesc: Pulls everything in and swallows the blocks it "
         "touches.\nSize: 0.32 (Grows)\nForce: 1000"},
        {38, "change38CamBlock", "Cam Block",
         "Name: Cam Block\nDesc: Camera follows this block while its selected in the "
         "ui.\nSize: 0.32"},
        {39, "change39NonSpinBlock", "NoSpin Block",
         "Name: NoSpin Block\nDesc: A block that never turns.\nMass: 1\nSize: 0.32"},
        {40, "change40FireworkRocket", "Firework Rocket",
         "Name: Firework Rocket\nDesc: Flies up a second after touching a block and bursts "
         "into colours.\nMass: 1\nSize: 0.16 x 0.48\nForce: 5200"},
        {41, "change41Tornado", "Tornado",
         "Name: Tornado\nDesc: A whirling wind that throws blocks far away.\nSize: "
         "0.32\nForce: 40"},
        {42, "change42CustomBlockOrbit", "A Block",
         "Name: A Block\nDesc: The block of your creation."},
        {43, "change43BouncePad", "Bounce Pad",
         "Name: Bounce Pad\nDesc: A Wide Block that bounces objects."},
        {44, "change44Vacum", "Vacum",
         "Name: Vacum\nDesc: A Reverse Fan. \nSize: 0.32 \nForce: 6\nMass: 12"},
        {45, "change45Wheel", "Wheel", "Name: Wheel\nDesc: A Wheel. \nSize: 0.32 \nMass: 8"},
        {46, "change46EnergyBlock", "Energy Block",
         "Name: Energy Block\nDesc: Powers the blowers and wheels it touches.\nMass: 1\nSize: "
         "0.32"},
        {47, "change47Blower", "Blower",
         "Name: Blower\nDesc: Blows a strong wind while it is powered.\nMass: 2\nSize: "
         "0.32\nForce: 30"},
        {48, "change48Shatter", "Shatter",
         "Name: Shatter\nDesc: The Ability to break blocks into pieces.\nSize: 0.02"},
    }};
    // The row count must stay in step with kSelectors: more rows than that do not compile, while
    // fewer leave value-initialised rows at the end that both searches would walk over. The
    // figures in the descriptions are plain text with no link to the behaviour. The BlackHole
    // Bomb's 6 seconds and 20000, for instance, repeat values set in BBB, so a change there has to
    // be made here as well.
    return s;
}

// Compares the whole name, case included: "change11tnt" finds TNT, "change11TNT" finds nothing.
// Names are unique in the table, so this lookup can tell apart rows that share a number:
// "change0Copy" and "change35CustomBlock" both carry 35 but give different rows.
const BlockSelector* BlockCatalogue::Find(const std::string& selector) {
    for (auto& s : Selectors())
        if (selector == s.selector) return &s;
    // An empty name ends here too, since no row has an empty selector.
    return nullptr;
}

// Returns the first row with the number, so the order of the table decides between duplicates. 35
// gives Copy and 36 gives Paste, because both stand before Custom Block and Blackhole; those two
// are reached by name through Find. Moving rows that share a number changes the answer.
const BlockSelector* BlockCatalogue::ForNumber(int number) {
    for (auto& s : Selectors())
        if (s.number == number) return &s;
    // Reached for negative numbers, for 37, which the table leaves out, and for anything above 48.
    return nullptr;
}
