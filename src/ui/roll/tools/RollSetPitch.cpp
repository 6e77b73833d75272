/*
 * Turns a typed target pitch into a fractional MIDI note number and moves the chosen pitch points
 * and whole notes to it. The panel's entry and the text prompt both read names through
 * parsePitchEntry and both end in moveToPitch, which edits through RollNoteCommands. A negative
 * pitch stands for unreadable text all the way along, so callers check for a finite, non-negative
 * value before any note is touched. In applySetPitch the edit has to come before the entry closes,
 * because closing empties the target sets.
 */
#include "ui/roll/tools/RollSetPitch.h"

#include "engine/tuning/NoteNames.h"
#include "model/notes/text/NumberText.h"
#include "model/notes/text/PitchText.h"
#include "model/tuning/EdoPitchNames.h"
#include "model/tuning/Tuning.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPitchLabels.h"
#include "ui/roll/view/RollKeyScale.h"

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
    // When set, the listed points no longer matter: setNotePitch then moves every point of the
    // note.
    bool wholeNote = false;
    std::set<int> points;
};

/** Moves the targets of one note to pitch; true when anything changed. */
bool setNotePitch (NoteData& note, const NoteTarget& target, double pitch)
{
    // The copy taken before the edit decides the result, so entering the pitch a note already has
    // counts as no change.
    const auto before = note;

    if (target.wholeNote && note.pitchPoints.empty())
    {
        // The nearest semitone goes to pitch and the signed rest to micro: 60.4 becomes 60 and
        // 0.4, while 60.5 rounds up to 61 and -0.5.
        const double rounded = std::round (pitch);
        note.pitch = juce::jlimit (0, 127, (int) rounded);
        note.micro = juce::jlimit (-0.5, 0.5, pitch - rounded);
        return note.pitch != before.pitch || note.micro != before.micro;
    }

    for (int i = 0; i < (int) note.pitchPoints.size(); ++i)
        if (target.wholeNote || target.points.count (i) != 0)
        {
            auto& p = note.pitchPoints[(size_t) i];
            // Point values are offsets from the note's own exact pitch, which stays as it is. For
            // a note at 60, a target of 64.25 gives the point 4.25.
            p.value = pitch - note.exactPitch();
            p.setAuto (false);
        }

    return ! (note.pitchPoints == before.pitchPoints);
}

/** Moves the chosen points and whole notes to pitch: one undo step and one publish, none when nothing changes. */
void moveToPitch (const RollContext& ctx, const RollSelection::PointSet& points, const std::set<int>& notes,
                  double pitch)
{
    // A note chosen whole takes its curve along; points of notes that are gone are skipped
    std::map<int, NoteTarget> targets;

    // A note named in both sets gets a single entry here, so it is edited once, and wholeNote then
    // outweighs its listed points.
    for (const auto& [id, index] : points)
        targets[id].points.insert (index);

    for (const int id : notes)
        targets[id].wholeNote = true;

    std::vector<int> ids;

    for (const auto& entry : targets)
        ids.push_back (entry.first);

    // The first callback tries the move on a copy to learn whether the note would change, the
    // second makes it. Both look the note up with at(), so ids may hold nothing but keys of
    // targets.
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

            // Runs after the points have their new values, and is skipped for a note that did not
            // change.
            n.refitPitchLfos();
            return true;
        });
}
} // namespace

//==============================================================================
double RollSetPitch::parseEdoPitchName (const RollKeyScale& keyScale, const juce::String& text)
{
    if (! keyScale.usesEdoGrid())
        return -1.0;

    return model::parseEdoPitchName (text, keyScale.getEdoDivisions(), keyScale.getEdoReferencePitch(),
                                     engine::middleCOctaveOffset());
}

double RollSetPitch::parsePitchEntry (const RollKeyScale& keyScale, const juce::String& text)
{
    const auto trimmed = text.trim();
    const double step = parseEdoPitchName (keyScale, trimmed);
    // The grid's names win where both readings fit; a text that is no step name still gets its
    // chance as a note name, so "C4 +40" works on an equal-division grid too.
    return step >= 0.0 ? step : parseNumberText (trimmed, engine::effectiveMiddleCOctave());
}

