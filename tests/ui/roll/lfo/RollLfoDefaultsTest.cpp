// The pitch-LFO defaults a new LFO takes from the last one the user shaped (process-wide, message thread only).

#include "support/PianoRollTestSupport.h"
#include "ui/roll/lfo/RollLfoEdit.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rolllfodefaultstest
{
namespace
{
NoteLfo lfoOver (double t0, double t1, double cycles, int shapePoints, bool perp)
{
    NoteLfo lfo;
    lfo.t0 = t0;
    lfo.t1 = t1;
    lfo.cycles = cycles;
    lfo.perp = perp;

    for (int i = 0; i < shapePoints; ++i)
        lfo.shape.push_back (point ((double) i / juce::jmax (1, shapePoints - 1), i % 2 == 0 ? 0.0 : 1.0));

    return lfo;
}
} // namespace

TEST (RollLfoDefaults, RememberedRateShapeAndPerpFollowTheLastLfoShaped)
{
    struct Case
    {
        const char* name;
        NoteLfo lfo;
        double noteLength;
        double rate;
        size_t shapePoints;
        bool perp;
    };

    // Each case starts from a first LFO: 2 cycles per beat, a three-point shape, perp off
    const std::vector<Case> cases {
        { "0.25..0.75 of a 2-beat note with 3 cycles", lfoOver (0.25, 0.75, 3.0, 2, true), 2.0, 3.0, 2, true },
        { "a 0.01-beat span with 1 cycle is held at 64", lfoOver (0.0, 0.01, 1.0, 4, false), 1.0, 64.0, 4, false },
        { "a very slow LFO is held at 0.05", lfoOver (0.0, 1.0, 0.01, 2, false), 8.0, 0.05, 2, false },
        { "0 cycles keep the rate, perp still follows", lfoOver (0.0, 1.0, 0.0, 2, true), 1.0, 2.0, 2, true },
        { "a one-point shape keeps the shape", lfoOver (0.0, 1.0, 4.0, 1, false), 2.0, 2.0, 3, false },
        { "an empty span keeps the rate", lfoOver (0.5, 0.5, 3.0, 2, false), 2.0, 2.0, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RollLfoEdit::rememberedLfo() = {};
        RollLfoEdit::rememberPitchLfoDefaults (lfoOver (0.0, 1.0, 2.0, 3, false), 1.0);
        RollLfoEdit::rememberPitchLfoDefaults (c.lfo, c.noteLength);

        const auto& remembered = RollLfoEdit::rememberedLfo();
        EXPECT_TRUE (remembered.valid);
        EXPECT_NEAR (remembered.cyclesPerBeat, c.rate, 1.0e-9);
        EXPECT_EQ (remembered.shape.size(), c.shapePoints);
        EXPECT_EQ (remembered.perp, c.perp);
    }

    RollLfoEdit::rememberedLfo() = {};
}

TEST (RollLfoDefaults, OnlyLfosWithoutCyclesRememberedKeepTheFirstRateOfFourPerBeat)
{
    RollLfoEdit::rememberedLfo() = {};
    EXPECT_FALSE (RollLfoEdit::rememberedLfo().valid);

    RollLfoEdit::rememberPitchLfoDefaults (lfoOver (0.0, 1.0, 0.0, 2, true), 1.0);

    // A new LFO over a 0.5-beat segment then starts with 4 x 0.5 = 2 cycles
    const auto& remembered = RollLfoEdit::rememberedLfo();
    EXPECT_TRUE (remembered.valid);
    EXPECT_TRUE (remembered.perp);
    EXPECT_DOUBLE_EQ (remembered.cyclesPerBeat * 0.5, 2.0);
    RollLfoEdit::rememberedLfo() = {};
}

} // namespace rolllfodefaultstest
