/*
 * Checks how a script's LFO and chop entries are written onto a single note, and how unchanged
 * ones are recognised and dropped. The fixture stores one note, and apply sends JSON entries to it
 * through applyScriptModulation, which returns an empty string on success and otherwise the
 * refusal. A work budget is passed along with each call and shrinks as LFOs are accepted, so
 * within a test the calls draw on the same amount.
 */
#include "engine/extensions/ScriptModulation.h"
#include "engine/extensions/ScriptNotes.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace extensions;

namespace
{
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

class ScriptModulation : public ::testing::Test
{
protected:
    // The note is 2 beats long and its pitch curve rises in a straight line from 0 to 2, so the
    // value at any t is 2t.
    void SetUp() override
    {
        NoteData note;
        note.length = 2.0;
        note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) };
        id = store.addNote (note);
    }

    juce::String apply (const juce::String& entry) { return applyScriptModulation (store, id, json (entry), budget); }

    NoteData note() const { return *NoteEdits::findNote (store, id); }

    NoteSequence store;
    int id = 0;
    double budget = scriptModulationBudget;
};
} // namespace

TEST_F (ScriptModulation, APitchLfoIsAnchoredOnNewPoints)
{
    // The LFO needs a pitch point at each end, so two are inserted on the line without bending it:
    // at t 0.2 the value is 0.4. The points are then 0, 0.2, 0.6 and 1, and ai0 and ai1 hold the
    // indexes 1 and 2.
    EXPECT_EQ (apply ("{\"lfos\":[{\"t0\":0.2,\"t1\":0.6,\"depth\":3}]}"), "");
    const auto n = note();
    ASSERT_EQ (n.lfos.size(), 1u);
    ASSERT_EQ (n.pitchPoints.size(), 4u);
    EXPECT_NEAR (n.pitchPoints[1].t, 0.2, 1e-12);
    EXPECT_NEAR (n.pitchPoints[1].value, 0.4, 1e-9);
    EXPECT_EQ (n.lfos[0].ai0, 1);
    EXPECT_EQ (n.lfos[0].ai1, 2);
    EXPECT_EQ (n.lfos[0].depth, 3.0);
    EXPECT_FALSE (n.lfos[0].renderedPoints.empty());
    // The cost is shape points times cycles: 5 x 2 = 10 for the default shape and cycles.
    EXPECT_DOUBLE_EQ (budget, scriptModulationBudget - 5.0 * 2.0);

    // An overlapping LFO replaces it; one that only touches its end stays beside it
    EXPECT_EQ (apply ("{\"lfos\":[{\"t0\":0.2,\"t1\":0.6},{\"t0\":0.6,\"t1\":0.9}]}"), "");
    EXPECT_EQ (note().lfos.size(), 2u);

    for (const auto* removal : { "{\"lfos\":[]}", "{\"lfos\":null}" })
    {
        // Puts an LFO on the note first, so that each form of removal has something to remove.
        apply ("{\"lfos\":[{}]}");
        EXPECT_EQ (apply (removal), "");
        EXPECT_TRUE (note().lfos.empty()) << removal;
    }
}

