/*
 * Runs a lattice transform over the selected notes or pitch points, along with the stretch mode
 * and bar that lead into it. startFreeTransform copies the notes into the mesh and takes one undo
 * step on the store; every refreshFreeTransform then recomputes from those copies, not from its
 * own last output, so long drags add up no error. Apply and cancel both end in finish, which drops
 * the mesh, the store pointer and the undo serial together. Ctrl+Z and Ctrl+Y walk a separate
 * history inside the mesh while a transform runs. paintStretchBar fills barRects, and hovers and
 * presses are tested against them, so they answer for what was last painted.
 */
#include "ui/roll/tools/RollFreeTransform.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::String stretchHint = "Stretch: drag a handle  |  Ctrl+T / Enter / Esc: done";
const juce::String transformKeysHint = "drag a node  |  outside a corner: rotate  |  Alt+click a border: add slice  |  "
                                       "Ctrl+Z: undo a step  |  Enter: apply  |  Esc: cancel";

/** The working copy's note of each of these ids (sorted and unique), as RollWorkingCopy::findWorkingNote finds it.
    A big selection is found in one walk over the notes: a look-up per id walks them all once per id while the
    hit tests' index is out of date, which every paint of the selection's bar would pay.
*/
std::unordered_map<int, const NoteData*> findWorkingNotes (const RollWorkingCopy& document, const std::vector<int>& ids)
{
    // The values point into the working copy, so the map must be used up before its notes change.
    std::unordered_map<int, const NoteData*> found;
    found.reserve (ids.size());

    // Up to 16 ids are looked up singly. With 200 ids and 5000 notes, the walk below visits each
    // note once at about 8 comparisons apiece.
    if (ids.size() <= 16)
    {
        for (const int id : ids)
            if (const auto* note = document.findWorkingNote (id))
                found.emplace (id, note);

        return found;
    }

    for (const auto& note : document.notes)
    {
        // binary_search relies on ascending ids; an unsorted list would miss notes without any
        // error.
        if (std::binary_search (ids.begin(), ids.end(), note.id))
        {
            found.emplace (note.id, &note); // keeps the first note of an id

            // The early stop relies on unique ids: a repeated id would keep the two sizes apart,
            // and the walk would run to the end, as it does when an id has no note.
            if (found.size() == ids.size())
                break;
        }
    }

    return found;
}
} // namespace

RollFreeTransform::RollFreeTransform (const RollContext& context, RollToolLaunchers& toolLaunchers,
                                      RollToolWindows& toolWindows, RollPointerRouter& pointerRouter,
                                      RollSelectionBoxes& selectionBoxes, RollBoxGestures& boxGestures,
                                      const RollHeaderBands& headerBands, RollStatusLine& statusLine)
    : ctx (context)
    , launchers (toolLaunchers)
    , windows (toolWindows)
    , router (pointerRouter)
    , selectionBoxPart (selectionBoxes)
    , boxGestureState (boxGestures)
    , bands (headerBands)
    , status (statusLine)
{
}

juce::Rectangle<float> RollFreeTransform::rulerBounds() const
{
    // The ruler is 26 px at 100 % UI scale (the top band is 40 at that scale)
    const auto area = ctx.viewport.getNoteArea();
    // A ruler height of 60 gives 26 * 60 / 40 = 39 px, and the band ends where the note area
    // begins.
    const float height = 26.0f * (float) bands.getRulerHeight() / 40.0f;
    return { area.getX(), area.getY() - height, area.getWidth(), height };
}

void RollFreeTransform::restoreCursor()
{
    // The callback is optional, and calling an empty std::function throws.
    if (restoreToolCursor != nullptr)
        restoreToolCursor();
}

RollFreeTransform::~RollFreeTransform()
{
    // A roll closed during a transform puts the notes back as Cancel does
    if (mesh.active)
        writeBackSourceNotes();
}

