/*
 * Puts selectImage at this object's position, then scales the object down.
 */
#include "Scripts/MiniUIFix.h"

using namespace kestrel;

void MiniUIFix::Start() {
    if (selectImage) selectImage->transform().SetPosition(transform().position());
    transform().SetLocalScale({0.82f, 0.82f, 0});
}
