#include <benchmark/benchmark.h>

#include "engine/recipes/RecipeApply.h"
#include "engine/recipes/RecipeRecord.h"
#include "support/SerumPatchBuilder.h"

#include <cmath>
#include <zstd.h>

// Recipes on a Serum 2 patch of 4 MiB, as the Recipes menu and the Save Recording command run them on the message
// thread: applying a 64-row recipe (unpack, decode, merge, encode, pack: goal 150 ms), recording the difference
// of two such patches (goal 150 ms), and decoding the patch's CBOR map alone (goal 30 ms).

namespace recipebench
{
using namespace velmora::engine::recipes;
using namespace testsupport::serumpatch;

/** A patch of 4 MiB: 720 modules of 200 settings each (every value its own), LFO0 to LFO9, and eight wavetables
    of 256 KiB with a little noise, so that the packed patch is as large as such a patch gets.
*/
CborValue recipeBenchPatch()
{
    auto root = patch();
    std::uint32_t noise = 12345;
    const auto next = [&noise] { return noise = noise * 1664525u + 1013904223u; };

    for (int m = 0; m < 720; ++m)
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

// The parts of an apply: taking the state apart (envelope, zstd, CBOR) and putting it back together (CBOR, zstd at
// level 9, MD5, envelope).
static void BM_RecipeStateRead (benchmark::State& state)
{
    const auto& patchState = recipeBenchState();

    for (auto _ : state)
    {
        Vst3SynthState vst3;
        SerumState serum;
        juce::String message;

        if (! readVst3ComponentState (patchState, vst3, serum, message))
            state.SkipWithError ("the state didn't read");

        benchmark::DoNotOptimize (serum.root.children.data());
    }
}

BENCHMARK (BM_RecipeStateRead)->Unit (benchmark::kMillisecond);

static void BM_RecipeStateWrite (benchmark::State& state)
{
    Vst3SynthState vst3;
    SerumState serum;
    juce::String message;

    if (! readVst3ComponentState (recipeBenchState(), vst3, serum, message))
        state.SkipWithError ("the state didn't read");

    for (auto _ : state)
    {
        vst3.component = packSerumState (serum);
        const auto written = writeVst3ComponentState (vst3);
        benchmark::DoNotOptimize (written.getData());
    }

    state.counters["packed MiB"] = (double) vst3.component.getSize() / (1024.0 * 1024.0);
}

BENCHMARK (BM_RecipeStateWrite)->Unit (benchmark::kMillisecond);

// The floor under putting a state back together: zstd's one-shot compression at level 9 of the encoded patch.
static void BM_RecipePatchCompression (benchmark::State& state)
{
    const auto encoded = encodeCborToBlock (recipeBenchRoot());
    juce::MemoryBlock packed (ZSTD_compressBound (encoded.getSize()));

    for (auto _ : state)
    {
        const auto size = ZSTD_compress (packed.getData(), packed.getSize(), encoded.getData(), encoded.getSize(), 9);

        if (ZSTD_isError (size))
            state.SkipWithError ("zstd failed");

        benchmark::DoNotOptimize (size);
    }
}

BENCHMARK (BM_RecipePatchCompression)->Unit (benchmark::kMillisecond);
} // namespace recipebench