// Shared by cancel and the destructor. It leaves the mesh and the store pointer as they are;
// cancel clears them afterwards through finish.
void RollFreeTransform::writeBackSourceNotes()
{
    if (transformStore == nullptr)
        return;

    {
        // The inner block closes the batch before the undo step is looked at below.
        const NoteSequence::ScopedBatch batch (*transformStore);

        // By id: a note deleted meanwhile stays deleted and no other edit is reverted
        for (const auto& [id, source] : mesh.sourceNotes)
            transformStore->replaceNoteById (id, source);
    }

    // Has to follow the write-back, since the step can only be given back once the notes equal
    // their sources again.
    giveBackUnchangedUndoStep (transformStore, undoSerial, mesh.sourceNotes);
}

void RollFreeTransform::setHint (const juce::String& text)
{
    if (text.isEmpty())
        status.clearToolHintOverride();
    else
        status.setToolHintOverride (text);
}

// Builds the state from the live tool and selection on each call, so the answer can change as soon
// as pointsFromBox or the selection does.
bool RollFreeTransform::pointsInFocus() const
{
    RollHeaderMetrics::SelectionState state;
    state.tool = (int) ctx.tools.currentTool;
    state.selectedNotes = (int) ctx.selection.noteCount();
    state.selectedPoints = (int) ctx.selection.pointCount();
    state.pointsBoxSelected = boxGestureState.pointsFromBox;
    return RollHeaderMetrics::pointBarOwnsSelection (state);
}

// The tool list depends on the focus. The Point tool passes only while points have the focus, the
// Highlight and Stamp tools only while they do not; for other tools Ctrl+T skips the stretch mode
// and goes to the lattice.
bool RollFreeTransform::offersStretchWarpChips() const
{
    const auto tool = ctx.tools.currentTool;

    if (pointsInFocus())
        return tool == RollTool::pencil || tool == RollTool::point;

    return tool == RollTool::pencil || tool == RollTool::highlight || tool == RollTool::stamp;
}

//==============================================================================
void RollFreeTransform::startStretch()
{
    auto& settings = getAppSettings();

    if (ctx.services.isTutorialActive())
        settings.setBool ("transformHintDismissed", true);

    // Tested before the stretch mode and the selection, so a second Ctrl+T keeps the warp and
    // starts nothing new.
    if (mesh.active)
    {
        applyFreeTransform();
        return;
    }

    // endStretchMode returns true only if the mode was on. Without this return, the code below
    // would switch the mode straight on again.
    if (endStretchMode())
        return;

    // Two or more points with no note beside them take the focus, outside the Point tool too
    if (ctx.selection.pointCount() >= 2 && ! ctx.selection.hasNotes() && ctx.tools.currentTool != RollTool::point
        && ! boxGestureState.pointsFromBox)
        boxGestureState.pointsFromBox = true;

    // The stretch mode shows the roll's own stretch box around the selection; with the box already shown on
    // every selection Ctrl+T goes straight to the lattice
    if (! settings.getBool ("stretchBoxOnSelect") && offersStretchWarpChips())
    {
        // One note is enough, but a single point is not.
        if (! ctx.selection.hasNotes() && ctx.selection.pointCount() < 2)
        {
            setHint ("Select notes or 2+ points first - Ctrl+T stretches or warps a selection");
        }
        else if (! launchers.blockedByExpressionTool ("Stretch"))
        {
            // The mode only sets a flag: no undo step is taken and no note is copied until a
            // transform starts.
            stretchMode = true;
            ctx.services.notifyTutorialAction ("stretch");
            setHint (stretchHint);
        }

        ctx.services.repaintCanvas();
        return;
    }

    startFreeTransform();

    // The start may have been refused, so the tutorial hears of it only when a transform is really
    // running.
    if (mesh.active)
        ctx.services.notifyTutorialAction ("stretch");
}

