// Extension runtime: a new engine loading a 100 KB script (target <= 30 ms), and one tool call with 200 notes in
// its context that changes all 200 (arguments and result through JSON, the call and the collection after it;
// the roll's apply joins this measure once results are applied to notes; target for the whole preview <= 8 ms).

#include "extensions/ExtensionHost.h"

#include <benchmark/benchmark.h>

namespace
{
extensions::PackageFiles makePackage (const juce::String& main)
{
    extensions::PackageFiles package;
    package.files = { "main.js", "manifest.json" };
    const juce::String manifest = "{\"id\":\"bench\",\"name\":\"Bench\"}";
    package.scripts["manifest.json"] = juce::MemoryBlock (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8());
    package.scripts["main.js"] = juce::MemoryBlock (main.toRawUTF8(), main.getNumBytesAsUTF8());
    return package;
}

const char* const transposeTool = "vlm.tool({id:'t', preview: function(state, ctx){ return {update: ctx.notes.map("
                                  "function(n){ return {id: n.id, pitch: n.pitch + state.shift}; })}; }});";

juce::var contextWithNotes (int count)
{
    juce::Array<juce::var> notes;

    for (int i = 0; i < count; ++i)
    {
        auto* note = new juce::DynamicObject();
        note->setProperty ("id", i + 1);
        note->setProperty ("pitch", 48 + i % 36);
        note->setProperty ("start", i * 0.25);
        note->setProperty ("length", 0.25);
        note->setProperty ("velocity", 0.8);
        note->setProperty ("selected", true);
        notes.add (juce::var (note));
    }

    auto* context = new juce::DynamicObject();
    context->setProperty ("api", 3);
    context->setProperty ("notes", notes);
    return juce::var (context);
}
} // namespace

static void BM_ExtensionLoad100KBScript (benchmark::State& state)
{
    juce::String main = transposeTool;

    for (int i = 0; main.length() < 100 * 1024; ++i)
        main << "\nfunction helper" << i << "(a, b) { var s = 0; for (var k = 0; k < a; ++k) s += k * b; return s; }";

    const auto package = makePackage (main);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (auto _ : state)
    {
        ExtensionHost host;
        juce::String error;
        benchmark::DoNotOptimize (host.load (folder, {}, error, &package));
    }
}
BENCHMARK (BM_ExtensionLoad100KBScript)->Unit (benchmark::kMillisecond);

static void BM_ExtensionToolCall200Notes (benchmark::State& state)
{
    const auto package = makePackage (transposeTool);
    ExtensionHost host;
    juce::String error;

    if (! host.load (juce::File::getSpecialLocation (juce::File::tempDirectory), {}, error, &package))
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    const auto context = contextWithNotes (200);
    auto* values = new juce::DynamicObject();
    values->setProperty ("shift", 12);
    const juce::var toolState (values);

    for (auto _ : state)
        benchmark::DoNotOptimize (host.callTool ("t", toolState, context, error));
}
BENCHMARK (BM_ExtensionToolCall200Notes)->Unit (benchmark::kMillisecond);
