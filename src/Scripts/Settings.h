#pragma once
/// The options component on the object tagged "settings": the start menu, the choice of
/// game mode, the options panel with its four switches and the entry to the multiplayer
/// world. Every operation but the creation step and the physics-step mirror is bound to a
/// control of the scene.
///
/// The world reads `OptionsON` (no placing while the panel is open), `timefactor` (applied
/// when it resumes), `saveOnExit` (save at exit) and `MusicON` (the explosives' music).
#include <vector>

#include "platform/core/Engine.h"

namespace kestrel {
class Text;
class Canvas;
class Button;
class AudioSource;
}  // namespace kestrel
class GameEngine;
class ShowAd;

class Settings : public kestrel::Behaviour<Settings> {
  public:
    /// The options panel is open.
    bool OptionsON = false;
    kestrel::Ref<kestrel::GameObject> panel;
    bool MusicON = false;
    kestrel::Ref<kestrel::AudioSource> musicer;
    /// Save when the game exits, and load the saved world when the scene starts.
    bool saveOnExit = false;
    /// The gravity switch: true means on.
    bool gravity = true;

  private:
    kestrel::Ref<GameEngine> ge;

  public:
    /// Simulation speed chosen with the time-factor switch.
    float timefactor = 1.f;
    kestrel::Ref<kestrel::Text> DestroyerDescText;
    kestrel::Ref<kestrel::Text> musicText;
    kestrel::Ref<kestrel::Text> saveOnExitText;
    kestrel::Ref<kestrel::Text> gravityText;
    kestrel::Ref<kestrel::Text> timefactortext;
    kestrel::Ref<kestrel::Canvas> mapuimenu;
    kestrel::Ref<kestrel::Canvas> starteruimenu;
    kestrel::Ref<kestrel::Canvas> simselectui;
    kestrel::Ref<kestrel::Canvas> OrbitUI;
    kestrel::Ref<kestrel::Canvas> DestroyerUI;
    /// Entry to the multiplayer canvas; usable only while a player is signed in.
    kestrel::Ref<kestrel::Button> MultiplayerB;

  private:
    kestrel::Ref<ShowAd> ad;

  public:
    /// The map button that the base-destroyer choice presses.
    kestrel::Ref<kestrel::Button> mapbuttonfordestroyer;

  private:
    bool destroyerGMselected = false;

  public:
    kestrel::Ref<kestrel::Canvas> AccountUI;
    kestrel::Ref<kestrel::Text> LoggedInText;
    kestrel::Ref<kestrel::GameObject> LoggedInMenu;
    kestrel::Ref<kestrel::GameObject> startButtons;
    kestrel::Ref<kestrel::GameObject> registerMenu;
    kestrel::Ref<kestrel::GameObject> loginMenu;
    kestrel::Ref<kestrel::Canvas> LBMenu;
    std::vector<kestrel::Ref<kestrel::Text>> BlockPlacedLB;
    kestrel::Ref<kestrel::Canvas> multiplayerUI;
    kestrel::Ref<kestrel::GameObject> titleText;
    /// Moved out of view when the multiplayer world starts.
    kestrel::Ref<kestrel::GameObject> widget;

    /// The creation step: menus to their start state, music and save-on-exit from the
    /// preferences; with save-on-exit on, the saved world is loaded at once.
    void Start() override;
    /// While the base destroyer is chosen, mirrors the world's description text.
    void FixedUpdate() override;

    // The options panel.
    void Options();
    void MusicSetting();
    void SaveOnExitSetting();
    void Gravity();
    /// 1, 2, 4, 0.1, 0.25, 0.5 and round again; the time scale follows unless paused.
    void TimeFactor();

    // The menus.
    /// Opens the mode menu; the multiplayer button is usable only while signed in.
    void Play();
    void SelectSimulationBlock();
    void SelectSimulationOrbit();
    /// Presses the map button of the base destroyer, then opens its canvas with Blast.
    void SelectSimulationBaseDestroyer();
    /// Leaves for the falling-sand scene.
    void SelectSandboxSim();
    void SelectMultiplayer();
    /// Starts the multiplayer world on the medium map's camera values.
    void EnterMultiWorld();
    void ReturnToMenu();

    // The account and leaderboard panels.
    /// Opens the account panel; the signed-in part shows the authentication service's
    /// player name once it has arrived.
    void AcountUISelect();
    void RegisterMenu();
    void LoginMenu();
    /// Hides the signed-in part, nothing else.
    void Logout();
    /// Asks the backend for the five best of "BlocksPlaced" and opens the leaderboard.
    void OpenLeaderboardMenu();

    /// True once the base destroyer has been chosen in this scene.
    bool destroyerSelected() const { return destroyerGMselected; }

  private:
    /// Selects Blast with its description, as the world's own selector does.
    void selectBlast();
    /// Whether a player is signed in; false, with a log line, when the service cannot say.
    static bool askSignedIn(bool& signedIn);
};