void RollFreeTransform::startFreeTransform()
{
    if (launchers.blockedByExpressionTool ("Free Transform"))
        return;

    // The bar's Warp button gets here without passing startStretch. Going on with a transform
    // running would replace the source copies with notes that are already warped.
    if (mesh.active)
    {
        applyFreeTransform();
        return;
    }

    if (windows.lfoDialog != nullptr)
    {
        setHint ("Close the LFO Generator before transforming");
        ctx.services.repaintCanvas();
        return;
    }

    auto* store = ctx.document.getStore();
    // The source copies are taken from the working copy, so it must match the store first;
    // otherwise a refresh or cancel would write stale notes back.
    ctx.document.syncNotesFromStore();

    const auto tool = ctx.tools.currentTool;
    const auto& points = ctx.selection.getPoints();
    const bool pointsMode = ! points.empty() && (tool == RollTool::point || pointsInFocus());

    std::set<int> ids;

    // Several points on one note give one id, as ids is a set. With no note selected and the
    // points out of focus, the notes that own the points are transformed whole.
    if (pointsMode || ! ctx.selection.hasNotes())
        for (const auto& [noteId, index] : points)
            ids.insert (noteId);
    else
        ids = ctx.selection.getNoteIds();

    mesh.reset();

    // These are full copies, which every refresh starts from and cancel restores.
    for (const auto& note : ctx.document.notes)
        if (ids.count (note.id) != 0)
            mesh.sourceNotes[note.id] = note;

    if (pointsMode)
    {
        // Indices outside the note's present pitch points are dropped, so a selection older than
        // the note cannot reach past its end.
        for (const auto& [noteId, index] : points)
            if (const auto found = mesh.sourceNotes.find (noteId);
                found != mesh.sourceNotes.end() && index >= 0 && index < (int) found->second.pitchPoints.size())
                mesh.pointSelection[noteId].insert (index);

        // With no usable point left, the reset leads to the refusal below instead of a transform
        // of the whole notes.
        if (mesh.pointSelection.empty())
            mesh.reset();
    }

    if (store == nullptr || mesh.sourceNotes.empty())
    {
        mesh.reset();
        setHint ("Select notes first - Free Transform works on a selection");
        ctx.services.repaintCanvas();
        return;
    }

    // The box comes first, as the grid is laid over it.
    mesh.fitBoxToSources();
    mesh.buildGrid();
    mesh.snapTime = getAppSettings().getBool ("freeTransformSnapX2");
    mesh.snapPitch = getAppSettings().getBool ("freeTransformSnapY2");

    // The whole transform is one step of the roll's history, given back when it ends with nothing changed
    store->pushUndoState();
    transformStore = store;
    // Read right after pushUndoState, while this transform's step is still the newest one.
    undoSerial = store->newestUndoSerial();

    // Only one kind of selection survives the start. In points mode the refresh replaces the point
    // selection; otherwise the notes being transformed become the selection.
    if (pointsMode)
    {
        ctx.selection.clearNotes();
    }
    else
    {
        ctx.selection.setNoteIds (ids);
        ctx.selection.clearPoints();
    }

    ctx.selection.clearSegments();
    // Set only after every refusal has been passed, so an early return leaves the transform idle.
    mesh.active = true;
    setHint ((pointsMode ? "Free Transform (points)  |  " : "Free Transform  |  ") + transformKeysHint);
    ctx.services.repaintCanvas();
}

