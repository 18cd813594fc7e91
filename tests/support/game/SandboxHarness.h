#pragma once
/// The "Sandbox" scene headless, with the helpers a player-style test needs: the world
/// component, selecting a kind, clicking controls by name, placing at world points.
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "support/Harness.h"

namespace kestrel::testing {

class SandboxGame : public Game {
  public:
    /// Registers the game's scenes and loads "Sandbox" (after one frame, so every
    /// component has started).
    explicit SandboxGame(std::uint32_t seed = 12345);

    GameEngine& world();
    /// Calls a catalogue selector (as its block button does).
    void Select(const std::string& selector);
    /// Presses and releases the pointer on the centre of the named control (two frames).
    /// Fails the test, and presses nothing, when no active control has that name or the
    /// control is hidden (a press at its centre would not reach it: its canvas or panel
    /// is off).
    void Click(const std::string& objectName);
    /// True when an active object has this name and one of its graphics (or its
    /// children's) is drawn and hit at its centre, so a player can press it.
    bool ControlShown(const std::string& objectName);
    /// Screen centre of a named control's rectangle.
    Vector2 ControlCentre(const std::string& objectName);
    /// One placement press at a world point: press, one frame, release, one frame.
    void PlaceAt(Vector2 world);
    /// Everything live tagged `tag`.
    std::vector<GameObject*> Tagged(const std::string& tag);
    /// The text of the named label (a Text on that object).
    std::string LabelText(const std::string& objectName);

    /// From the start menu into the block sandbox on the medium map, as a player gets
    /// there; an advert that shows on the way is closed.
    void EnterSandbox();
    /// A world point at this offset from the camera's centre.
    Vector2 Spot(float dx, float dy);
};

/// The block sandbox on the medium map, ready to place.
class SandboxWorld : public SandboxGame {
  public:
    explicit SandboxWorld(std::uint32_t seed = 12345) : SandboxGame(seed) { EnterSandbox(); }
};

}  // namespace kestrel::testing