bool RollSetPitch::applySetPitch (const RollContext& ctx, SetPitchState& state, const SetPitchTuning& tuning)
{
    // The reference is read first because both frequency conversions below depend on it. A
    // missing, unreadable or non-positive text keeps the reference the state already had.
    if (state.setPitchReferenceField.has_value())
        if (const double hz = fieldNumber (*state.setPitchReferenceField); hz > 0.0)
            state.setPitchReferenceHz = hz;

    // Stays at -1 when the mode's field is absent or its text gives no positive frequency, which
    // leads to the refusal below.
    double pitch = -1.0;

    if (state.setPitchMode == 0 && state.setPitchNameField.has_value())
    {
        // "440hz" typed as the note reads as a frequency against the entry's reference
        const auto typed = state.setPitchNameField->trim();

        if (typed.endsWithIgnoreCase ("hz"))
        {
            if (const double hz = fieldNumber (typed.dropLastCharacters (2)); hz > 0.0)
                pitch = hzToMidiNote (hz, state.setPitchReferenceHz);
        }
        else
        {
            pitch = parsePitchEntry (ctx.keyScale, typed);
        }
    }
    else if (state.setPitchMode == 1 && state.setPitchHzField.has_value())
        if (const double hz = fieldNumber (*state.setPitchHzField); hz > 0.0)
            pitch = hzToMidiNote (hz, state.setPitchReferenceHz);

    // Also refuses a frequency so low that it falls under note 0. The entry closes in this case as
    // well, so the user has to open it again to retry.
    if (! std::isfinite (pitch) || pitch < 0.0)
    {
        closeSetPitchPanel (ctx, state);
        return false;
    }

    moveToPitch (ctx, state.setPitchPoints, state.setPitchNotes, pitch);

    // Reached for any readable pitch, even when no note moved. The small tolerance keeps an
    // unchanged reference from being written back and from setting off the stale-tuning notice.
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

void RollSetPitch::showSetPitchPrompt (const RollContext& ctx, const std::set<int>& notes)
{
    const auto& keys = ctx.keyScale;
    juce::String initial ("C5");

    for (const auto& n : ctx.document.notes)
        if (notes.count (n.id) != 0)
        {
            // A curve's first point is an offset, so it is added to the note's pitch: a note at 60
            // whose first point is 2 opens the prompt at the label of 62.
            initial =
                formatPitchLabel (keys, n.exactPitch() + (n.pitchPoints.empty() ? 0.0 : n.pitchPoints.front().value));
            break;
        }

    const auto example = keys.usesEdoGrid()
                             ? "(this grid's names, e.g. "
                                   + formatPitchLabel (keys, keys.snapPitchToEdo (64.0) - keys.getEdoStepSemitones())
                                   + ", or C4 +40)."
                             : juce::String ("(e.g. G#5, C4 +40, Eb3 -20).");

    // The prompt belongs to the canvas, so its answer never outlives the roll
    ctx.services.showConfirmDialog (
        "Set Pitch", "Target pitch for all points in " + juce::String ((int) notes.size()) + " notes " + example, "Set",
        initial, "Note + cents", [&ctx, notes] (const juce::String& text) { applySetPitchText (ctx, notes, text); });
}

bool RollSetPitch::applySetPitchText (const RollContext& ctx, const std::set<int>& notes, const juce::String& text)
{
    // Takes names with cents but no frequencies: the "hz" reading belongs to applySetPitch.
    const double pitch = parsePitchEntry (ctx.keyScale, text);

    if (! std::isfinite (pitch) || pitch < 0.0)
        return false;

    moveToPitch (ctx, {}, notes, pitch);
    ctx.services.repaintCanvas();
    return true;
}

// Mode and reference frequency survive the close; whoever opens the entry next sets them anew.
void RollSetPitch::closeSetPitchPanel (const RollContext& ctx, SetPitchState& state)
{
    state.setPitchOpen = false;
    state.setPitchNameField.reset();
    state.setPitchHzField.reset();
    state.setPitchReferenceField.reset();
    state.setPitchPoints.clear();
    state.setPitchNotes.clear();
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
