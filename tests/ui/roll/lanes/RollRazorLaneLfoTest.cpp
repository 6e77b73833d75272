// The Cut tool on notes whose pressure, slide or pan curve carries an LFO: each part's wave is written into its lane,
// and the two parts play the wave the whole note played, speed envelopes and tied end fades included.

#include "ui/roll/tools/RollRazor.h"

#include "model/notes/curves/LfoRender.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace rollrazorlanelfotest
{
namespace
{
juce::MouseEvent altLeftEvent (juce::Component& c, juce::Point<float> down, juce::Point<float> at)
{
    const auto time = juce::Time (5000);
    return juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), at,
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier), 0.0f, 0.0f, 0.0f,
        0.0f, 0.0f, &c, &c, time, down, time, 1, false);
}

/** The known view: x = 46 + 31.25 x beat, the top of pitch p's 20 px row at 88 + (72 - p) x 20. */
class RollRazorLaneLfoTest : public KnownViewFixture
{
protected:
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        KnownViewFixture::TearDown();
    }

    /** Cuts along a vertical line through pitch 60's row at that beat with the Cut tool (Alt: off the grid). */
    void cutAt (double beat)
    {
        roll.getToolState().currentTool = RollTool::cut;
        const float x = 46.0f + 31.25f * (float) beat;
        const juce::Point<float> down (x, 322.0f), up (x, 354.0f);
        testsupport::treeMouseDown (roll, altLeftEvent (roll, down, down));
        testsupport::treeMouseDrag (roll, altLeftEvent (roll, down, up));
        testsupport::treeMouseUp (roll, altLeftEvent (roll, down, up));
    }

    /** The lane's value at beat of whichever of notes holds it. */
    static double laneValueAt (const std::vector<NoteData>& notes, int lane, double beat)
    {
        for (const auto& n : notes)
            if (beat >= n.start - 1.0e-9 && beat <= n.start + n.length + 1.0e-9)
                return n.laneValueAtT (lane, (beat - n.start) / n.length);

        ADD_FAILURE() << "no note at beat " << beat;
        return 0.0;
    }

    /** The largest difference of the lane between the whole note and its parts, over the note. */
    static double largestDifference (const NoteData& whole, const std::vector<NoteData>& parts, int lane)
    {
        double largest = 0.0;

        for (int i = 0; i <= 800; ++i)
        {
            const double beat = whole.start + whole.length * i / 800.0;
            largest =
                std::max (largest, std::abs (whole.laneValueAtT (lane, i / 800.0) - laneValueAt (parts, lane, beat)));
        }

        return largest;
    }
};
} // namespace

TEST_F (RollRazorLaneLfoTest, CuttingANoteWithLaneLfosKeepsTheirWaveAcrossTheCut)
{
    struct Case
    {
        const char* what;
        ExprLane lane;
        double cycles;
        CurvePointList speed;
        bool tied;
        double cutBeat;
    };

    const Case cases[] = {
        { "pressure, speeding up, cut mid-cycle",
          ExprLane::pressure,
          4.0,
          { point (0.0, 0.5), point (1.0, 2.0) },
          false,
          1.7 },
        { "slide, slowing down, tied, cut early",
          ExprLane::slide,
          3.0,
          { point (0.0, 2.5), point (0.6, 0.4), point (1.0, 1.0) },
          true,
          0.9 },
        { "pan, speeding up, tied, cut inside its end fade",
          ExprLane::pan,
          2.0,
          { point (0.0, 1.0), point (1.0, 1.6) },
          true,
          3.3 },
        { "pressure, even, tied, ending inside a cycle, cut a whole cycle before its end",
          ExprLane::pressure,
          2.4,
          {},
          true,
          2.3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store.replaceAllNotes ({});
        const int lane = toIndex (c.lane);

        NoteData n;
        n.pitch = 60;
        n.start = 0.0;
        n.length = 4.0;
        n.lanePoints (lane) = { point (0.0, 0.3), point (1.0, 0.7) };

        ExprLfo lfo;
        lfo.type = lane;
        lfo.t0 = 0.05;
        lfo.t1 = 0.95;
        lfo.cycles = c.cycles;
        lfo.depth = 2.0;
        lfo.tied = c.tied;
        lfo.shape = makeDefaultSineShape();
        lfo.speedEnv = c.speed;
        n.exprLfos = { renderExprLfo (n.lanePoints (lane), lfo) };
        store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        const NoteData whole = store.copyNotes().front();

        cutAt (c.cutBeat);

        const auto parts = store.copyNotes();
        ASSERT_EQ (parts.size(), 2u) << "the cut made two notes";
        EXPECT_NEAR (parts[1].start, c.cutBeat, 0.01) << "the cut falls under the pointer";

        for (const auto& part : parts)
            EXPECT_TRUE (part.exprLfos.empty()) << "each part's wave is written into its lane";

        EXPECT_LT (largestDifference (whole, parts, lane), 0.002) << "the parts play the wave the whole note played";
        const double end = whole.start + whole.length * lfo.t1;
        EXPECT_NEAR (laneValueAt (parts, lane, end), whole.laneValueAtT (lane, lfo.t1), 0.002)
            << "the wave ends where it did";
    }
}

} // namespace rollrazorlanelfotest
