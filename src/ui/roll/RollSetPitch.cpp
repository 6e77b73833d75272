/*
 * Sets notes or single pitch points to one typed pitch, given as a name or a frequency. The prompt
 * turns its text into a SetPitchState and hands it to applySetPitch, the same entry a panel's
 * state goes through. There the text becomes a fractional pitch, the chosen notes and points are
 * merged into one target per note, and each target is edited. Once past the reading of the entry,
 * applySetPitch ends by closing the panel, whether or not a pitch was found.
 */
#include "ui/roll/RollSetPitch.h"

#include "engine/tuning/NoteNames.h"
#include "model/notes/NumberText.h"
#include "model/notes/PitchText.h"
#include "model/tuning/EdoPitchNames.h"
#include "model/tuning/Tuning.h"
#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollKeyScale.h"
#include "ui/roll/RollNoteCommands.h"
#include "ui/roll/RollPitchLabels.h"

#include <cmath>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The number a field holds, or 0 when it holds none. */
double fieldNumber (const juce::String& text) { return readNumber (text.trim()).value_or (0.0); }

/** What the entry moves in one note: every point (or the note itself without points), or the listed points. */
struct NoteTarget
{
    // Takes precedence over the listed points when both are set.
    bool wholeNote = false;
    std::set<int> points;
};

/** Moves the targets of one note to pitch; true when anything changed. */
bool setNotePitch (NoteData& note, const NoteTarget& target, double pitch)
{
    const auto before = note;

    if (target.wholeNote && note.pitchPoints.empty())
    {
        // 60.4 becomes pitch 60 with micro 0.4, and 60.5 rounds up to 61 with micro -0.5.
        const double rounded = std::round (pitch);
        note.pitch = juce::jlimit (0, 127, (int) rounded);
        note.micro = juce::jlimit (-0.5, 0.5, pitch - rounded);
        return note.pitch != before.pitch || note.micro != before.micro;
    }

    for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
        if (target.wholeNote || target.points.count (i) != 0)
        {
            auto& p = note.pitchPoints[(size_t) i];
            // Points hold offsets from the note's own pitch, which stays put: for a note at 60 a
            // target of 62.5 stores 2.5. With the whole note chosen every point gets the same
            // value, so the curve goes flat.
            p.value = pitch - note.exactPitch();
            p.isAuto = false;
        }

    return ! (note.pitchPoints == before.pitchPoints);
}

/** The pitch a target sounds at first: a point's, or a note's curve start. */
double targetPitch (const NoteData& note, int pointIndex)
{
    // An index of -1 or one past the end falls back to the start of the curve.
    if (pointIndex >= 0 && pointIndex < (int) note.pitchPoints.size())
        return note.exactPitch() + note.pitchPoints[(size_t) pointIndex].value;

    return note.exactPitch() + (note.pitchPoints.empty() ? 0.0 : note.pitchPoints.front().value);
}
} // namespace

//==============================================================================
double RollSetPitch::parseEdoPitchName (const RollKeyScale& keyScale, const juce::String& text)
{
    // A negative result means that no step was read, here because the grid has no EDO steps.
    if (! keyScale.usesEdoGrid())
        return -1.0;

    return model::parseEdoPitchName (text, keyScale.getEdoDivisions(), keyScale.getEdoReferencePitch(),
                                     engine::middleCOctaveOffset());
}

double RollSetPitch::readPitchName (const RollKeyScale& keyScale, const juce::String& text)
{
    const auto trimmed = text.trim();
    const double step = parseEdoPitchName (keyScale, trimmed);
    // Step names of the current grid come first, and ordinary note names are the fallback. The
    // result stays negative when neither reads, which is what the callers test for.
    return step >= 0.0 ? step : parseNumberText (trimmed, engine::effectiveMiddleCOctave());
}

