/*
 * Central game controller: it sets up the starting state, turns pointer input into placed blocks
 * and answers the controls for pause, spam, rotation and exit. Each frame Update refreshes
 * CanPlace, decides from the selected item and the button state whether to place, and hands the
 * pointer's world point to SpawnBlock. SpawnBlock first checks for open panels, then branches on
 * Gamemode to copy a template locally or pass the request to the multiplayer object. The fields
 * item, rot and spam carry the player's choices from one call to the next.
 */
#include "Scripts/GameEngine.h"

#include <limits>

#include "Multiplayer/MultiplayerBlockPlacement.h"
#include "Scripts/BlockCatalogue.h"
#include "Scripts/LoadPopUp.h"
#include "Scripts/PanZoom.h"
#include "Scripts/SavePopUp.h"
#include "Scripts/Settings.h"
#include "Scripts/Type.h"
#include "help/help.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace kestrel;

namespace {
constexpr int kCamBlock = 38;
constexpr int kOrbitBlock = 42;
constexpr int kVirus = 13;

/// One more placed block; the counter stops at the largest int instead of wrapping round
/// to a negative count.
void countPlacement(int& counter) {
    if (counter < std::numeric_limits<int>::max()) ++counter;
}
const char* const kGrassText =
    "Name: Grass\nDesc: A simple block without any abilitys.\nMass: 1\nSize: 0.32";
}  // namespace

void GameEngine::Start() {
    placedBlockCount = Prefs::GetInt("bc", 0);
    if (GameObject* s = FindWithTag("settings")) se = s->GetComponent<Settings>();
    CanPlace = true;
    item = 0;
    if (desc) desc->text = kGrassText;
    // The time scale is global, so a 0 set by Pause could otherwise still hold when a new
    // GameEngine starts.
    Time::timeScale = 1;
    Physics2D::SetGravity({0, -9.87f});
    saveid = Prefs::GetString("saveid", "");
    Gamemode = 0;
    // Closing the window or a termination request leaves the way the Exit control does.
    Application::quitHandler = [self = Ref<GameEngine>(this)] {
        // The handler is global and can outlive this object; the Ref then tests false and nothing
        // is called.
        if (self) self->Exit();
    };
}

Vector2 GameEngine::PointerWorldPoint() {
    Vector3 m = Input::mousePosition();
    Camera* cam = Camera::main();
    // Without a main camera there is no conversion: the screen coordinates are returned as they
    // are.
    if (!cam) return m.xy();
    // Depth minus the camera's z: the plane z = 0.
    return cam->ScreenToWorldPoint({m.x, m.y, -cam->transform().position().z}).xy();
}

void GameEngine::Update() {
    if (Input::GetKeyDown("u")) JsonSave();

    // Refreshed before the placement test below, so a press is judged by what lies under the
    // pointer in this frame.
    CanPlace = !IsPointerOverUI("UI");

    if (item == kCamBlock && camblockplaced) {
        if (GameObject* cb = Find("camblock(Clone)")) {
            if (Camera* cam = Camera::main()) {
                Vector3 c = cam->transform().position();
                Vector3 p = cb->transform().position();
                // The camera follows in x and y but keeps its own z, from which PointerWorldPoint
                // takes its depth.
                cam->transform().SetPosition({p.x, p.y, c.z});
            }
        }
    }

    bool places = false;
    // A press that began on a control is the control's until released, however short and
    // whatever the control did to the panels meanwhile.
    EventSystem* es = EventSystem::current();
    const bool controlsPress = es && es->pressOnControl();
    if (CanPlace && !controlsPress) {
        bool pressed = Input::GetMouseButtonDown(0);
        bool held = Input::GetMouseButton(0);
        // Tested before spam, so these three place once per press even with spam on. The second
        // group, 12, 18 and 22, places in each frame the button is held even with spam off.
        if (item == 15 || item == 25 || item == 36)
            places = pressed;
        else if (spam)
            places = held;
        else if (item == 12 || item == 18 || item == 22)
            places = held;
        else
            places = pressed;
    }
    if (places) SpawnBlock(PointerWorldPoint());
}

GameObject* GameEngine::templateFor(int n) const {
    // The n < 0 test must come before the cast: as a size_t, -1 would become a huge index. Empty
    // slots are refused in the same way, and callers place nothing on nullptr.
    if (n < 0 || n >= static_cast<int>(blocks.size()) || !blocks[static_cast<size_t>(n)]) {
        Log::Errorf("No block template for block number {}; the scene must give one for 0 to 48",
                    n);
        return nullptr;
    }
    return blocks[static_cast<size_t>(n)].get();
}

