/*
 * Checks what EquationGen::equationToNotes makes of an equation's text and settings: either notes,
 * or a message and no notes. Settings come from settingsOf for bare text or settingsOfPreset for a
 * preset, are changed field by field, and go into the call; message, note count, pitch, timing and
 * curve are then compared with hand-worked numbers or a second computation. Two tables run as
 * parameterised suites, for the messages and for the presets' note counts. The remaining cases
 * cover limits, stepped notes, glides, nested calls and the stop on a costly equation.
 */
#include "model/tools/equation/Equation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace velmora::model;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace equationnotestest
{
namespace
{
using EquationGen::Settings;

// Fields not set here keep the defaults of Settings, and several expectations rest on those: 16
// beats, half-beat steps, x from -2 pi to 2 pi and a centre at pitch 60. Changing a default breaks
// those cases.
Settings settingsOf (const char* text, bool notesMode = false)
{
    Settings s;
    s.text = text;
    s.notesMode = notesMode;
    return s;
}

/** The settings a preset chip gives: its text, parameters and range; a rhythm preset draws in beats and octaves
    (as the equation window applies it, before the user has picked a snap).
*/
Settings settingsOfPreset (const EquationGen::Preset& preset)
{
    Settings s;
    s.text = preset.text;
    s.a = preset.a;
    s.b = preset.b;
    s.xFrom = preset.xFrom;
    s.xTo = preset.xTo;

    if (preset.beatsMapping)
    {
        // One unit of y is an octave here. Fitting the curve to its own range would replace that
        // scale, so fitSpan goes off with it.
        s.semitonesPerY = 12.0;
        s.beatsMapping = true;
        s.fitSpan = false;
        // Widens the window to at least 60 semitones and leaves a larger default alone.
        s.clipSemitones = std::max (s.clipSemitones, 60.0);

        if (preset.lengthBeats > 0.0)
            s.lengthBeats = preset.lengthBeats;

        s.notesMode = preset.notesMode;
        // Stepped notes land on whole semitones (snap 1), while a gliding rhythm preset keeps its
        // slides unsnapped (snap 0).
        s.snap = preset.notesMode ? 1 : 0;
    }
    else
    {
        s.beatsMapping = false;
        s.fitSpan = true;
    }

    return s;
}

struct MessageCase
{
    const char* name;
    Settings settings;
    const char* error;
};

// Works on a copy, so a table row can state its settings in one expression. The change is a plain
// function pointer, which accepts only lambdas without captures.
Settings with (Settings s, void (*change) (Settings&))
{
    change (s);
    return s;
}

class EquationNotesMessages : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P (EquationNotesMessages, GiveNoNotesAndTheMessage)
{
    const auto result = EquationGen::equationToNotes (GetParam().settings);
    EXPECT_EQ (result.error, juce::String (GetParam().error)) << GetParam().name;
    EXPECT_TRUE (result.notes.empty());
}

// Declared at namespace scope because the captureless lambdas in the table could not read a local
// variable's value at run time.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P (
    Table, EquationNotesMessages,
    ::testing::Values (
        MessageCase { "empty text", settingsOf (""), "type an equation, for example y = sin(x)" },
        MessageCase { "parse error", settingsOf ("y = k\nk = z"), "k: unknown name 'z'" },
        MessageCase { "no length", with (settingsOf ("x"), [] (Settings& s) { s.lengthBeats = 0; }), "empty range" },
        MessageCase { "NaN length", with (settingsOf ("x"), [] (Settings& s) { s.lengthBeats = nan; }), "empty range" },
        MessageCase { "empty x range", with (settingsOf ("x"), [] (Settings& s) { s.xTo = s.xFrom; }), "empty range" },
        MessageCase { "infinite length", with (settingsOf ("x"), [] (Settings& s) { s.lengthBeats = inf; }),
                      "range is not a number" },
        MessageCase { "NaN start", with (settingsOf ("x"), [] (Settings& s) { s.startBeat = nan; }),
                      "range is not a number" },
        MessageCase { "infinite x", with (settingsOf ("x"), [] (Settings& s) { s.xTo = -inf; }),
                      "range is not a number" },
        MessageCase { "too long", with (settingsOf ("x"), [] (Settings& s) { s.lengthBeats = 4096.5; }),
                      "too long (4096 beats at most)" },
        MessageCase { "no value", settingsOf ("y = x\ndefined for x > 1000"),
                      "the expression has no value anywhere in this x range" },
        MessageCase { "outside the window", with (settingsOf ("20", true), [] (Settings& s) { s.fitSpan = false; }),
                      "no notes: the curve is outside the window everywhere" },
        MessageCase { "one lone usable sample", settingsOf ("y = 1\ndefined for abs(x) < 0.001"),
                      "no notes: the curve is outside the window everywhere" },
        MessageCase { "4097 steps",
                      with (settingsOf ("1", true),
                            [] (Settings& s) { s.stepBeats = 1.0 / 64.0, s.lengthBeats = 64.0 + 1.0 / 64.0; }),
                      "too many notes (4096 at most) - use a longer step" },
        MessageCase { "too many glides",
                      // a saw of two samples a tooth: one note per 1/24 beat
                      with (settingsOf ("12 * ((24x) mod 1)"), [] (Settings& s)
                            { s.beatsMapping = true, s.fitSpan = false, s.xFrom = 0, s.lengthBeats = 200; }),
                      "too many notes (4096 at most) - try a smaller x range" }));

// The accepting side of the limits in the table: exactly 4096 beats, and 64 beats in steps of
// 1/64, exactly 4096 notes. An off-by-one in either comparison fails here.
TEST (EquationNotes, FullLengthAndFullCountWork)
{
    auto s = settingsOf ("sin(x)");
    s.lengthBeats = 4096.0;
    const auto glide = EquationGen::equationToNotes (s);
    EXPECT_EQ (glide.error, "");
    EXPECT_FALSE (glide.notes.empty());

    auto steps = settingsOf ("1", true);
    steps.stepBeats = 1.0 / 64.0;
    steps.lengthBeats = 64.0;
    const auto result = EquationGen::equationToNotes (steps);
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.notes.size(), 4096u);
}

