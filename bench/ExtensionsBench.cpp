// Extension runtime: a new engine loading a 100 KB script (target <= 30 ms); one tool call with 200 notes in its
// context that changes all 200 (arguments and result through JSON, the call and the collection after it); and the
// whole preview of such a tool in the roll: its context built, the call, the result checked and applied to the
// notes (target <= 8 ms, half a 60 Hz frame).

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionHost.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/library/ExtensionCatalogue.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollExtensionState.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollToolWindows.h"

#include <benchmark/benchmark.h>

using namespace velmora::ui;

namespace
{
velmora::ui::extensions::PackageFiles makePackage (const juce::String& main)
{
    velmora::ui::extensions::PackageFiles package;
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

static void BM_ExtensionToolPreview200NotesInTheRoll (benchmark::State& state)
{
    // The tool installed and approved in the benchmark's own home, as the review leaves it
    const auto folder = velmora::ui::extensions::getExtensionsFolder().getChildFile ("bench-shift");
    folder.createDirectory();
    folder.getChildFile ("manifest.json").replaceWithText ("{\"id\":\"bench-shift\",\"name\":\"Shift\"}");
    folder.getChildFile ("main.js").replaceWithText (
        "vlm.tool({id:'t', title:'Shift', controls:[{type:'slider', id:'shift', min:0, max:12, "
        "step:1}], preview: function(state, ctx){ return {update: ctx.notes.map("
        "function(n){ return {id: n.id, pitch: n.pitch + state.shift}; })}; }});");
    {
        ExtensionLibrary library;
        library.scan ({});

        for (const auto& item : std::vector<PendingExtension> (library.pending))
            library.approve (item);
    }

    NoteSequence store;
    PianoRollEditor roll (store);
    roll.setSize (1046, 588);

    for (int i = 0; i < 200; ++i)
    {
        NoteData note;
        note.pitch = 48 + i % 36;
        note.start = i * 0.25;
        note.length = 0.25;
        store.addNote (note);
    }

    roll.getDocument().syncNotesFromStore();
    roll.getInstalledExtensions().loadExtensions (true);
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    auto* panel = roll.getToolWindows().extensionPanel.get();

    if (panel == nullptr)
    {
        state.SkipWithError ("the tool did not open");
        return;
    }

    int shift = 0;

    for (auto _ : state)
    {
        shift = shift == 12 ? 1 : shift + 1;
        benchmark::DoNotOptimize (panel->setControlValue ("shift", shift));
    }

    // The closed panel goes on the message loop, while the display is still open
    closeToolPanel (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    folder.deleteRecursively();
}
BENCHMARK (BM_ExtensionToolPreview200NotesInTheRoll)->Unit (benchmark::kMillisecond);

// The online catalogue's share: the Library's list rebuilt over a catalogue of 500 records on the Online tab with a
// search text, as every keystroke of the search field rebuilds it (target <= 5 ms). The catalogue comes from its
// cached index.json; three of the extensions are installed.
static void BM_ExtensionLibraryRebuild500Records (benchmark::State& state)
{
    juce::String records;

    for (int i = 0; i < 500; ++i)
        records << (i > 0 ? "," : "") << "{\"id\":\"tool-" << i << "\",\"name\":\"Tool number " << i
                << "\",\"author\":\"Maker " << (i % 17) << "\",\"category\":\"Group " << (i % 9)
                << "\",\"description\":\"Shapes the selected notes' velocities along a drawn curve, step " << i
                << ".\",\"page\":\"https://velmora.app/extensions/tool-" << i << "\",\"latest\":{\"version\":\"1."
                << (i % 13) << ".0\",\"download\":\"https://velmora.app/dl/tool-" << i << ".zip\",\"sha256\":\""
                << juce::String::repeatedString ("ab", 32) << "\",\"api\":" << (i % 5) << "}}";

    const auto indexFile = velmora::ui::extensions::getExtensionIndexFile();
    indexFile.getParentDirectory().createDirectory();
    indexFile.replaceWithText ("{\"format\":1,\"extensions\":[" + records + "]}");

    ExtensionLibrary library;

    for (int i = 0; i < 3; ++i)
    {
        auto host = std::make_unique<ExtensionHost>();
        host->id = "tool-" + juce::String (i * 100);
        host->version = "1.0";
        library.extensions.push_back (std::move (host));
    }

    ExtensionJobs jobs;
    ExtensionCatalogue catalogue (library, jobs);
    size_t shown = 0;
    ExtensionCatalogue::Services services;
    services.getWindowView = [] (LibraryView& view)
    {
        view.source = 1;
        view.searchText = "tool";
        return true;
    };
    services.showListing = [&shown] (const LibraryListing& listing) { shown = listing.items.size(); };
    catalogue.setServices (services);

    for (auto _ : state)
    {
        catalogue.rebuildLibraryItems();
        benchmark::DoNotOptimize (shown);
    }

    if (shown != 500)
        state.SkipWithError ("the list lost records");
}
BENCHMARK (BM_ExtensionLibraryRebuild500Records)->Unit (benchmark::kMillisecond);
