/*
 * Tracks the pitch LFO being edited by note id, index, store and store version, and keeps the
 * defaults for the next LFO. setTarget records the version and dropIfStale clears the target once
 * it differs. keepThroughOwnEdit takes over the new version after an own edit, so it has to run
 * before the next dropIfStale.
 */
#include "ui/roll/lfo/RollLfoEdit.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollLfoEdit::setTarget (int newNoteId, int lfoIndex, const NoteSequence* newStore)
{
    noteId = newNoteId;
    index = newNoteId >= 0 ? lfoIndex : -1;
    store = newStore;
    version = newStore != nullptr ? newStore->getVersion() : 0;
}

void RollLfoEdit::dropIfStale (const NoteSequence* current)
{
    if (noteId < 0)
        return;

    const bool otherStore = store != current;
    const bool changed = current == nullptr || current->getVersion() != version;

    // A null store sets changed, so the test stops before current is dereferenced.
    if (otherStore || changed || ! NoteEdits::hasNote (*current, noteId))
    {
        noteId = -1;
        index = -1;
        ownGesture = false;
    }
}

void RollLfoEdit::keepThroughOwnEdit (const NoteSequence* current) noexcept
{
    if (noteId >= 0 && current != nullptr && current == store)
        version = current->getVersion();
}

RememberedLfo& RollLfoEdit::rememberedLfo()
{
    static RememberedLfo remembered;
    return remembered;
}

void RollLfoEdit::rememberPitchLfoDefaults (const NoteLfo& lfo, double noteLength)
{
    auto& remembered = rememberedLfo();
    // A span of 0.25..0.75 in a 4 beat note is 2 beats, so 8 cycles are remembered as 4 per beat.
    const double beats = (lfo.t1 - lfo.t0) * noteLength;

    if (beats > 1.0e-6 && lfo.cycles > 0.0)
        remembered.cyclesPerBeat = juce::jlimit (0.05, 64.0, lfo.cycles / beats);

    if (lfo.shape.size() > 1)
        remembered.shape = lfo.shape;

    remembered.perp = lfo.perp;
    remembered.valid = true;
}

} // namespace velmora::ui
