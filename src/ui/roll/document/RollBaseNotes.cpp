/*
 * Keeps a bent note's base pitch in step with its pitch curve and lets the user choose how that
 * pitch is found. recordPressState stores a hash of each curve at the press; rebaseEditedNotes
 * later compares against those hashes and transposes the notes whose curves changed. The menu path
 * runs from buildBaseNoteMenu through showBaseNoteMenu to applyBaseNoteChoice, which share one
 * numbering of item ids. Edits go to the store under its lock and inside a batch, after which the
 * working copy is synced and the canvas repainted.
 */
#include "ui/roll/document/RollBaseNotes.h"

#include "ui/roll/canvas/PianoRollEditor.h" // the note geometry of the hit tests (static)
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint64_t hashPrime = 0x100000001b3ULL;
constexpr std::uint64_t hashSeed = 0x14650fb0739d0383ULL;

// Copies the raw bits, so the hash sees every difference in representation, even between 0.0 and
// -0.0, which compare as equal.
std::uint64_t bitsOf (double v) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}

// The order is the rule number: index 0 to 2 equals a note's bendMode for that rule and, plus 2,
// its menu item id.
const char* const ruleNames[] = { "First point", "Last point", "Middle (most range)" };

/** The menu names a base note by its MIDI key alone (sharps, middle C as C4), whatever the rows are called. */
juce::String sharpNoteName (int noteNumber) { return juce::MidiMessage::getMidiNoteName (noteNumber, true, true, 4); }

// The clamp keeps the result a valid index into ruleNames.
int currentGlobalRule() noexcept { return juce::jlimit (0, 2, defaultBaseNoteRule.load()); }

/** Lowest and highest value of a pitch curve over 65 samples. */
std::pair<double, double> curveRange (const CurvePointList& points)
{
    // The start value seeds both limits; the loop then steps by 1/64 up to the curve's end, so a
    // spike between two samples can be missed.
    double lo = evalPitchCurve (points, 0.0), hi = lo;

    for (int i = 1; i <= 64; ++i)
    {
        const double v = evalPitchCurve (points, i / 64.0);
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }

    return { lo, hi };
}
} // namespace

//==============================================================================
std::uint64_t RollBaseNotes::hashPitchPoints (const CurvePointList& points) noexcept
{
    // The point count goes in first and the fields follow in list order, so adding, reordering or
    // moving a point, or changing a handle, feeds different input to the hash. The unsigned
    // multiplication may wrap, which is well defined.
    std::uint64_t h = (bitsOf ((double) points.size()) ^ hashSeed) * hashPrime;

    for (const auto& p : points)
        for (const double field : { p.t, p.value, p.inX(), p.inY(), p.outX(), p.outY() })
            h = (h ^ bitsOf (field)) * hashPrime;

    return h;
}

int RollBaseNotes::baseLineNoteAt (float x, float y) const
{
    if (baseLinesHidden || ctx.document.notes.empty())
        return -1;

    const float rowHeight = ctx.viewport.getRowHeight();
    // A quarter row on each side of the line, but at least 4 pixels: rows of 24 give 6, rows of 12
    // give 4 instead of 3.
    const float band = std::max (rowHeight / 4.0f, 4.0f);

    // Runs from the back of the list, so where several notes qualify the last one wins.
    for (auto it = ctx.document.notes.rbegin(); it != ctx.document.notes.rend(); ++it)
    {
        const auto& n = *it;

        if (n.ghosted || n.pitchPoints.empty())
            continue;

        const float nx = noteScreenX (ctx.viewport, n), nw = noteScreenWidth (ctx.viewport, n);
        // The line can be hit from the first pitch point on, not from the note's left edge: a note
        // at x 100, 200 wide, with its first point at 0.25 answers from 150 to 300.
        const float firstX = nx + (float) n.pitchPoints.front().t * nw;

        if (x < firstX || x > nx + nw)
            continue;

        const float m = ctx.viewport.pitchToY (n.exactPitch()) + rowHeight / 2.0f;
        // The minimum width of 1 avoids dividing by zero on a note squeezed to nothing.
        const double u = std::clamp ((double) ((x - nx) / std::max (nw, 1.0f)), 0.0, 1.0);
        const float h = pitchOffsetHeight (ctx.viewport, n, evalPitchCurve (n.pitchPoints, u));

        // The line only counts where the curve is clearly away from it: with rows of 20 pixels,
        // the offset must reach 12. Nearer than that, this note gives no hit.
        if (std::abs (y - m) <= band && std::abs (h) >= rowHeight / 2.0f + 2.0f)
            return n.id;
    }

    return -1;
}

