/*
 * Finds the note whose base line lies under the pointer, and shifts notes so that their base pitch
 * follows a rule for their pitch curve. The rule is the note's own bendMode or, when that is
 * negative, the global one. After an edit, rebaseEditedNotes compares curve hashes with those kept
 * for the press and transposes only notes whose curve differs. The menu path runs from
 * showBaseNoteMenu through an asynchronous callback to applyBaseNoteChoice. Both paths change the
 * store first and then refresh the editor's notes with syncNotesFromStore.
 */
#include "ui/roll/PianoRollEditor.h"

#include "model/notes/CurveEval.h"
#include "model/notes/ModelHelpers.h"
#include "model/notes/NoteEdits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint64_t hashPrime = 0x100000001b3ULL;
constexpr std::uint64_t hashSeed = 0x14650fb0739d0383ULL;

std::uint64_t bitsOf (double v) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &v, sizeof (bits));
    return bits;
}

// The index is the rule number: the menu adds 2 to it for the item id, and applyBaseNoteChoice
// subtracts it again.
const char* const ruleNames[] = { "First point", "Last point", "Middle (most range)" };

// The clamp keeps the result a valid index into ruleNames whatever the stored setting holds.
int currentGlobalRule() noexcept { return juce::jlimit (0, 2, defaultBaseNoteRule.load()); }

/** Lowest and highest value of a pitch curve over 65 samples. */
std::pair<double, double> curveRange (const CurvePointList& points)
{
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
    // Starting from the point count gives an empty curve a defined hash too. Each step multiplies
    // after mixing, so the order of points and fields matters; unsigned overflow simply wraps.
    std::uint64_t h = (bitsOf ((double) points.size()) ^ hashSeed) * hashPrime;

    for (const auto& p : points)
        for (const double field : { p.t, p.value, p.inX, p.inY, p.outX, p.outY })
            h = (h ^ bitsOf (field)) * hashPrime;

    return h;
}

int RollBaseNotes::baseLineNoteAt (float x, float y) const
{
    if (roll.baseLinesHidden || roll.getDocument().notes.empty())
        return -1;

    const float rowHeight = roll.getViewport().getRowHeight();
    // A quarter row on either side of the line, but at least 4 pixels: rows of 20 give 5, rows of
    // 12 give 4 instead of 3.
    const float band = std::max (rowHeight / 4.0f, 4.0f);

    // Walks backwards, so where base lines overlap the note later in the list wins.
    for (auto it = roll.getDocument().notes.rbegin(); it != roll.getDocument().notes.rend(); ++it)
    {
        const auto& n = *it;

        if (n.ghosted || n.pitchPoints.empty())
            continue;

        const float nx = roll.noteScreenX (roll.getViewport(), n), nw = roll.noteScreenWidth (roll.getViewport(), n);
        // The line starts at the first pitch point, not at the note's left edge: with nx 100, nw
        // 200 and t 0.25 it starts at 150.
        const float firstX = nx + (float) n.pitchPoints.front().t * nw;

        if (x < firstX || x > nx + nw)
            continue;

        const float m = roll.getViewport().pitchToY (n.exactPitch()) + rowHeight / 2.0f;
        // The minimum width of 1 avoids a division by zero for a note with no width on screen.
        const double u = std::clamp ((double) ((x - nx) / std::max (nw, 1.0f)), 0.0, 1.0);
        const float h = roll.pitchOffsetHeight (roll.getViewport(), n, evalPitchCurve (n.pitchPoints, u));

        // The curve must also be at least half a row plus 2 pixels away from the base here. With
        // rows of 20 that is 12 pixels, so a press where the curve runs close to its base line
        // gives no hit.
        if (std::abs (y - m) <= band && std::abs (h) >= rowHeight / 2.0f + 2.0f)
            return n.id;
    }

    return -1;
}

//==============================================================================
void RollBaseNotes::rebaseEditedNotes()
{
    if (roll.getDocument().getStore() == nullptr)
        return;

    // A set, because one note can be selected, be the primary and own selected points or segments,
    // yet must be rebased once.
    std::set<int> touched (roll.getSelection().getNoteIds().begin(), roll.getSelection().getNoteIds().end());

    if (roll.getSelection().hasPrimary())
        touched.insert (roll.getSelection().getPrimaryId());

    for (const auto& p : roll.getSelection().getPoints())
        touched.insert (p.first);

    for (const auto& s : roll.getSelection().getSegments())
        touched.insert (s.first);

    bool changed = false;

    {
        NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

        for (const int id : touched)
        {
            std::uint64_t hash = 0;
            int rule = -1;

            {
                // This lock ends with its block, before the second one is taken below. The pointer
                // is not kept past it; the note is looked up again by id.
                NoteSequence::ScopedLock lock (roll.getDocument().getStore()->getMutex());
                const auto* n = roll.getDocument().getStore()->findNoteLocked (id);

                if (n == nullptr || n->pitchPoints.empty() || n->stackGroup > 0)
                    continue;

                hash = hashPitchPoints (n->pitchPoints);
                rule = n->bendMode >= 0 ? n->bendMode : currentGlobalRule();
            }

            // An unchanged curve leaves the note alone. A note with no hash recorded at the press
            // counts as changed.
            if (const auto found = roll.getGesture().press().pointHashes.find (id);
                found != roll.getGesture().press().pointHashes.end() && found->second == hash)
                continue;

            // A note whose own mode is none of the three rules keeps its base pitch.
            if (rule < 0 || rule > 2)
                continue;

            NoteSequence::ScopedLock lock (roll.getDocument().getStore()->getMutex());

            if (auto* n = roll.getDocument().getStore()->findNoteLocked (id);
                n != nullptr && n->transposeBy (n->getCurvePitch (rule)))
            {
                roll.getDocument().getStore()->publish();
                changed = true;
            }
        }
    }

    if (changed)
    {
        // Read after the last publish, so the press record holds the version that includes the
        // rebase.
        roll.getGesture().press().storeVersion = (std::int64_t) roll.getDocument().getStore()->getVersion();
        roll.syncNotesFromStore();
        roll.repaint();
    }
}

