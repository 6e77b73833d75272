// The note menu's "Polish Take" and "Convert vibrato to LFO", picked as the user picks them: a right-click on the
// note opens its menu, the keyboard walks into "Pitch Points" and Return chooses the item. The status line says what
// was done, or why nothing was; a command that changes nothing leaves no undo step.

#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/RollMenuKeys.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace velmora::ui;

namespace rollpitchcurvecleanupmenutest
{
namespace
{
juce::MouseEvent rightButtonAt (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

/** One semitone-valued point of a pitch curve. */
CurvePoint at (double t, double value) { return { t, value }; }

bool sameCurve (const CurvePointList& a, const CurvePointList& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(),
                       [] (const CurvePoint& x, const CurvePoint& y) { return x.t == y.t && x.value == y.value; });
}

/** Turning points at the given half-periods (in beats, repeated over the note's length), alternately depth above
    and below the key.
*/
CurvePointList wobble (double length, std::initializer_list<double> halfPeriods, double depth)
{
    CurvePointList points;
    const std::vector<double> halves (halfPeriods);
    double t = 0.0, value = depth;
    size_t k = 0;

    while (t <= length)
    {
        points.push_back (at (t / length, value));
        t += halves[k++ % halves.size()];
        value = -value;
    }

    return points;
}

/** A smooth vibrato: sampled finely, the given cycles over the note. */
CurvePointList vibrato (int cycles, double depth)
{
    CurvePointList points;
    constexpr int samples = 160;

    for (int i = 0; i <= samples; ++i)
    {
        const double t = (double) i / samples;
        points.push_back (at (t, depth * std::sin (juce::MathConstants<double>::twoPi * cycles * t)));
    }

    return points;
}

/** Notes at pitch 60, four beats long (the one picked on from beat 2), on the known view with tall rows. */
class CleanupMenu : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        juce::PopupMenu::dismissAllActiveMenus();

        // Rows of 60 px, pitch 63's at the top: a right-click near a row's edge lies well clear of a curve near its
        // middle, whose points a right-click would erase
        changeView (roll,
                    [] (RollViewport& view)
                    {
                        view.setZoomY (15.36f);
                        view.setScroll (0.0f, 64.0f);
                    });
        ASSERT_FLOAT_EQ (roll.getViewport().getRowHeight(), 60.0f);
    }

    int addNote (CurvePointList curve, double start = 2.0)
    {
        NoteData n;
        n.pitch = 60;
        n.start = start;
        n.length = 4.0;
        n.pitchPoints = std::move (curve);
        const int id = store.addNote (n);
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    /** Right-clicks the note and picks the item of that label from its menu with the keyboard. */
    void pick (const juce::String& label)
    {
        const auto& view = roll.getViewport();
        const juce::Point<float> onNote (view.beatToX (4.5), view.pitchToY (60.0) + 3.0f);
        roll.handlePress (rightButtonAt (roll, onNote));
        testsupport::treeMouseUp (roll, rightButtonAt (roll, onNote));

        testsupport::pickFromOpenRollMenu (label);
    }

    /** The status line once the chosen command has answered. */
    juce::String statusAfterPick (const juce::String& label)
    {
        const auto before = status();
        pick (label);
        testsupport::runMessagesUntil ([&] { return status() != before; });
        return status();
    }

    juce::String status() { return roll.getStatusLine().read(); }
    NoteData note (int id) { return NoteEdits::findNote (store, id).value_or (NoteData()); }
};

struct Case
{
    const char* name;
    const char* item;
    std::function<CurvePointList()> curve;
    const char* status;
    bool changes; ///< one undo step and a changed note; otherwise none and the note as it was
    int lfos; ///< pitch LFOs the note has afterwards
};
} // namespace

TEST_F (CleanupMenu, PolishAndVibratoCaptureSayWhatTheyDidOrWhyNot)
{
    const Case cases[] = {
        { "steady vibrato", "Convert vibrato to LFO", [] { return vibrato (8, 0.2); }, "1 LFO captured", true, 1 },
        { "a short curve", "Convert vibrato to LFO",
          [] {
              return CurvePointList { at (0.0, 0.0), at (1.0, 0.2) };
          },
          "No capture: only 0 swings detected", false, 0 },
        { "swings that never settle to a period", "Convert vibrato to LFO",
          [] {
              return wobble (4.0, { 0.02, 0.4 }, 0.2);
          },
          "No capture: wobble too irregular (period spread)", false, 0 },
        { "a take just off the key", "Polish Take",
          [] {
              return CurvePointList { at (0.0, 0.07), at (0.3, 0.05), at (0.6, -0.06), at (1.0, 0.04) };
          },
          "Polished: clean levels, easy glides", true, 0 },
        { "a level and a straight glide, already clean", "Polish Take",
          [] {
              return CurvePointList { at (0.0, 0.0), at (0.5, 0.0), at (1.0, 3.0) };
          },
          "Nothing to polish on this note", false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto& n : store.copyNotes())
            store.removeNoteById (n.id);

        const int id = addNote (c.curve());
        const auto before = note (id).pitchPoints;

        EXPECT_EQ (statusAfterPick (c.item), c.status);
        EXPECT_EQ (store.getNumUndoStates(), c.changes ? 1 : 0);
        EXPECT_EQ ((int) note (id).lfos.size(), c.lfos);
        EXPECT_EQ (! sameCurve (note (id).pitchPoints, before), c.changes);
    }
}

// A right-click on one of several selected notes opens the selection's menu: its Polish Take settles every selected
// note and counts those it changed
TEST_F (CleanupMenu, PolishOnASelectionCountsTheNotesItSettled)
{
    const auto offKey = [] {
        return CurvePointList { at (0.0, 0.07), at (0.3, 0.05), at (0.6, -0.06), at (1.0, 0.04) };
    };
    const auto clean = [] { return CurvePointList { at (0.0, 0.0), at (0.5, 0.0), at (1.0, 3.0) }; };
    const struct
    {
        const char* name;
        std::function<CurvePointList()> first, second;
        const char* status;
        int undoSteps;
    } cases[] = {
        { "one of two off the key", offKey, clean, "Polished 1 of 2 notes: clean levels, easy glides", 1 },
        { "both off the key", offKey, offKey, "Polished 2 of 2 notes: clean levels, easy glides", 1 },
        { "both clean", clean, clean, "Nothing to polish on these notes", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto& n : store.copyNotes())
            store.removeNoteById (n.id);

        const int first = addNote (c.first());
        const int second = addNote (c.second(), 8.0);
        roll.getSelection().setNoteIds ({ first, second });
        roll.getSelection().setPrimaryId (first);

        EXPECT_EQ (statusAfterPick ("Polish Take"), c.status);
        EXPECT_EQ (store.getNumUndoStates(), c.undoSteps);
    }
}

} // namespace rollpitchcurvecleanupmenutest