//==============================================================================
void RollBaseNotes::recordPressState()
{
    // Notes without pitch points get no entry; rebaseEditedNotes passes over them as well.
    std::unordered_map<int, std::uint64_t> pointHashes;
    for (const auto& n : ctx.document.notes)
        if (! n.pitchPoints.empty())
            pointHashes[n.id] = hashPitchPoints (n.pitchPoints);

    const auto* store = ctx.document.getStore();
    gesture.recordPressStore (store != nullptr ? (std::int64_t) store->getVersion() : 0, std::move (pointHashes));
}

void RollBaseNotes::rebaseEditedNotes()
{
    if (ctx.document.getStore() == nullptr)
        return;

    // A set, so a note reached through the selection, the primary note, a point and a segment is
    // handled once.
    std::set<int> touched (ctx.selection.getNoteIds().begin(), ctx.selection.getNoteIds().end());

    if (ctx.selection.hasPrimary())
        touched.insert (ctx.selection.getPrimaryId());

    for (const auto& p : ctx.selection.getPoints())
        touched.insert (p.first);

    for (const auto& s : ctx.selection.getSegments())
        touched.insert (s.first);

    bool changed = false;

    {
        NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        for (const int id : touched)
        {
            std::uint64_t hash = 0;
            int rule = -1;

            {
                // The lock covers just this reading; hash and rule are copied out, and the note is
                // looked up afresh before it is changed.
                NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());
                const auto* n = ctx.document.getStore()->findNoteLocked (id);

                // Notes in a stack group keep their pitch here, as they do for the global and
                // manual choices of the menu.
                if (n == nullptr || n->pitchPoints.empty() || n->stackGroup > 0)
                    continue;

                hash = hashPitchPoints (n->pitchPoints);
                // A negative bendMode means the note follows the global rule.
                rule = n->bendMode >= 0 ? n->bendMode : currentGlobalRule();
            }

            // An equal hash means the curve is as it was at the press. A note with no recorded
            // hash, such as one that had no points then, counts as edited.
            if (const auto found = gesture.press().pointHashes.find (id);
                found != gesture.press().pointHashes.end() && found->second == hash)
                continue;

            // A mode above 2 is none of the three curve rules, so such a note keeps its base
            // pitch.
            if (rule < 0 || rule > 2)
                continue;

            NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());

            if (auto* n = ctx.document.getStore()->findNoteLocked (id);
                n != nullptr && n->transposeBy (n->getCurvePitch (rule)))
            {
                ctx.document.getStore()->publish();
                changed = true;
            }
        }
    }

    if (changed)
    {
        // Moves the press's recorded version past the publishes made here; its point hashes stay
        // those of the press.
        gesture.press().storeVersion = (std::int64_t) ctx.document.getStore()->getVersion();
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
    }
}