// Called after each change to the lattice. It can run any number of times, because the sources in
// the mesh are not altered here.
void RollFreeTransform::refreshFreeTransform()
{
    if (! mesh.active || transformStore == nullptr)
        return;

    auto& store = *transformStore;
    const bool pointsMode = ! mesh.pointSelection.empty();
    // Collected apart and set after the loop, so the selection changes once, when all the notes
    // are written.
    RollSelection::PointSet newPoints;

    {
        // One publish for the whole refresh: the audio thread never plays half of it
        const NoteSequence::ScopedBatch batch (store);

        for (const auto& [id, source] : mesh.sourceNotes)
        {
            NoteData result;
            std::map<int, int> indexMap;
            mesh.transformNote (source, result, &indexMap);
            // The result starts as a blank note, so it needs the source's id for later look-ups to
            // find it.
            result.id = id;

            // A note deleted meanwhile is skipped
            if (! store.replaceNoteById (id, result))
                continue;

            // Comes after the replacement, because the LFO refresh looks the note up in the store
            // by id.
            if (! result.lfos.empty())
                NoteEdits::refreshPitchLfos (store, id);

            // The transform can renumber points: if source point 2 comes out at 5, the selection
            // gets (id, 5). A point missing from the map drops out of the selection.
            // pointSelection itself keeps the source indices, which the next refresh needs.
            if (pointsMode)
                if (const auto selected = mesh.pointSelection.find (id); selected != mesh.pointSelection.end())
                    for (const int index : selected->second)
                        if (const auto moved = indexMap.find (index); moved != indexMap.end())
                            newPoints.insert ({ id, moved->second });
        }
    }

    if (pointsMode)
        ctx.selection.setPoints (std::move (newPoints));

    // Outside the batch's block, so the working copy reads the finished result before the repaint.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// The common end of apply and cancel. Any work on the store or its undo step must be done before
// this, since the pointer and serial are cleared here.
void RollFreeTransform::finish()
{
    mesh.reset();
    transformStore = nullptr;
    undoSerial = 0;
    ctx.document.syncNotesFromStore();
    setHint ({});
    restoreCursor();
    ctx.services.repaintCanvas();
}

// Does nothing when idle, which stretchPillPressed relies on when it calls this unconditionally.
void RollFreeTransform::applyFreeTransform()
{
    if (! mesh.active)
        return;

    // A last refresh brings the store level with the lattice before the notes are compared with
    // their sources.
    refreshFreeTransform();

    // A transform that moved nothing leaves no step behind
    giveBackUnchangedUndoStep (transformStore, undoSerial, mesh.sourceNotes);
    finish();
}

void RollFreeTransform::cancelFreeTransform()
{
    if (! mesh.active)
        return;

    writeBackSourceNotes();
    finish();
}

//==============================================================================
bool RollFreeTransform::handleFreeTransformKey (const juce::KeyPress& key)
{
    if (! mesh.active)
        return false;

    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const auto ch = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());

    if (code == juce::KeyPress::returnKey || code == 13)
    {
        applyFreeTransform();
        return true;
    }

    if (code == juce::KeyPress::escapeKey)
    {
        cancelFreeTransform();
        return true;
    }

    if (code == juce::KeyPress::tabKey || code == 9)
    {
        // The snapshot is taken before the mode flips, so an undo brings the former mode back.
        // Redo steps are dropped because they belong to the state before this change.
        mesh.pushUndoStep();
        mesh.redoSteps.clear();
        mesh.curveMode = mesh.curveMode == 0 ? 1 : 0;
        refreshFreeTransform();
        return true;
    }

    if (mods.isCtrlDown() || mods.isCommandDown())
    {
        // With Ctrl held, the text character may not be the plain letter, so the key code is
        // compared as well.
        const bool isZ = ch == 'z' || code == 90 || code == 'z';
        const bool isY = ch == 'y' || code == 89 || code == 'y';

        if (isZ || isY)
        {
            // Only Ctrl+Z without Shift steps back. Ctrl+Shift+Z and Ctrl+Y both make the argument
            // true and step forward.
            stepMeshHistory (! (isZ && ! isY && ! mods.isShiftDown()));
            return true;
        }

        if (ch == 't' || code == 84 || code == 't')
        {
            applyFreeTransform();
            return true;
        }
    }

    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey || code == 8)
    {
        // Passing -1 for both lines means only the last grabbed node counts. A corner node has no
        // interior line, so it ends in the hint below.
        if (removeMeshSlices (mesh.grabbedCol, mesh.grabbedRow, -1, -1))
        {
            mesh.redoSteps.clear();
            setHint ("Slices removed");
        }
        else
        {
            setHint ("Delete removes the slices through the last node you grabbed (interior nodes)  |  "
                     "or right-click a line or node");
        }

        ctx.services.repaintCanvas();
        return true;
    }

    // Any other key counts as used, even one with no action here; only Space is left to the
    // caller.
    return code != juce::KeyPress::spaceKey;
}

