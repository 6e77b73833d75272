/*
 * Swaps one note in the store for a set of unison voices and lets the user shape them before
 * deciding. The source note is kept aside, and each rebuild starts from it, not from the previous
 * voices. A session begins with a pull that sets the depth, goes on in an armed phase where the
 * rail's points, the panel, the wheel and the keys change the voices, and ends by applying or
 * cancelling. Both endings put the source back into the store; applying then records the undo step
 * and exchanges it for the voices again. The press, hover, wheel and drawing code all refresh the
 * layout first, since the rectangles follow the view and the depth.
 */
#include "ui/roll/tools/RollQuickDetune.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/tools/UnisonEngine.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollUndoGiveBack.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "model/notes/curves/CurveEval.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int fewestVoices = 2, mostVoices = 9;
// In semitones, so a pull stops at one octave.
constexpr double deepest = 12.0;
// Logical pixels. The reach is larger than a point's drawn radius (5, or 6.5 when hot), which
// makes points easier to grab.
constexpr float railHeight = 18.0f, railGap = 10.0f, pointReach = 8.0f;
constexpr float panelWidth = 300.0f, panelHeight = 26.0f;
const juce::Colour amber (0xfff59e0b);

const char* const pullHint = "Pull for spread  |  wheel: voices  |  Ctrl: free cents";
const char* const armedHint =
    "Detune armed  |  drag rail points: depth  |  click rail: add  |  wheel: voices  |  Enter: apply  |  Esc: cancel";
} // namespace

// Leaves sourceNote, sourceIndex, voices and fromTopHandle as they were; startQuickDetune fills
// them after this call.
void QuickDetuneState::reset()
{
    active = pulling = false;
    sourceNoteId = -1;
    voiceNoteIds.clear();
    railPoints.clear();
    railPointPositions.clear();
    depth = 0.0;
    draggedPoint = hoveredPoint = -1;
    appliedDepth = -1.0;
    appliedVoices = -1;
    railRect = panelRect = minusRect = plusRect = applyRect = cancelRect = {};
}

RollQuickDetune::RollQuickDetune (const RollContext& context, RollStatusLine& statusLine)
    : ctx (context)
    , status (statusLine)
{
}

float RollQuickDetune::scale() const
{
    return 1.0f; // logical: the editor's transform scales the roll
}

// An empty text removes the override instead of showing a blank hint.
void RollQuickDetune::setHint (const juce::String& hint)
{
    if (hint.isEmpty())
        status.clearToolHintOverride();
    else
        status.setToolHintOverride (hint);
}

juce::String RollQuickDetune::depthHint (bool withCtrl) const
{
    return "Detune  " + juce::String (state.depth, 2) + " st  |  " + juce::String (state.voices) + " voices"
           + (withCtrl ? juce::String (" (wheel)  |  Ctrl: free cents") : juce::String());
}

//==============================================================================
bool RollQuickDetune::startQuickDetune (int handle)
{
    auto* store = ctx.document.getStore();

    // Handle 1 pulls from the top, handle 5 is the other one accepted. Each refusal in this method
    // comes before the state or the store is touched.
    if (store == nullptr || state.active || state.pulling || (handle != 1 && handle != 5))
        return false;

    if (refusesStart && refusesStart())
        return false;

    const auto& selection = ctx.selection;
    int id = -1;

    // A single selected note is the source; with no notes selected the primary note is. Two or
    // more selected leave id at -1 and the start is refused.
    if (selection.noteCount() == 1)
        id = *selection.getNoteIds().begin();
    else if (! selection.hasNotes())
        id = selection.getPrimaryId();

    if (id < 0)
        return false;

    const auto notes = store->copyNotes();
    const auto found = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });

    if (found == notes.end())
        return false;

    // The box of one note spans its row; a pitch curve that bends it over more than that is no unison source
    if (! found->pitchPoints.empty())
    {
        const auto [low, high] =
            std::minmax_element (found->pitchPoints.begin(), found->pitchPoints.end(),
                                 [] (const CurvePoint& a, const CurvePoint& b) { return a.value < b.value; });

        // The extra 0.001 lets a bend of exactly one semitone pass despite rounding. Curve values
        // from -0.4 to 0.5 span 0.9 and pass; 0 to 1.5 is refused.
        if (high->value - low->value > 1.001)
            return false;
    }

    // Must come before the fields below are filled, because it clears the active flag, the source
    // id and the rail points.
    state.reset();
    state.sourceNote = *found;
    state.sourceNoteId = id;
    // Remembered so that applying and cancelling can put the source back at its old place in the
    // list.
    state.sourceIndex = (std::size_t) std::distance (notes.begin(), found);
    state.voices = juce::jlimit (fewestVoices, mostVoices, getAppSettings().getInt ("quickDetuneVoices"));
    // The depth curve starts flat at full value. Its two end points sit at t 0 and 1 and can be
    // neither removed nor moved sideways, so the curve keeps spanning the whole note.
    state.railPoints.resize (2);
    state.railPoints[0].t = 0.0;
    state.railPoints[0].value = 1.0;
    state.railPoints[1].t = 1.0;
    state.railPoints[1].value = 1.0;
    state.fromTopHandle = handle == 1;
    // Must be set before the rebuild below, which does nothing while the tool is inactive.
    state.active = state.pulling = true;
    state.depth = 0.0;

    // The source leaves the store and one copy takes its place, in the same publish
    rebuildQuickDetune();
    setHint (pullHint);
    ctx.services.repaintCanvas();
    return true;
}