//==============================================================================
juce::PopupMenu RollBaseNotes::buildBaseNoteMenu (int noteId, std::vector<int>& targets) const
{
    // Cleared before the early return, because showBaseNoteMenu takes an empty list as the sign
    // that there is no menu to show.
    targets.clear();
    const NoteData* found = ctx.document.findWorkingNote (noteId);

    if (found == nullptr || ctx.document.getStore() == nullptr)
        return {};

    const NoteData note = *found;
    const int mode = note.bendMode;
    const int globalRule = currentGlobalRule();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Base note: " + sharpNoteName (note.pitch));
    menu.addItem (1, "Global (" + juce::String (ruleNames[globalRule]) + ")", true, mode < 0);

    for (int rule = 0; rule < 3; ++rule)
        menu.addItem (2 + rule, ruleNames[rule], true, mode == rule);

    juce::PopupMenu manual;
    const auto [lowest, highest] = curveRange (note.pitchPoints);
    const double p = note.exactPitch();
    // Rounds to the nearest key: a note at 60 whose curve runs from -0.4 to 2.6 offers 60 to 63.
    const int lo = juce::jlimit (0, 127, (int) std::floor (p + lowest + 0.5));
    const int hi = juce::jlimit (0, 127, (int) std::floor (p + highest + 0.5));

    // Lists the highest key first and stops after 64 entries. With keys held to 0 to 127, the ids
    // stay within 100 to 227.
    for (int j = hi; j >= lo && hi - j < 64; --j)
        manual.addItem (100 + j, sharpNoteName (j), true, mode == toInt (BendMode::manual) && j == note.pitch);

    menu.addSubMenu ("Manual", manual, true, nullptr, mode == toInt (BendMode::manual));
    menu.addSeparator();
    menu.addItem (-1, "Global: MIDI Settings > MPE & PITCH", false, false);

    // Target notes: the clicked note, then the rest of the selection when it is selected itself
    targets.push_back (noteId);

    if (ctx.selection.containsNote (noteId))
        for (const int id : ctx.selection.getNoteIds())
            if (id != noteId)
                targets.push_back (id);

    return menu;
}

void RollBaseNotes::showBaseNoteMenu (int noteId)
{
    std::vector<int> targets;
    auto menu = buildBaseNoteMenu (noteId, targets);

    if (targets.empty())
        return;

    juce::Component::SafePointer<juce::Component> safeOwner (&menuOwner);

    RollMenu::show (
        menu,
        juce::PopupMenu::Options()
            .withTargetComponent (&menuOwner)
            .withTargetScreenArea (
                juce::Rectangle<int> (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt(),
                                      juce::Point<int>())
                    .withSize (1, 1)),
        [safeOwner, this, targets, noteId] (int result)
        {
            // The owner holds this part: while it exists, so does the part
            if (safeOwner != nullptr && result > 0)
                applyBaseNoteChoice (noteId, targets, result);
        });
}

// The result is an item id from buildBaseNoteMenu: 1 is the global rule, 2 to 4 are the rules 0 to
// 2, and 100 to 227 are a manual key plus 100. The undo state is pushed before the first change,
// so a single undo takes back the choice for all targets.
void RollBaseNotes::applyBaseNoteChoice (int noteId, const std::vector<int>& targets, int result)
{
    if (ctx.document.getStore() == nullptr || result <= 0)
        return;

    ctx.document.getStore()->pushUndoState();

    {
        NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        if (result == 1)
        {
            const int rule = currentGlobalRule();
            NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());

            for (const int id : targets)
            {
                if (auto* n = ctx.document.getStore()->findNoteLocked (id); n != nullptr && n->stackGroup <= 0)
                {
                    n->bendMode = toInt (BendMode::global);
                    // Following the global rule also moves the base pitch at once to where that
                    // rule finds it on the curve.
                    n->transposeBy (n->getCurvePitch (rule));
                    ctx.document.getStore()->publish();
                }
            }
        }
        else if (result >= 2 && result <= 4)
        {
            for (const int id : targets)
                NoteEdits::setBendMode (*ctx.document.getStore(), id, result - 2, -1);
        }
        else if (result >= 100 && result <= 227)
        {
            const int target = result - 100;
            NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());

            for (const int id : targets)
            {
                auto* n = ctx.document.getStore()->findNoteLocked (id);

                if (n == nullptr || n->stackGroup > 0)
                    continue;

                // Only the clicked note moves to the chosen key: at pitch 60, result 164
                // transposes it by 4. The other bent targets become manual at the pitch they have,
                // and those without points are left alone.
                if (id == noteId)
                {
                    n->bendMode = toInt (BendMode::manual);
                    n->transposeBy (target - n->pitch);
                }
                else if (! n->pitchPoints.empty())
                {
                    n->bendMode = toInt (BendMode::manual);
                }
                else
                {
                    continue;
                }

                ctx.document.getStore()->publish();
            }
        }
    }

    // Runs after the batch has closed, so the working copy picks up the finished edit.
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
