// Feeds arbitrary JSON to the readers of a script's note fields, as a command's result hands them back, and
// writes the note out again: every field must stay inside the ranges a note holds. The same entry's LFOs, lane
// LFOs and chop are then anchored on a stored note within the result's work budget.

#include "engine/extensions/ScriptModulation.h"
#include "engine/extensions/ScriptNotes.h"
#include "fuzz/FuzzRequire.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/platform/SafeJson.h"

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Text from outside reaches the readers as valid UTF-8 (a script engine's JSON always is)
    if (size > 64 * 1024 || ! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return 0;

    juce::var fields;

    if (! parseJsonSafely (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size), fields, 80)
              .wasOk())
        return 0;

    NoteData note;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    note.lfos.push_back ({});
    extensions::applyScriptNoteFields (note, fields);

    require (note.pitch >= 0 && note.pitch <= 127);
    require (note.velocity >= 1 && note.velocity <= 127);
    require (note.releaseVelocity >= 0 && note.releaseVelocity <= 127);
    require (note.channel >= 0 && note.channel <= 15);
    require (std::isfinite (note.start) && note.start >= 0.0 && note.start <= 100000.0);
    require (std::isfinite (note.length) && note.length >= minimumNoteLength && note.length <= 10000.0);
    require (note.pitchPoints.size() <= 4096 && note.pressurePoints.size() <= 4096);

    for (const auto& point : note.pitchPoints)
        require (std::isfinite (point.value) && point.t >= 0.0 && point.t <= 1.0);

    for (const auto& point : note.pressurePoints)
        require (point.value >= 0.0 && point.value <= 1.0);

    NoteSequence store;
    const int id = store.addNote (note);
    double budget = extensions::scriptModulationBudget;
    const auto error = extensions::applyScriptModulation (store, id, fields, budget);
    require (budget >= 0.0 && NoteEdits::hasNote (store, id));

    // Every pitch LFO a script wrote sits on two points of the curve, in order
    const auto stored = NoteEdits::findNote (store, id).value();

    if (error.isEmpty() && extensions::scriptHasKey (fields, "lfos"))
        for (const auto& lfo : stored.lfos)
            require (lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1);

    // The note object of the result goes back to a script through JSON.
    juce::var again;
    require (parseJsonSafely (juce::JSON::toString (extensions::noteToScript (note, true), true), again, 80).wasOk());
    return 0;
}
