#pragma once

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/expression/RollExpressionGroups.h"

#include "model/notes/types/ExprLayer.h"
#include "model/notes/types/NoteData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

class ExprAddChip;
class ExpressionToolDialog;
class RollExprCutShape;
class RollExpressionPanel;
class RollHover;
class RollPlayback;
class RollViewport;
struct RollToolWindows;

/** One addition of notes to the open Expression tool: the ids asked for, and those whose base copies it made. */
struct ExprAddStep
{
    std::vector<int> joinedIds;
    std::vector<int> copiedIds;
};

/**
    The roll's side of the Expression tool, owned by the roll: the notes the tool opened on, their base copies,
    the group being shaped and the live preview written into the pattern's store.

    Its window is the `RollToolWindows::expressionTool` slot: non-null exactly while the tool is open. The
    store holds either the base copies or the base copies with exactly one application of the window's shape;
    every shaping pass restarts from the base copies. Undo states and the saved document taken meanwhile hold the
    notes without the preview (the store's tool marks). Message thread only.
*/
class RollExpressionTool
{
public:
    /** Edits the context's document and selection; the window lives in the tool windows' slot and is a child of
        surface (whose size places it), the preview's timer is the playback's. Opening clears the hover's transient
        marks and opens the expression panel (sliding the view's dock) on the window's lane. All must outlive it.
    */
    RollExpressionTool (const RollContext& context, RollToolWindows& windows, RollPlayback& playbackState,
                        juce::Component& surface, RollHover& hover, RollExpressionPanel& panel,
                        RollViewport& view) noexcept;
    ~RollExpressionTool();

    //==============================================================================
    // Opening and the window's lane
    /** Opens the tool on the selection (or brings its window to the front). A hidden window is cancelled first. */
    void showExpressionTool();

    /** The window's lane buttons and the panel's lane tabs ask here; false (with a toast) while the window has
        unapplied changes on another lane.
    */
    bool requestExpressionLane (int target);

    /** The window's target changed: the lane's group's shape is loaded, or the window keeps its shape. */
    void retargetExpressionTool (int target);

    /** True while the window shows with unapplied changes and the lane is not its target. */
    bool isExprLaneBlocked (int target) const;

    /** The ARGB colour of the window's lane; without a window, the pressure colour. */
    juce::uint32 exprTargetColour() const;

    bool isExpressionToolShowing() const;

    //==============================================================================
    // State
    /** The selected ids (or the last pressed note), with stack followers replaced by the mate holding their shape. */
    std::set<int> effectiveExprSelection() const;

    /** Adds notes to the open tool and shapes again; record adds a step to the tool's history. */
    void addNotesToExpressionTool (const std::vector<int>& ids, bool record);

    /** Records the store's new undo states as roll steps of the tool's history (at most 400 steps). */
    void foldRollUndoSteps();

    /** Ctrl+Z and Ctrl+Y while the tool is open: steps back (or forward) the newest change of its history in the
        order they were made: a window edit in the window's settings, notes added to the tool, or a roll edit, for
        which stepStore runs the store's own undo (or redo). False when the tool is not open (the key is not
        taken); an empty history takes the key and does nothing.
    */
    bool stepExpressionHistory (bool redo, const std::function<void (bool redo)>& stepStore);

    /** One tick of the roll's timer while the tool may be open: closes it when the store was replaced, tells the
        window when the selection changed, and offers the selected notes the shape does not cover in an Add chip
        next to them ("Add 2 notes to Group 3"), rebuilt only when the notes, the lane or the view changed. Left
        alone while a mouse button is held.
    */
    void updateExprAddChip();

    /** The Add chip on the canvas, or null. */
    ExprAddChip* getAddChip() const noexcept { return exprAddChip.get(); }

    /** Takes the base copies again after a group edit was written into the store, and shapes again. */
    void recaptureExpressionNotes();

    /** Closes the tool without writing when the store's notes were replaced since it opened; true when it did. */
    bool closeExpressionToolIfStoreReplaced();

    /** Closes the window and forgets the notes; writes nothing (callers restore or commit first). */
    void closeExpressionTool();

    /** Runs the window's Apply (the roll's Enter key). */
    void requestExpressionApply();

    /** What becomes of the shapes of notes the Cut tool splits (the SHAPE chip), made on first use. */
    RollExprCutShape& getCutShape();

    //==============================================================================
    // Shaping, Apply and Cancel
    /** One preview pass: the base copies back, then the window's shape written onto the notes, one publish. False
        when the tool is closed, has no notes or the store was replaced (then the tool has been closed).
    */
    bool shapeExpressionNotes();

    /** Keeps the shape as one undo step (none when nothing changes) and closes. */
    void applyExpressionTool();

    /** Puts the base copies back (roll edits made meanwhile stay) and closes. */
    void cancelExpressionTool();

    /** Writes the window's shape into each planned note's own lane curve (or its velocity and chop slices) and
        drops the edited group's layers: one undo step (none when nothing changed) and one publish, then closes.
    */
    void bakeExpressionShape();

