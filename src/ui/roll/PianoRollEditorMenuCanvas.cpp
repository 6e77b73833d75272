/*
 * Gives the roll's menus one interface to the canvas: they read note, window and panel state
 * through it and send their commands back the same way. Each call finds the responsible part of
 * the roll and forwards to it, so the menus need not know where a command lives. The adapter holds
 * only a reference to the roll and adds little logic of its own: a refresh before duplicates are
 * read, and a note id that depends on the LFO window being open.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollBoxGestures.h"
#include "ui/roll/RollExpressionPanel.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollMenuCanvas.h"
#include "ui/roll/RollNoteDesign.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollNoteSolo.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPitchLfoBinding.h"
#include "ui/roll/RollPitchLfoMenu.h"
#include "ui/roll/RollPitchPointDeletion.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollSetPitchPanel.h"
#include "ui/roll/RollSpanLfoBinding.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollTuneLauncher.h"
#include "ui/roll/RollTuningCommands.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/roll/stamp/RollSaveStampCard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the roll's menus: the component they open over, its windows, panels and note states. */
class MenuCanvas final : public RollMenuCanvas
{
public:
    explicit MenuCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Component& getMenuTarget() noexcept override { return roll; }
    juce::StringArray menuRackMacroNames() override { return roll.getHost().getRackMacroNames(); }
    void menuAddMacroLane (int index) override { roll.getHost().addMacroLane (index); }

    const std::set<int>& menuHiddenDuplicates() override
    {
        // The refresh must come first: the set belongs to the note layer, and without this call
        // the menu could read ids left from an earlier selection.
        roll.getPaintPass().getNoteLayer().updateSelectionInfo();
        // Returned by reference, so a later refresh can change the set under a caller that keeps
        // it.
        return roll.getPaintPass().getNoteLayer().hiddenDuplicateIds;
    }

    bool menuNoteContains (const NoteData& note, juce::Point<float> position) const override
    {
        // Tests against the roll's current viewport, with the position split into x and y.
        return roll.getHitTest().noteContains (roll.getViewport(), note, position.x, position.y, false);
    }

    RollFollow& menuFollow() noexcept override { return roll.getFollow(); }

    void menuShowPitchLfoDialog (int noteId, int startIndex, int endIndex) override
    {
        roll.getTools().getPitchLfoBinding().showLfoDialog (noteId, startIndex, endIndex);
    }

    int menuPitchLfoDialogNote() const noexcept override
    {
        const auto& windows = roll.getToolWindows();
        // The stored note id counts only while the window exists: with lfoNoteId at 12 the result
        // is 12 while it is open and -1 once it is closed. Callers can therefore take -1 as no
        // dialog.
        return windows.lfoWindow != nullptr ? windows.lfoNoteId : -1;
    }

    void menuSyncPitchLfoDialog() override { roll.getTools().getPitchLfoBinding().syncLfoDialogToNote(); }
    void menuEditPitchLfo (int noteId, int lfoIndex) override
    {
        // Goes through the pitch LFO menu, while the dialog calls above go through the pitch LFO
        // binding.
        roll.getCommands().getPitchLfoMenu().editLfo (noteId, lfoIndex);
    }
    // Takes the address of a reference, so this pointer is not null here; menuLfoWindow below does
    // return null while no LFO window is open.
    RollSpanLfoBinding* menuSpanLfo() noexcept override { return &roll.getTools().getSpanLfoBinding(); }
    LFODialog* menuLfoWindow() noexcept override { return roll.getToolWindows().lfoWindow.get(); }
    void menuDeletePitchPoints (const RollSelection::PointSet& points) override
    {
        roll.getCommands().getPitchPointDeletion().deletePitchPoints (points);
    }
    // Reads the flag kept by the box gestures, which tells the menu whether the selected points
    // came from a box.
    bool menuPointsFromBox() const noexcept override { return roll.getPointerRouter().getBoxGestures().pointsFromBox; }
    int menuExpressionTab() const noexcept override { return roll.getExpressionPanel().getTab(); }
    int menuExpressionLane() const noexcept override { return roll.getExpressionPanel().getSelectedLaneId(); }
    void menuShowTuneDialogForPoints() override { roll.getToolLaunchers().getTuneLauncher().showTuneDialogForPoints(); }
    void menuOpenSetPitchPanel (const std::set<std::pair<int, int>>& points, const std::set<int>& notes) override
    {
        roll.getPanels().getSetPitchPanel().openSetPitchPanel (points, notes);
    }
    void menuStartStretch() override { roll.getTools().getFreeTransform().startStretch(); }

    void menuSimplifySelection() override { roll.getCommands().getSimplifyCommands().simplifySelection(); }
    void menuSimplifyExpressionLane() override
    {
        roll.getCommands().getSimplifyCommands().showExpressionSimplifyDialog();
    }
    void menuSimplifyPitchPoints (int noteId, const std::set<std::pair<int, int>>& points) override
    {
        // The set is copied into the container the dialog takes, so the points arrive sorted and
        // without duplicates: (4, 2) and (4, 0) arrive as (4, 0), (4, 2).
        roll.getCommands().getSimplifyCommands().showPitchSimplifyDialog (noteId, { points.begin(), points.end() });
    }

    void menuSaveSelectionAsStamp() override { roll.getTools().getSaveStampCard().openSaveStampCard(); }

    void menuToggleSolo (int noteId) override { roll.getCommands().getNoteSolo().toggleSolo (noteId); }
    void menuShowJiRatioDialog (const std::set<int>& ids) override
    {
        roll.getPanels().getTuningPanels().showJiRatioDialog (ids);
    }
    void menuOpenNoteDesign (int noteId) override { roll.getPanels().getNoteDesign().openNoteDesignPanel (noteId); }
    bool menuResetDesignOfNotes (const std::set<int>& ids) override
    {
        roll.getPanels().getNoteDesign().resetDesignOfNotes (ids);
        // The result is true for every set, including an empty one.
        return true;
    }

    void menuConformNotesToGrid (const std::set<int>& ids, bool snapToGrid) override
    {
        roll.getCommands().getTuningCommands().conformNotesToGrid (ids, snapToGrid);
    }

private:
    // Not owned; the roll must outlive the menus' adapter. Being non-const, it lets const queries
    // call the roll's non-const getters.
    PianoRollEditor& roll;
};
} // namespace

// Other code sees only RollMenuCanvas, so a new menu command needs a method in that interface and
// an override here.
std::unique_ptr<RollMenuCanvas> PianoRollEditor::CanvasSides::makeMenuCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<MenuCanvas> (canvas);
}

} // namespace velmora::ui
