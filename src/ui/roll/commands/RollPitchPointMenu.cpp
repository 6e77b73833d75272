/*
 * Builds the context menu of a pitch point and carries out the chosen entry. The selection and the
 * clicked point are first gathered into a snapshot of facts, from which both the item ids and the
 * menu rows are derived, so a result can be matched to its command after the menu closes.
 * Smoothing and pasting a pitch change the notes here through one shared edit helper; the other
 * edits are handed to the deletion, panel, dialog and launcher parts. A copied pitch is kept in
 * the shared menu state between two uses of the menu.
 */
#include "ui/roll/commands/RollPitchPointMenu.h"

#include "model/notes/curves/CurveEval.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollCommandKeys.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/commands/RollPitchPointDeletion.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollSimplify.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuneLauncher.h"
#include "ui/roll/view/RollHeaderMetrics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using PointsByNote = std::map<int, std::vector<int>>;

// The set is ordered by note id and then index, so each note's list comes out ascending, as
// lfoSpanOf needs it.
PointsByNote byNote (const RollSelection::PointSet& points)
{
    PointsByNote grouped;

    for (const auto& [id, index] : points)
        grouped[id].push_back (index);

    return grouped;
}

/** The first run of consecutive indices (ascending input), else the smallest and largest. */
std::pair<int, int> lfoSpanOf (const std::vector<int>& sorted)
{
    // Indices 1, 3, 4, 5, 8 give the span 3 to 5, while 1, 4, 6 have no neighbours and give 1 to
    // 6. The list must not be empty, since the fallback reads its front and back.
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
        if (sorted[i + 1] == sorted[i] + 1)
        {
            size_t end = i + 1;

            while (end + 1 < sorted.size() && sorted[end + 1] == sorted[end] + 1)
                ++end;

            return { sorted[i], sorted[end] };
        }

    return { sorted.front(), sorted.back() };
}

/** Gives each point handles a third of the way to its neighbours along the slope between them (flat at a peak,
    a dip or a curve end); an auto point first takes the curve's value. With remove, clears the handles instead.
    True when anything changed.
*/
bool smoothPoints (NoteData& note, const std::vector<int>& indices, bool remove)
{
    auto& points = note.pitchPoints;
    // Neighbours are read from this copy, so smoothing one point does not influence the next and
    // the order of indices does not matter. It also serves to detect a change at the end.
    const auto before = points;
    const int count = (int) points.size();

    for (const int i : indices)
    {
        if (i < 0 || i >= count)
            continue;

        auto& p = points[(size_t) i];

        if (remove)
        {
            p.clearHandles();
            p.setBroken (false);
            continue;
        }

        if (p.isAuto())
        {
            // The curve is evaluated on the unedited points while this one is still auto; a result
            // that is not finite leaves the stored value in place.
            const double value = evalPitchCurve (before, p.t);

            if (std::isfinite (value))
                p.value = value;

            p.setAuto (false);
        }

        const auto* prev = i > 0 ? &before[(size_t) i - 1] : nullptr;
        const auto* next = i + 1 < count ? &before[(size_t) i + 1] : nullptr;
        double slope = 0.0;

        if (prev != nullptr && next != nullptr)
        {
            // Equality counts as a peak or dip, so a point level with one neighbour can be flat
            // too: values 0, 2, 2 make the middle one a peak with slope 0.
            const bool peak = p.value >= prev->value && p.value >= next->value;
            const bool dip = p.value <= prev->value && p.value <= next->value;
            const double span = next->t - prev->t;

            // The span check avoids dividing by zero when both neighbours sit at practically the
            // same time.
            if (! peak && ! dip && span > 1.0e-12)
                slope = (next->value - prev->value) / span;
        }

        // For points at t 0, 1, 3 with values 0, 1, 3 the slope is 1, so the middle point gets an
        // in handle of (-1/3, -1/3) and an out handle of (2/3, 2/3). A missing neighbour gives
        // that side zero length.
        p.setInX (prev != nullptr ? -(p.t - prev->t) / 3.0 : 0.0);
        p.setOutX (next != nullptr ? (next->t - p.t) / 3.0 : 0.0);
        p.setInY (p.inX() * slope);
        p.setOutY (p.outX() * slope);
        p.setBroken (false);
    }

    return ! (points == before);
}

