/*
 * Drives the start menus and the options panel. Start puts the canvases and flags into their
 * opening state, then applies the two stored preferences, music and save on exit; their switches
 * write the choice back. Play and the selection methods swap canvases as the player moves from the
 * start menu towards a simulation, and some also change the game mode, gravity or camera. The
 * world and the advert are found by tag and may be unset, so calls on them are guarded.
 */
#include "Scripts/Settings.h"

#include <exception>

#include "Scripts/GameEngine.h"
#include "Scripts/PanZoom.h"
#include "Scripts/ShowAd.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/services/PlayerAuthenticationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace kestrel;

namespace {
// An unset canvas is skipped, so a scene need not provide them all.
void show(const Ref<Canvas>& c, bool on) {
    if (c) c->enabled = on;
}
void setText(const Ref<Text>& t, const char* s) {
    if (t) t->text = s;
}
constexpr Vector2 kGravityOn{0, -9.81f};
constexpr Color kSignedInTint{0.454902f, 0.3215686f, 0.2705882f, 1};
constexpr Color kSignedOutTint{0.735849f, 0.735849f, 0.735849f, 1};
}  // namespace

void Settings::Start() {
    if (GameObject* a = FindWithTag("ad")) ad = a->GetComponent<ShowAd>();
    timefactor = 1;

    show(AccountUI, false);
    show(starteruimenu, true);
    show(mapuimenu, false);
    show(simselectui, false);
    show(OrbitUI, false);
    show(DestroyerUI, false);
    show(LBMenu, false);

    if (GameObject* g = FindWithTag("game")) ge = g->GetComponent<GameEngine>();

    MusicON = true;
    OptionsON = false;
    saveOnExit = false;
    gravity = true;
    if (panel) panel->SetActive(false);
    show(multiplayerUI, false);

    // The default of 0 means that music starts paused when nothing has been stored yet, whatever
    // MusicON was set to above.
    if (Prefs::GetInt("MusicON", 0) == 1) {
        MusicON = true;
        setText(musicText, "Music: ON");
        if (musicer) musicer->UnPause();
    } else {
        MusicON = false;
        setText(musicText, "Music: OFF");
        if (musicer) musicer->Pause();
    }

    if (Prefs::GetInt("SON", 0) == 1) {
        setText(saveOnExitText, "Save/Load On Exit: ON");
        saveOnExit = true;
        // Loading comes last, once the flags, labels and canvases are set. The return keeps the
        // OFF lines below from clearing saveOnExit again.
        if (ge) ge->Load();
        return;
    }
    setText(saveOnExitText, "Save/Load On Exit: OFF");
    saveOnExit = false;
}

void Settings::FixedUpdate() {
    // The world's description is copied at every physics step while the destroyer is selected, so
    // a change of text shows up without any notice from the world.
    if (!destroyerGMselected) return;
    if (DestroyerDescText && ge && ge->desc) DestroyerDescText->text = ge->desc->text;
}

void Settings::Options() {
    OptionsON = !OptionsON;
    if (panel) panel->SetActive(OptionsON);
}

void Settings::MusicSetting() {
    MusicON = !MusicON;
    if (MusicON) {
        setText(musicText, "Music: ON");
        if (musicer) musicer->UnPause();
        // Start compares this value with 1, so the choice holds the next time the scene starts.
        Prefs::SetInt("MusicON", 1);
    } else {
        setText(musicText, "Music: OFF");
        if (musicer) musicer->Pause();
        Prefs::SetInt("MusicON", 0);
    }
}

void Settings::SaveOnExitSetting() {
    saveOnExit = !saveOnExit;
    if (saveOnExit) {
        setText(saveOnExitText, "Save Upon Exit: ON");
        Prefs::SetInt("SON", 1);
    } else {
        setText(saveOnExitText, "Save Upon Exit: OFF");
        Prefs::SetInt("SON", 0);
    }
}

// Gravity belongs to the physics world, so the switch acts on all bodies that use it. Unlike
// music, the choice is not stored.
void Settings::Gravity() {
    gravity = !gravity;
    if (gravity) {
        setText(gravityText, "Gravity: ON");
        Physics2D::SetGravity(kGravityOn);
    } else {
        setText(gravityText, "Gravity: OFF");
        Physics2D::SetGravity({0, 0});
    }
}

