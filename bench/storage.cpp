// Saving and loading a 5,000-block world on real files: the median time of one JsonSave
// (a header and 5,000 block files written whole into a fresh folder, flushed, swapped into
// place) and of one Load (the world cleared, 5,000 files read and 5,000 blocks re-created
// from their templates), each beside its floor measured in the same run: the same bytes
// written as fresh files into a new folder with one flush, and the same files read one
// after another. A load reads its files a few at a time; the same files read that way
// (median_floor_together_ms) show what of a load is not reading.
// Loads run while paused, so no physics step runs between them: the first and the tenth
// show whether loads slow down.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "platform/core/Files.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// A paused world of `count` plain blocks of a few kinds (custom blocks among them, so
/// colour and mass are written too), standing in a grid.
void buildWorld(testing::SandboxGame& g, int count) {
    GameEngine& w = g.world();
    if (!w.paused) w.Pause();
    const int kinds[] = {0, 1, 2, 5, 6, 8, 28, 35};
    const int cols = 100;
    for (int i = 0; i < count; ++i) {
        w.item = kinds[i % 8];
        w.SpawnBlock({-150.f + (i % cols) * 0.34f, 1.f + (i / cols) * 0.34f});
    }
    Prefs::SetString("saveid", "bench");
}

std::string saveFolderOf(const std::string& name) {
    return Files::persistentDataPath() + GameEngine::directory + name;
}

/// The texts of every file of a world save, by file name.
std::vector<std::pair<std::string, std::string>> filesOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& f : Files::FileNames(folder))
        out.emplace_back(f, Files::ReadText(folder + "/" + f).value_or(""));
    return out;
}

/// Writes the files fresh into a new folder, flushed once; seconds.
double writeFloor(const std::vector<std::pair<std::string, std::string>>& files, int round) {
    const std::string dir = saveFolderOf("floor" + std::to_string(round));
    auto t0 = std::chrono::steady_clock::now();
    Files::CreateNewDirectory(dir);
    for (auto& [name, text] : files) {
        int fd = ::open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::abort();
        ::close(fd);
    }
    int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ::syncfs(d);
    ::close(d);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::filesystem::remove_all(dir);
    return s;
}

/// Reads every file of the folder once; seconds.
double readFloor(const std::string& folder, const std::vector<std::string>& names) {
    auto t0 = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (const std::string& f : names) bytes += Files::ReadText(folder + "/" + f)->size();
    benchmark::DoNotOptimize(bytes);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

/// The same files read side by side, as a load reads them: what is left of a load beside
/// it is the clearing, parsing and making of blocks.
double readFloorTogether(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& f : names) paths.push_back(folder + "/" + f);
    auto t0 = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (const auto& text : Files::ReadTexts(paths, SIZE_MAX)) bytes += text->size();
    benchmark::DoNotOptimize(bytes);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// When each step of the last save ended, to show where its time goes.
std::chrono::steady_clock::time_point gStepAt[5];
void noteStep(const char* step) {
    static const char* const kSteps[] = {"file", "flushed", "exchanged", "parent flushed",
                                         "removed"};
    for (int i = 0; i < 5; ++i)
        if (std::string(step) == kSteps[i]) gStepAt[i] = std::chrono::steady_clock::now();
}

void BM_SaveWorld(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    testing::SandboxGame g;
    buildWorld(g, count);
    g.world().JsonSave();  // the first save creates the folder and the files
    const auto files = filesOf(saveFolderOf("bench"));
    std::vector<double> times, floors, writing, flushing, swapping;
    int round = 0;
    Files::stepHook = noteStep;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.world().JsonSave();
        auto t1 = std::chrono::steady_clock::now();
        double s = std::chrono::duration<double>(t1 - t0).count();
        writing.push_back(std::chrono::duration<double>(gStepAt[0] - t0).count());
        flushing.push_back(std::chrono::duration<double>(gStepAt[1] - gStepAt[0]).count());
        swapping.push_back(std::chrono::duration<double>(t1 - gStepAt[1]).count());
        state.SetIterationTime(s);
        times.push_back(s);
        floors.push_back(writeFloor(files, round++));
    }
    state.counters["blocks"] = static_cast<double>(g.scene().CountWithTag("block"));
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["median_save_ms"] = median(times) * 1e3;
    state.counters["median_floor_ms"] = median(floors) * 1e3;
    state.counters["save_over_floor"] = median(times) / median(floors);
    state.counters["median_files_ms"] = median(writing) * 1e3;
    state.counters["median_flush_ms"] = median(flushing) * 1e3;
    state.counters["median_swap_and_remove_ms"] = median(swapping) * 1e3;
    Files::stepHook = nullptr;
}
BENCHMARK(BM_SaveWorld)->Arg(5000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadWorld(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    testing::SandboxGame g;
    buildWorld(g, count);
    g.world().JsonSave();
    const std::string folder = saveFolderOf("bench");
    const std::vector<std::string> names = Files::FileNames(folder);
    std::vector<double> times, floors, together;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.world().Load();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s);
        g.Step();  // the cleared blocks' memory goes at the end of the frame (still paused)
        floors.push_back(readFloor(folder, names));
        together.push_back(readFloorTogether(folder, names));
    }
    state.counters["blocks"] = static_cast<double>(g.scene().CountWithTag("block"));
    state.counters["median_load_ms"] = median(times) * 1e3;
    state.counters["median_floor_ms"] = median(floors) * 1e3;
    state.counters["load_over_floor"] = median(times) / median(floors);
    state.counters["median_floor_together_ms"] = median(together) * 1e3;
    state.counters["first_load_ms"] = times.front() * 1e3;
    state.counters["tenth_load_ms"] = times.size() >= 10 ? times[9] * 1e3 : 0;
}
BENCHMARK(BM_LoadWorld)->Arg(5000)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