// A constant has no height to fit: scaling by highest minus lowest would divide by zero. The notes
// must sit on pitch 60 whatever the constant, one for each of the 16 / 0.5 = 32 steps.
TEST (EquationNotes, ConstantCurveWithFitSpanSitsOnTheCentre)
{
    const auto result = EquationGen::equationToNotes (settingsOf ("5", true));
    ASSERT_EQ (result.notes.size(), 32u);

    for (const auto& note : result.notes)
    {
        EXPECT_EQ (note.pitch, 60);
        EXPECT_EQ (note.micro, 0.0);
    }
}

// The step count is rounded up: 1.0 / 0.3 = 3.33 gives four notes, and the last, from 0.9, has
// only 0.1 beat left.
TEST (EquationNotes, StepsCoverTheStretchAndTheLastIsCut)
{
    auto s = settingsOf ("sin(x)", true);
    s.lengthBeats = 1.0;
    s.stepBeats = 0.3;
    const auto result = EquationGen::equationToNotes (s);
    ASSERT_EQ (result.notes.size(), 4u) << result.error;
    const double starts[] = { 0.0, 0.3, 0.6, 0.9 };

    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (result.notes[i].start, starts[i], 1e-12);
        EXPECT_NEAR (result.notes[i].length, i < 3 ? 0.3 : 0.1, 1e-12);
        EXPECT_EQ (result.notes[i].velocity, 100);
    }

    // A step below 1/64 beat is used as 1/64
    s.stepBeats = 1.0 / 128.0;
    EXPECT_EQ (EquationGen::equationToNotes (s).notes.size(), 64u);
}

