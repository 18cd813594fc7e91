/*
 * Boots an engine on a throwaway data folder and drives it by hand: the helpers here run frames
 * only through Step, which calls the engine's Frame. Pointer and key calls change the shared Input
 * state and run no frame themselves, so a test sets input and then steps. The engine has to be
 * gone before its folder is removed or a successor opens it.
 */
#include "support/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/Viewport.h"
#include "platform/input/Input.h"

namespace kestrel::testing {

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place, so it needs a writable, NUL-terminated copy of the
    // string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestrel-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

Game::Game(const std::string& scene, std::uint32_t seed) : seed_(seed) {
    start(scene);
}

Game::~Game() {
    engine_.reset();
}

void Game::start(const std::string& scene) {
    EngineConfig cfg;
    cfg.dataDir = dir_.path();
    cfg.seed = seed_;
    cfg.logToStderr = std::getenv("KESTREL_TEST_LOG") != nullptr;
    cfg.logToFile = true;
    engine_ = std::make_unique<Engine>(cfg);
    if (!scene.empty()) engine_->LoadSceneNow(scene);
}

void Game::Restart(const std::string& scene) {
    // Assigning in start() alone would build the new engine while the old one still had the folder
    // open.
    engine_.reset();
    start(scene);
}

void Game::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

void Game::StepSeconds(float seconds) {
    // Rounds to the nearest frame: at 1/60, 0.5 s gives 30 frames, while 0.001 s rounds to 0 and
    // is raised to 1.
    int frames = static_cast<int>(seconds / frameTime + 0.5f);
    Step(frames < 1 ? 1 : frames);
}

Vector2 Game::WorldToScreen(Vector2 world) {
    return Viewport::WorldToScreen(world).xy();
}

void Game::PointerDown(Vector2 screen) {
    Input::state().PressPointer(screen);
}
void Game::PointerDownWorld(Vector2 world) {
    PointerDown(WorldToScreen(world));
}
void Game::PointerMove(Vector2 screen) {
    Input::state().MovePointer(screen);
}
void Game::PointerMoveWorld(Vector2 world) {
    PointerMove(WorldToScreen(world));
}
void Game::PointerUp() {
    Input::state().ReleasePointer();
}

void Game::Tap(Vector2 screen) {
    PointerDown(screen);
    Step();
    PointerUp();
    Step();
}
void Game::TapWorld(Vector2 world) {
    Tap(WorldToScreen(world));
}

void Game::KeyDown(const std::string& key) {
    Input::state().PressKey(key);
}
void Game::KeyUp(const std::string& key) {
    Input::state().ReleaseKey(key);
}
void Game::PressKey(const std::string& key) {
    KeyDown(key);
    Step();
    // Unlike Tap, no frame follows, so the release waits for the caller's next Step.
    KeyUp(key);
}

}  // namespace kestrel::testing
