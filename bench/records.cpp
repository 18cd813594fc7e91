// Reading one world-save record from text that is mostly keys the record does not have:
// the time per key must stay flat as the key count grows (linear reading), and a block
// file of the size the game writes must read in microseconds.
#include <benchmark/benchmark.h>

#include <string>

#include "Scripts/Save.h"
#include "platform/core/JsonRecord.h"

using namespace kestrel;

namespace {

void BM_ReadBlockWithUnknownKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    std::string text = R"({"item":2,"tagg":"block","x":-101,"y":1,"scaleX":1,"scaleY":1)";
    for (int i = 0; i < keys; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    for (auto _ : state) {
        Save s;
        benchmark::DoNotOptimize(FromJson(text, s));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
    state.SetComplexityN(keys);
}
BENCHMARK(BM_ReadBlockWithUnknownKeys)
    ->RangeMultiplier(10)
    ->Range(10, 160000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void BM_ReadOrdinaryBlock(benchmark::State& state) {
    const std::string text =
        R"({"item":35,"tagg":"block","x":-108.0,"y":1.9363654,"z":0.0,"rotX":0.0,"rotY":0.0,)"
        R"("rotZ":-1.7139052e-06,"scaleX":1.0,"scaleY":1.0,"colorR":0.5,"colorG":0.2,)"
        R"("colorB":1.0,"mass":7.0})";
    for (auto _ : state) {
        Save s;
        benchmark::DoNotOptimize(FromJson(text, s));
    }
}
BENCHMARK(BM_ReadOrdinaryBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
