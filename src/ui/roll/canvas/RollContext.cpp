/*
 * Answers the parts' grid, bend and selection-range questions and applies meter and groove changes
 * by combining the objects the context refers to. The grid calls pass the viewport's current
 * pixels per beat to the snapping, so the same beat can land elsewhere after a zoom. A meter
 * change reaches the processor before the roll's grid, while a groove change reaches the grid
 * before the store.
 */
#include "ui/roll/canvas/RollContext.h"

#include "model/notes/types/TimeSignature.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double RollContext::snapBeat (double beat, bool bypass) const
{
    return snapping.snap (beat, bypass, viewport.getPixelsPerBeat(), snapping.getBeatsPerBar());
}

double RollContext::snapBeatClamped (double beat, bool bypass) const { return std::max (0.0, snapBeat (beat, bypass)); }

int RollContext::getGridDivisionsPerBeat() const { return snapping.getDivisionsPerBeat (viewport.getPixelsPerBeat()); }

double RollContext::getGridStepBeats() const
{
    return snapping.getStepBeats (viewport.getPixelsPerBeat(), snapping.getBeatsPerBar());
}

double RollContext::snapBeatToGrid (double beat) const
{
    return snapping.snapToGrid (beat, viewport.getPixelsPerBeat(), snapping.getBeatsPerBar());
}

bool RollContext::setMeter (int numerator, int denominator, bool fromHost) const
{
    if (! isValidTimeSignature (numerator, denominator))
        return false;

    // An unchanged meter succeeds at once, even without a processor or during playback, and leaves
    // the follow-host flag as it is.
    if (numerator == snapping.getTimeSigNumerator() && denominator == snapping.getTimeSigDenominator())
        return true;

    if (rollHost == nullptr)
        return false;

    if (playback.isRunning() || rollHost->transport().isTransportRunning())
    {
        services.showStatusMessage (fromHost ? "Host changed to " + juce::String (numerator) + "/"
                                                   + juce::String (denominator) + " - applies when playback stops."
                                             : juce::String ("Time signature applies when playback stops."),
                                    4000);
        return false;
    }

    // The processor is asked first, so a refusal leaves the roll's grid on its old meter.
    if (! rollHost->transport().setTimeSignature (numerator, denominator))
        return false;

    // The transport call is a toggle, hence the test: calling it while following is off would
    // switch it on.
    if (! fromHost && rollHost->transport().isTimeSignatureFollowingHost())
        rollHost->transport().toggleTimeSignatureFollowsHost();

    snapping.setTimeSignature (numerator, denominator);
    services.repaintCanvas();
    return true;
}

void RollContext::setGrooveSettings (const GrooveSettings& settings) const
{
    // The grid takes the groove even when no store is linked; only the copy into the store is
    // skipped then.
    snapping.setGroove (settings);

    auto* store = document.getStore();

    if (store == nullptr)
        return;

    NoteSequence::GrooveValues values;
    values.swing = settings.swing;
    values.tighten = settings.tighten;
    values.divisions = settings.divisionsPerBeat;
    values.active = settings.isActive();

    const NoteSequence::ScopedLock lock (store->getMutex());
    store->setGroove (values);
}

double RollContext::getBendUnitsPerSemitone() const noexcept
{
    int range = 48;

    if (rollHost != nullptr)
        range = std::clamp (rollHost->output().getMpeBendRange(), 1, 96);

    // 8192 is half the 14-bit pitch-wheel range: 48 semitones give about 170.7 units each, 2 give
    // 4096. The lower clamp of 1 keeps the divisor above zero.
    return 8192.0 / range;
}

bool RollContext::getSelectionBeatRange (double& start, double& end) const
{
    if (document.getStore() == nullptr)
        return false;

    // found marks whether lo and hi hold a real note yet, so their initial 0.0 never enters the
    // range. Notes at 4 (length 2) and 1 (length 8) give 1 to 9.
    bool found = false;
    double lo = 0.0, hi = 0.0;

    for (const int id : selection.getNoteIds())
    {
        // The lock is taken anew for each id and covers the lookup and the reads through the note
        // pointer; an id no longer in the store is skipped.
        const NoteSequence::ScopedLock lock (document.getStore()->getMutex());

        if (const auto* note = document.getStore()->findNoteLocked (id))
        {
            lo = found ? std::min (lo, note->start) : note->start;
            hi = found ? std::max (hi, note->start + note->length) : note->start + note->length;
            found = true;
        }
    }

    if (found)
    {
        // The caller's values stay untouched when no selected note was found.
        start = lo;
        end = hi;
    }

    return found;
}

} // namespace velmora::ui
