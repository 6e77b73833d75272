#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A named group of notes the roll can hold under the mouse before it is placed (shared and read-only). */
struct HeldFragment
{
    juce::String name; ///< shown in the trace lines
    std::vector<NoteData> notes; ///< starts relative to the fragment's start
    double lengthBeats = 0.0; ///< passed to the audition's start
    int basePitch = 60; ///< the pitch whose octave is the fragment's own
    int baseTranspose = 0; ///< semitones always added
};

/** The audition the held fragment restarts: the roll's owner's preview (PianoRollEditor::Host's calls). */
class RollHeldFragmentAudition
{
public:
    virtual ~RollHeldFragmentAudition() = default;
    virtual bool isPreviewPlaying() const = 0;
    virtual bool startPreview (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) = 0;
    virtual void stopPreview() = 0;
};

/**
    The held fragment: a ghost of notes at a beat and a transposition that follow the mouse and the arrow keys.
    While the owner's audition plays, every move restarts it where the fragment now lies, through the owner's
    preview calls (RollHeldFragmentAudition: startPreview, stopPreview and isPreviewPlaying); each restart writes a
    trace line to the roll's breadcrumb log.

    Nothing in the program fills the fragment yet: while it is empty a restart only writes its line and stops a
    playing audition, and the placement does nothing. Message thread only.
*/
class RollHeldFragment
{
public:
    RollHeldFragment (const RollContext& context, std::unique_ptr<RollHeldFragmentAudition> ownerAudition) noexcept;

    /** Restarts the owner's audition at the fragment's place (after a drag that moved it, or a transposition). */
    void restartAudition();

    /** Moves the fragment to the mouse (roll pixels): the snapped beat under x, the octave under y. */
    void placeHeldFragmentAt (float x, float y);

    /** Leaves the held-fragment mode (stopping a playing audition); the fragment itself stays. */
    void endHeldFragmentMode();

    /** Adds delta to the user's transposition (kept within -48..+48) and restarts the audition. */
    void transposeHeldFragment (int delta);

    /** Ctrl+Shift+Up (step +1) or Down (-1): transposes the running audition when the owner's audition plays a held
        fragment and nothing is selected (or the arrow keys go to the fragment first). False when the keys are not
        the audition's.
    */
    bool handleAuditionTransposeKey (int step);

    /** True when the Up and Down keys move the fragment: in the mode, with a fragment held, and with nothing
        selected or the arrow keys given to the fragment first.
    */
    bool takesArrowKeys() const noexcept;

    std::shared_ptr<const HeldFragment> heldFragment; ///< empty at construction
    bool heldFragmentMode = false;
    double heldBeat = 0.0; ///< where the fragment starts, never below 0
    int heldShift = 0; ///< the user's transposition, -48..+48
    int heldSemitones = 0; ///< the transposition played: heldShift + the fragment's baseTranspose
    bool heldDragMove = false; ///< a drag moves the fragment to the mouse
    bool heldDragOffset = false; ///< a drag moves the fragment by the mouse's offset
    bool heldArrowKeysFirst = false; ///< the arrow keys go to the fragment even with a selection

    /** Where the trace lines go (the roll's breadcrumb log; tests read them). */
    std::function<void (const juce::String&)> writeTrace;

private:
    const RollContext ctx;
    std::unique_ptr<RollHeldFragmentAudition> audition;
};

} // namespace velmora::ui
