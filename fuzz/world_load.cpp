// The world load in a live "Sandbox" scene on any header and block files. The input is the
// header file's text, then up to eight block files' texts, separated by NUL bytes. After
// the load, the header applied and some frames, the world must still be finite: every
// block where a number can say, the gravity and the time scale within their limits.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/WorldLimits.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/FuzzCheck.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {
bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing::SandboxWorld* game = [] {
        Log::SetEcho(false);
        return new testing::SandboxWorld();
    }();
    Log::Clear();
    namespace fs = std::filesystem;
    const std::string folder = Files::persistentDataPath() + "/SaveData//fuzz/";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);

    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (parts.size() == 9) break;
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    Files::WriteText(folder + "Maindata.txt", parts[0]);
    for (std::size_t k = 1; k < parts.size(); ++k)
        Files::WriteText(folder + std::to_string(k - 1) + "data.txt", parts[k]);

    // Objects a load leaves in place go first, so inputs do not pile up.
    for (const char* tag : {"antivirus", "cure"})
        for (GameObject* o : game->scene().FindGameObjectsWithTag(tag)) game->scene().Destroy(*o);

    GameEngine& world = game->world();
    Prefs::SetString("saveid", "fuzz");
    world.Load();
    world.LoadSettings();
    FUZZ_CHECK(std::isfinite(Time::timeScale));
    FUZZ_CHECK(Time::timeScale >= world_limits::kMinTimeScale &&
               Time::timeScale <= world_limits::kMaxTimeScale);
    FUZZ_CHECK(std::isfinite(Physics2D::gravity().x) && std::isfinite(Physics2D::gravity().y));
    game->Step(4);
    for (const char* tag : {"block", "virus", "antivirus", "cure"})
        for (GameObject* o : game->scene().FindGameObjectsWithTag(tag))
            FUZZ_CHECK(finite(o->transform().position()));
    return 0;
}