// With fitSpan off, y = 0.7 lies 0.7 semitone above the centre, at 60.7. The nearest key is 61 and
// micro holds the remaining -0.3; snapping to whole semitones drops that remainder.
TEST (EquationNotes, FractionGoesToMicroUnlessSnapped)
{
    auto s = settingsOf ("0.7", true);
    s.fitSpan = false;
    s.lengthBeats = 1.0;
    auto result = EquationGen::equationToNotes (s);
    ASSERT_FALSE (result.notes.empty());
    EXPECT_EQ (result.notes[0].pitch, 61);
    EXPECT_NEAR (result.notes[0].micro, -0.3, 1e-12);

    s.snap = 1;
    result = EquationGen::equationToNotes (s);
    EXPECT_EQ (result.notes[0].pitch, 61);
    EXPECT_EQ (result.notes[0].micro, 0.0);

    // Through the caller's snapping; one that gives no number leaves the pitch alone
    s.snap = 2;
    result = EquationGen::equationToNotes (s, [] (double) { return 64.0; });
    EXPECT_EQ (result.notes[0].pitch, 64);
    result = EquationGen::equationToNotes (s, [] (double) { return std::numeric_limits<double>::quiet_NaN(); });
    EXPECT_EQ (result.notes[0].pitch, 61);
    result = EquationGen::equationToNotes (s);
    EXPECT_EQ (result.notes[0].pitch, 61);
}

TEST (EquationNotes, StaircaseGlidesAreOneNotePerStair)
{
    const auto& staircase = EquationGen::equationPresets()[3];
    // The preset is picked by position, so a reordered table stops here instead of failing on the
    // numbers below.
    ASSERT_EQ (staircase.name, "Staircase");
    const auto result = EquationGen::equationToNotes (settingsOfPreset (staircase));
    ASSERT_EQ (result.notes.size(), 8u) << result.error;

    for (std::size_t k = 0; k < 8; ++k)
    {
        const auto& note = result.notes[k];
        // Eight equal levels fitted to 12 semitones around 60 run from 54 to 66 in steps of 12 /
        // 7. For k = 1 that is 55.714: pitch 56 with a flat curve at -0.286.
        const double stair = 60.0 + ((double) k / 7.0 - 0.5) * 12.0;
        EXPECT_EQ (note.pitch, (int) std::lround (stair));
        ASSERT_EQ (note.pitchPoints.size(), 2u);
        EXPECT_EQ (note.pitchPoints[0].t, 0.0);
        EXPECT_EQ (note.pitchPoints[1].t, 1.0);
        EXPECT_NEAR (note.pitchPoints[0].value, stair - note.pitch, 1e-9);
        EXPECT_NEAR (note.pitchPoints[1].value, stair - note.pitch, 1e-9);
        EXPECT_NEAR (note.start, 2.0 * (double) k, 1e-9);
    }

    // Without jump detection the stairs are one note
    auto joined = settingsOfPreset (staircase);
    // Zero turns the splitting off; it does not mean a split at every change.
    joined.breakSemitones = 0.0;
    EXPECT_EQ (EquationGen::equationToNotes (joined).notes.size(), 1u);
}

TEST (EquationNotes, SineGlideIsOneThinnedNote)
{
    const auto result = EquationGen::equationToNotes (settingsOf ("sin(x)"));
    ASSERT_EQ (result.notes.size(), 1u) << result.error;
    const auto& note = result.notes[0];
    EXPECT_EQ (note.start, 0.0);
    EXPECT_EQ (note.length, 16.0);
    EXPECT_GT (note.pitchPoints.size(), 4u);
    EXPECT_LT (note.pitchPoints.size(), 200u);
    EXPECT_EQ (note.pitchPoints.front().t, 0.0);
    EXPECT_EQ (note.pitchPoints.back().t, 1.0);

    // The thinned curve, straight between its points, stays within 0.02 semitone of the sampled one
    constexpr double twoPi = 6.283185307179586;
    std::vector<double> ys;

    for (int i = 0; i <= 768; ++i)
        ys.push_back (std::sin (-twoPi + (double) i / 768.0 * 2.0 * twoPi));

    auto sorted = ys;
    std::sort (sorted.begin(), sorted.end());
    // The fit takes the 5th and 95th percentiles, entries 38 and 729 of the sorted samples, not
    // the extremes. These land on 54 and 66, so the crests reach slightly past them.
    const double lo = sorted[(std::size_t) std::floor (768 * 0.05)];
    const double hi = sorted[(std::size_t) std::floor (768 * 0.95)];

    for (int i = 0; i <= 768; ++i)
    {
        const double t = (double) i / 768.0;
        const auto& points = note.pitchPoints;
        // Finds the first point later than t; the one before it opens the segment. At t = 1 there
        // is none, so left and right are both the last point, and the comparison of their times
        // below keeps f at 0 instead of dividing by zero.
        const auto after =
            std::upper_bound (points.begin(), points.end(), t, [] (double v, const CurvePoint& p) { return v < p.t; });
        const auto& right = after == points.end() ? points.back() : *after;
        const auto& left = after == points.begin() ? points.front() : *(after - 1);
        const double f = right.t > left.t ? (t - left.t) / (right.t - left.t) : 0.0;
        const double drawn = note.pitch + left.value + f * (right.value - left.value);
        const double sampled = 60.0 + ((ys[(std::size_t) i] - lo) / (hi - lo) - 0.5) * 12.0;
        // The thinning tolerance of 0.02 plus a little room for rounding.
        EXPECT_NEAR (drawn, sampled, 0.0201) << i;
    }
}

