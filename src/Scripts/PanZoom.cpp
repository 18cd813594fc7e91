/*
 * Moves and sizes the main camera from touch, mouse and wheel input, within limits set by the
 * chosen map. The map choices go through selectMap, which writes the zoom range, camera position
 * and four bounds; Update and zoom read those fields while pan view is on. The small map also
 * needs a picture from disk, and selectMap stops before touching the camera when it cannot be
 * read. Start looks up the advert and the world for later use, and either may stay unset.
 */
#include "Scripts/PanZoom.h"

#include <string>

#include "Scripts/GameEngine.h"
#include "Scripts/Settings.h"
#include "Scripts/ShowAd.h"
#include "Scripts/WorldLimits.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/image/PngCodec.h"
#include "platform/image/PolygonColliderGenerator.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace kestrel;

void PanZoom::Start() {
    if (GameObject* a = FindWithTag("ad")) ad = a->GetComponent<ShowAd>();
    if (GameObject* g = FindWithTag("game")) ge = g->GetComponent<GameEngine>();
    if (MainUI) MainUI->enabled = false;
    if (StartUI) StartUI->enabled = true;
}

void PanZoom::Update() {
    if (!zoomEnabled) return;
    Camera* cam = Camera::main();
    if (!cam) return;

    // The cast truncates toward zero: -5.3 reads -5, 0.9 reads 0.
    if (heightText)
        heightText->text =
            "Height: " + std::to_string(static_cast<int>(cam->transform().position().y));

    // Taken once per press and kept for the whole drag. If the press was at x -100 and the pointer
    // is now over -98, the camera moves by -2 and the pointer is over -100 again.
    if (Input::GetMouseButtonDown(0)) touchStart = cam->ScreenToWorldPoint(Input::mousePosition());

    // Two touches take this branch instead of the drag, so a pinch does not pan the camera as
    // well.
    if (Input::touchCount() == 2) {
        Touch t0 = Input::GetTouch(0);
        Touch t1 = Input::GetTouch(1);
        // Taking off each finger's last movement gives its previous position. Fingers going from
        // 200 to 250 apart give an increment of 0.5, which makes the camera's size smaller and so
        // zooms in.
        Vector2 prev0 = t0.position - t0.deltaPosition;
        Vector2 prev1 = t1.position - t1.deltaPosition;
        float prevDistance = (prev0 - prev1).magnitude();
        float distance = (t0.position - t1.position).magnitude();
        zoom((distance - prevDistance) * 0.01f);
    } else if (Input::GetMouseButton(0)) {
        // Moving by exactly this difference keeps the grabbed world point under the finger.
        Vector3 direction = touchStart - cam->ScreenToWorldPoint(Input::mousePosition());
        Transform& t = cam->transform();
        t.SetPosition(t.position() + direction);
        // Each check reads the position afresh, so a correction on one axis is not undone by the
        // next.
        if (Vector3 p = t.position(); p.y < mapYdown) t.SetPosition({p.x, mapYdown, p.z});
        if (Vector3 p = t.position(); p.x < mapXleft) t.SetPosition({mapXleft, p.y, p.z});
        if (Vector3 p = t.position(); p.x > mapXRight) t.SetPosition({mapXRight, p.y, p.z});
        if (Vector3 p = t.position(); p.y > mapYup) t.SetPosition({p.x, mapYup, p.z});
    }

    // Runs after a pinch or drag too. An increment of 0 still pulls the size into the range, which
    // matters after a map choice, because selectMap changes the limits but not the size.
    zoom(Input::GetAxis("Mouse ScrollWheel"));
}

void PanZoom::zoom(float increment) {
    Camera* cam = Camera::main();
    if (!cam) return;
    float size = cam->orthographicSize - increment;
    if (size < zoomOutMin)
        size = zoomOutMin;
    else if (size > zoomOutMax)
        size = zoomOutMax;
    cam->orthographicSize = size;
}

void PanZoom::EnableZoom() {
    zoomEnabled = !zoomEnabled;
    if (zoomT) zoomT->text = zoomEnabled ? "Pan View: On" : "Pan View: Off";
}