// Steps through 1, 2, 4, 0.1, 0.25, 0.5 and back to 1. The else chain matters: with separate ifs a
// factor of 1 would run through all six steps in one press and end at 1 again.
void Settings::TimeFactor() {
    // Exact comparisons on purpose: the factor only ever holds one of these six values.
    if (timefactor == 1.f)
        timefactor = 2.f;
    else if (timefactor == 2.f)
        timefactor = 4.f;
    else if (timefactor == 4.f)
        timefactor = 0.1f;
    else if (timefactor == 0.1f)
        timefactor = 0.25f;
    else if (timefactor == 0.25f)
        timefactor = 0.5f;
    else if (timefactor == 0.5f)
        timefactor = 1.f;
    if (timefactortext) timefactortext->text = fmt::format("Time Factor: {}x", timefactor);
    Time::timeScale = timefactor;
    // While the world is paused the new factor is kept and shown, but the scale goes back to 0 so
    // that the press does not set things moving.
    if (ge && ge->paused) Time::timeScale = 0;
}

// A false result means the answer is unknown, not that the player is signed out; signedIn then
// keeps the caller's value.
bool Settings::askSignedIn(bool& signedIn) {
    try {
        signedIn = PlayerAuthenticationService::Current().IsSignedIn();
        return true;
    } catch (const std::exception& e) {
        Log::Errorf("Cannot tell whether a player is signed in: {}", e.what());
        return false;
    }
}

void Settings::Play() {
    show(simselectui, true);
    show(starteruimenu, false);
    bool signedIn = false;
    // The menus have already been swapped, so without an answer play goes on and the multiplayer
    // button keeps its previous state and colour.
    if (!askSignedIn(signedIn)) return;
    if (!MultiplayerB) return;
    MultiplayerB->interactable = signedIn;
    Image* img = MultiplayerB->gameObject().GetComponent<Image>();
    if (img) img->color = signedIn ? kSignedInTint : kSignedOutTint;
}

void Settings::SelectSimulationBlock() {
    show(simselectui, false);
    show(mapuimenu, true);
}

void Settings::SelectSimulationOrbit() {
    show(simselectui, false);
    show(OrbitUI, true);
    if (ge) ge->Gamemode = GameEngine::OrbitMode;
    // The flag changes along with the label and the physics, so the next press of the gravity
    // switch turns gravity on.
    gravity = false;
    setText(gravityText, "Gravity: OFF");
    Physics2D::SetGravity({0, 0});
}

void Settings::selectBlast() {
    if (ge) ge->change10Blast();
}

void Settings::SelectSimulationBaseDestroyer() {
    destroyerGMselected = true;
    // The map button's own handlers (a map choice) run now, before the destroyer opens.
    if (mapbuttonfordestroyer) mapbuttonfordestroyer->onClick.Invoke();
    // The canvases are set after the map handlers have run, so the map menu ends hidden and the
    // destroyer shown even if a handler changed them.
    show(simselectui, false);
    show(mapuimenu, false);
    show(DestroyerUI, true);
    selectBlast();
    if (ad) ad->AdShow();
}

void Settings::SelectSandboxSim() {
    destroyerGMselected = false;
    show(simselectui, false);
    show(mapuimenu, false);
    show(DestroyerUI, false);
    selectBlast();
    SceneManager::LoadScene("sandtest");
}

void Settings::SelectMultiplayer() {
    if (startButtons) startButtons->SetActive(false);
    show(simselectui, false);
    if (titleText) titleText->SetActive(false);
    show(multiplayerUI, true);
}

void Settings::EnterMultiWorld() {
    if (ge) ge->reset();
    if (widget) widget->transform().SetPosition({0, 80000, 100});
    if (ge) ge->Gamemode = GameEngine::MultiplayerMode;
    show(simselectui, false);
    if (ad) ad->AdShow();

    // The camera component sits on the world's own object, so an unset world ends here as well.
    PanZoom* pz = ge ? ge->gameObject().GetComponent<PanZoom>() : nullptr;
    if (!pz) {
        Log::Error("The multiplayer world needs the PanZoom camera on the object tagged \"game\"");
        return;
    }
    // The medium map's zoom range, camera start and bounds.
    pz->zoomOutMin = 1;
    // These numbers repeat those in SelectMediumMap, so a change there has to be made here too.
    // Unlike selectMap, this path leaves mainTitle alone.
    pz->zoomOutMax = 20;
    if (Camera* cam = Camera::main()) cam->transform().SetPosition({-100, 0, -10});
    pz->mapXleft = -163;
    pz->mapXRight = -43;
    pz->mapYdown = -5.3f;
    pz->mapYup = 217;
    show(pz->MainUI, true);
    if (pz->mapui) Destroy(pz->mapui.get());
}

// Closes only the account and LBMenu canvases; the others stay as they are.
void Settings::ReturnToMenu() {
    show(AccountUI, false);
    show(starteruimenu, true);
    show(LBMenu, false);
}
