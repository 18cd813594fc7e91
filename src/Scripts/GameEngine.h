#pragma once
/// The world component of the main scene: selection state, placement of blocks in the
/// three game modes, the pause/spam/rotation/reset/exit/link buttons, the fifty catalogue
/// selectors, and saving and loading whole worlds.
#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Save.h"
#include "Scripts/SaveSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace kestrel {
class Text;
class Image;
class Sprite;
}  // namespace kestrel
class Settings;
class MultiplayerBlockPlacement;

class GameEngine : public kestrel::Behaviour<GameEngine> {
  public:
    enum Gamemodes { BlockMode = 0, OrbitMode = 1, MultiplayerMode = 2 };

    // Selection and world state.
    int item = 0;
    kestrel::Ref<kestrel::Text> desc;
    int Gamemode = 0;
    std::uint8_t rot = 0;
    bool spam = false;
    kestrel::Ref<kestrel::Text> SpamText;
    bool CanPlace = true;
    int placedBlockCount = 0;
    bool paused = false;
    kestrel::Ref<kestrel::Image> pauseimg;
    std::shared_ptr<kestrel::Sprite> pauseimg1, pauseimg2;

    // Set in the scene.
    kestrel::Ref<kestrel::GameObject> settings;
    kestrel::Ref<kestrel::GameObject> savepanel, loadpanel;
    kestrel::Ref<MultiplayerBlockPlacement> ME;
    std::vector<kestrel::Ref<kestrel::GameObject>> blocks;
    kestrel::Ref<kestrel::GameObject> rotText, rotTextM;

    // World storage.
    std::string saveid;
    kestrel::Ref<kestrel::Text> saveidtext;
    static inline const std::string directory = "/SaveData/";
    static inline const std::string SaveName = "data.txt";

    // Links behind the two link buttons.
    static inline const std::string chatInviteUrl = "https://chat.kestrel-sandbox.example/invite";
    static inline const std::string videoChannelUrl =
        "https://video.kestrel-sandbox.example/channel";

    void Start() override;
    void Update() override;

    /// Places one block at the world point according to the game mode.
    void SpawnBlock(kestrel::Vector2 pos);
    /// True when the event system's raycast at the pointer hits an object with `tag`.
    static bool IsPointerOverUI(const std::string& tag);

    void reset();
    void Pause();
    void Spam();
    void ChaneRot();
    /// Saves as "lastsave" when save-on-exit is on, then quits. Closing the window and a
    /// termination request go this way too (it is the application's quit handler).
    void Exit();
    void openChatInvite();
    void openVideoChannel();

    // World storage (GameEngineStorage.cpp). Only a valid save name ever becomes part of a
    // path; every call refuses (and logs) any other.
    /// Writes the world (objects tagged "block", "virus", "antivirus", "cure") as the save
    /// named by the preference "saveid": the header first, then one block file each.
    void JsonSave();
    /// Clears the world with reset and rebuilds it from the save named by the preference
    /// "saveid"; missing or damaged files are logged and skipped. The paused state stays.
    void Load();
    /// Applies the saved time scale and gravity of the save `saveid`.
    void LoadSettings();
    /// Takes the name typed into `saveidtext` as the current save name.
    void ChangeSaveId();
    /// No "/", "\" or ".." (and no NUL); the empty name is valid.
    static bool IsValidSaveName(const std::string& name);
    /// saveuid is "/" + name + "/", saveName "Main" or a block number.
    static void SaveSettingsToJson(SaveSettings so, std::string saveuid, std::string saveName);
    static void SaveToJson(Save so, std::string saveuid, std::string saveName);
    /// saveuid is the bare name. A missing or damaged header logs "Settings Load Error",
    /// sets time scale 1 and gravity (0, -9.87) and returns an empty record.
    static SaveSettings LoadSettingsfromJson(std::string saveuid, std::string filename);
    /// A missing or damaged block file logs "Load Error" and comes back with item -1.
    static Save LoadfromJson(std::string saveuid, int filename);

    // The catalogue selectors, bound to the block buttons.
    void change00Grass();
    void change01Sand();
    void change02Metal();
    void change03Unobtanium();
    void change04IONCube();
    void change05Stick();
    void change06Sphere();
    void change07Bump();
    void change08Box();
    void change09RandomSize();
    void change10Blast();
    void change11tnt();
    void change12push();
    void change13virus();
    void change14Antivirus();
    void change15fan();
    void change16GN();
    void change17AGB();
    void change18eraser();
    void change19Feeder();
    void change20NoGravityBlock();
    void change21NoMoveBlock();
    void change22Pull();
    void change23Nuke();
    void change24BBB();
    void change25MegaFan();
    void change26Hold();
    void change27MegaBox();
    void change28Plank();
    void change29Magnet();
    void change30BouncingBall();
    void change31MegaRing();
    void change32Cloner();
    void change33CloneForce();
    void change34GlueBlock();
    void change0Copy();
    void change0Paste();
    void change35CustomBlock();
    void change36Blackhole();
    void change38CamBlock();
    void change39NonSpinBlock();
    void change40FireworkRocket();
    void change41Tornado();
    void change42CustomBlockOrbit();
    void change43BouncePad();
    void change44Vacum();
    void change45Wheel();
    void change46EnergyBlock();
    void change47Blower();
    void change48Shatter();

    /// Calls the selector with this method name (the block buttons use it); false if none.
    bool Select(const std::string& selector);

    /// The pointer's screen position through the main camera onto the plane z = 0.
    static kestrel::Vector2 PointerWorldPoint();

  private:
    /// Selector body: the block number, then the description text.
    void select(const char* selectorName);
    kestrel::GameObject* templateFor(int n) const;

    bool camblockplaced = false;
    kestrel::Ref<Settings> se;
};