/** Moves the points, keeping their t, to an absolute pitch. True when anything changed. */
bool pastePointPitch (NoteData& note, const std::vector<int>& indices, double pitch)
{
    bool changed = false;

    for (const int i : indices)
        if (i >= 0 && i < (int) note.pitchPoints.size())
        {
            auto& p = note.pitchPoints[(size_t) i];
            // Point values are offsets from the note: pitch 62 pasted on a note whose exact pitch
            // is 60 stores 2.
            const double value = pitch - note.exactPitch(); // over the note's pitch and fine offset

            // An auto point counts as changed even when its value already matches, because it
            // becomes a fixed one.
            if (p.value != value || p.isAuto())
            {
                p.value = value;
                p.setAuto (false);
                changed = true;
            }
        }

    return changed;
}

/** Runs change on the points of each note as one undo step and one publish; none when nothing would change. */
template <typename Change>
void editPoints (const RollContext& ctx, const RollPitchPointMenuParts& parts, const PointsByNote& points,
                 Change change)
{
    std::vector<int> ids;

    for (const auto& entry : points)
        ids.push_back (entry.first);

    // The first callback tries the change on a copy and only reports whether it would alter the
    // note; the second applies it to the note itself. The change can therefore run twice for a
    // note and must give the same answer both times. The ids come from the map's own keys, so the
    // lookups find their entry.
    const int edited = RollNoteCommands::editEachNote (
        ctx, ids,
        [&] (const NoteData& n)
        {
            auto copy = n;
            return change (copy, points.at (n.id));
        },
        [&] (NoteData& n)
        {
            if (! change (n, points.at (n.id)))
                return false;

            // LFOs on the curve are refitted only after the points really changed.
            n.refitPitchLfos();
            return true;
        });

    // The open LFO window follows an edit of the note it edits
    const auto& windows = parts.toolWindows;

    if (edited > 0 && windows.lfoDialog != nullptr && points.count (windows.lfoDialogNoteId) != 0)
        parts.pitchLfo.syncLfoDialogToNote();

    ctx.services.repaintCanvas();
}
} // namespace

//==============================================================================
PitchPointMenuChoice RollPitchPointMenu::gather (const RollContext& ctx, const RollPitchPointMenuParts& parts,
                                                 int noteId, int pointIndex)
{
    PitchPointMenuChoice choice;
    choice.noteId = noteId;
    choice.pointIndex = pointIndex;
    choice.points = ctx.selection.getPoints();

    auto& f = choice.facts;
    f.selectedCount = (int) choice.points.size();
    f.clickedSelected = choice.points.count ({ noteId, pointIndex }) != 0;
    // The delete wording is decided by the header's own multi-selection test, which gets the tool,
    // the selection counts and whether a box chose the points.
    RollHeaderMetrics::SelectionState state;
    state.tool = (int) ctx.tools.currentTool;
    state.selectedPoints = f.selectedCount;
    state.selectedSegments = (int) ctx.selection.getSegments().size();
    state.pointsBoxSelected = parts.boxGestures.pointsFromBox;
    f.multiDeleteForm = RollHeaderMetrics::isPointInMultiSelection (state, choice.points, noteId, pointIndex);
    // A negative copied pitch means nothing has been copied; 0 is a valid pitch.
    f.pitchCopied = ctx.menus.copiedPitch >= 0.0;
    f.adjustTimingShortcut = getKeyBindingMap().getShortcutText (KeyMap::adjustTiming);
    f.simplifyShortcut = simplifyShortcutText (ctx);

    if (const auto* note = ctx.document.findWorkingNote (noteId);
        note != nullptr && pointIndex >= 0 && pointIndex < (int) note->pitchPoints.size())
        f.clickedHasHandles = note->pitchPoints[(size_t) pointIndex].hasHandles();

    // An LFO span needs at least two selected points, all in one note; simplifying needs three, so
    // it is offered only where the LFO is too.
    if (const auto grouped = byNote (choice.points); f.selectedCount >= 2 && grouped.size() == 1)
    {
        auto indices = grouped.begin()->second; // ascending: the set is ordered
        const auto span = lfoSpanOf (indices);
        f.lfoNoteId = grouped.begin()->first;
        f.lfoStart = span.first;
        f.lfoEnd = span.second;

        if (f.selectedCount >= 3)
            f.simplifyNoteId = f.lfoNoteId;
    }

    choice.ids = idsFor (f);
    return choice;
}

