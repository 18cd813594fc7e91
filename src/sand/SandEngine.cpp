/*
 * Runs a cellular automaton on a timer. Update gathers game time, then calls Move, which scans the
 * grid and hands each sand or water cell to its rule, and then Draw, which uploads the result. The
 * rules change cells only through moveTo and swapCells, which keep `filled` and `colorofpixel` in
 * step; code that writes one must write the other. Saving works from the texture, not from the
 * grid.
 */
#include "sand/SandEngine.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/image/PngCodec.h"

using namespace kestrel;

void SandEngine::Start() {
    std::fill(colorofpixel.begin(), colorofpixel.end(), Color32{0, 0, 0, 0});
    // Only warns: `border` keeps its value, and Move applies the cap itself on each step.
    if (border > kWidth)
        Log::Warningf("SandEngine border {} is wider than the grid; using {}", border, kWidth);
    if (!texture || texture->width() != kWidth || texture->height() != kHeight)
        Log::Errorf("SandEngine needs a {}x{} texture set in the scene; the grid will not be drawn",
                    kWidth, kHeight);
}

void SandEngine::Update() {
    // deltaTime is already scaled, so a time scale of 0 gathers nothing.
    timeSinceLastUpdate += Time::deltaTime;
    if (timeSinceLastUpdate >= updateInterval) {
        Move();
        Draw();
        // Restarts from zero, not from the remainder: with 0.004 s frames a step runs on every
        // third frame, at about 0.012 s.
        timeSinceLastUpdate = 0;
    }
}

void SandEngine::Move() {
    // The rules read column x + 1, so the moving columns must stop one short of the grid.
    const int limit = std::min(border, kWidth) - 1;
    // With `border` 640 the limit is 639, so the last moving column is 638 and its right neighbour
    // still exists. Starting at 2 keeps column 0 out of reach of the rules.
    for (int x = 2; x < limit; ++x) {
        auto& column = filled[static_cast<std::size_t>(x)];
        // Row 0 is skipped because the rules read row y - 1. Going upward, a cell that drops
        // straight down lands in a row already visited, so it falls one row per step; one that
        // moves into column x + 1 can be visited again in the same step.
        for (int y = 1; y < kHeight; ++y) {
            const std::uint16_t v = column[static_cast<std::size_t>(y)];
            if (v == kSand)
                MoveSand(static_cast<unsigned short>(x), static_cast<unsigned short>(y));
            else if (v == kWater)
                MoveWater(static_cast<unsigned short>(x), static_cast<unsigned short>(y));
        }
    }
}

// Overwrites the target without a check, so callers test it for kEmpty first. The source is
// cleared last, after its value and colour are copied.
void SandEngine::moveTo(int fx, int fy, int tx, int ty) {
    filled[static_cast<std::size_t>(tx)][static_cast<std::size_t>(ty)] =
        filled[static_cast<std::size_t>(fx)][static_cast<std::size_t>(fy)];
    colorofpixel[index(tx, ty)] = colorofpixel[index(fx, fy)];
    filled[static_cast<std::size_t>(fx)][static_cast<std::size_t>(fy)] = kEmpty;
    colorofpixel[index(fx, fy)] = Color32{0, 0, 0, 0};
}

void SandEngine::swapCells(int ax, int ay, int bx, int by) {
    std::swap(filled[static_cast<std::size_t>(ax)][static_cast<std::size_t>(ay)],
              filled[static_cast<std::size_t>(bx)][static_cast<std::size_t>(by)]);
    std::swap(colorofpixel[index(ax, ay)], colorofpixel[index(bx, by)]);
}

void SandEngine::MoveSand(unsigned short xs, unsigned short ys) {
    const int x = xs, y = ys;
    auto at = [this](int cx, int cy) {
        return filled[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)];
    };
    const std::uint16_t below = at(x, y - 1);
    if (below == kEmpty || below == kWater) {
        // Sand sinks through water: the water comes up into the sand's cell.
        swapCells(x, y, x, y - 1);
        return;
    }
    // A draw of 0 tries the lower left first and falls through to the lower right when that is
    // taken. Any other draw tries only the lower right, so a grain with just its left side open
    // waits for a later step.
    const int r = Random::Range(0, 2);
    if (r == 0 && at(x - 1, y - 1) == kEmpty) {
        moveTo(x, y, x - 1, y - 1);
        return;
    }
    if (at(x + 1, y - 1) == kEmpty) moveTo(x, y, x + 1, y - 1);
}

void SandEngine::MoveWater(unsigned short xs, unsigned short ys) {
    const int x = xs, y = ys;
    auto at = [this](int cx, int cy) {
        return filled[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)];
    };
    if (at(x, y - 1) == kEmpty) {
        moveTo(x, y, x, y - 1);
        return;
    }
    // One side is drawn and the other is not tried if it is blocked. The diagonal below gets a
    // separate draw, so it may be on the opposite side; if that is taken too, the water stays.
    const int side = Random::Range(0, 2) == 1 ? x + 1 : x - 1;
    if (at(side, y) == kEmpty) {
        moveTo(x, y, side, y);
        return;
    }
    const int diag = Random::Range(0, 2) == 1 ? x + 1 : x - 1;
    if (at(diag, y - 1) == kEmpty) moveTo(x, y, diag, y - 1);
}

void SandEngine::Draw() {
    if (!texture) return;  // reported once at start
    texture->SetPixels32(colorofpixel);
    texture->Apply();
    // Assigned on every draw, so a replaced `texture` or `texturemap` is picked up at the next
    // step.
    if (texturemap) texturemap->material.mainTexture = texture;
}

bool SandEngine::saveimage() {
    if (!texture) {
        Log::Errorf("Cannot save the sand picture: SandEngine has no texture set in the scene");
        return false;
    }
    // Encodes what the texture holds now, so cells painted since the last Draw are not in the
    // picture.
    std::vector<std::uint8_t> png = PngCodec::Encode(*texture);
    if (png.empty()) {
        Log::Errorf("Cannot save the sand picture: encoding the texture failed");
        return false;
    }
    const std::string folder = Files::persistentDataPath() + "/SaveData/";
    if (!Files::CreateDirectory(folder)) {
        Log::Errorf("Cannot create the save folder {}; check that the data folder is writable",
                    folder);
        return false;
    }
    const std::string path = folder + "sandimg.png";
    if (!Files::WriteBytes(path, png)) {
        Log::Errorf("Cannot write the sand picture {}; check free space and permissions", path);
        return false;
    }
    Log::Infof("Sand picture saved to {}", path);
    return true;
}
