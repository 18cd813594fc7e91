// Several engines in one process take turns (the peers of a network game in a test):
// each keeps its own time, input and data folder.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "support/Harness.h"

namespace kestrel::testing {
namespace {

std::unique_ptr<Engine> MakeEngine(const TempDir& dir) {
    EngineConfig c;
    c.dataDir = dir.path();
    c.logToStderr = false;
    return std::make_unique<Engine>(c);
}

TEST(EngineTurns, EachEngineKeepsItsOwnTimeInputAndFolder) {
    TempDir da, db;
    auto a = MakeEngine(da);
    a->Frame(0.5f);
    a->Frame(0.5f);
    Input::state().keysHeld.insert("a");
    Prefs::SetInt("who", 1);
    auto b = MakeEngine(db);  // becomes the running engine
    EXPECT_EQ(&Engine::Get(), b.get());
    EXPECT_EQ(Time::frameCount, 0) << "a new engine starts its own clock";
    b->Frame(0.25f);
    EXPECT_FALSE(Input::GetKey("a"));
    Prefs::SetInt("who", 2);

    a->Frame(0.5f);  // a frame makes its engine current
    EXPECT_EQ(&Engine::Get(), a.get());
    EXPECT_EQ(Time::frameCount, 3);
    EXPECT_DOUBLE_EQ(Time::unscaledTime, 1.5);
    EXPECT_TRUE(Input::GetKey("a"));
    EXPECT_EQ(Files::persistentDataPath(), da.path());
    EXPECT_EQ(Prefs::GetInt("who"), 1);

    b->MakeCurrent();
    EXPECT_EQ(Time::frameCount, 1);
    EXPECT_DOUBLE_EQ(Time::unscaledTime, 0.25);
    EXPECT_EQ(Prefs::GetInt("who"), 2);
    b.reset();
    a->MakeCurrent();
    EXPECT_EQ(Time::frameCount, 3);
}

}  // namespace
}  // namespace kestrel::testing