// Replaces the current voices with new ones made from the kept source at the present depth, voice
// count and curve. The voices get new ids each time, so an id from before a rebuild must not be
// used after it; the selection is replaced for the same reason.
void RollQuickDetune::rebuildQuickDetune()
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || ! state.active)
        return;

    std::vector<NoteData> notes;

    if (state.depth > 1.0e-4)
        notes = model::makeUnisonNotes (state.sourceNote, state.voices, state.depth, state.railPoints);

    // Covers both a depth near zero and an engine that returns no notes: one plain copy stands in,
    // so the note does not vanish during the pull.
    if (notes.empty())
        notes.push_back (state.sourceNote);

    std::set<int> ids;

    {
        // Holds the removals and additions together; the block ends before the selection and the
        // working copy are updated from the result.
        NoteSequence::ScopedBatch batch (*store);

        for (const int id : state.voiceNoteIds)
            store->removeNoteById (id);

        // The first rebuild takes the source out here. Later ones repeat the call so that source
        // and voices do not sound side by side if the source has come back.
        store->removeNoteById (state.sourceNoteId);
        state.voiceNoteIds.clear();

        for (auto& n : notes)
        {
            // The plain copy still carries the source's id. Clearing it keeps a voice from being
            // taken for the source, whose id both endings look up.
            n.id = 0;

            // Notes the store did not accept are left out of the list, so later removals and the
            // selection deal with real voices.
            if (const int id = store->addNote (n); id > 0)
            {
                state.voiceNoteIds.push_back (id);
                ids.insert (id);
            }
        }
    }

    ctx.selection.setNoteIds (ids);
    ctx.selection.setPrimaryId (state.voiceNoteIds.empty() ? -1 : state.voiceNoteIds.front());
    // pullTo compares against this depth to skip rebuilds that would change nothing.
    state.appliedDepth = state.depth;
    state.appliedVoices = state.voices;
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// The common last step of applying and cancelling. It forgets the source and the voice ids, so the
// callers finish their work on the store and the selection before calling it.
void RollQuickDetune::endTool()
{
    state.reset();
    setHint ({});
    ctx.services.setCanvasCursor (juce::MouseCursor::NormalCursor);
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

// Keeps the voices under their present ids, in the source's place, with one undo step that leads
// back to the source. Without a store the settings are still saved, the selection ends up empty
// and the tool closes.
void RollQuickDetune::applyQuickDetune()
{
    if (! state.active)
        return;

    auto& settings = getAppSettings();
    // The next start reads this voice count as its own.
    settings.setInt ("quickDetuneVoices", juce::jlimit (fewestVoices, mostVoices, state.voices));
    settings.setDouble ("quickDetuneSpread", state.depth);

    std::vector<int> kept;

    if (auto* store = ctx.document.getStore())
    {
        const std::set<int> voiceIds (state.voiceNoteIds.begin(), state.voiceNoteIds.end());
        std::vector<NoteData> voices;

        // The voices are copied from the store, not made again, so one deleted in the meantime
        // stays deleted and one edited keeps its edit. The copies must be taken before the erase
        // below.
        for (const auto& n : store->copyNotes())
            if (voiceIds.count (n.id) != 0)
                voices.push_back (n);

        // The undo step holds the source as it was at the start: it goes back for the snapshot and the voices go
        // in again under their ids, all in one publish
        NoteSequence::ScopedBatch batch (*store);
        // Declared after the batch and so destroyed first: the lock is released before the batch
        // ends.
        const NoteSequence::ScopedLock lock (store->getMutex());
        auto& live = store->liveNotesLocked();
        live.eraseIf ([&voiceIds] (const NoteData& n) { return voiceIds.count (n.id) != 0; });

        // The test prevents two notes with the same id. The index is held to the list's size
        // because the list may have become shorter since the start.
        if (store->findNoteLocked (state.sourceNoteId) == nullptr)
            live.insert (std::min (state.sourceIndex, live.size()), state.sourceNote);

        // The snapshot has to be taken at this point, with the voices out and the source in;
        // earlier it would record the voices, later it would miss the source.
        store->pushUndoState();
        const auto serial = store->newestUndoSerial();
        const int sourceId = state.sourceNoteId;
        // The source's place is looked up again instead of trusting sourceIndex, since it may have
        // been in the list already. If it is not found, the voices go to the end.
        std::size_t place = live.size();

        for (std::size_t k = 0; k < live.size(); ++k)
            if (live[k].id == sourceId)
                place = k;

        live.eraseIf ([sourceId] (const NoteData& n) { return n.id == sourceId; });

        for (std::size_t k = 0; k < voices.size(); ++k)
        {
            kept.push_back (voices[k].id);
            // With the source at index 4, three voices land at 4, 5 and 6 and the notes behind
            // them move up.
            live.insert (std::min (place + k, live.size()), voices[k]);
        }

        store->publish();
        giveBackUnchangedUndoStep (store, serial, { { sourceId, state.sourceNote } });
    }

    // The voices that are still there, in their order
    std::vector<int> ordered;

    // kept follows the order in the store; the selection needs the order of creation, so that the
    // first surviving voice becomes the primary note.
    for (const int id : state.voiceNoteIds)
        if (std::find (kept.begin(), kept.end(), id) != kept.end())
            ordered.push_back (id);

    ctx.selection.setNoteIds ({ ordered.begin(), ordered.end() });
    ctx.selection.setPrimaryId (ordered.empty() ? -1 : ordered.front());
    endTool();
}

// Takes the voices out and restores the source without pushing an undo step, so a cancelled detune
// leaves no entry of its own in the history.
void RollQuickDetune::cancelDetuneTool()
{
    if (! state.active)
        return;

    const int sourceId = state.sourceNoteId;
    bool sourceBack = false;

    // The voices go and the source comes back under its own id at its place; nothing else in the store is touched
    if (auto* store = ctx.document.getStore())
    {
        const std::set<int> voiceIds (state.voiceNoteIds.begin(), state.voiceNoteIds.end());
        NoteSequence::ScopedBatch batch (*store);
        const NoteSequence::ScopedLock lock (store->getMutex());
        auto& live = store->liveNotesLocked();
        live.eraseIf ([&voiceIds] (const NoteData& n) { return voiceIds.count (n.id) != 0; });

        if (sourceId >= 0 && store->findNoteLocked (sourceId) == nullptr)
            live.insert (std::min (state.sourceIndex, live.size()), state.sourceNote);

        // Also true when the source was in the store already. It decides whether there is a note
        // to select afterwards.
        sourceBack = store->findNoteLocked (sourceId) != nullptr;
        store->publish();
    }

    // The selection still names the erased voices, so it is emptied before the source is selected.
    ctx.selection.clearNotes();
    ctx.selection.clearPrimary();

    if (sourceBack)
    {
        ctx.selection.selectNote (sourceId);
        ctx.selection.setPrimaryId (sourceId);
    }

    endTool();
}

//==============================================================================
void RollQuickDetune::setVoices (int count)
{
    // Out-of-range counts stop at the limits: asking for 10 gives 9. The rebuild runs even then,
    // so the ids change although the count does not.
    state.voices = juce::jlimit (fewestVoices, mostVoices, count);
    rebuildQuickDetune();
}

// Sets the depth from the vertical distance between pointer and source. The direction does not
// count: pulling up or down by the same amount gives the same depth.
void RollQuickDetune::pullTo (float y, bool ctrl)
{
    // pitchToY gives a row's top edge, so half a row is taken off to make the row's centre stand
    // for the exact pitch.
    const double p = ctx.viewport.yToPitch (y - ctx.viewport.getRowHeight() * 0.5f);

    if (! std::isfinite (p))
        return;

    double d = std::abs (p - (state.sourceNote.pitch + state.sourceNote.micro));

    // Snaps to half semitones: 1.3 becomes round(2.6) / 2 = 1.5, and 1.2 becomes 1.0. With Ctrl
    // the distance stays free.
    if (! ctrl)
        d = std::round (2.0 * d) / 2.0;

    d = juce::jlimit (0.0, deepest, d);

    // Mouse moves that stay within the same step leave the store alone; without this test each of
    // them would replace the voices.
    if (std::abs (d - state.appliedDepth) > 0.005)
    {
        state.depth = d;
        rebuildQuickDetune();
    }

    setHint (depthHint (true));
}

// Returns true when the press was used by the tool. The order of the tests matters: the chips lie
// inside the panel and the points on the rail, so the smaller targets come first.
bool RollQuickDetune::pressAt (float x, float y, bool alt)
{
    layout();
    const juce::Point<float> p (x, y);

    if (state.applyRect.contains (p))
        return applyQuickDetune(), true;

    if (state.cancelRect.contains (p))
        return cancelDetuneTool(), true;

    if (state.minusRect.contains (p))
        return setVoices (state.voices - 1), true;

    if (state.plusRect.contains (p))
        return setVoices (state.voices + 1), true;

    // A press between the chips is swallowed here; otherwise it would fall through to the end and
    // apply the detune.
    if (state.panelRect.contains (p))
        return true;

    const float reach = pointReach * scale();

    for (std::size_t i = 0; i < state.railPointPositions.size() && i < state.railPoints.size(); ++i)
        if (state.railPointPositions[i].getDistanceFrom (p) <= reach)
        {
            // A plain press starts dragging the point. With alt an inner point is removed, while
            // an end point stays and the press is still used up.
            if (! alt)
                state.draggedPoint = (int) i;
            else if (i > 0 && i + 1 < state.railPoints.size())
            {
                state.railPoints.erase (state.railPoints.begin() + (std::ptrdiff_t) i);
                rebuildQuickDetune();
            }

            return true;
        }

    const auto& rail = state.railRect;
    // The band that takes new points reaches 6 px above and below the rail, which is only 18 px
    // high.
    const float widen = 6.0f * scale();

    if (rail.getWidth() > 0.0f && rail.getHeight() > 0.0f && x >= rail.getX() && x < rail.getRight()
        && y >= rail.getY() - widen && y < rail.getBottom() + widen)
    {
        CurvePoint point;
        // The limits keep a new point between the ends at 0 and 1 after sorting. On a rail from x
        // 100 with width 200, a press at 150 gives t 0.25.
        point.t = juce::jlimit (0.001, 0.999, (double) ((x - rail.getX()) / rail.getWidth()));
        // Full depth is at the rail's top: 13.5 px above the bottom of an 18 px rail gives 0.75.
        point.value = juce::jlimit (0.0, 1.0, (double) ((rail.getBottom() - y) / rail.getHeight()));
        auto& points = state.railPoints;
        points.push_back (point);
        sortByT (points);

        // Sorting moves the new point, so its index is found again by its t; the same press can
        // then go on as a drag.
        for (std::size_t i = 0; i < points.size(); ++i)
            if (std::abs (points[i].t - point.t) < 1.0e-9)
                state.draggedPoint = (int) i;

        rebuildQuickDetune();
        return true;
    }

    // A press anywhere else keeps the detune and then acts as a normal press
    applyQuickDetune();
    return false;
}

// Works with the rail of the last layout. The rail's place depends on the source, the depth and
// the view but not on its points, so it does not shift under the pointer during the drag.
void RollQuickDetune::dragTo (float x, float y)
{
    auto& points = state.railPoints;
    const int i = state.draggedPoint;
    const auto& rail = state.railRect;

    if (i < 0 || i >= (int) points.size() || rail.getWidth() <= 0.0f || rail.getHeight() <= 0.0f)
        return;

    auto& point = points[(std::size_t) i];
    point.value = juce::jlimit (0.0, 1.0, (double) ((rail.getBottom() - y) / rail.getHeight()));

    // End points move only up and down; inner points also move sideways.
    if (i > 0 && i + 1 < (int) points.size())
    {
        const double wanted = (x - rail.getX()) / rail.getWidth();
        // The 0.005 gap keeps the points in order, so no sort is needed and draggedPoint stays
        // right. Between neighbours at 0.2 and 0.5 a point can go from 0.205 to 0.495.
        const double prev = points[(std::size_t) i - 1].t + 0.005, next = points[(std::size_t) i + 1].t - 0.005;
        point.t = prev > wanted ? prev : std::min (next, wanted);
    }

    rebuildQuickDetune();
}

//==============================================================================
bool RollQuickDetune::mouseDown (const juce::MouseEvent& e)
{
    if (! state.active || state.pulling)
        return false;

    // The right button acts like alt, so a right click on an inner point removes it.
    return pressAt ((float) e.position.x, (float) e.position.y,
                    e.mods.isAltDown() || e.mods.isRightButtonDown() || e.mods.isPopupMenu());
}

bool RollQuickDetune::mouseDrag (const juce::MouseEvent& e)
{
    if (! state.active)
        return false;

    if (state.pulling)
        pullTo ((float) e.position.y, e.mods.isCtrlDown() || e.mods.isCommandDown());
    else
        dragTo ((float) e.position.x, (float) e.position.y);

    // While the tool is active a drag is used up even if no point is held, so it does not start
    // another action on the canvas.
    return true;
}

bool RollQuickDetune::mouseUp()
{
    if (! state.active)
        return false;

    if (state.pulling)
    {
        state.pulling = false;

        // A click on the handle with no real pull gives the note back unchanged. Because of the
        // snapping, so does a pull of less than a quarter semitone without Ctrl.
        if (state.depth < 0.01)
            return cancelDetuneTool(), true;

        setHint (armedHint);
    }

    state.draggedPoint = -1;
    ctx.services.repaintCanvas();
    return true;
}

// Updates the hovered point and the cursor. Returns false away from the rail and the panel, so the
// caller can treat the move as its own.
bool RollQuickDetune::mouseMove (const juce::MouseEvent& e)
{
    if (! state.active)
        return false;

    layout();
    const auto p = e.position;
    const float reach = pointReach * scale();
    state.hoveredPoint = -1;

    for (std::size_t i = 0; i < state.railPointPositions.size(); ++i)
        if (state.railPointPositions[i].getDistanceFrom (p) <= reach)
            state.hoveredPoint = (int) i;

    const bool over = state.hoveredPoint >= 0 || state.panelRect.contains (p) || state.railRect.contains (p);
    ctx.services.setCanvasCursor (over ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    ctx.services.repaintCanvas();
    return over;
}

bool RollQuickDetune::wheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (! state.active)
        return false;

    layout();

    // During a pull the wheel works wherever the pointer is; once armed it must be over the rail
    // or the panel, and elsewhere the event is left to others.
    if (! state.pulling && ! state.railRect.contains (e.position) && ! state.panelRect.contains (e.position))
        return false;

    // One event changes the count by one voice, however large its delta. Tiny deltas change
    // nothing but are still used up.
    if (std::abs (details.deltaY) >= 0.001f)
    {
        setVoices (state.voices + (details.deltaY > 0.0f ? 1 : -1));
        setHint (depthHint (false));
    }

    return true;
}

// Works during the pull as well as when armed. Keys the tool does not know return false and stay
// free for other handlers.
bool RollQuickDetune::keyPressed (const juce::KeyPress& key)
{
    if (! state.active)
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
        applyQuickDetune();
    else if (code == juce::KeyPress::escapeKey)
        cancelDetuneTool();
    else if (code == juce::KeyPress::upKey)
        setVoices (state.voices + 1);
    else if (code == juce::KeyPress::downKey)
        setVoices (state.voices - 1);
    else
        return false;

    return true;
}

//==============================================================================
void RollQuickDetune::layout()
{
    if (! state.active)
        return;

    const float s = scale();
    const auto area = ctx.viewport.getNoteArea();
    const auto& v = ctx.viewport;
    const auto& source = state.sourceNote;
    const float railH = railHeight * s;
    const float x = v.beatToX (source.start);
    // A very short note still gets a rail 40 px wide, which leaves room to grab its points.
    const float w = std::max (40.0f * s, v.beatToX (source.start + source.length) - x);
    double top = source.pitch + source.micro + state.depth;

    // Curve values are offsets from the note's pitch. At pitch 60 with depth 2 and a highest curve
    // value of 0.5, the rail is placed above 62.5.
    for (const auto& point : source.pitchPoints)
        top = std::max (top, source.pitch + source.micro + point.value + state.depth);

    float y = v.pitchToY (top) - railH - railGap * s;
    y = std::max (y, area.getY() + 2.0f * s);

    // Checked after the top limit, so the bottom limit wins when the area is too low for both.
    if (y + railH > area.getBottom() - 2.0f * s)
        y = area.getBottom() - 2.0f * s - railH;

    state.railRect = { x, y, w, railH };
    const auto& rail = state.railRect;

    state.railPointPositions.clear();

    for (const auto& point : state.railPoints)
        state.railPointPositions.push_back (
            { rail.getX() + (float) point.t * rail.getWidth(),
              rail.getBottom() - rail.getHeight() * (float) juce::jlimit (0.0, 1.0, point.value) });

    // The right end of the rail's visible part, found with the same limits as the background in
    // drawQuickDetune, so that the panel lines up with what is seen.
    const float drawnRight =
        std::max (std::max (area.getX() + 2.0f * s, x) + 10.0f * s, std::min (area.getRight() - 2.0f * s, x + w));
    const float pw = panelWidth * s, ph = panelHeight * s;
    float px = area.getX() + 4.0f * s;

    // Aligns the panel's right edge with the visible rail. In an area from 0 to 1000, a rail
    // ending at 600 puts the 300 px panel at 300; one ending at 200 leaves no room for that, and
    // the panel stays at 4.
    if (! (px > drawnRight - pw))
        px = std::min (std::max (area.getRight() - pw - 4.0f * s, area.getX() + 4.0f * s), drawnRight - pw);

    float py = rail.getBottom() + 6.0f * s;

    // With too little room below the rail, the panel goes above it.
    if (py + ph > area.getBottom() - 2.0f * s)
        py = rail.getY() - ph - 6.0f * s;

    state.panelRect = { px, py, pw, ph };

    float cx = px + 6.0f * s;
    const float cy = py + 4.0f * s, ch = 18.0f * s, gap = 4.0f * s;
    // Hands out chips from left to right; each call moves cx on, so the order of the calls is the
    // order on screen.
    const auto chip = [&] (float width)
    {
        const juce::Rectangle<float> r (cx, cy, width * s, ch);
        cx += width * s + gap;
        return r;
    };

    state.minusRect = chip (22.0f);
    // The result is dropped on purpose: the call reserves the space in which drawPanel shows the
    // voice count. With it the row ends 298 px into the 300 px panel.
    chip (60.0f);
    state.plusRect = chip (22.0f);
    cx += 8.0f * s;
    state.applyRect = chip (82.0f);
    state.cancelRect = chip (82.0f);
}

namespace
{
// The colour counts only for a highlighted chip; the others are drawn in faint white.
void drawChip (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool highlighted,
               juce::Colour colour, float s)
{
    const float radius = 4.0f * s;

    if (highlighted)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle (r, radius);
        g.setColour (colour.withAlpha ((juce::uint8) 0xe6));
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
        g.fillRoundedRectangle (r, radius);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x22));
    }

    g.drawRoundedRectangle (r, radius, 0.8f * s);
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFont (9.5f * s));
    g.drawText (text, r, juce::Justification::centred, false);
}
} // namespace