/** True when both calls gave the same notes, bit for bit, and the same message. */
::testing::AssertionResult sameNotes (const EquationGen::Result& a, const EquationGen::Result& b)
{
    // Sizes are settled first because the loop indexes b by the count of a.
    if (a.error != b.error || a.notes.size() != b.notes.size())
        return ::testing::AssertionFailure()
               << a.notes.size() << " notes (" << a.error << ") against " << b.notes.size() << " (" << b.error << ")";

    for (std::size_t i = 0; i < a.notes.size(); ++i)
    {
        const auto& x = a.notes[i];
        const auto& y = b.notes[i];

        if (x.pitch != y.pitch || x.micro != y.micro || x.start != y.start || x.length != y.length
            || x.velocity != y.velocity || x.pitchPoints.size() != y.pitchPoints.size())
            return ::testing::AssertionFailure() << "note " << i << " differs";

        for (std::size_t j = 0; j < x.pitchPoints.size(); ++j)
            if (x.pitchPoints[j].t != y.pitchPoints[j].t || x.pitchPoints[j].value != y.pitchPoints[j].value)
                return ::testing::AssertionFailure() << "point " << j << " of note " << i << " differs";
    }

    return ::testing::AssertionSuccess();
}

TEST (EquationNotes, ACallGivesTheSameNotesWhateverCameBefore)
{
    // The calls share working buffers: a long glide, a short one, every preset and a call made from inside the
    // snap function of another must each give what they give on their own
    auto longGlide = settingsOf ("sin(x) + 0.3 sin(7x)");
    longGlide.lengthBeats = 4096.0;
    auto jumps = settingsOf ("floor(4 sin(x))");
    jumps.lengthBeats = 600.0;

    // The order matters: the checks below read first[0] as the long glide and first[2] as the
    // jumping curve.
    std::vector<Settings> cases { longGlide, settingsOf ("sin(x)"), jumps, settingsOf ("x^2", true) };

    for (const auto& preset : EquationGen::equationPresets())
        cases.push_back (settingsOfPreset (preset));

    std::vector<EquationGen::Result> first;

    for (const auto& s : cases)
        first.push_back (EquationGen::equationToNotes (s));

    ASSERT_EQ (first[0].notes.size(), 1u) << first[0].error;
    EXPECT_GT (first[0].notes[0].pitchPoints.size(), 100u);
    EXPECT_GT (first[2].notes.size(), 8u) << first[2].error;

    // Going backwards gives the cases other predecessors than in the first round. The form i-- > 0
    // lets the unsigned counter still visit index 0.
    for (std::size_t i = cases.size(); i-- > 0;)
        EXPECT_TRUE (sameNotes (EquationGen::equationToNotes (cases[i]), first[i])) << i;

    auto snapped = longGlide;
    snapped.snap = 2;
    const auto alone = EquationGen::equationToNotes (snapped, [] (double p) { return std::round (p * 4.0) / 4.0; });
    int nestedCalls = 0;
    const auto nested =
        EquationGen::equationToNotes (snapped,
                                      [&] (double p)
                                      {
                                          // Only the first three answers start another whole call,
                                          // which bounds the extra work. The inner call passes no
                                          // snap function, so it cannot nest further.
                                          if (nestedCalls++ < 3)
                                              EXPECT_TRUE (sameNotes (EquationGen::equationToNotes (jumps), first[2]));

                                          return std::round (p * 4.0) / 4.0;
                                      });
    // More than three answers means the outer call went on snapping after the last inner one had
    // finished.
    EXPECT_EQ (nestedCalls > 3, true);
    EXPECT_TRUE (sameNotes (nested, alone));
}

