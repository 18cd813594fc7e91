#pragma once
/// The touch camera on the object tagged "game": pan view (drag, pinch and wheel zoom
/// inside the chosen map's bounds, with a height readout), the five map choices, the
/// sandbox switch and the reload button.
///
/// The world reads `zoomEnabled` and places no blocks while pan view is on.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace kestrel {
class Text;
class Canvas;
class SpriteRenderer;
}  // namespace kestrel
class GameEngine;
class ShowAd;

class PanZoom : public kestrel::Behaviour<PanZoom> {
  public:
    /// Pan view is on: touches move the camera instead of placing blocks.
    bool zoomEnabled = false;

  private:
    /// World point under the pointer when it last went down.
    kestrel::Vector3 touchStart{0, 0, 0};

  public:
    /// Range of the main camera's orthographic size.
    float zoomOutMin = 1;
    float zoomOutMax = 8;
    kestrel::Ref<kestrel::Text> heightText;
    /// Bounds of the camera's position while dragging (world units).
    float mapXleft = -163;
    float mapXRight = -43;
    float mapYdown = -5.3f;
    float mapYup = 217;
    /// The title text, removed by the first map choice.
    kestrel::Ref<kestrel::Text> mainTitle;
    kestrel::Ref<kestrel::Canvas> MainUI;
    kestrel::Ref<kestrel::Canvas> StartUI;

  private:
    kestrel::Ref<GameEngine> ge;
    kestrel::Ref<ShowAd> ad;

  public:
    /// The small map's picture; its outline becomes the small map's ground.
    kestrel::Ref<kestrel::SpriteRenderer> sandboxmaptexture;
    /// The control offered on the small map.
    kestrel::Ref<kestrel::GameObject> sandboxButton;
    /// The map menu object, destroyed by the first map choice.
    kestrel::Ref<kestrel::GameObject> mapui;
    /// The pan view switch's label.
    kestrel::Ref<kestrel::Text> zoomT;
    /// Created by the sandbox switch.
    kestrel::Ref<kestrel::GameObject> sandboxmodetoinstantiata;

    /// The creation step: finds the advert and the world, hides the main canvas and shows
    /// the start canvas.
    void Start() override;
    /// Pan view: height readout, drag within the bounds or pinch, then wheel zoom.
    void Update() override;

    /// The camera's size minus `increment`, kept within [zoomOutMin, zoomOutMax].
    void zoom(float increment);
    /// The pan view switch.
    void EnableZoom();

    /// The map choices: advert, zoom range, camera start, bounds, canvases. The small map
    /// also turns the saved sand picture into its ground; without a picture it stops after
    /// the advert (logged) and the map menu stays.
    void SelectSmallMap();
    void SelectMediumMap();
    void SelectLargeMap();
    void SelectVoidMap();
    void SelectOrbitMap();

    /// Stops the world's placement and brings in the sandbox object.
    void enableSandboxMode();
    /// Loads the saved world when save on exit is on.
    void Reload();

    /// Keeps the outline generator on the small map's picture for one second of real time,
    /// then removes it; the collider it made stays.
    kestrel::Routine wait1sectodestroypolygoncol();

  private:
    struct MapValues {
        float zoomMin, zoomMax;
        kestrel::Vector3 cameraStart;
        float xLeft, xRight, yDown, yUp;
        bool showMainUI;
    };
    void selectMap(const MapValues& m, bool small);
    /// False (logged) when the sand picture cannot be read.
    bool loadSandPicture();
};