// Relies on the rectangles of the layout call in drawQuickDetune and does not compute them itself.
void RollQuickDetune::drawPanel (juce::Graphics& g)
{
    const float s = scale();
    const auto panel = state.panelRect;
    g.setColour (juce::Colour (0x55000000));
    g.fillRoundedRectangle (panel.translated (0.0f, 2.0f * s), 6.0f * s);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf40b111c), panel.getY(),
                                                       juce::Colour (0xf4141c2c), panel.getBottom()));
    g.fillRoundedRectangle (panel, 6.0f * s);
    g.setColour (juce::Colour (0x2affffff));
    g.drawRoundedRectangle (panel, 6.0f * s, 1.0f * s);

    // Fills the space layout reserved between minus and plus: less the 4 px gaps, that is the 60
    // px of the dropped chip.
    const auto voicesRect =
        juce::Rectangle<float>::leftTopRightBottom (state.minusRect.getRight() + 4.0f * s, state.minusRect.getY(),
                                                    state.plusRect.getX() - 4.0f * s, state.minusRect.getBottom());
    drawChip (g, state.minusRect, juce::String::charToString ((juce::juce_wchar) 0x2212), false, amber, s);
    drawChip (g, voicesRect, juce::String (state.voices) + " VOICES", true, amber, s);
    drawChip (g, state.plusRect, "+", false, amber, s);
    drawChip (g, state.applyRect, "APPLY  Enter", true, juce::Colour (getThemeManager().getAccentColour()), s);
    drawChip (g, state.cancelRect, "CANCEL  Esc", false, juce::Colours::white, s);
}

