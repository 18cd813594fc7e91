#include "sand/SpawnSand.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

using namespace kestrel;

void SpawnSand::Start() {
    se = GetComponent<SandEngine>();
    if (!se)
        Log::Errorf("SpawnSand needs a SandEngine on its object '{}'; it will paint nothing",
                    name());
    type = SandEngine::kSand;
    // Taken once: a later change of the screen size keeps the mapping of the start.
    xRatio = static_cast<float>(SandEngine::kWidth) / static_cast<float>(Screen::width);
    yRatio = static_cast<float>(SandEngine::kHeight) / static_cast<float>(Screen::height);
}

void SpawnSand::Update() {
    if (IsPointerOverUI("UI")) {
        strokeGoing_ = false;
        return;
    }
    // A press let go within the same frame (a tap on a touchpad) was held in this frame.
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0)) {
        strokeGoing_ = false;
        return;
    }
    const Vector3 p = Input::mousePosition();
    const SandCell cell{static_cast<int>(std::floor(p.x * xRatio)),
                        static_cast<int>(std::floor(p.y * yRatio))};
    // A pointer that moved since the last frame of the stroke paints the way between too,
    // one circle for every cell of it: a quick stroke is a smooth band. Circles a frame
    // apart leave scalloped edges, and the single cells at the top and bottom of each
    // circle, which a second stroke at another speed would not meet, stay as dots.
    if (strokeGoing_ && Input::GetMouseButton(0)) {
        const int dx = cell.x - lastCell_.x, dy = cell.y - lastCell_.y;
        const int steps = std::max(std::abs(dx), std::abs(dy)) - 1;
        for (int k = 1; k <= steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps + 1);
            const SandCell between{lastCell_.x + static_cast<int>(std::lround(dx * t)),
                                   lastCell_.y + static_cast<int>(std::lround(dy * t))};
            if (erasemode)
                RemoveSand(between);
            else
                PlaceSand(between);
        }
    }
    if (erasemode)
        RemoveSand(cell);
    else
        PlaceSand(cell);
    strokeGoing_ = Input::GetMouseButton(0);
    lastCell_ = cell;
}

void SpawnSand::changeType(int ttt) {
    type = static_cast<std::uint16_t>(ttt & 0xFFFF);
}

std::uint16_t SpawnSand::kind() const {
    return type;
}

void SpawnSand::changeerasemode() {
    erasemode = !erasemode;
    if (eraseMode) eraseMode->text = std::string("EraseMode: ") + (erasemode ? "True" : "False");
}

void SpawnSand::returntomenu() {
    SceneManager::LoadScene("Sandbox");
}

bool SpawnSand::IsWithinBounds(SandCell pos) {
    // Column 0 and the top row are never painted.
    return pos.x >= 1 && pos.x < SandEngine::kWidth && pos.y >= 0 &&
           pos.y < SandEngine::kHeight - 1;
}

namespace {
std::uint8_t shade() {
    return static_cast<std::uint8_t>(Random::Range(200, 255));
}
}  // namespace

void SpawnSand::PlaceSand(SandCell texturePos) {
    if (!se) return;
    const int r2 = radius * radius;
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            if (dx * dx + dy * dy > r2) continue;
            const SandCell c{texturePos.x + dx, texturePos.y + dy};
            if (!IsWithinBounds(c)) continue;
            auto& cell = se->filled[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)];
            if (cell != SandEngine::kEmpty) continue;
            cell = type;
            Color32& colour = se->colorofpixel[static_cast<std::size_t>(c.y) * SandEngine::kWidth +
                                               static_cast<std::size_t>(c.x)];
            if (type == SandEngine::kSand) {
                // Red is drawn before green.
                const std::uint8_t red = shade();
                const std::uint8_t green = shade();
                colour = {red, green, 0, 255};
            } else if (type == SandEngine::kWater) {
                colour = {0, 0, shade(), 255};
            } else if (type == SandEngine::kSolid) {
                colour = {shade(), 125, 0, 255};
            }
        }
    }
}

void SpawnSand::RemoveSand(SandCell texturePos) {
    if (!se) return;
    const int r2 = radius * radius;
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            if (dx * dx + dy * dy > r2) continue;
            const SandCell c{texturePos.x + dx, texturePos.y + dy};
            if (!IsWithinBounds(c)) continue;
            auto& cell = se->filled[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)];
            if (cell == SandEngine::kEmpty) continue;
            cell = SandEngine::kEmpty;
            se->colorofpixel[static_cast<std::size_t>(c.y) * SandEngine::kWidth +
                             static_cast<std::size_t>(c.x)] = Color32{0, 0, 0, 0};
        }
    }
}

bool SpawnSand::IsPointerOverUI(const std::string& tag) {
    EventSystem* es = EventSystem::current();
    if (!es) return false;
    const Vector3 p = Input::mousePosition();
    for (const RaycastResult& hit : es->RaycastAll(Vector2{p.x, p.y}))
        if (hit.gameObject && hit.gameObject->CompareTag(tag)) return true;
    return false;
}