//==============================================================================
void RollBaseNotes::showBaseNoteMenu (int noteId)
{
    const NoteData* found = roll.getDocument().findWorkingNote (noteId);

    if (found == nullptr || roll.getDocument().getStore() == nullptr)
        return;

    const NoteData note = *found;
    const int mode = note.bendMode;
    const int globalRule = currentGlobalRule();

    // Result ids: 1 is global, 2 to 4 are the rules, 100 + note number is a manual base. JUCE
    // reports 0 when the menu is dismissed.
    juce::PopupMenu menu;
    menu.addSectionHeader ("Base note: " + roll.getRowLabel (note.pitch));
    menu.addItem (1, "Global (" + juce::String (ruleNames[globalRule]) + ")", true, mode < 0);

    for (int rule = 0; rule < 3; ++rule)
        menu.addItem (2 + rule, ruleNames[rule], true, mode == rule);

    juce::PopupMenu manual;
    const auto [lowest, highest] = curveRange (note.pitchPoints);
    const double p = note.exactPitch();
    // Rounds the curve's extremes to the nearest notes: a pitch of 60 with a curve from -0.3 to
    // 2.6 gives 60 and 63, so the submenu lists 63 down to 60.
    const int lo = juce::jlimit (0, 127, (int) std::floor (p + lowest + 0.5));
    const int hi = juce::jlimit (0, 127, (int) std::floor (p + highest + 0.5));

    // Lists at most 64 notes, counted from the top.
    for (int j = hi; j >= lo && hi - j < 64; --j)
        manual.addItem (100 + j, roll.getRowLabel (j), true, mode == toInt (BendMode::manual) && j == note.pitch);

    menu.addSubMenu ("Manual", manual, true, nullptr, mode == toInt (BendMode::manual));
    menu.addSeparator();
    menu.addItem (-1, "Global: MIDI Settings > MPE & PITCH", false, false);

    // Target notes: the clicked note, then the rest of the selection when it is selected itself
    std::vector<int> targets { noteId };

    if (roll.getSelection().containsNote (noteId))
        for (const int id : roll.getSelection().getNoteIds())
            if (id != noteId)
                targets.push_back (id);

    // The menu returns at once and the choice arrives later, when the editor may already be gone;
    // the safe pointer is then null.
    juce::Component::SafePointer<PianoRollEditor> safeThis (&roll);

    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea (
            juce::Rectangle<int> (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt(),
                                  juce::Point<int>())
                .withSize (1, 1)),
        [safeThis, targets, noteId] (int result)
        {
            if (safeThis != nullptr && result > 0)
                safeThis->baseNotes.applyBaseNoteChoice (noteId, targets, result);
        });
}

void RollBaseNotes::applyBaseNoteChoice (int noteId, const std::vector<int>& targets, int result)
{
    if (roll.getDocument().getStore() == nullptr || result <= 0)
        return;

    // Taken before the first change, so one undo covers all targets.
    roll.getDocument().getStore()->pushUndoState();

    {
        NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

        if (result == 1)
        {
            const int rule = currentGlobalRule();
            NoteSequence::ScopedLock lock (roll.getDocument().getStore()->getMutex());

            for (const int id : targets)
            {
                if (auto* n = roll.getDocument().getStore()->findNoteLocked (id); n != nullptr && n->stackGroup <= 0)
                {
                    n->bendMode = toInt (BendMode::global);
                    // The note moves at once to the base that the global rule gives, without
                    // waiting for the next curve edit.
                    n->transposeBy (n->getCurvePitch (rule));
                    roll.getDocument().getStore()->publish();
                }
            }
        }
        else if (result >= 2 && result <= 4)
        {
            // Ids 2 to 4 become rules 0 to 2. No lock is held here, unlike in the other two
            // branches.
            for (const int id : targets)
                NoteEdits::setBendMode (*roll.getDocument().getStore(), id, result - 2, -1);
        }
        else if (result >= 100 && result <= 227)
        {
            const int target = result - 100;
            NoteSequence::ScopedLock lock (roll.getDocument().getStore()->getMutex());

            for (const int id : targets)
            {
                auto* n = roll.getDocument().getStore()->findNoteLocked (id);

                if (n == nullptr || n->stackGroup > 0)
                    continue;

                // Only the clicked note moves to the chosen pitch: result 164 means note 64, so a
                // note at 60 moves up by 4. Other targets with a curve just switch to manual and
                // keep their pitch; those without one are skipped.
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

                roll.getDocument().getStore()->publish();
            }
        }
    }

    roll.syncNotesFromStore();
    roll.repaint();
}