TEST_F (ScriptModulation, RefusalsLeaveTheNoteAsItWas)
{
    // The note starts with an LFO so that a refusal which had already cleared the old ones would
    // show.
    apply ("{\"lfos\":[{}]}");
    const auto before = note();

    juce::StringArray many;

    for (int i = 0; i < 33; ++i)
        many.add ("{}");

    struct Case
    {
        juce::String entry, message;
    };

    // Some limits are finer than their text: ends 0.005 apart are refused although they are in
    // order, and 1.9 slices are refused although they would round to 2, so the range is checked
    // before rounding.
    const Case cases[] = {
        { "{\"lfos\":[" + many.joinIntoString (",") + "]}", "more than 32 LFOs on one note" },
        { "{\"laneLfos\":[{\"lane\":\"Pressure\"}]}", "a lane LFO's lane is pressure, slide or pan" },
        { "{\"lfos\":[{\"depth\":0}]}", "an LFO: depth is in semitones, 0..48" },
        { "{\"lfos\":[{\"t0\":0.5,\"t1\":0.505}]}", "an LFO: t0 / t1 must be 0..1 across the note, t1 after t0" },
        { "{\"lfos\":[{\"cycles\":2001}]}", "an LFO: cycles must be 0.05..2000" },
        { "{\"lfos\":[{\"depthEnv\":5,\"speedEnv\":\"wobble\"}]}",
          "an LFO's speedEnv: no shape called \"wobble\" (sine, triangle, saw, square, pluck, dome, pulse, flat, "
          "fade_in, fade_out, decay, swell, tent - or points)" },
        { "{\"chop\":true}", "chop must be an object, or null to remove it" },
        { "{\"chop\":{\"mode\":\"rhythm\"}}",
          "a Rhythm chop (made in the Chop dialog) can't be written - leave chop out to keep it" },
        { "{\"chop\":{\"slices\":1.9}}", "chop: slices must be 2..256" },
        { "{\"chop\":{\"gap\":2}}", "chop: gap is 0..1 of each slice" },
        { "{\"laneLfos\":[{\"depth\":1.5}]}", "a lane LFO: depth is 0..1 of the lane" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (apply (c.entry), c.message) << c.entry;
        EXPECT_EQ (note(), before) << c.entry;
    }

    // Depth 48 is still allowed, and ends that overshoot 0..1 by a rounding error are accepted.
    EXPECT_EQ (apply ("{\"lfos\":[{\"depth\":48,\"t0\":-1e-10,\"t1\":1.0000000005}]}"), "");
}

TEST_F (ScriptModulation, LaneLfosAndChops)
{
    EXPECT_EQ (apply ("{\"laneLfos\":[{}]}"), "");
    auto n = note();
    ASSERT_EQ (n.exprLfos.size(), 1u);
    EXPECT_EQ (n.exprLfos[0].type, 0);
    EXPECT_EQ (n.exprLfos[0].depth, 3.0);
    EXPECT_EQ (n.exprLfos[0].cycles, 2.0);
    EXPECT_TRUE (n.exprLfos[0].tied);
    // A script sees the depth as a part of the lane while the note stores it twelve times larger:
    // 0.25 is kept as 3.0.
    EXPECT_DOUBLE_EQ ((double) noteToScript (n, false)["laneLfos"][0]["depth"], 0.25);

    // "Rhythm" with a capital is not taken for the refused mode "rhythm". The 2.5 slices round up
    // to 3, which need 4 boundaries.
    EXPECT_EQ (apply ("{\"chop\":{\"mode\":\"Rhythm\",\"slices\":2.5}}"), "");
    n = note();
    EXPECT_TRUE (n.hasChop);
    EXPECT_EQ (n.chop->slices, 3);
    EXPECT_EQ (n.chop->slicePositions.size(), 4u);

    // false removes the chop as null does, although true is refused.
    EXPECT_EQ (apply ("{\"chop\":false}"), "");
    EXPECT_FALSE (note().hasChop);
}

TEST_F (ScriptModulation, TheBudgetIsSharedByTheResult)
{
    // 25 - 20 leaves 5. Two cycles would cost 10 and are refused without taking anything, so one
    // cycle still fits and uses up exactly the last 5.
    budget = 25.0;
    EXPECT_EQ (apply ("{\"lfos\":[{\"cycles\":4}]}"), ""); // 5 points x 4
    EXPECT_EQ (apply ("{\"lfos\":[{\"cycles\":2}]}"),
               "too much LFO work in one result (cycles x shape points over 2,000,000 in all) - skipped");
    EXPECT_EQ (apply ("{\"lfos\":[{\"cycles\":1}]}"), "");
    EXPECT_DOUBLE_EQ (budget, 0.0);

    budget = scriptModulationBudget;
    EXPECT_EQ (apply ("{\"lfos\":[{\"cycles\":2000,\"shape\":\"square\"}]}"), "");
    juce::StringArray points;

    for (int i = 0; i < 60; ++i)
        points.add ("[" + juce::String (i / 59.0) + ",0]");

    // 60 points x 2000 cycles is 120,000, over the limit for a single LFO even though the shared
    // budget could pay for it.
    EXPECT_EQ (apply ("{\"lfos\":[{\"cycles\":2000,\"shape\":[" + points.joinIntoString (",") + "]}]}"),
               "an LFO is too dense (cycles x shape points over 100,000)");
}

TEST_F (ScriptModulation, AnUnchangedValueIsLeftAlone)
{
    apply ("{\"lfos\":[{\"t0\":0.1,\"t1\":0.7}],\"chop\":{}}");
    const auto script = noteToScript (note(), false);
    // Works on a clone, so that setting the velocity leaves script as it was read.
    const juce::var entry (script.getDynamicObject()->clone().get());
    entry.getDynamicObject()->setProperty ("velocity", 90);

    // The trip through JSON text imitates a script handing the note back. The modulation must
    // still count as unchanged and be dropped, while the edited velocity stays.
    const auto stripped = stripUnchangedModulation (juce::JSON::parse (juce::JSON::toString (entry)), note());
    EXPECT_FALSE (hasModulationKeys (stripped));
    EXPECT_EQ ((int) stripped["velocity"], 90);

    // Key order doesn't matter and tiny number differences are forgiven, but a number never equals
    // a string or a bool.
    EXPECT_TRUE (
        scriptValuesEqual (json ("{\"a\":[1, 2.0000000001],\"b\":\"x\"}"), json ("{\"b\":\"x\",\"a\":[1,2]}")));
    EXPECT_FALSE (scriptValuesEqual (json ("{\"a\":1}"), json ("{\"a\":\"1\"}")));
    EXPECT_FALSE (scriptValuesEqual (json ("[true]"), json ("[1]")));
    EXPECT_TRUE (scriptValuesEqual ({}, {}));
}

TEST (ChopSpeedPositions, FollowTheSpeed)
{
    // Without speed points the slices are even: 0, 0.25, 0.5, 0.75 and 1.
    const auto even = chopSpeedPositions (4, {});
    ASSERT_EQ (even.size(), 5u);

    for (size_t k = 0; k < even.size(); ++k)
        EXPECT_NEAR (even[k], 0.25 * (double) k, 1.0e-9);

    // Speed 4 for the first half and 1 for the second, with a near-vertical step between. Taken as
    // plain speeds, the area is 4 x 0.5 + 1 x 0.5 = 2.5, so a quarter of it, 0.625, lasts about
    // 0.156 at speed 4. The third boundary then falls near 0.469, still inside the fast half.
    CurvePoint fast0 (0.0, 4.0), fast1 (0.5, 4.0), slow0 (0.5001, 1.0), slow1 (1.0, 1.0);
    const auto uneven = chopSpeedPositions (4, { fast0, fast1, slow0, slow1 });
    ASSERT_EQ (uneven.size(), 5u);
    EXPECT_LT (uneven[2], 0.5);
    EXPECT_LT (uneven[3], 0.5);
}
