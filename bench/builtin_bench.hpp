#pragma once
// The library loaded as the host loads it, and one builtin timed on one input.
#include <benchmark/benchmark.h>

#include "library.hpp"

namespace zvbench {

inline zv::library& lib()
{
    static zv::library l;
    return l;
}

// Calls the builtin by name once per iteration; reports ns per element of range(0).
inline void run(benchmark::State& state, const char* name, zenvol::V x)
{
    lib();
    zenvol::builtin_fn fn = zenvol::lookup_builtin_function(name);
    zenvol::Ins in{x};
    for (auto _ : state) {
        zenvol::Outs out{std::make_shared<zenvol::zo_obj>()};
        fn(in, out);
        benchmark::DoNotOptimize(out[0]->payload.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_element"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace zvbench
