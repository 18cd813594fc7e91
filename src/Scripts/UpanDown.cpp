/*
 * Bobs an object by adding a signed speed to its height each physics step, while the speed itself
 * ramps back and forth.
 */
#include "Scripts/UpanDown.h"

#include "platform/core/Screen.h"

using namespace kestrel;

void UpanDown::Start() {
    n = 0;
    nn = true;
}

void UpanDown::FixedUpdate() {
    float u = static_cast<float>(Screen::width) / 1920.f;
    if (nn)
        n += 0.01f * u;
    else
        n -= 0.01f * u;
    // At width 1920, n turns just past 0.4 and again just past -0.4, about 80 steps apart.
    if (n > 0.4f * u) nn = false;
    if (n < -0.4f * u) nn = true;
    if (Obj) {
        Vector3 p = Obj->transform().position();
        Obj->transform().SetPosition({p.x, p.y + n, p.z});
    }
}