void RollFreeTransform::stepMeshHistory (bool redo)
{
    auto& from = redo ? mesh.redoSteps : mesh.undoSteps;
    auto& to = redo ? mesh.undoSteps : mesh.redoSteps;

    if (from.empty())
    {
        setHint (redo ? "Nothing to redo in this transform"
                      : "Nothing to undo in this transform  |  Esc: cancel it entirely");
        ctx.services.repaintCanvas();
        return;
    }

    // The present state must be saved to the opposite list before the restore overwrites it. That
    // is what lets a redo follow an undo.
    to.push_back (mesh.takeSnapshot());
    mesh.restoreSnapshot (from.back());
    from.pop_back();
    // The restored lattice may have a different number of lines, so node and line indices from
    // before could point outside it.
    mesh.grabbedCol = mesh.grabbedRow = -1;
    mesh.hoverCol = mesh.hoverRow = mesh.hoverColumnLine = mesh.hoverRowLine = -1;
    mesh.mirrorCol = mesh.mirrorRow = mesh.mirrorAxis = -1;
    // The notes are rewritten from the restored lattice. The store's own undo step is not touched,
    // so the whole transform stays one step there.
    refreshFreeTransform();
    setHint (redo ? "Redo (mesh step)" : "Undo (mesh step)");
    ctx.services.repaintCanvas();
}

bool RollFreeTransform::removeMeshSlices (int nodeCol, int nodeRow, int columnLine, int rowLine)
{
    if (! mesh.active)
        return false;

    // Only interior lines are stored, while node indices include the borders. With 3 column lines
    // the nodes run 0..4 and 1..3 are interior, so node column 2 is division 1.
    const int columns = (int) mesh.columnLines.size();
    const int rows = (int) mesh.rowLines.size();
    const auto interiorColumn = [columns] (int k) { return k >= 1 && k <= columns ? k : -1; };
    const auto interiorRow = [rows] (int k) { return k >= 1 && k <= rows ? k : -1; };

    // A full node overrides the line arguments. On a border node, only the line running inwards
    // can go: column 0 with row 2 removes just the row.
    const bool byNode = nodeCol >= 0 && nodeRow >= 0;
    const int column = interiorColumn (byNode ? nodeCol : columnLine);
    const int row = interiorRow (byNode ? nodeRow : rowLine);

    if (column < 0 && row < 0)
        return false;

    // Pushed after the check above, so a refused removal leaves no empty step. An interior node
    // loses its column and row in this one step.
    mesh.pushUndoStep();

    if (column >= 0)
        mesh.removeDivision (true, column - 1);

    if (row >= 0)
        mesh.removeDivision (false, row - 1);

    mesh.grabbedCol = mesh.grabbedRow = -1;
    mesh.hoverCol = mesh.hoverRow = mesh.hoverColumnLine = mesh.hoverRowLine = -1;
    refreshFreeTransform();
    return true;
}

//==============================================================================
bool RollFreeTransform::hoverStretchBar (juce::Point<float> position, juce::String& hint)
{
    const auto& r = barRects;
    const bool overChip = r.transformChipBounds.contains (position);
    const bool overBar = r.stretchBarBounds.contains (position);
    const bool over = overChip || overBar;
    hint = {};

    // While a transform runs, the pointer kept for the lattice's painting is left alone here.
    if (! mesh.active)
        lastPointer = position;

    if (! over)
    {
        // One last repaint on the way out clears the hover; further moves outside ask for none.
        if (stretchBarHovered)
            ctx.services.repaintCanvas();

        stretchBarHovered = false;
        return false;
    }

    stretchBarHovered = true;

    // The chip as a whole is tested last, since it would otherwise hide the hint of its own close
    // button.
    if (r.stretchBarWarpButton.contains (position))
        hint = "Warp: drag mesh nodes, rotate outside a corner, Alt+click a border: slice";
    else if (r.stretchBarDoneButton.contains (position))
        hint = "Done (Ctrl+T / Enter / Esc)";
    else if (r.stretchBarStretchButton.contains (position))
        hint = "Stretch: drag the box's handles";
    else if (r.transformChipCloseButton.contains (position))
        hint = "Hide this tip";
    else if (overChip)
        hint = "Open the Transform on this selection";

    ctx.services.repaintCanvas();
    return true;
}

