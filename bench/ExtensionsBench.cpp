// Extension runtime: a new engine loading a 100 KB script (target <= 30 ms); one tool call with 200 notes in its
// context that changes all 200 (arguments and result through JSON, the call and the collection after it); and the
// whole preview of such a tool in the roll: its context built, the call, the result checked and applied to the
// notes (target <= 8 ms, half a 60 Hz frame).

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionHost.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/extensions/ScriptLanes.h"
#include "engine/extensions/ScriptShapes.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/library/ExtensionCatalogue.h"
#include "ui/extensions/library/ExtensionsLibraryPanel.h"
#include "ui/extensions/panel/CanvasField.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/tools/RollToolWindows.h"

#include <benchmark/benchmark.h>

using namespace velmora::ui;

namespace
{
// Builds the package in memory, which lets load() take the script from a PackageFiles pointer
// instead of a folder on disk. The names in files must match the keys in scripts. Each MemoryBlock
// copies its bytes, without a terminating zero, so the strings may go out of scope afterwards.
velmora::ui::extensions::PackageFiles makePackage (const juce::String& main)
{
    velmora::ui::extensions::PackageFiles package;
    package.files = { "main.js", "manifest.json" };
    const juce::String manifest = "{\"id\":\"bench\",\"name\":\"Bench\"}";
    package.scripts["manifest.json"] = juce::MemoryBlock (manifest.toRawUTF8(), manifest.getNumBytesAsUTF8());
    package.scripts["main.js"] = juce::MemoryBlock (main.toRawUTF8(), main.getNumBytesAsUTF8());
    return package;
}

// The id 't' is the name callTool() is given below, and state.shift is the property its tool state
// must carry. Each returned entry holds just an id and a new pitch; the other note fields are left
// out.
const char* const transposeTool = "vlm.tool({id:'t', preview: function(state, ctx){ return {update: ctx.notes.map("
                                  "function(n){ return {id: n.id, pitch: n.pitch + state.shift}; })}; }});";

// Notes lie end to end, a quarter beat each, with ids from 1 and pitches cycling through 48 to 83:
// i = 35 gives 83, i = 36 starts again at 48. A shift of 12 therefore reaches 95 at most, inside
// the MIDI range.
juce::var contextWithNotes (int count)
{
    juce::Array<juce::var> notes;

    for (int i = 0; i < count; ++i)
    {
        // DynamicObject is reference counted: the var made from it below takes ownership, so
        // nothing here deletes it.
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

    // The length decides when to stop, not a count. A helper adds about 90 characters, so the
    // script ends just past 102,400 characters with over 1,100 functions. The text is plain ASCII,
    // so characters equal bytes.
    for (int i = 0; main.length() < 100 * 1024; ++i)
        main << "\nfunction helper" << i << "(a, b) { var s = 0; for (var k = 0; k < a; ++k) s += k * b; return s; }";

    // Built once outside the loop, so that assembling the script is not part of the measured time.
    const auto package = makePackage (main);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);

    for (auto _ : state)
    {
        // A new host per iteration keeps every load a first load; its construction and destruction
        // are timed along with it.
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

    // Without a loaded script the calls below would time an error path, so a failed load ends the
    // run with the host's message.
    if (! host.load (juce::File::getSpecialLocation (juce::File::tempDirectory), {}, error, &package))
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    const auto context = contextWithNotes (200);
    // The tool state is the same for all calls: shift 12 turns pitch 48 into 60 and 83 into 95.
    auto* values = new juce::DynamicObject();
    values->setProperty ("shift", 12);
    const juce::var toolState (values);

    // The results are discarded rather than fed back into the context, so the pitches do not climb
    // from one call to the next.
    for (auto _ : state)
        benchmark::DoNotOptimize (host.callTool ("t", toolState, context, error));
}
BENCHMARK (BM_ExtensionToolCall200Notes)->Unit (benchmark::kMillisecond);

static void BM_ExtensionToolPreview200NotesInTheRoll (benchmark::State& state)
{
    // The tool installed and approved in the benchmark's own home, as the review leaves it
    const auto folder = velmora::ui::extensions::getExtensionsFolder().getChildFile ("bench-shift");
    // The order matters: the files must exist before the scan finds them, and the approval must be
    // done before the roll loads its extensions.
    folder.createDirectory();
    folder.getChildFile ("manifest.json").replaceWithText ("{\"id\":\"bench-shift\",\"name\":\"Shift\"}");
    folder.getChildFile ("main.js").replaceWithText (
        "vlm.tool({id:'t', title:'Shift', controls:[{type:'slider', id:'shift', min:0, max:12, "
        "step:1}], preview: function(state, ctx){ return {update: ctx.notes.map("
        "function(n){ return {id: n.id, pitch: n.pitch + state.shift}; })}; }});");
    {
        ExtensionLibrary library;
        library.scan ({});

        // The loop walks a copy of the pending list, so approve() may change library.pending
        // without invalidating the iteration.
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

    // The notes went straight into the store after the roll was built, so the working copy has to
    // be brought up to date before the tool opens.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getInstalledExtensions().loadExtensions (true);
    roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
    auto* panel = roll.getToolWindows().extensionPanel.get();

    // The panel exists only if the entry was found and opened; this check keeps the loop from
    // calling through a null pointer.
    if (panel == nullptr)
    {
        state.SkipWithError ("the tool did not open");
        return;
    }

    int shift = 0;

    for (auto _ : state)
    {
        // Runs 1, 2, ... 12 and then 1 again, so the value always differs from the one before and
        // never returns to 0. A repeated value could be mistaken for no change and leave nothing
        // to measure.
        shift = shift == 12 ? 1 : shift + 1;
        benchmark::DoNotOptimize (panel->setControlValue ("shift", shift));
    }

    // The closed panel goes on the message loop, while the display is still open
    closeToolPanel (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), false);
    // Gives messages posted by the close 50 ms to run while the roll they may refer to is still
    // alive; the extension's folder goes only after that.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    folder.deleteRecursively();
}
BENCHMARK (BM_ExtensionToolPreview200NotesInTheRoll)->Unit (benchmark::kMillisecond);

// Tool panel controls and the lanes and shapes scripts write: a canvas paint of 4,000 items (target <= 6 ms) and
// its 33 ms lit refresh when nothing changed (target <= 0.1 ms); one "cc" entry of 20,000 points applied (target
// <= 10 ms); one "expression" entry over 2,000 notes (target <= 10 ms).

namespace
{
// Makes 1,000 items of each of the four types, in a grid of 64 columns. Every item carries the
// properties of all types, so one loop body serves rectangles, lines, circles and texts alike.
juce::var canvasBenchItems()
{
    juce::Array<juce::var> items;

    for (int i = 0; i < 4000; ++i)
    {
        auto* item = new juce::DynamicObject();
        const char* const types[] = { "rect", "line", "circle", "text" };
        item->setProperty ("type", types[i % 4]);
        item->setProperty ("x", (i % 64) / 64.0);
        // The integer division gives the row: i = 130 lands in column 2, row 2. The last item,
        // 3999, is in row 62, so y stays below 1.
        item->setProperty ("y", (i / 64) / 64.0);
        // Slightly smaller than the 1/64 grid step, which leaves a gap between neighbours.
        item->setProperty ("w", 1.0 / 70.0);
        item->setProperty ("h", 1.0 / 70.0);
        item->setProperty ("x1", (i % 64) / 64.0);
        item->setProperty ("y1", 0.0);
        item->setProperty ("x2", (i % 64) / 64.0);
        item->setProperty ("y2", 1.0);
        item->setProperty ("text", "a");
        item->setProperty ("fill", i % 3 == 0 ? "accent" : "#3b82f6");

        // 800 items get a one-beat window starting at 0 to 15. The benchmarks' playhead position
        // of 3.5 falls inside the window from 3 to 4, which 50 items have (i = 35, 115, 195 and so
        // on).
        if (i % 5 == 0)
            item->setProperty ("when", juce::Array<juce::var> { (double) (i % 16), (double) (i % 16) + 1.0 });

        items.add (juce::var (item));
    }

    return items;
}
} // namespace

static void BM_ExtensionCanvasPaint4000Items (benchmark::State& state)
{
    CanvasField canvas;
    canvas.setBounds (0, 0, 560, 320);
    double position = 3.5;
    canvas.playheadSource = [&position] { return position; };
    canvas.setItems (canvasBenchItems());
    juce::Image image (juce::Image::ARGB, 560, 320, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        canvas.paintEntireComponent (g, true);
    }
}
BENCHMARK (BM_ExtensionCanvasPaint4000Items)->Unit (benchmark::kMillisecond);

static void BM_ExtensionCanvasLitRefreshUnchanged (benchmark::State& state)
{
    CanvasField canvas;
    canvas.setBounds (0, 0, 560, 320);
    // The position never moves during the loop, so after the first refresh each one compares
    // against an unchanged playhead.
    double position = 3.5;
    canvas.playheadSource = [&position] { return position; };
    canvas.setItems (canvasBenchItems());

    for (auto _ : state)
        benchmark::DoNotOptimize (canvas.refreshPlayhead());
}
BENCHMARK (BM_ExtensionCanvasLitRefreshUnchanged)->Unit (benchmark::kMicrosecond);

static void BM_ExtensionCcEntry20000Points (benchmark::State& state)
{
    juce::Array<juce::var> points;

    // The points span beats 0 to 199.99, with a ramp from 0 to 0.99 that restarts every 100
    // points, or once a beat.
    for (int i = 0; i < 20000; ++i)
    {
        auto* point = new juce::DynamicObject();
        point->setProperty ("beat", i * 0.01);
        point->setProperty ("v", (i % 100) / 100.0);
        points.add (juce::var (point));
    }

    auto* entry = new juce::DynamicObject();
    entry->setProperty ("cc", 74);
    entry->setProperty ("points", points);
    const juce::var value (entry);
    CCAutomationLane lane;
    lane.id = 1;
    lane.cc = 74;

    // The existing lane has the same controller number and the same beats as the entry, but a flat
    // 0.5, so the entry meets a full lane rather than an empty one.
    for (int i = 0; i < 20000; ++i)
        lane.points.push_back (CurvePoint (i * 0.01, 0.5));

    for (auto _ : state)
    {
        // Each iteration starts from a fresh copy of the lane, as the call may change the list it
        // is given; the copy is part of the measured time. The counter starts at 2 because id 1 is
        // taken.
        std::vector<CCAutomationLane> lanes { lane };
        int next = 2;
        benchmark::DoNotOptimize (velmora::engine::extensions::applyScriptCcEntry (lanes, value, next));
    }
}
BENCHMARK (BM_ExtensionCcEntry20000Points)->Unit (benchmark::kMillisecond);

static void BM_ExtensionExpressionEntry2000Notes (benchmark::State& state)
{
    NoteSequence store;
    juce::Array<juce::var> ids;

    for (int i = 0; i < 2000; ++i)
    {
        NoteData note;
        note.pitch = 48 + i % 36;
        note.start = i * 0.25;
        note.length = 0.25;
        // The ids come from the store itself, so the entry names notes that really exist in it.
        ids.add (store.addNote (note));
    }

    auto* entry = new juce::DynamicObject();
    entry->setProperty ("notes", ids);
    entry->setProperty ("target", "velocity");
    entry->setProperty ("shape", "arch");
    const juce::var value (entry);
    std::vector<int> changed;

    for (auto _ : state)
    {
        changed.clear();
        // The batch lives to the end of the iteration, so whatever closing it costs is timed too.
        // The store is not reset, so later iterations shape notes that were already shaped.
        const NoteSequence::ScopedBatch batch (store);
        benchmark::DoNotOptimize (velmora::engine::extensions::applyScriptExpression (store, value, changed, {}));
    }
}
BENCHMARK (BM_ExtensionExpressionEntry2000Notes)->Unit (benchmark::kMillisecond);

// The Extensions Library window: one paint of its grid with 60 cards visible (a tall window), each with a name,
// a meta line, a description, a badge on some and a star on the installed ones (target <= 8 ms, half a 60 Hz
// frame).
static void BM_ExtensionsLibraryGridPaint60Cards (benchmark::State& state)
{
    ExtensionsLibraryPanel panel;

    // The remainders mix the card variants: 12 cards have the review status, 20 an update version
    // and 15 a star, and card 0 has all three.
    for (int i = 0; i < 60; ++i)
    {
        LibraryItem item;
        item.name = "Extension tool " + juce::String (i);
        item.author = "Maker " + juce::String (i % 7);
        item.version = "1." + juce::String (i % 10);
        item.category = i % 2 == 0 ? "rhythm" : "chords";
        item.description = "Moves the selected notes by a pattern of steps and keeps their velocities in shape.";
        item.status = i % 5 == 0 ? "review" : "";
        item.updateVersion = i % 3 == 0 ? "2.0" : "";
        item.starred = i % 4 == 0;
        panel.itemsView.items.push_back (item);
    }

    // Six columns of ten rows: every card visible
    panel.setSize (1500, 3000);
    // Needs both the items and the panel's size, and comes before the image below is sized from
    // the view.
    panel.layoutItems();
    auto& view = panel.itemsView;
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        // Calls paint() directly, so the view's own drawing is timed without any child components.
        view.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ExtensionsLibraryGridPaint60Cards)->Unit (benchmark::kMillisecond);

// The online catalogue's share: the Library's list rebuilt over a catalogue of 500 records on the Online tab with a
// search text, as every keystroke of the search field rebuilds it (target <= 5 ms). The catalogue comes from its
// cached index.json; three of the extensions are installed.
static void BM_ExtensionLibraryRebuild500Records (benchmark::State& state)
{
    juce::String records;

    // The comma goes before every record but the first, which keeps the joined array valid JSON.
    // The hash is filler of the right length: "ab" 32 times makes 64 hex digits.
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

    // Installs tool-0, tool-100 and tool-200 at version 1.0, whose ids match catalogue records
    // listed at 1.0.0, 1.9.0 and 1.5.0.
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
    // Stands in for the window: the search text "tool" occurs in every record's id and name, so
    // the filter runs over all 500 and should drop none.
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

    // Guards the measurement: if the index was not read or the search dropped records, the time
    // would be for a shorter list, so the run is reported as an error.
    if (shown != 500)
        state.SkipWithError ("the list lost records");
}
BENCHMARK (BM_ExtensionLibraryRebuild500Records)->Unit (benchmark::kMillisecond);
