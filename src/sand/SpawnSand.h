#pragma once
/// The sand brush: while pointer button 0 is held (and not over a control tagged "UI"),
/// fills every empty cell within `radius` of the cell under the pointer with the chosen
/// kind, or in erase mode empties every filled one. Sits on the SandEngine's object.
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "sand/SandCell.h"
#include "sand/SandEngine.h"

class SpawnSand : public kestrel::Behaviour<SpawnSand> {
  public:
    /// Brush radius in cells.
    int radius = 10;
    /// Shows the erase mode ("EraseMode: True" / "EraseMode: False").
    kestrel::Ref<kestrel::Text> eraseMode;
    /// When true the brush empties cells instead of filling them.
    bool erasemode = false;

    void Start() override;
    void Update() override;

    /// Sets the kind the brush places (1 sand, 2 water, 3 solid); only the low 16 bits count.
    void changeType(int ttt);
    /// Flips erase mode and shows the new state in `eraseMode`.
    void changeerasemode();
    /// Loads the scene "Sandbox", which ends this one.
    void returntomenu();
    /// Fills the empty in-bounds cells of the brush circle around `texturePos`.
    void PlaceSand(SandCell texturePos);
    /// Empties the filled in-bounds cells of the brush circle around `texturePos`.
    void RemoveSand(SandCell texturePos);
    /// Whether a cell may be painted: 1 <= x < 640 and 0 <= y < 359.
    static bool IsWithinBounds(SandCell pos);
    /// Whether any control under the pointer (event-system raycast) carries `tag`.
    static bool IsPointerOverUI(const std::string& tag);

    /// The cell value that the brush places (shown by the scene).
    std::uint16_t kind() const;

  private:
    kestrel::Ref<SandEngine> se;
    float xRatio = 0;
    float yRatio = 0;
    std::uint16_t type = SandEngine::kSand;
    // The cell of the last frame of a stroke while the button stays held.
    bool strokeGoing_ = false;
    SandCell lastCell_{};
};
