// A world save is replaced as a whole: a save whose process dies at any point loads as the
// old world or the new one, never a mix; a folder such a save leaves behind is never read
// and goes at the next save of that name.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/Type.h"
#include "Scripts/storage/StorageTestSupport.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using namespace storage_test;

namespace {

using World = std::vector<std::tuple<int, int, int>>;  // kind, x and y in hundredths

/// What stands in the world after a load: every block's kind and place.
World standing(SandboxGame& g) {
    World out;
    for (GameObject* o : g.Tagged("block")) {
        const Vector3 p = o->transform().position();
        out.emplace_back(o->GetComponent<Type>()->type, static_cast<int>(std::lround(p.x * 100)),
                         static_cast<int>(std::lround(p.y * 100)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

void build(SandboxGame& g, const std::vector<std::tuple<int, float, float>>& blocks) {
    g.world().reset();
    g.Step();
    for (auto [n, x, y] : blocks) {
        g.world().item = n;
        g.world().SpawnBlock({x, y});
    }
}

void save(SandboxGame& g) {
    Prefs::SetString("saveid", "castle");
    g.world().JsonSave();
}

World load(SandboxGame& g) {
    Prefs::SetString("saveid", "castle");
    g.world().Load();
    return standing(g);
}

// The step of the save at which the child process dies, and how many of it come first.
const char* gStopAt = nullptr;
int gStopAfter = 0;
void dieAtStep(const char* step) {
    if (std::strcmp(step, gStopAt) == 0 && --gStopAfter <= 0) ::_exit(0);
}

/// Saves in a child process that dies at the `count`-th `step`.
void saveKilledAt(SandboxGame& g, const char* step, int count) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        gStopAt = step;
        gStopAfter = count;
        Files::stepHook = dieAtStep;
        save(g);
        ::_exit(3);  // the save ended without reaching the step
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the save never reached " << step << " #" << count;
}

struct Kill {
    const char* step;
    int count;
    bool newWorld;  // what the save must load as afterwards
};

TEST(WorldSaveWhole, SaveKilledPartWayLoadsAsTheOldOrTheNewWorld) {
    SandboxGame g;
    const std::vector<std::tuple<int, float, float>> oldBlocks{
        {0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {5, 4, 1}};
    const std::vector<std::tuple<int, float, float>> newBlocks{{8, -3, 2}, {6, -1, 2}, {0, 1, 2}};
    build(g, newBlocks);
    const World fresh = standing(g);
    build(g, oldBlocks);
    const World old = standing(g);
    ASSERT_NE(old, fresh);

    // The new save writes a header and three block files, flushes, swaps, flushes the
    // save folder and puts the old folder aside for removal.
    const Kill kills[] = {
        {"file", 1, false},    {"file", 2, false},     {"file", 4, false},
        {"flushed", 1, false}, {"exchanged", 1, true}, {"parent flushed", 1, true},
        {"trashed", 1, true},
    };
    for (const Kill& k : kills) {
        SCOPED_TRACE(std::string("killed at ") + k.step + " #" + std::to_string(k.count));
        build(g, oldBlocks);
        save(g);
        build(g, newBlocks);
        saveKilledAt(g, k.step, k.count);
        EXPECT_EQ(load(g), k.newWorld ? fresh : old);
        // The next save of that name is whole and leaves nothing beside it.
        build(g, newBlocks);
        save(g);
        EXPECT_EQ(load(g), fresh);
        Files::WaitForDeletes();
        EXPECT_EQ(Files::FolderNames(SaveFolder()), (std::vector<std::string>{"castle"}))
            << "only the save itself is left";
    }
}

TEST(WorldSaveWhole, LeftoverFolderIsNeverReadAndGoesAtTheNextSave) {
    SandboxGame g;
    build(g, {{0, 0, 1}, {1, 1, 1}});
    save(g);
    const World saved = standing(g);
    // A folder from a save that died, holding a different world.
    const std::string leftover = SaveFolder() + "castle..saving";
    ASSERT_TRUE(Files::CreateDirectory(leftover));
    ASSERT_TRUE(Files::WriteText(leftover + "/Maindata.txt",
                                 R"({"saveid":"castle","time":1.0,"gravity":-9.8,"h":1})"));
    ASSERT_TRUE(Files::WriteText(leftover + "/0data.txt", R"({"item":8,"tagg":"block","x":5})"));
    EXPECT_EQ(load(g), saved);

    build(g, {{2, 3, 1}});
    Log::Clear();
    save(g);
    Files::WaitForDeletes();
    EXPECT_FALSE(Files::Exists(leftover));
    EXPECT_EQ(Files::FolderNames(SaveFolder()), (std::vector<std::string>{"castle"}));
    EXPECT_EQ(load(g), (World{{2, 300, 100}}));
    EXPECT_FALSE(Log::Contains("Load Error"));
}

TEST(WorldSaveWhole, TheFirstSaveOfANameAlsoAppearsWhole) {
    SandboxGame g;
    build(g, {{0, 0, 1}, {1, 1, 1}});
    const World w = standing(g);
    saveKilledAt(g, "flushed", 1);
    EXPECT_FALSE(Files::Exists(SaveFolder() + "castle")) << "nothing shows before the rename";
    save(g);
    EXPECT_EQ(load(g), w);
}

}  // namespace
