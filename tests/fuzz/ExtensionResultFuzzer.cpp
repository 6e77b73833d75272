// Feeds arbitrary JSON to the applier of a command's or tool's result, as a script hands it back: whatever the
// result holds, the notes it leaves stay inside the ranges a note holds, its "cc" entries leave at most 64 lanes
// of distinct ids with points in beat order and values 0..1 and LFO regions anchored on points that exist, its
// "expression" entries leave layers on the four targets, and the one undo step it makes puts the notes back as
// they were.

#include "engine/extensions/ScriptLanes.h"
#include "engine/extensions/ScriptResult.h"
#include "engine/settings/AppFolders.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "model/platform/SafeJson.h"

#include "model/notes/sequence/NoteEdits.h"

#include <cmath>
#include <cstdint>
#include <set>

using namespace velmora::engine;

namespace
{
/** The framework, and folders of the run's own (the applier writes its skipped entries to the extension log). */
struct FuzzSetup
{
    FuzzSetup()
    {
        fuzzrun::keepFrameworkForTheRun();
        root.createDirectory();
        setFolderOverrideRoot (root);
    }

    ~FuzzSetup() { root.deleteRecursively(); }

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("velmora-result-fuzz", {}, false);
};

NoteData makeNote (int pitch, double start)
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    note.length = 1.0;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.5) };
    return note;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static FuzzSetup setup;

    // A script engine's JSON is always valid UTF-8
    if (size > 64 * 1024 || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return 0;

    juce::var result;

    if (! parseJsonSafely (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size), result, 80)
              .wasOk())
        return 0;

    NoteSequence store;
    store.addNote (makeNote (60, 0.0));
    store.addNote (makeNote (64, 1.0));
    store.addNote (makeNote (67, 2.0));
    const int laneId = store.getCCLanes().addLane (1, {});
    store.getCCLanes().replaceLanePoints (laneId,
                                          { CurvePoint (0.0, 0.2), CurvePoint (2.0, 0.8), CurvePoint (4.0, 0.4) });
    CCLaneLfo region;
    region.t0 = 0.0, region.t1 = 2.0, region.ai0 = 0, region.ai1 = 1;
    store.getCCLanes().setLaneLfos (laneId, { region });
    const auto before = store.copyNotes();
    const int undoBefore = store.getNumUndoStates();

    std::set<int> changed;
    std::vector<int> added;
    const auto outcome = extensions::applyScriptResult (store, result, true, &changed, &added);
    require (outcome.count >= (int) added.size());

    for (const int id : added)
        require (NoteEdits::hasNote (store, id));

    for (const auto& note : store.copyNotes())
    {
        require (note.pitch >= 0 && note.pitch <= 127);
        require (note.velocity >= 1 && note.velocity <= 127);
        require (std::isfinite (note.start) && note.start >= 0.0);
        require (std::isfinite (note.length) && note.length > 0.0);

        for (const auto& point : note.pitchPoints)
            require (std::isfinite (point.value) && point.t >= 0.0 && point.t <= 1.0);
    }

    for (const auto& note : store.copyNotes())
        for (const auto& layer : note.exprLayers)
            require (layer.target >= 0 && layer.target <= 3 && std::isfinite (layer.from) && std::isfinite (layer.to));

    const auto lanes = store.getCCLanes().copyLanes();
    require (lanes.size() <= extensions::maxScriptCcLanes || ! outcome.lanesChanged);
    std::set<int> laneIds;

    for (const auto& lane : lanes)
    {
        require (laneIds.insert (lane.id).second);
        require (lane.channel >= 0 && lane.channel <= 16);

        for (size_t i = 0; i < lane.points.size(); ++i)
        {
            const auto& point = lane.points[i];
            require (std::isfinite (point.t) && point.t >= 0.0 && point.value >= 0.0 && point.value <= 1.0);
            require (i == 0 || lane.points[i - 1].t <= point.t);
        }

        for (const auto& lfo : lane.regions)
            require (lfo.ai0 >= 0 && lfo.ai1 >= 0 && lfo.ai0 < (int) lane.points.size()
                     && lfo.ai1 < (int) lane.points.size());
    }

    // All of it is one undo step, or none when nothing changed
    require (store.getNumUndoStates() <= undoBefore + 1);

    if (store.getNumUndoStates() == undoBefore + 1)
    {
        store.undo();
        require (store.copyNotes() == before);
    }

    return 0;
}
