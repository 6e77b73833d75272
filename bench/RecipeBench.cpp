#include <benchmark/benchmark.h>

#include "engine/recipes/RecipeApply.h"
#include "engine/recipes/RecipeRecord.h"
#include "support/SerumPatchBuilder.h"

#include <cmath>

// Recipes on a Serum 2 patch of 4 MiB, as the Recipes menu and the Save Recording command run them on the message
// thread: applying a 64-row recipe (unpack, decode, merge, encode, pack: goal 150 ms), recording the difference
// of two such patches (goal 150 ms), and decoding the patch's CBOR map alone (goal 30 ms).

namespace
{
using namespace velmora::engine::recipes;
using namespace testsupport::serumpatch;

/** A patch of about 4 MiB: 600 modules of 200 settings each, LFO0 to LFO9, and eight wavetables of 256 KiB. */
CborValue recipeBenchPatch()
{
    auto root = patch();
    std::uint32_t noise = 12345;
    const auto next = [&noise] { return noise = noise * 1664525u + 1013904223u; };

    for (int m = 0; m < 600; ++m)
    {
        auto params = map ({});

        for (int p = 0; p < 200; ++p)
            set (params, "kParam" + juce::String (p), single ((double) (next() >> 8) / 16777216.0));

        set (root, "Module" + juce::String (m), map ({ { "plainParams", params } }));
    }

    for (int w = 0; w < 8; ++w)
    {
        CborValue table;
        table.kind = CborKind::byteString;
        table.bytes.setSize (256 * 1024);
        auto* samples = static_cast<float*> (table.bytes.getData());

        for (int i = 0; i < 64 * 1024; ++i)
            samples[i] = std::sin ((float) i * 0.0245f * (float) (w + 1)) + (float) (next() >> 20) * 1.0e-6f;

        set (root, "Wavetable" + juce::String (w), map ({ { "data", table } }));
    }

    return root;
}

const CborValue& recipeBenchRoot()
{
    static const auto root = recipeBenchPatch();
    return root;
}

const juce::MemoryBlock& recipeBenchState()
{
    static const auto state = vst3State (recipeBenchRoot());
    return state;
}
} // namespace

static void BM_RecipeApply64Rows (benchmark::State& state)
{
    const auto& patchState = recipeBenchState();
    Recipe recipe;

    for (int i = 0; i < 64; ++i)
        recipe.rows.push_back (
            encodeCborToBlock (row (16 + i, i % 3 == 0 ? 34 : 0, "Module", i, "kParam" + juce::String (i))));

    for (auto _ : state)
    {
        juce::MemoryBlock newState;
        int added = 0, skipped = 0;
        juce::String message;

        if (! applyRecipeToSynthState (patchState, recipe, newState, added, skipped, message) || added != 64)
            state.SkipWithError ("the recipe wasn't applied");

        benchmark::DoNotOptimize (newState.getData());
    }

    state.counters["patch MiB"] = (double) encodeCborToBlock (recipeBenchRoot()).getSize() / (1024.0 * 1024.0);
}

BENCHMARK (BM_RecipeApply64Rows)->Unit (benchmark::kMillisecond);

static void BM_RecipeRecordTwoPatches (benchmark::State& state)
{
    const auto& before = recipeBenchState();
    auto afterRoot = recipeBenchRoot();
    set (afterRoot, "ModSlot0", row (7, 34));
    set (*cborMapFind (*cborMapFind (afterRoot, "LFO1"), "plainParams"), "kParamRate", single (0.9));

    for (int m = 0; m < 20; ++m)
        set (*cborMapFind (*cborMapFind (afterRoot, "Module" + juce::String (m * 25)), "plainParams"), "kParam7",
             single (2.0));

    const auto after = vst3State (afterRoot);

    for (auto _ : state)
    {
        Recipe recipe;
        juce::String message;

        if (! recordRecipe (before, after, recipe, message) || recipe.params.size() != 20 || recipe.carries.size() != 1)
            state.SkipWithError ("the recording missed a change");

        benchmark::DoNotOptimize (recipe.rows.data());
    }
}

BENCHMARK (BM_RecipeRecordTwoPatches)->Unit (benchmark::kMillisecond);

static void BM_RecipeDecodePatchMap (benchmark::State& state)
{
    const auto block = encodeCborToBlock (recipeBenchRoot());

    for (auto _ : state)
    {
        CborValue root;

        if (! decodeCborBlock (block, root))
            state.SkipWithError ("the patch didn't decode");

        benchmark::DoNotOptimize (root.children.data());
    }

    state.counters["MiB"] = (double) block.getSize() / (1024.0 * 1024.0);
}

BENCHMARK (BM_RecipeDecodePatchMap)->Unit (benchmark::kMillisecond);
