/*
 * Keeps a held group of notes at a beat and a transposition, and keeps the owner's audition in
 * step with it. Placing sets both from the mouse, while transposing changes only the pitch and
 * restarts the audition itself. After placeHeldFragmentAt the caller has to call restartAudition
 * for the new place to be heard.
 */
#include "ui/roll/document/RollHeldFragment.h"

#include "processor/hosting/HostLoadFiles.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The audition must not be null, as the methods use it without checking. The trace target can be
// replaced after construction.
RollHeldFragment::RollHeldFragment (const RollContext& context,
                                    std::unique_ptr<RollHeldFragmentAudition> ownerAudition) noexcept
    : writeTrace ([] (const juce::String& line) { appendRollBreadcrumb (line); })
    , ctx (context)
    , audition (std::move (ownerAudition))
{
}

void RollHeldFragment::restartAudition()
{
    auto& owner = *audition;
    const bool playing = owner.isPreviewPlaying();
    const auto* fragment = heldFragment.get();

    if (writeTrace)
        writeTrace ("restartAudition: playing=" + juce::String (playing ? 1 : 0)
                    + " preview=" + (fragment != nullptr ? fragment->name : juce::String ("null"))
                    + " beat=" + juce::String (heldBeat, 2) + " semis=" + juce::String (heldSemitones));

    // Only an audition that is already playing is replaced; this never starts one from silence.
    // The trace line above is written in either case.
    if (! playing)
        return;

    if (fragment == nullptr)
    {
        owner.stopPreview();
        return;
    }

    // A copy, since the fragment is shared and read-only. Its relative starts become roll beats: a
    // note at 1.0 held at beat 8 plays at 9.0.
    auto notes = fragment->notes;

    for (auto& note : notes)
    {
        note.start += heldBeat;
        note.pitch = std::clamp (note.pitch + heldSemitones, 0, 127);
        note.id = 0;
    }

    const bool ok = ! notes.empty() && owner.startPreview (notes, heldBeat, fragment->lengthBeats);

    if (writeTrace)
        writeTrace ("restartAudition: notes=" + juce::String ((int) notes.size()) + " ok=" + juce::String (ok ? 1 : 0));

    // With no notes, or when the start fails, the audition is stopped so that the old one does not
    // play on at the former place.
    if (! ok)
        owner.stopPreview();
}

void RollHeldFragment::placeHeldFragmentAt (float x, float y)
{
    if (heldFragment == nullptr || ! ctx.viewport.getNoteArea().contains (x, y))
        return;

    heldBeat = std::max (0.0, ctx.snapBeat (ctx.viewport.xToBeat (x), false));
    // Whole octaves only, replacing any earlier shift. With y on note 75 and a basePitch of 60
    // this gives (6 - 5) * 12 = 12; a baseTranspose of -3 then makes heldSemitones 9.
    heldShift = (ctx.viewport.yToNoteNumber (y) / 12 - heldFragment->basePitch / 12) * 12;
    heldSemitones = heldShift + heldFragment->baseTranspose;
    ctx.services.repaintCanvas();
}

void RollHeldFragment::endHeldFragmentMode()
{
    auto& owner = *audition;

    if (owner.isPreviewPlaying())
        owner.stopPreview();

    // The release handler's flag that makes the next release do nothing clears with the mode once that flag exists.
    heldFragmentMode = false;
    // Cleared with the mode, so a later fragment does not take the arrow keys from a selection by
    // accident.
    heldArrowKeysFirst = false;
    ctx.services.repaintCanvas();
}

void RollHeldFragment::transposeHeldFragment (int delta)
{
    // The limit holds for the user's shift alone: 47 plus 12 stops at 48, and a baseTranspose of 5
    // still raises the played value to 53.
    heldShift = std::clamp (heldShift + delta, -48, 48);
    heldSemitones = heldShift + (heldFragment != nullptr ? heldFragment->baseTranspose : 0);
    restartAudition();
    ctx.services.repaintCanvas();
}

bool RollHeldFragment::handleAuditionTransposeKey (int step)
{
    const bool nothingSelected =
        ctx.selection.noteCount() == 0 && ! ctx.selection.hasPrimary() && ctx.selection.pointCount() == 0;

    // Asks for a playing audition but not for the held mode, whereas takesArrowKeys asks for the
    // mode and ignores the audition.
    if (heldFragment == nullptr || ! (nothingSelected || heldArrowKeysFirst) || ! audition->isPreviewPlaying())
        return false;

    transposeHeldFragment (step);
    return true;
}

bool RollHeldFragment::takesArrowKeys() const noexcept
{
    const bool nothingSelected =
        ctx.selection.noteCount() == 0 && ! ctx.selection.hasPrimary() && ctx.selection.pointCount() == 0;
    return heldFragmentMode && heldFragment != nullptr && (nothingSelected || heldArrowKeysFirst);
}

} // namespace velmora::ui