bool RollFreeTransform::leaveStretchBar()
{
    if (! mesh.active)
        lastPointer.reset();

    // Returns the old flag and clears it. No repaint is asked for here, so the caller acts on the
    // result.
    return std::exchange (stretchBarHovered, false);
}

bool RollFreeTransform::stretchBarMouseDown (float x, float y)
{
    auto& settings = getAppSettings();
    auto& r = barRects;

    // Tested before the chip, or a press on the close button would start the stretch.
    if (! r.transformChipCloseButton.isEmpty() && r.transformChipCloseButton.contains (x, y))
    {
        settings.setBool ("transformHintDismissed", true);
        // Emptied at once, so another press before the next paint cannot hit the dismissed chip.
        r.transformChipBounds = r.transformChipCloseButton = {};
        ctx.services.repaintCanvas();
        return true;
    }

    if (r.transformChipBounds.contains (x, y))
    {
        startStretch();
        return true;
    }

    if (r.stretchBarBounds.isEmpty() || ! r.stretchBarBounds.contains (x, y))
        return false;

    if (r.stretchBarWarpButton.contains (x, y))
    {
        if (! settings.getBool ("transformWarpLast"))
            settings.setBool ("transformWarpLast", true);

        // The mode ends first because ending it clears the hint; in the reverse order, the
        // transform's key hint would be lost.
        endStretchMode();
        startFreeTransform();
        return true;
    }

    if (r.stretchBarDoneButton.contains (x, y))
        if (! endStretchMode())
            setHint ({});

    // A press anywhere else on the bar is used up too, so it does not act on what lies beneath.
    return true;
}

bool RollFreeTransform::endStretchMode()
{
    if (! stretchMode)
        return false;

    stretchMode = false;
    setHint ({});
    ctx.services.repaintCanvas();
    return true;
}

bool RollFreeTransform::stretchModePress (float x, float y)
{
    if (! stretchMode || mesh.active || ! ctx.viewport.getNoteArea().contains (x, y))
        return false;

    // The box (its handles lie on its border) widened by 8 px and the selected notes keep the press for the box
    auto kept = getTransformBarBounds();
    juce::Rectangle<float> shown;
    bool withCentre = false;

    // The shown stretch box may reach beyond the selection's own bounds, so both areas are joined.
    if (selectionBoxPart.getShownBox (shown, withCentre))
        kept = kept.isEmpty() ? shown : kept.getUnion (shown);

    // With the box's left edge at x = 100, a press at 93 keeps the mode and one at 91 may end it.
    if (kept.expanded (8.0f).contains (x, y))
        return false;

    // Only a selected note keeps the press; one on an unselected note ends the mode.
    if (const int id = ctx.services.noteIdAt (x, y, false, false); id >= 0 && ctx.selection.containsNote (id))
        return false;

    endStretchMode();
    return true;
}

void RollFreeTransform::stretchPillPressed()
{
    auto& settings = getAppSettings();

    if (settings.getBool ("transformWarpLast"))
        settings.setBool ("transformWarpLast", false);

    // The STRETCH pill keeps the warp, then shows the stretch box around what is still selected
    applyFreeTransform();

    // Checked after the apply, whose finish clears the hint set below. When the box is shown on
    // every selection anyway, the mode is not needed.
    if (! settings.getBool ("stretchBoxOnSelect") && (pointsInFocus() || ctx.selection.hasNotes()))
    {
        stretchMode = true;
        ctx.services.notifyTutorialAction ("stretch");
        setHint (stretchHint);
        ctx.services.repaintCanvas();
    }
}

