// One publish of a layer's input set (its eleven route slots of 143 words) as the rack page's input edits make it:
// read the current set, change one slot, write it into the buffer that is neither current nor being read, make it
// current.
// Goal: one publish at most 20 us.

#include "processor/rack/Rack.h"

#include <benchmark/benchmark.h>

using namespace velmora::processor;

namespace
{
void RackInputSetPublish (benchmark::State& state)
{
    rack::Rack layer;
    rack::RouteSet routes;
    int step = 0;

    for (auto _ : state)
    {
        layer.readRouteSet (routes);
        auto& slot = routes[(size_t) (3 + step % 8)];
        slot.dest = rack::Route::controller;
        slot.cc = step % 128;
        layer.storeRouteSet (routes);
        ++step;
        benchmark::DoNotOptimize (routes);
    }
}
} // namespace

BENCHMARK (RackInputSetPublish)->Unit (benchmark::kMicrosecond);
