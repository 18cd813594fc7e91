#pragma once
/// Registers the game's scenes ("Sandbox", "sandtest") with the engine.
void RegisterGameScenes();
