#pragma once

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollBoxGestures;
class RollPitchLfoBinding;
class RollPitchPointDeletion;
class RollSetPitchPanel;
class RollToolLaunchers;
struct RollToolWindows;

/**
    What the pitch point menu reaches besides the context: the component it opens over (a choice is acted on only
    while it exists), the box gestures whose rubber band chose the point selection, the LFO window (read from the
    tool windows, opened and refreshed by the pitch LFO binding), the point deletion, the Set Pitch panel and the
    tool launchers' Tune Points and Simplify windows. The parts must outlive a menu shown with them.
*/
struct RollPitchPointMenuParts
{
    juce::Component& menuTarget;
    const RollBoxGestures& boxGestures;
    const RollToolWindows& toolWindows;
    RollPitchLfoBinding& pitchLfo;
    RollPitchPointDeletion& pointDeletion;
    RollSetPitchPanel& setPitchPanel;
    RollToolLaunchers& toolLaunchers;
};

/** What the pitch point menu offers, read from the clicked point and the point selection when it is built. */
struct PitchPointMenuFacts
{
    int selectedCount = 0;
    bool clickedSelected = false;
    bool multiDeleteForm = false; ///< the first item deletes every selected point
    bool clickedHasHandles = false;
    bool pitchCopied = false;
    int lfoNoteId = -1, lfoStart = -1, lfoEnd = -1; ///< "Add LFO..." and its span; -1 when not offered
    int simplifyNoteId = -1; ///< "Simplify Pitch Points": the note of 3 or more selected points; -1 when not offered
    juce::String adjustTimingShortcut;
    juce::String simplifyShortcut = "Ctrl+Q"; ///< simplifyShortcutText
};

/** The result id of each item; -1 for an item the menu does not have. */
struct PitchPointMenuIds
{
    int deleteClicked = 1, deleteSelected = -1, setPitch = 2, adjustTiming = 3, copyPitch = 4, pastePitch = 5,
        tunePoints = 6, smooth = 7, addLfo = -1, simplify = -1;
};

/** What the menu's callback keeps: the clicked point, a copy of the point selection and the ids. */
struct PitchPointMenuChoice
{
    int noteId = -1, pointIndex = -1;
    RollSelection::PointSet points;
    PitchPointMenuFacts facts;
    PitchPointMenuIds ids;
};

/**
    The menu of one pitch point on a note's curve (a right click on the point): delete the point or the selected
    points, set their pitch, adjust their timing, copy and paste a pitch, tune, smooth, and an LFO over a run of
    selected points. Each edit is one undo step and one publish; a choice that changes nothing pushes none. Edits
    the context's document and opens over the parts' menu target.
*/
struct RollPitchPointMenu
{
    static PitchPointMenuChoice gather (const RollContext& ctx, const RollPitchPointMenuParts& parts, int noteId,
                                        int pointIndex);
    static PitchPointMenuIds idsFor (const PitchPointMenuFacts& facts) noexcept;
    static RollMenu build (const PitchPointMenuFacts& facts);

    /** Shows the menu at position (the menu target's coordinates) and carries out the item chosen while the target
        exists.
    */
    static void showPointMenu (const RollContext& ctx, const RollPitchPointMenuParts& parts, int noteId, int pointIndex,
                               juce::Point<float> position);

    /** Carries out one item; 0 or an unknown id does nothing. */
    static void handlePointMenuResult (const RollContext& ctx, const RollPitchPointMenuParts& parts,
                                       const PitchPointMenuChoice& choice, int result);
};

} // namespace velmora::ui