PitchPointMenuIds RollPitchPointMenu::idsFor (const PitchPointMenuFacts& f) noexcept
{
    PitchPointMenuIds ids;
    const bool secondDelete = ! f.multiDeleteForm && f.selectedCount >= 2 && f.clickedSelected;
    // The remaining ids move up by one when the second delete row is present: Set Pitch is 2 and
    // Smooth 7 without it, 3 and 8 with it. Absent rows get -1, which cannot match because the
    // handler turns away results of 0 or less.
    const int g = secondDelete ? 3 : 2;
    ids.deleteSelected = secondDelete ? 2 : -1;
    ids.setPitch = g;
    ids.adjustTiming = g + 1;
    ids.copyPitch = g + 2;
    ids.pastePitch = g + 3;
    ids.tunePoints = g + 4;
    ids.smooth = g + 5;
    ids.addLfo = f.lfoNoteId >= 0 ? g + 6 : -1;
    ids.simplify = f.simplifyNoteId >= 0 ? g + 7 : -1;
    return ids;
}

RollMenu RollPitchPointMenu::build (const PitchPointMenuFacts& f)
{
    // The ids are derived again from the same facts as in gather, so the rows agree with the ids
    // the handler compares against.
    const auto ids = idsFor (f);
    const juce::String n (f.selectedCount);
    RollMenu menu;
    menu.addItem (ids.deleteClicked, f.multiDeleteForm ? "Delete " + n + " Points" : juce::String ("Delete Point"));

    if (ids.deleteSelected > 0)
        menu.addItem (ids.deleteSelected, "Delete the " + n + " selected points");

    menu.addSeparator()
        .addItem (ids.setPitch, "Set Pitch...")
        .addItem (ids.adjustTiming, "Adjust Timing...  (" + f.adjustTimingShortcut + ")")
        .addItem (ids.copyPitch, "Copy Pitch")
        .addItem (ids.pastePitch, "Paste Pitch", f.pitchCopied)
        .addItem (ids.tunePoints, "Tune Points...")
        .addItem (ids.smooth, f.clickedHasHandles ? "Remove Smoothing" : "Smooth");

    if (ids.addLfo > 0)
        menu.addItem (ids.addLfo, "Add LFO...");

    if (ids.simplify > 0)
        menu.addItem (ids.simplify, "Simplify Pitch Points  (" + f.simplifyShortcut + ")");

    return menu;
}

void RollPitchPointMenu::showPointMenu (const RollContext& ctx, const RollPitchPointMenuParts& parts, int noteId,
                                        int pointIndex, juce::Point<float> position)
{
    if (noteId < 0 || pointIndex < 0 || ! std::isfinite (position.x) || ! std::isfinite (position.y))
        return;

    auto choice = gather (ctx, parts, noteId, pointIndex);
    auto& owner = parts.menuTarget;
    // The menu answers later, when the owner may be gone; the handler is then skipped. The parts
    // and the choice are copied into the callback, but the context is held by reference and must
    // still exist when it runs.
    juce::Component::SafePointer<juce::Component> safe (&owner);
    const auto menu = build (choice.facts);
    menu.show (RollMenu::optionsBeside (owner, position, menu.toPopupMenu()),
               [safe, &ctx, parts, choice] (int result)
               {
                   if (safe != nullptr)
                       handlePointMenuResult (ctx, parts, choice, result);
               });
}