void PanZoom::selectMap(const MapValues& m, bool small) {
    if (ad) ad->AdShow();
    if (small) {
        if (sandboxButton) sandboxButton->SetActive(true);
        // Must come before the Destroy calls and the new limits: on failure the menu is still
        // there for another choice.
        if (!loadSandPicture()) return;
    }
    if (mainTitle) Destroy(mainTitle->gameObject());
    zoomOutMin = m.zoomMin;
    zoomOutMax = m.zoomMax;
    if (Camera* cam = Camera::main()) cam->transform().SetPosition(m.cameraStart);
    mapXleft = m.xLeft;
    mapXRight = m.xRight;
    mapYdown = m.yDown;
    mapYup = m.yUp;
    if (m.showMainUI && MainUI) MainUI->enabled = true;
    if (mapui) Destroy(mapui.get());
}

void PanZoom::SelectSmallMap() {
    // In order: zoom range, camera start, left, right, lower and upper bound, and whether to show
    // the main canvas. The start has to lie inside the bounds, as -917 does between -940.1 and
    // -893.3, or the first drag would make the camera jump.
    selectMap({1, 8, {-917, 0, -10}, -940.1f, -893.3f, -5.3f, 16.3f, true}, true);
}
void PanZoom::SelectMediumMap() {
    selectMap({1, 20, {-100, 0, -10}, -163, -43, -5.3f, 217, true}, false);
}
void PanZoom::SelectLargeMap() {
    selectMap({1, 50, {-1928, 0, -10}, -2451, -1324.9f, -5.3f, 1353, true}, false);
}
void PanZoom::SelectVoidMap() {
    selectMap({1, 100, {-5000, 0, -10}, -8000, -2000, -3000, 3000, true}, false);
}
void PanZoom::SelectOrbitMap() {
    selectMap({1, 100, {-18000, 0, -10}, -21000, -15000, -3000, 3000, false}, false);
}

bool PanZoom::loadSandPicture() {
    const std::string path = Files::persistentDataPath() + "/SaveData/sandimg.png";
    auto bytes = Files::ReadBytes(path, world_limits::kMaxPictureFileBytes);
    if (!bytes) {
        Log::Errorf(
            "Cannot read the sand picture {}; save a picture in the falling-sand scene to "
            "play on the small map",
            path);
        return false;
    }
    auto texture = std::make_shared<Texture>(2, 2);
    // A file that does not decode leaves the texture as the codec left it (logged there).
    // A file larger than the largest picture the small map takes is refused unread.
    PngCodec::Decode(*bytes, *texture,
                     {world_limits::kMaxPictureWidth, world_limits::kMaxPictureHeight,
                      world_limits::kMaxPictureFileBytes});
    texture->Apply();
    // Created after Decode because the rectangle takes its size from the texture as it is then.
    auto sprite = Sprite::Create(
        texture,
        Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        {0, 0}, 100.f);
    if (sandboxmaptexture) sandboxmaptexture->sprite = sprite;
    StartCoroutine(wait1sectodestroypolygoncol());
    return true;
}

Routine PanZoom::wait1sectodestroypolygoncol() {
    if (!sandboxmaptexture) co_return;
    // Held as a Ref because the object may be destroyed during the wait; the check after it then
    // skips the Destroy.
    Ref<PolygonColliderGenerator> gen =
        &sandboxmaptexture->gameObject().AddComponent<PolygonColliderGenerator>();
    gen->runInPlayMode = true;
    gen->distanceThreshold = 0;
    // Real time, so a time scale of 0 does not hold the generator back.
    co_await WaitForSecondsRealtime{1};
    if (gen) Destroy(gen.get());
}

void PanZoom::enableSandboxMode() {
    if (GameEngine* g = gameObject().GetComponent<GameEngine>()) g->enabled = false;
    if (sandboxmodetoinstantiata) {
        const Transform& t = sandboxmodetoinstantiata->transform();
        Instantiate(*sandboxmodetoinstantiata, t.position(), t.angle());
    }
    if (MainUI) MainUI->enabled = false;
}

void PanZoom::Reload() {
    // Without a world, its settings object or the Settings component on it, the button does
    // nothing.
    if (!ge || !ge->settings) return;
    Settings* s = ge->settings->GetComponent<Settings>();
    if (s && s->saveOnExit) ge->Load();
}