    /** Takes the edited group's layers off every note carrying them, giving back the velocity a velocity shape
        replaced: one undo step and one publish, then closes. Without a group it is Cancel.
    */
    void removeExpressionShape();

    /** The roll's teardown: the base copies back, the tool marks emptied, the copies dropped. */
    void discardExpressionPreview();

    //==============================================================================
    // Groups
    /** The group of the plan for a lane (0 none). */
    int exprGroupForTarget (int target) const;

    /** The menu of the pattern's other groups, opened at the component; a chosen group is joined. */
    void showExprGroupMenu (juce::Component* target);
    /** That menu's items: one per other group (its id the group's), empty without one. */
    juce::PopupMenu buildExprGroupMenu();

    /** Adds the group's notes to the shape and makes the selection part of the group: one undo step. */
    void joinExprGroup (int group);

    /** Takes the selected members out into a group of their own: one undo step. */
    void unlinkExprGroup (bool keepHowItSounds);

    /** True when fitting the shape to the selected members would change how they sound. */
    bool exprFitWouldChange() const;

    /** The menu rows of showExprGroupMenu: (group, label) in ascending order. */
    std::vector<std::pair<int, juce::String>> listOtherGroups();

    //==============================================================================
    // What the painters and the tests read
    ExpressionToolDialog* getWindow() const noexcept;
    const std::vector<NoteData>& getBaseNotes() const noexcept { return exprBaseNotes; }
    const std::set<int>& getNoteIds() const noexcept { return exprNoteIds; }
    const std::set<int>& getPlanIds() const noexcept { return exprPlanIds; }
    const std::set<int>& getJoiningIds() const noexcept { return exprJoiningIds; }
    const std::set<int>& getMemberIds() const noexcept { return exprMemberIds; }
    const ExprGroupInfo& getInfo() const noexcept { return exprInfo; }
    int getNewGroupId() const noexcept { return exprNewGroupId; }
    bool hasLastLayer() const noexcept { return hasLastExprLayer; }
    const ExprLayer& getLastLayer() const noexcept { return lastExprLayer; }
    const std::vector<char>& getUndoLog() const noexcept { return exprUndoLog; }

    /** Where the window was left by the user (x < 0: never) and where it was last placed, for the whole process. */
    static juce::Point<int> getRememberedPosition() noexcept;
    static void forgetRememberedPosition() noexcept;

private:
    const RollContext ctx;
    RollToolWindows& toolWindows;
    RollPlayback& playback;
    juce::Component& windowParent;
    RollHover& pointerHover;
    RollExpressionPanel& exprPanel;
    RollViewport& viewport;

    std::vector<NoteData> exprBaseNotes;
    std::set<int> exprNoteIds;
    int exprNewGroupId = 1;
    int exprPinnedGroup = 0;
    ExprLayer lastExprLayer;
    bool hasLastExprLayer = false;
    std::vector<char> exprUndoLog, exprRedoLog;
    int exprUndoDepthSeen = 0;
    bool exprHistoryBusy = false;
    int exprStoreGeneration = 0;
    std::vector<ExprAddStep> exprAddUndo, exprAddRedo;
    std::set<int> exprMemberIds;
    ExprGroupInfo exprInfo;
    std::map<int, ExprGroupBaseline> exprGroupBaselines;
    std::map<int, int> exprVelocityBaselines;
    std::set<int> exprJoiningIds;
    std::set<int> exprPlanIds;

    // Kept from pass to pass for their storage: the merged notes on their way into the store, and the tool
    // marks the store held before the last pass (swapped with the store's, brought up to date in place)
    std::vector<NoteData> exprMergedNotes;
    std::map<int, ExprToolMark> exprToolMarks;

    bool opening = false; ///< the window's changes run no pass until the opening's own first pass

    std::unique_ptr<RollExprCutShape> cutShape;

    std::unique_ptr<ExprAddChip> exprAddChip;
    std::uint64_t exprAddChipKey = 0; ///< what the chip was laid out for; 0 rebuilds it
    int exprSelectionHash = 0;

    void deleteExprAddChip();

    ExprGroupPlan planFor (int target, bool rephrase) const;
    void writeBaseCopiesBack();
    void openWindow();
    void placeWindow (ExpressionToolDialog& window);
    void chooseLaneAndShape (ExpressionToolDialog& window);
    void loadGroupShape (ExpressionToolDialog& window, int group);
    void recordWindowEdit();
    void resetHistory();
    void takeBaseCopies (const std::set<int>& groups);
    void updateExprWindowFromPlan (ExpressionToolDialog& window, const ExprGroupPlan& plan, int selectedMembers,
                                   bool otherGroups);
    int largestWorkingGroup() const;
    void markBaseNotes (NoteSequence& store);

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollExpressionTool)
    JUCE_DECLARE_NON_COPYABLE (RollExpressionTool)
};

} // namespace velmora::ui