struct PresetCase
{
    const char* name;
    std::size_t notes;
};

class EquationPresetNotes : public ::testing::TestWithParam<PresetCase>
{
};

TEST_P (EquationPresetNotes, MakeTheirNotes)
{
    const auto& presets = EquationGen::equationPresets();
    // Looked up by name, so the rows need not follow the table's order. GetParam is static, so the
    // lambda needs no capture.
    const auto preset =
        std::find_if (presets.begin(), presets.end(), [] (const auto& p) { return p.name == GetParam().name; });
    ASSERT_NE (preset, presets.end());

    const auto result = EquationGen::equationToNotes (settingsOfPreset (*preset));
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.notes.size(), GetParam().notes) << GetParam().name;

    for (std::size_t i = 1; i < result.notes.size(); ++i)
        EXPECT_LE (result.notes[i - 1].start, result.notes[i].start);
}

// Only the names listed here are counted, so a new preset needs its own row. An equation edit that
// adds or removes a jump changes its number.
INSTANTIATE_TEST_SUITE_P (Table, EquationPresetNotes,
                          ::testing::Values (PresetCase { "Sine", 1 }, PresetCase { "Tan storm", 9 },
                                             PresetCase { "Broken saw", 8 }, PresetCase { "Staircase", 8 },
                                             PresetCase { "Spiral", 1 }, PresetCase { "808 Kicks", 8 },
                                             PresetCase { "Jersey Club", 20 }, PresetCase { "Hardtekk", 32 },
                                             PresetCase { "Phonk 808", 8 }, PresetCase { "Psy Bass", 64 },
                                             PresetCase { "Acid Line", 48 }, PresetCase { "Trance Arp", 64 },
                                             PresetCase { "Build-Up", 16 }, PresetCase { "Phonk Melody", 32 }));

TEST (EquationNotes, PresetTableHoldsTheFourteenChips)
{
    const auto& presets = EquationGen::equationPresets();
    ASSERT_EQ (presets.size(), 14u);
    EXPECT_EQ (presets[0].name, "Sine");
    EXPECT_EQ (presets[13].name, "Phonk Melody");
    EXPECT_TRUE (presets[13].notesMode);
    EXPECT_EQ (presets[5].lengthBeats, 8.0);
    // The first branch starts a hit at 0, 1 and 2, the others at 2.75 and 3.5: five in four beats.
    // Each falls from 4.6 - 2.3 = 2.3 towards -2.3.
    EXPECT_EQ (presets[6].text,
               "y = { K(u mod 1) if u < 2.75,  K(u - 2.75) if u < 3.5,  K(u - 3.5) otherwise }\nu = x mod 4\n"
               "K(d) = 4.6e^(-12d) - 2.3");
    EXPECT_EQ (&presets, &EquationGen::equationPresets());

    for (const auto& preset : presets)
        EXPECT_TRUE (EquationGen::parseEquation (preset.text).isUsable()) << preset.name;
}

TEST (EquationNotes, CostlyEquationStopsWithinTheWholeCallBudget)
{
    // Every sample spends its whole evaluation budget: without the call's budget 262144 samples would take
    // some 5 x 10^10 visits
    std::string text = "y = d30\nd1 = x + x\n";

    // Each name uses the one before it twice, so d30 is 2^30 times x: thirty short lines, but
    // about a billion reads of x if every use is evaluated anew.
    for (int i = 2; i <= 30; ++i)
        text += "d" + std::to_string (i) + " = d" + std::to_string (i - 1) + " + d" + std::to_string (i - 1) + "\n";

    auto s = settingsOf (text.c_str(), true);
    s.lengthBeats = 4096.0;
    s.stepBeats = 1.0 / 64.0;
    const auto result = EquationGen::equationToNotes (s);
    // The 262144 steps are also far above the 4096 notes allowed, so this message shows that the
    // budget ends the call before the note count is reported.
    EXPECT_EQ (result.error, "the equation is too slow to draw");
    EXPECT_TRUE (result.notes.empty());
}
} // namespace
} // namespace equationnotestest
