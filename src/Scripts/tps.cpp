#include "Scripts/tps.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/ui/Text.h"

using namespace kestrel;

void tps::Update() {
    // The scaled frame time: 0 while paused, so the readout climbs to its cap.
    deltaTime += (Time::deltaTime - deltaTime) * 0.1f;
    float rate = deltaTime > 0 ? std::min(1.f / deltaTime, 60.f) : 60.f;
    int v = static_cast<int>(std::ceil(rate));
    if (fpsText) fpsText->text = "FPS: " + std::to_string(v);
}