void RollPitchPointMenu::handlePointMenuResult (const RollContext& ctx, const RollPitchPointMenuParts& parts,
                                                const PitchPointMenuChoice& choice, int result)
{
    const auto& ids = choice.ids;

    if (result <= 0 || ctx.document.getStore() == nullptr)
        return;

    // Notes may have changed while the menu was open, so the working copy is refreshed before ids
    // and indices are looked up.
    ctx.document.syncNotesFromStore();
    const RollSelection::PointSet clicked { { choice.noteId, choice.pointIndex } };

    if (result == ids.deleteClicked || result == ids.deleteSelected)
    {
        // The first delete row also covers the whole selection when it was worded for several
        // points.
        const bool all = result == ids.deleteSelected || choice.facts.multiDeleteForm;
        parts.pointDeletion.deletePitchPoints (all ? choice.points : clicked);
        // The deletion returns early, with the selection intact, when only end points were asked;
        // clearing here covers that case.
        ctx.selection.clearCurveParts();
        ctx.services.repaintCanvas();
    }
    else if (result == ids.setPitch)
    {
        // The selected points, or the clicked one when none is selected
        parts.setPitchPanel.openSetPitchPanel (choice.points.empty() ? clicked : choice.points, {});
    }
    else if (result == ids.adjustTiming)
    {
        // The timing panel is given no points, so the clicked one becomes the selection if nothing
        // is selected now. An existing selection, segments included, is kept.
        if (ctx.selection.getPoints().empty() && ctx.selection.getSegments().empty())
            ctx.selection.setPoints (clicked);

        ctx.services.showAdjustTiming (1);
    }
    else if (result == ids.copyPitch)
    {
        // With several points selected, the first in set order supplies the pitch: lowest note id,
        // then lowest index.
        const auto& [id, index] = choice.points.empty() ? *clicked.begin() : *choice.points.begin();

        if (const auto* note = ctx.document.findWorkingNote (id);
            note != nullptr && index >= 0 && index < (int) note->pitchPoints.size())
            ctx.menus.copiedPitch = note->exactPitch() + note->pitchPoints[(size_t) index].value;
    }
    else if (result == ids.pastePitch)
    {
        const double pitch = ctx.menus.copiedPitch;

        if (pitch >= 0.0 && std::isfinite (pitch))
            editPoints (ctx, parts, byNote (choice.points),
                        [pitch] (NoteData& n, const std::vector<int>& indices)
                        { return pastePointPitch (n, indices, pitch); });
    }
    else if (result == ids.tunePoints)
    {
        if (ctx.selection.getPoints().empty())
            ctx.selection.setPoints (clicked);

        parts.toolLaunchers.getTuneLauncher().showTuneDialogForPoints();
    }
    else if (result == ids.smooth)
    {
        // The clicked point decides the direction for all points edited, matching the row's
        // wording, so a mixed selection is either smoothed or cleared as a whole.
        const bool remove = choice.facts.clickedHasHandles;
        editPoints (ctx, parts, byNote (choice.facts.multiDeleteForm ? choice.points : clicked),
                    [remove] (NoteData& n, const std::vector<int>& indices)
                    { return smoothPoints (n, indices, remove); });
    }
    else if (result == ids.simplify)
    {
        parts.toolLaunchers.getSimplify().showPitchSimplifyDialog (choice.facts.simplifyNoteId, choice.points);
    }
    else if (result == ids.addLfo)
    {
        // The note may have been removed since the menu was built, in which case no dialog opens.
        if (ctx.document.findWorkingNote (choice.facts.lfoNoteId) != nullptr)
            parts.pitchLfo.showLfoDialog (choice.facts.lfoNoteId, choice.facts.lfoStart, choice.facts.lfoEnd);
    }
}

} // namespace velmora::ui
