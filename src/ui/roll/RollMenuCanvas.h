#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "ui/roll/RollSelection.h"

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class LFODialog;
class RollFollow;
class RollSpanLfoBinding;

/**
    What the roll's menus ask of the canvas beyond its services: the component their popups, call-out boxes and
    positions attach to, and the windows, panels and note states only the canvas has (the LFO windows, the tool
    dialogs, the tuning panels, solo and follow, the duplicates drawn hidden). The canvas implements it; a part
    test hands the menus one of its own. Message thread only.
*/
class RollMenu;

class RollMenuCanvas
{
public:
    virtual ~RollMenuCanvas() = default;

    /** The component the menus open over (positions are in its coordinates). A menu's choice, a call-out's and a
        dialog's answer are acted on only while it exists.
    */
    virtual juce::Component& getMenuTarget() noexcept = 0;

    /** The names of the rack's macro knobs (empty: none), and the lane that turns the macro at index. */
    virtual juce::StringArray menuRackMacroNames() { return {}; }
    virtual void menuAddMacroLane (int index) { juce::ignoreUnused (index); }

    /** The notes drawn hidden under a duplicate, brought up to date with the selection first. */
    virtual const std::set<int>& menuHiddenDuplicates() = 0;

    /** Whether a note's body or its curve's reach contains a canvas point. */
    virtual bool menuNoteContains (const NoteData& note, juce::Point<float> position) const = 0;

    /** The note the view follows. */
    virtual RollFollow& menuFollow() noexcept = 0;

    /** The pitch LFO window on a span of a note's pitch points; the note the open one edits (-1 when closed) and
        its refresh after an edit of that note.
    */
    virtual void menuShowPitchLfoDialog (int noteId, int startIndex, int endIndex) = 0;
    virtual int menuPitchLfoDialogNote() const noexcept = 0;
    virtual void menuSyncPitchLfoDialog() = 0;

    /** The pitch LFO window on one of the note's pitch LFOs. */
    virtual void menuEditPitchLfo (int noteId, int lfoIndex) { juce::ignoreUnused (noteId, lfoIndex); }

    /** The span LFO binding of the expression and CC-lane LFO windows and the open LFO window (null: none). */
    virtual RollSpanLfoBinding* menuSpanLfo() noexcept = 0;
    virtual LFODialog* menuLfoWindow() noexcept = 0;

    /** Deletes pitch points (one undo step); true when the Point tool's rubber band chose the point selection. */
    virtual void menuDeletePitchPoints (const RollSelection::PointSet& points) = 0;
    virtual bool menuPointsFromBox() const noexcept = 0;

    /** The tab the expression panel shows and the CC lane it shows (-1 unless the tab is the CC tab). */
    virtual int menuExpressionTab() const noexcept = 0;
    virtual int menuExpressionLane() const noexcept = 0;

    /** The Tune Points window on the selected points alone. */
    virtual void menuShowTuneDialogForPoints() {}

    /** "Set Pitch...": the Set Pitch panel on pitch points (note id, index), or on whole notes when there are none. */
    virtual void menuOpenSetPitchPanel (const std::set<std::pair<int, int>>& points, const std::set<int>& notes) = 0;

    /** "Transform (Stretch / Warp)...": the Ctrl+T entry on the selection. */
    virtual void menuStartStretch() {}

    /** "Simplify Pitch Points": the pitch window on the selected notes (or the expression window when their pitch
        is simple); "Simplify <lane> Points": the count-based window on the shown lane's curves of the selection.
    */
    virtual void menuSimplifySelection() {}
    virtual void menuSimplifyExpressionLane() {}
    /** "Simplify Pitch Points" of the pitch-point menu: the stretch of one note between its selected points. */
    virtual void menuSimplifyPitchPoints (int noteId, const std::set<std::pair<int, int>>& points)
    {
        juce::ignoreUnused (noteId, points);
    }

    /** "Save as Stamp...": the Save as Stamp card on the selected notes (nothing without a selected note). */
    virtual void menuSaveSelectionAsStamp() {}

    /** Solo of a note or of the selection it is in, the just-ratio window and the ratio removal. */
    virtual void menuToggleSolo (int noteId) = 0;
    virtual void menuShowJiRatioDialog (const std::set<int>& ids) = 0;
    /** Opens the Note Design panel on a note (its changes go to the selection too). */
    virtual void menuOpenNoteDesign (int noteId) { juce::ignoreUnused (noteId); }
    /** The notes' looks back to the design (RollNoteDesign::resetDesignOfNotes); false without a note design. */
    virtual bool menuResetDesignOfNotes (const std::set<int>& ids)
    {
        juce::ignoreUnused (ids);
        return false;
    }
    virtual void menuConformNotesToGrid (const std::set<int>& ids, bool snapToGrid) = 0;
};

} // namespace velmora::ui