void GameEngine::SpawnBlock(Vector2 pos) {
    // The placement gate: nothing at all happens while a panel or pan view is open.
    if (auto* pz = gameObject().GetComponent<PanZoom>(); pz && pz->zoomEnabled) return;
    if (settings) {
        if (auto* s = settings->GetComponent<Settings>(); s && s->OptionsON) return;
    }
    if (savepanel) {
        if (auto* p = savepanel->GetComponent<SavePopUp>(); p && p->OptionsON) return;
    }
    if (loadpanel) {
        if (auto* p = loadpanel->GetComponent<LoadPopUp>(); p && p->OptionsON) return;
    }
    // The help component is looked up on the settings object, not on a panel of its own.
    if (settings) {
        if (auto* h = settings->GetComponent<help>(); h && h->OptionsON) return;
    }

    // rot counts quarter turns: 0, 1, 2 and 3 give 0, -90, -180 and -270 degrees.
    const float angle = static_cast<float>(static_cast<int>(rot) * -90);
    // Shared last step for a local copy: block number, pose, then physics on. A copy without a
    // Type or a Rigidbody2D skips that part.
    auto place = [&](GameObject& obj, int n) {
        if (auto* t = obj.GetComponent<Type>()) t->type = n;
        obj.transform().SetPosition({pos.x, pos.y, 0});
        obj.transform().SetEulerAngles({0, 0, angle});
        if (auto* rb = obj.GetComponent<Rigidbody2D>()) rb->simulated = true;
    };

    switch (Gamemode) {
        case BlockMode: {
            countPlacement(placedBlockCount);
            int n;
            GameObject* obj = nullptr;
            // Held keys override the selected item: "e" wins over "3" with "1", and both win over
            // the camera block.
            if (Input::GetKey("e")) {
                n = 37;
                if (GameObject* t = templateFor(n)) obj = &Instantiate(*t);
            } else if (Input::GetKey("3") && Input::GetKey("1")) {
                n = 31;
                if (GameObject* t = templateFor(n)) obj = &Instantiate(*t);
            } else if (item == kCamBlock) {
                n = kCamBlock;
                // An existing camera block is moved rather than joined by a second one. The lookup
                // goes by name, so it depends on the template being called "camblock" and on
                // copies getting the "(Clone)" suffix.
                if (!Find("camblock(Clone)"))
                    if (GameObject* t = templateFor(n)) Instantiate(*t);
                obj = Find("camblock(Clone)");
                if (obj) {
                    obj->transform().SetPosition({pos.x, pos.y, 0});
                    obj->transform().SetEulerAngles({0, 0, angle});
                }
                // Lets the follow step in Update begin; that step also needs the camera block to
                // be the selected item.
                camblockplaced = true;
            } else {
                n = item;
                if (GameObject* t = templateFor(n)) obj = &Instantiate(*t);
            }
            if (!obj) return;
            // reset collects placed objects by these two tags, so a copy with another tag would
            // survive it.
            obj->tag = n == kVirus ? "virus" : "block";
            // Width and height are drawn separately, so these copies vary in shape as well as
            // size.
            if (obj->name == "R(Clone)") {
                float a = Random::Range(0.1f, 3.f);
                float b = Random::Range(0.1f, 3.f);
                obj->transform().SetLocalScale({a, b, 1});
            }
            place(*obj, n);
            break;
        }
        case OrbitMode: {
            // This mode ignores both the selected item and the held keys.
            GameObject* t = templateFor(kOrbitBlock);
            if (!t) return;
            GameObject& obj = Instantiate(*t);
            obj.tag = "block";
            place(obj, kOrbitBlock);
            break;
        }
        case MultiplayerMode: {
            countPlacement(placedBlockCount);
            std::string id = std::to_string(item);
            if (!ME) {
                Log::Error("Multiplayer placement needs the scene's MultiplayerBlockPlacement");
                return;
            }
            // The server calls PlaceBlock directly; any other instance passes the same item,
            // position and rotation to SendBlockPlacement. No template is copied in this branch.
            if (ME->IsServer())
                ME->PlaceBlock(id, pos, rot);
            else
                ME->SendBlockPlacement(id, pos, static_cast<int>(rot));
            break;
        }
        default:
            break;
    }
}

bool GameEngine::IsPointerOverUI(const std::string& tag) {
    EventSystem* es = EventSystem::current();
    if (!es) return false;
    Vector3 m = Input::mousePosition();
    // Goes through the whole hit list, so a tagged object counts even when it is not the first
    // hit.
    for (auto& hit : es->RaycastAll({m.x, m.y}))
        if (hit.gameObject && hit.gameObject->tag == tag) return true;
    return false;
}

void GameEngine::reset() {
    Scene& scene = Engine::Get().scene();
    scene.DestroyAll(scene.FindGameObjectsWithTags({"block", "virus"}));
}

void GameEngine::Pause() {
    paused = !paused;
    if (!paused) {
        // Resumes at the speed held in Settings, or at 1 without one, rather than at a value
        // remembered from before the pause.
        Time::timeScale = se ? se->timefactor : 1.f;
        if (pauseimg) pauseimg->sprite = pauseimg1;
    } else {
        if (pauseimg) pauseimg->sprite = pauseimg2;
        Time::timeScale = 0;
    }
}

void GameEngine::Spam() {
    spam = !spam;
    if (SpamText) SpamText->text = spam ? "Spam: ON" : "Spam: OFF";
}

void GameEngine::ChaneRot() {
    // Cycles 0, 1, 2, 3 and back to 0, which keeps the angle within one full turn.
    rot = rot > 2 ? 0 : static_cast<std::uint8_t>(rot + 1);
    if (rotText) {
        rotText->transform().SetEulerAngles(
            {0, 0, static_cast<float>(static_cast<int>(rot) * -90)});
        // Copies the angles just given to rotText, so it turns only when rotText is set.
        if (rotTextM) rotTextM->transform().SetEulerAngles(rotText->transform().eulerAngles());
    }
}

void GameEngine::Exit() {
    Settings* s = settings ? settings->GetComponent<Settings>() : nullptr;
    if (s && s->saveOnExit) {
        // Written before JsonSave runs, so the stored id is already "lastsave" during the save.
        Prefs::SetString("saveid", "lastsave");
        JsonSave();
    }
    Application::Quit();
}

void GameEngine::openChatInvite() {
    Application::OpenURL(chatInviteUrl);
}
void GameEngine::openVideoChannel() {
    Application::OpenURL(videoChannelUrl);
}
