#pragma once
/// The falling-sand grid: 640 x 360 cells (0 empty, 1 sand, 2 water, 3 solid), stepped
/// every 0.01 s of game time and drawn into `texture`, one pixel per cell.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Color32.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

class SandEngine : public kestrel::Behaviour<SandEngine> {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    static constexpr std::uint16_t kEmpty = 0, kSand = 1, kWater = 2, kSolid = 3;

    /// Only cells in columns below `border` - 1 move. At most kWidth (larger values count as
    /// kWidth); 3 or less freezes the grid.
    int border = kWidth;
    /// Cell values, `filled[x][y]`, row 0 at the bottom.
    std::vector<std::array<std::uint16_t, kHeight>> filled =
        std::vector<std::array<std::uint16_t, kHeight>>(kWidth,
                                                        std::array<std::uint16_t, kHeight>{});
    /// One colour per cell, cell (x, y) at y * kWidth + x (the texture's own pixel order).
    std::vector<kestrel::Color32> colorofpixel =
        std::vector<kestrel::Color32>(static_cast<std::size_t>(kWidth) * kHeight);
    /// Shows `texture` as its material's main texture.
    kestrel::Ref<kestrel::SpriteRenderer> texturemap;
    /// kWidth x kHeight RGBA; shows the grid and is saved as the sand picture.
    std::shared_ptr<kestrel::Texture> texture;

    void Start() override;
    /// Step timer: gathers game time and runs one Move + Draw once 0.01 s has gathered;
    /// time beyond that is dropped, so a frame never runs more than one step.
    void Update() override;
    /// One step of the whole grid, column by column from the left, each from the bottom up,
    /// in place. Allocates nothing.
    void Move();
    /// The sand rule for cell (x, y); the caller keeps 1 <= x, x + 1 < kWidth, y >= 1.
    void MoveSand(unsigned short x, unsigned short y);
    /// The water rule for cell (x, y); same preconditions as MoveSand.
    void MoveWater(unsigned short x, unsigned short y);
    /// Uploads the colour buffer into `texture` and shows it through `texturemap`.
    void Draw();
    /// Writes `texture` as a PNG to <data folder>/SaveData/sandimg.png, creating the folder.
    /// Logs and leaves any earlier picture in place on failure. True when it was written.
    bool saveimage();

  private:
    /// Moves the value and colour of `from` into the empty cell `to`, emptying `from`.
    void moveTo(int fx, int fy, int tx, int ty);
    /// Exchanges values and colours of two cells.
    void swapCells(int ax, int ay, int bx, int by);
    static std::size_t index(int x, int y) {
        return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
    }

    float updateInterval = 0.01f;
    float timeSinceLastUpdate = 0;
};