// Draws from back to front: the pull gauge, the rail with its curve and points, the label, then
// the panel. The saved state gives the caller its clip region back.
void RollQuickDetune::drawQuickDetune (juce::Graphics& g)
{
    if (! state.active)
        return;

    layout();
    const float s = scale();
    const auto area = ctx.viewport.getNoteArea();
    const auto& v = ctx.viewport;
    const auto& rail = state.railRect;
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());

    const double pitch = state.sourceNote.pitch + state.sourceNote.micro;
    const float halfRow = v.getRowHeight() * 0.5f;

    if (state.pulling && state.depth > 0.0)
    {
        const float gx = rail.getX() - 8.0f * s;
        const float y0 = v.pitchToY (pitch) + halfRow;
        // The gauge follows the handle that was grabbed, not the pointer, because the depth has no
        // sign.
        const float y1 = v.pitchToY (state.fromTopHandle ? pitch + state.depth : pitch - state.depth) + halfRow;
        g.setColour (amber.withAlpha (0.9f));
        g.drawLine (gx, y0, gx, y1, 1.6f * s);

        for (const float ty : { y0, y1 })
            g.drawLine (gx - 4.0f * s, ty, gx + 4.0f * s, ty, 1.6f * s);
    }

    // The background is cut to the visible area, but the points keep their places on the full
    // rail, so scrolling does not distort the curve.
    const float left = std::max (area.getX() + 2.0f * s, rail.getX());
    const float right = std::max (left + 10.0f * s, std::min (area.getRight() - 2.0f * s, rail.getRight()));
    const juce::Rectangle<float> background (left, rail.getY(), right - left, rail.getHeight());
    g.setColour (juce::Colour (0xe00b111c));
    g.fillRoundedRectangle (background, 4.0f * s);
    g.setColour (juce::Colour (0x73f59e0b));
    g.drawRoundedRectangle (background, 4.0f * s, 0.8f * s);

    if (! state.railPointPositions.empty())
    {
        juce::Path line, fill;
        line.startNewSubPath (state.railPointPositions.front());
        // The filled shape starts and ends on the rail's bottom edge, so it closes into the area
        // under the curve.
        fill.startNewSubPath (state.railPointPositions.front().x, rail.getBottom());

        for (const auto& p : state.railPointPositions)
        {
            // The first point already began the line; comparing addresses skips it without an
            // index.
            if (&p != &state.railPointPositions.front())
                line.lineTo (p);

            fill.lineTo (p);
        }

        fill.lineTo (state.railPointPositions.back().x, rail.getBottom());
        fill.closeSubPath();
        g.setColour (juce::Colour (0x2ef59e0b));
        g.fillPath (fill);
        g.setColour (juce::Colour (0xf2f59e0b));
        g.strokePath (line, juce::PathStrokeType (1.6f * s));

        for (std::size_t i = 0; i < state.railPointPositions.size(); ++i)
        {
            const bool hot = (int) i == state.hoveredPoint || (int) i == state.draggedPoint;
            const float r = (hot ? 6.5f : 5.0f) * s;
            const auto c = state.railPointPositions[i];
            g.setColour (juce::Colour (0x80101010));
            g.fillEllipse (c.x - r, c.y - r + 1.0f * s, 2.0f * r, 2.0f * r);
            g.setColour (juce::Colours::white);
            g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
            g.setColour (juce::Colour (hot ? 0xfffbbf24 : 0xfff59e0b));
            g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.4f * s);
        }
    }

    const auto dot = juce::String::charToString ((juce::juce_wchar) 0x00b7);
    g.setColour (juce::Colour (0xfffde68a));
    g.setFont (makeUiFont (8.5f * s));
    g.drawText ("DETUNE  " + juce::String (state.depth, 2) + " st  " + dot + "  " + juce::String (state.voices)
                    + " voices  " + dot + "  depth",
                background.withTrimmedLeft (6.0f * s).withWidth (std::max (0.0f, background.getWidth() - 12.0f * s)),
                juce::Justification::centredLeft, false);

    drawPanel (g);
}

} // namespace velmora::ui