//==============================================================================
juce::Point<float> RollFreeTransform::meshToScreen (model::MeshPoint p) const noexcept
{
    const auto& view = ctx.viewport;
    return { view.beatToX (p.beat), view.pitchToY (p.pitch) + view.getRowHeight() * 0.5f };
}

// The inverse of meshToScreen. The centre of pitch 60's row lies half a row below its top, where
// yToPitch gives 59.5, and adding 0.5 brings back 60.
model::MeshPoint RollFreeTransform::screenToMeshPosition (float x, float y) const noexcept
{
    const auto& view = ctx.viewport;
    return { view.xToBeat (x), view.yToPitch (y) + 0.5 };
}

// The mapping holds this object's pointer, so it must not outlive it. It reads the viewport on
// each call and so follows scrolling and zooming.
MeshToScreen RollFreeTransform::screenMapping() const
{
    return [this] (model::MeshPoint p) { return meshToScreen (p); };
}

// On false, out is left untouched. The result lies halfway between the corners even when the edge
// between them is curved.
bool RollFreeTransform::getRightEdgeMidpoint (juce::Point<float>& out) const
{
    if (! mesh.active || mesh.nodes.empty())
        return false;

    const int right = mesh.numColumns() - 1;
    const auto a = meshToScreen (mesh.nodeAt (right, 0));
    const auto b = meshToScreen (mesh.nodeAt (right, mesh.numRows() - 1));
    out = (a + b) * 0.5f;
    return true;
}

//==============================================================================
juce::Rectangle<float> RollFreeTransform::getTransformBarBounds() const
{
    const auto& view = ctx.viewport;
    // The limits start reversed, so the first take sets all four, and low > high afterwards means
    // that nothing was found.
    double low = 1.0e300, high = -1.0e300, bottom = 1.0e300, top = -1.0e300;
    const auto take = [&] (double beat0, double beat1, double pitch0, double pitch1)
    {
        low = std::min (low, beat0);
        high = std::max (high, beat1);
        bottom = std::min (bottom, pitch0);
        top = std::max (top, pitch1);
    };

    if (pointsInFocus())
    {
        std::vector<int> pointNoteIds;
        pointNoteIds.reserve (ctx.selection.getPoints().size());

        // Comparing with the last id is enough because the points come ordered by note, which also
        // gives findWorkingNotes its sorted, unique list.
        for (const auto& point : ctx.selection.getPoints())
            if (pointNoteIds.empty() || pointNoteIds.back() != point.first)
                pointNoteIds.push_back (point.first);

        const auto notes = findWorkingNotes (ctx.document, pointNoteIds);

        for (const auto& [id, index] : ctx.selection.getPoints())
            if (const auto found = notes.find (id);
                found != notes.end() && index >= 0 && index < (int) found->second->pitchPoints.size())
            {
                const auto* note = found->second;
                const auto& point = note->pitchPoints[(size_t) index];
                // t is a fraction of the note's length: start 4, length 2 and t 0.25 give beat
                // 4.5.
                const double beat = note->start + note->length * point.t;
                const double pitch = note->pitch + note->micro + point.value;
                take (beat, beat, pitch, pitch);
            }

        if (low > high)
            return {};

        // Half the point size plus 4 px: a size of 10 gives 9 px on each side, and a negative size
        // counts as 0.
        const float margin = (float) std::max (0, getAppSettings().getInt ("pointSize")) * 0.5f + 4.0f;
        const float x0 = view.beatToX (low) - margin, x1 = view.beatToX (high) + margin;
        const float y0 = view.pitchToY (top) + view.getRowHeight() * 0.5f - margin;
        const float y1 = view.pitchToY (bottom) + view.getRowHeight() * 0.5f + margin;
        // A lone point of size 0 would give an 8 px box; the minimum makes it 12 px, growing right
        // and down.
        return { x0, y0, std::max (12.0f, x1 - x0), std::max (12.0f, y1 - y0) };
    }

    const auto& ids = ctx.selection.getNoteIds();
    const auto notes = findWorkingNotes (ctx.document, std::vector<int> (ids.begin(), ids.end()));

    for (const int id : ctx.selection.getNoteIds())
        if (const auto found = notes.find (id); found != notes.end())
        {
            const auto* note = found->second;
            double lowest = note->pitch, highest = note->pitch;

            for (const auto& point : note->pitchPoints)
            {
                lowest = std::min (lowest, note->pitch + point.value);
                highest = std::max (highest, note->pitch + point.value);
            }

            // Rounding down picks whole rows. A note at 60 bent up by 1.7 reaches row 61, and one
            // bent down by 0.3 includes row 59.
            take (note->start, note->start + note->length, std::floor (lowest), std::floor (highest));
        }

    if (low > high)
        return {};

    const float x0 = view.beatToX (low), x1 = view.beatToX (high);
    // pitchToY gives the top of a row, so one row height is added to take in the lowest row.
    const float y0 = view.pitchToY (top), y1 = view.pitchToY (bottom) + view.getRowHeight();
    return { x0, y0, x1 - x0, y1 - y0 };
}

