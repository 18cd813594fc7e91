/*
 * Begins the game again by loading its scene by name.
 */
#include "Scripts/Reset.h"

void Reset::ResetLevel() {
    kestrel::SceneManager::LoadScene("Sandbox");
}