bool RollSetPitch::applySetPitch (const RollContext& ctx, SetPitchState& state, const SetPitchTuning& tuning)
{
    // The reference has to be taken over before the frequency is converted, as the conversion
    // below uses it. Text that is no number reads as 0 and leaves the old reference.
    if (state.setPitchReferenceField.has_value())
        if (const double hz = fieldNumber (*state.setPitchReferenceField); hz > 0.0)
            state.setPitchReferenceHz = hz;

    // Stays at -1 when the field for the current mode is empty or unreadable; 0 is a valid pitch.
    double pitch = -1.0;

    if (state.setPitchMode == 0 && state.setPitchNameField.has_value())
        pitch = readPitchName (ctx.keyScale, *state.setPitchNameField);
    else if (state.setPitchMode == 1 && state.setPitchHzField.has_value())
        if (const double hz = fieldNumber (*state.setPitchHzField); hz > 0.0)
            pitch = hzToMidiNote (hz, state.setPitchReferenceHz);

    if (! std::isfinite (pitch) || pitch < 0.0)
    {
        closeSetPitchPanel (ctx, state);
        return false;
    }

    // A note chosen whole takes its curve along; points of notes that are gone are skipped
    std::map<int, NoteTarget> targets;

    // The map joins both selections by note id, so a note listed in each is edited once.
    for (const auto& [id, index] : state.setPitchPoints)
        targets[id].points.insert (index);

    for (const int id : state.setPitchNotes)
        targets[id].wholeNote = true;

    std::vector<int> ids;

    for (const auto& entry : targets)
        ids.push_back (entry.first);

    // The first function tries the change on a copy and only answers whether the note would
    // change; the second makes the edit. The ids come from the map's keys, so the lookups with
    // at() find their entry.
    RollNoteCommands::editEachNote (
        ctx, ids,
        [&] (const NoteData& n)
        {
            auto copy = n;
            return setNotePitch (copy, targets.at (n.id), pitch);
        },
        [&] (NoteData& n)
        {
            if (! setNotePitch (n, targets.at (n.id), pitch))
                return false;

            // Runs only after a real change, once the new pitch or points are in place.
            n.refitPitchLfos();
            return true;
        });

    // Both tuning members may be null. The shared reference is written only when it really
    // differs, and before the warning goes out, so the callback sees the new value.
    if (tuning.tuningReferenceHz != nullptr
        && std::abs (state.setPitchReferenceHz - *tuning.tuningReferenceHz) > 1.0e-9)
    {
        *tuning.tuningReferenceHz = state.setPitchReferenceHz;

        if (tuning.warnStaleTuning != nullptr)
            tuning.warnStaleTuning();
    }

    closeSetPitchPanel (ctx, state);
    return true;
}

void RollSetPitch::closeSetPitchPanel (const RollContext& ctx, SetPitchState& state)
{
    // The mode and the reference frequency are left alone and carry over to the next opening; the
    // typed texts and the targets do not.
    state.setPitchOpen = false;
    state.setPitchNameField.reset();
    state.setPitchHzField.reset();
    state.setPitchReferenceField.reset();
    state.setPitchPoints.clear();
    state.setPitchNotes.clear();
    ctx.services.repaintCanvas();
}

//==============================================================================
void showSetPitchPrompt (const RollContext& ctx, const std::set<int>& ids, const RollSelection::PointSet& points)
{
    if (ids.empty() && points.empty())
        return;

    const auto& keys = ctx.keyScale;
    const juce::String example =
        keys.usesEdoGrid()
            ? "(this grid's names, e.g. "
                  + formatPitchLabel (keys, keys.snapPitchToEdo (64.0) - keys.getEdoStepSemitones()) + ", or C4 +40)."
            : juce::String ("(e.g. G#5, C4 +40, Eb3 -20, 261.6 Hz).");

    // The field starts at the first target's pitch label: the first point, else the first note's curve start
    juce::String initial ("C5");
    // An index of -1 stands for the note itself. The ids are read only when there are no points,
    // and the check above ensures that they are not empty then.
    const auto first = ! points.empty() ? *points.begin() : std::pair<int, int> { *ids.begin(), -1 };

    // The default text stays when the note is gone or its pitch is negative or not finite.
    if (const auto* note = ctx.document.findWorkingNote (first.first))
        if (const double pitch = targetPitch (*note, first.second); std::isfinite (pitch) && pitch >= 0.0)
            initial = formatPitchLabel (keys, pitch);

    const auto message = ids.empty()
                             ? "Target pitch for the " + juce::String ((int) points.size()) + " selected points "
                             : "Target pitch for all points in " + juce::String ((int) ids.size()) + " notes ";

    // The dialog that keeps this is the canvas's own, so the context outlives it
    ctx.services.showConfirmDialog (
        "Set Pitch", message + example, "Set", initial, "Note + cents",
        [ctx, ids, points] (const juce::String& text)
        {
            // The ids and points are captured by value, because the reply may come after this
            // function has returned. Each reply starts from a fresh state.
            SetPitchState state;
            state.setPitchOpen = true;
            state.setPitchNotes = ids;
            state.setPitchPoints = points;
            const auto typed = text.trim();

            // "261.6 Hz" is a frequency against A4 = 440 Hz, anything else a name
            if (typed.endsWithIgnoreCase ("hz"))
            {
                state.setPitchMode = 1;
                // "261.6 Hz" loses its last two characters and the space, leaving "261.6".
                state.setPitchHzField = typed.dropLastCharacters (2).trim();
            }
            else
            {
                state.setPitchNameField = typed;
            }

            // Checked ahead of applySetPitch, which would close without a word on unreadable text;
            // this way the user gets a message.
            const bool readable = state.setPitchMode == 1 ? fieldNumber (*state.setPitchHzField) > 0.0
                                                          : RollSetPitch::readPitchName (ctx.keyScale, typed) >= 0.0;

            if (! readable)
            {
                ctx.services.showStatusMessage (
                    "Set Pitch: \"" + typed + "\" is not a note name, a step name or a frequency in Hz", 4000);
                return;
            }

            RollSetPitch::applySetPitch (ctx, state);
        });
}

} // namespace velmora::ui
