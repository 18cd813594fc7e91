#pragma once
/// What the builders of the "Sandbox" scene share while they wire the scene together.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

class GameEngine;

struct SandboxContext {
    explicit SandboxContext(kestrel::Scene& s) : scene(s) {}
    kestrel::Scene& scene;
    /// Tagged "game": GameEngine, PanZoom, Achivements.
    kestrel::GameObject* game = nullptr;
    GameEngine* world = nullptr;
    /// Tagged "settings": Settings and help.
    kestrel::GameObject* settings = nullptr;
    /// Tagged "MainCamera".
    kestrel::GameObject* camera = nullptr;
    /// Block templates by block number, 0 to 48.
    std::vector<kestrel::GameObject*> blocks;
    /// Canvases by name ("Main" is the in-game canvas).
    std::map<std::string, kestrel::GameObject*> canvases;
};
