/*
 * Runs recorded pitch curves through cleanNoteCurve and checks the note that is left in the store.
 * The options come partly from the shared app settings and partly from the call's arguments, so
 * the fixture resets the settings around each test, and a test sets the one it varies before it
 * cleans. Each case builds a new store, records a synthetic curve into it, cleans that note and
 * reads it back by id.
 */
#include "ui/roll/expression/RecordedCurveCleanup.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
/** Starts each test on the clean-up settings' defaults, whatever earlier tests of the run saved, and puts them back
    when it ends.
*/
struct CleanupSettings : ::testing::Test
{
    void SetUp() override { TearDown(); }

    void TearDown() override
    {
        auto& s = getAppSettings();
        s.setInt ("recordSimplifyMode", 0, false);
        s.setDouble ("recordSimplifyStrength", 1.0, false);
        s.setBool ("recordCaptureLFOs", true, false);
    }

    /** A two-beat note whose recorded curve is the given function of its position (0..1), one point per 1/100. */
    static int addRecorded (NoteSequence& store, double (*curve) (double))
    {
        const int id = NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
        auto note = *NoteEdits::findNote (store, id);
        note.pitchPoints.clear();

        for (int i = 0; i <= 100; ++i)
            note.pitchPoints.push_back (CurvePoint (i / 100.0, curve (i / 100.0)));

        // The points were changed on a copy, so the stored note keeps its old curve until this
        // call.
        store.replaceNoteById (note);
        return id;
    }

    static double largestDistanceFromTheGrid (const NoteData& note)
    {
        double worst = 0.0;

        for (const auto& p : note.pitchPoints)
            worst = std::max (worst, std::abs (p.value - std::round (p.value)));

        return worst;
    }
};

/** A hold just under a semitone up, a quick rise, and a hold just over three semitones up. */
double twoHoldsOffTheGrid (double t)
{
    // Both holds miss a whole semitone by 0.1, since 0.9 is nearest to 1 and 3.1 to 3. The rise
    // meets both without a step: at t = 0.5 it gives 0.9 + 0.5 * 2.2 = 2.0.
    if (t < 0.45)
        return 0.9;

    return t > 0.55 ? 3.1 : 0.9 + (t - 0.45) / 0.1 * 2.2;
}

double vibrato (double t) { return 0.6 * std::sin (juce::MathConstants<double>::twoPi * 12.0 * t); }
} // namespace

TEST_F (CleanupSettings, MusicalAtFullStrengthPolishesOntoTheGridAndJustBelowItOnlyReduces)
{
    struct Case
    {
        double strength;
        bool onTheGrid;
    };

    for (const auto& c : { Case { 1.0, true }, Case { 0.99, false } })
    {
        SCOPED_TRACE (c.strength);
        getAppSettings().setDouble ("recordSimplifyStrength", c.strength, false);
        NoteSequence store;
        const int id = addRecorded (store, twoHoldsOffTheGrid);
        // Capture is on in the defaults, but the last argument does not ask for it, so nothing is
        // made here.
        EXPECT_EQ (cleanNoteCurve (store, id, false, false), 0);

        const auto note = *NoteEdits::findNote (store, id);
        ASSERT_FALSE (note.pitchPoints.empty());
        EXPECT_LT (note.pitchPoints.size(), 101u) << "reduced";

        // Only full strength may move the holds. At 0.99 the first point must keep its recorded
        // 0.9, which a snap to the grid would have turned into 1.
        if (c.onTheGrid)
            EXPECT_LT (largestDistanceFromTheGrid (note), 1.0e-6);
        else
            EXPECT_NEAR (note.pitchPoints.front().value, 0.9, 1.0e-6);
    }
}

TEST_F (CleanupSettings, VibratoBecomesAPitchLfoOnlyWhenCaptureIsAskedForAndSwitchedOn)
{
    struct Case
    {
        bool asked, setting;
        bool captured;
    };

    // The second case asks with the setting off, the third has the setting on without asking.
    // Neither alone may produce an LFO.
    for (const auto& c : { Case { true, true, true }, Case { true, false, false }, Case { false, true, false } })
    {
        SCOPED_TRACE (juce::String ((int) c.asked) + "/" + juce::String ((int) c.setting));
        getAppSettings().setBool ("recordCaptureLFOs", c.setting, false);
        NoteSequence store;
        const int id = addRecorded (store, vibrato);
        const int made = cleanNoteCurve (store, id, true, c.asked);
        const auto note = *NoteEdits::findNote (store, id);
        EXPECT_EQ (made > 0, c.captured);
        EXPECT_EQ (note.lfos.empty(), ! c.captured);
    }
}