void RollFreeTransform::paintStretchBar (juce::Graphics& g)
{
    auto& settings = getAppSettings();

    if (stretchMode
        && stretchModeEnds ((int) ctx.selection.noteCount(), (int) ctx.selection.pointCount(),
                            settings.getBool ("stretchBoxOnSelect")))
    {
        // Found while painting: this paint already draws the roll without the mode, so no repaint is asked for
        stretchMode = false;
        setHint ({});
    }

    // The roll's stretch box that the stretch mode shows, under its bar
    juce::Rectangle<float> box;
    bool withCentre = false;

    if (stretchMode && ! mesh.active && selectionBoxPart.getShownBox (box, withCentre))
    {
        // The clip to the note area applies to the box only; the saved state lifts it again before
        // the bar is drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (ctx.viewport.getNoteArea().getSmallestIntegerContainer());
        drawStretchBox (g, box, withCentre, FreeTransformColours::fromTheme());
    }

    StretchBarView view;
    view.noteArea = ctx.viewport.getNoteArea();
    view.selectionBox = getTransformBarBounds();
    view.transformActive = mesh.active;
    view.boxSelecting = router.getGestureQueries().isBoxSelecting();
    view.stretchMode = stretchMode;
    view.offersStretchWarpChips = offersStretchWarpChips();
    view.lessonRunning = ctx.services.isTutorialActive();
    view.transformHintDismissed = settings.getBool ("transformHintDismissed");
    // The chip asks for two notes, or for points in focus, whereas Ctrl+T itself accepts a single
    // note.
    view.chipSelection = pointsInFocus() || ctx.selection.noteCount() >= 2;
    view.shortcutText = getKeyBindingMap().getShortcutText (KeyMap::freeTransform);
    view.pointer = lastPointer;
    view.colours = FreeTransformColours::fromTheme();
    // Replaces all the rectangles on every paint, so presses and hovers never test against an
    // older layout.
    barRects = drawStretchBar (g, view);
}

void RollFreeTransform::paintFreeTransform (juce::Graphics& g)
{
    if (! mesh.active)
        return;

    FreeTransformGeometry geometry;
    auto area = ctx.viewport.getNoteArea();
    geometry.noteArea = area;
    // The lambda adapts the painter's separate beat and pitch to a mesh point, so drawing shares
    // one mapping with the rest of the tool.
    geometry.meshToScreen = [this] (double beat, double pitch) { return meshToScreen ({ beat, pitch }); };
    geometry.pointer = lastPointer;
    geometry.colours = FreeTransformColours::fromTheme();
    geometry.hintDismissed = getAppSettings().getBool ("shiftScaleHintDismissed2");
    drawFreeTransform (g, mesh, geometry);
}

} // namespace velmora::ui
