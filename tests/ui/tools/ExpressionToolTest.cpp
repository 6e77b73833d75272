/*
 * Exercises the expression tool from the inside out: first free functions that read and change a
 * plain state struct, then the undo history built on snapshots of that state, then the dialog
 * around them. The model tests need no window and write settings directly before they call in. The
 * window tests drive the dialog through its own methods and read the outcome from its settings,
 * canvases and buttons. Some of them lean on process-wide state such as the UI scale, the shapes
 * folder and the colour hook, so they set that first.
 */
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/ExprShapeSettings.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/ShapePresets.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using namespace exprwindow;

// Switching to target 3 replaces spread, combine and depth with forced values and remembers the
// old ones; leaving it puts them back only if nothing was edited in between.
TEST (ExpressionToolModel, VelocityForcesAndRestores)
{
    auto state = makeInitialState();
    state.settings.spread = 0;
    state.settings.depth = 0.8;
    setTarget (state, 3);
    EXPECT_EQ (state.settings.spread, 1);
    EXPECT_EQ (state.settings.combine, 0);
    EXPECT_EQ (state.settings.depth, 0.3);
    setTarget (state, 0);
    EXPECT_EQ (state.settings.spread, 0);
    EXPECT_EQ (state.settings.combine, 2);
    EXPECT_EQ (state.settings.depth, 0.8);

    // A change made meanwhile is kept.
    setTarget (state, 3);
    state.settings.depth = 0.5;
    setTarget (state, 1);
    // Only depth was edited, yet combine also stays at its forced 0 instead of going back to 2:
    // one edit is enough to keep the forced values.
    EXPECT_EQ (state.settings.combine, 0);
    EXPECT_EQ (state.settings.depth, 0.5);
}

TEST (ExpressionToolModel, TypedValues)
{
    auto state = makeInitialState();

    // Typed cycles go on quarters within 0.25..128; empty or not positive changes nothing.
    for (const auto& [text, accepted, cycles] :
         { std::tuple { "2.6", true, 2.5 }, { "500", true, 128.0 }, { "0", false, 1.0 }, { "", false, 1.0 } })
    {
        // A new state for each row, so that a refused text is seen to leave the default of 1.0 and
        // not the result of the row before. 2.6 lies between 2.5 and 2.75 and goes to the nearer
        // quarter.
        auto fresh = makeInitialState();
        EXPECT_EQ (typeCycles (fresh, text), accepted) << text;
        EXPECT_EQ (fresh.settings.cycles, cycles) << text;
    }

    // With spread 0 and fit 1 the same typed field sets a length in beats, not a number of cycles.
    state.settings.spread = 0;
    state.settings.fit = 1;

    struct Case
    {
        const char* text;
        double tempo, beats;
    };

    // A bare number or fraction is taken as beats; a time is converted through the tempo, beats =
    // seconds * BPM / 60. So 250ms at 120 is 0.25 * 2 = 0.5 and 2s at 90 is 2 * 1.5 = 3. A tempo
    // of 0 gives 1/60 beat for one second, the same as 1 BPM would.
    for (const auto& c : { Case { "1/8", 120, 0.125 }, Case { "250ms", 120, 0.5 }, Case { "2s", 90, 3.0 },
                           Case { "1.5", 120, 1.5 }, Case { "1s", 0.0, 1.0 / 60.0 } })
    {
        state.tempoBpm = c.tempo;
        EXPECT_TRUE (typeCycles (state, c.text)) << c.text;
        EXPECT_NEAR (state.settings.length, c.beats, 1e-12) << c.text;
    }

    EXPECT_FALSE (typeCycles (state, "0"));
    EXPECT_TRUE (typeDepth (state, "55%"));
    EXPECT_EQ (depthFieldText (state), "55%");
    EXPECT_FALSE (typeDepth (state, "abc"));
}

TEST (ExpressionToolModel, FieldTextsAndLabels)
{
    auto state = makeInitialState();
    state.settings.cycles = 1.0;
    EXPECT_EQ (cyclesFieldText (state), juce::String::fromUTF8 ("1\xc3\x97"));
    state.settings.cycles = 1.25;
    EXPECT_EQ (cyclesFieldText (state), juce::String::fromUTF8 ("1.25\xc3\x97"));

    state.settings.spread = 0;
    state.settings.fit = 1;
    state.tempoBpm = 120.0;

    // The reverse conversion at 120 BPM, half a second to a beat: 0.25 beats is 125ms, shown in
    // milliseconds, while 3 beats is 1.5s. Seconds keep one decimal even when whole.
    for (const auto& [beats, text] :
         { std::pair { 0.25, "125ms" }, { 3.0, "1.5s" }, { 4.0, "2.0s" }, { 24.0, "12.0s" } })
    {
        state.settings.length = beats;
        EXPECT_EQ (cyclesFieldText (state), text) << beats;
    }

    ShapeSpec s;
    s.combine = 0;
    s.direction = 1;
    EXPECT_EQ (shapeLabels (s), std::make_pair (juce::String ("x2"), juce::String ("x1")));
    s.combine = 1;
    s.direction = 2;
    EXPECT_EQ (shapeLabels (s), std::make_pair (juce::String ("+0"), juce::String ("-127")));
    s.combine = 2;
    EXPECT_EQ (shapeLabels (s), std::make_pair (juce::String ("127"), juce::String ("0")));
    s.target = 3;
    s.spread = 2;
    // The expected key is a sum of three different powers of two, 26 in total, so the parts can't
    // run into each other.
    EXPECT_EQ (layoutKey (s), 16 + 2 + 8);
}

// A commit records a step only after markDirty, and the last argument set to true holds it back;
// the change stays pending, so the next commit with false still records it.
TEST (ExpressionToolModel, SnapHistoryCapsAndWaitsForRelease)
{
    SnapHistory history;
    auto state = makeInitialState();
    history.commit (capture (state), false, false);

    state.settings.cycles = 2.0;
    history.markDirty();
    EXPECT_FALSE (history.commit (capture (state), false, true));
    EXPECT_TRUE (history.commit (capture (state), false, false));

    // Together with the step before the loop this makes more than 200 changes, so the oldest ones
    // must drop out.
    for (int i = 0; i < 201; ++i)
    {
        state.settings.cycles = 3.0 + i;
        history.markDirty();
        history.commit (capture (state), true, false);
    }

    EXPECT_EQ (history.undoCount(), 200u);
    const auto undone = history.step (capture (state), true, false);
    ASSERT_TRUE (undone);
    // The last pass had i = 200 and set 3 + 200 = 203 cycles; one step back is therefore 202.
    EXPECT_EQ (undone->settings.cycles, 202.0);
}

TEST (ExpressionToolWindow, ControlsReportThroughOnChange)
{
    getAppSettings().scale().setUiScalePercent (100);
    // The saved curves are counted further down, so files left by an earlier run have to go first.
    shapelib::getShapesFolder().deleteRecursively();
    ExpressionToolDialog window;
    window.setSize (360, 480);
    int changes = 0;
    window.onChange = [&changes] { ++changes; };

    window.chooseShape (5);
    EXPECT_EQ (window.getSettings().shape, makeDefaultSineShape());
    EXPECT_TRUE (window.getSettings().loop);
    EXPECT_EQ (window.getSettings().anchor, 1);
    EXPECT_GE (changes, 1);

    window.setEditPage (1);
    window.chooseEnvelope (3);
    EXPECT_EQ (window.getSettings().depthEnv, makeTriangleEnvelopePoints());
    ASSERT_TRUE (window.saveCurrentCurve().wasOk());
    EXPECT_EQ (window.getSaveButtonText(), juce::String::fromUTF8 ("Saved \xe2\x9c\x93"));

    const auto entries = shapefiles::listSavedShapes (shapelib::getShapesFolder());
    ASSERT_EQ (entries.size(), 1u);
    window.setEditPage (0);
    // The envelope was saved with values in 0..1 and is spread over -1..1 on the shape page: its
    // first value 0 becomes 2 * 0 - 1 = -1. A loaded curve is no built-in preset, hence the -1 for
    // the preset.
    window.loadSavedShape (entries[0]);
    EXPECT_EQ (window.getSettings().shape.front().value, -1.0);
    EXPECT_EQ (window.getState().shapePreset, -1);

    window.typeDepth ("40");
    EXPECT_EQ (window.getDepthText(), "40%");

    window.setGroupInfo (true, 4, 2, 0, 7, false);
    // Giving the same group details again must not lay the window out a second time.
    const int layouts = window.getLayoutCount();
    window.setGroupInfo (true, 4, 2, 0, 7, false);
    EXPECT_EQ (window.getLayoutCount(), layouts);
    EXPECT_TRUE (window.isUnlinkShown());

    // The settings history steps the window back.
    window.commitHistory (true);
    // The commit just before gives the history a state to return to; without it the undo below
    // would have no known starting point.
    window.setAmount (1, 6.0, false);
    EXPECT_TRUE (window.stepHistory (true));
    EXPECT_NE (window.getSettings().cycles, 6.0);

    juce::Image image (juce::Image::ARGB, 360, 480, true);
    juce::Graphics g (image);
    window.paintEntireComponent (g, true);
    EXPECT_TRUE (window.getShapeCanvas().isVisible());
}

TEST (ExpressionToolWindow, CommitAndQuietButtonsAndPointReadoutsOnEveryCanvas)
{
    ExpressionToolDialog window;
    EXPECT_EQ (window.getApplyButton().getStyle(), GlowButton::commitStyle);
    EXPECT_EQ (window.getCancelButton().getStyle(), GlowButton::quietStyle);
    // Both buttons must take their colours from their style, with no colour set on the button
    // itself.
    EXPECT_FALSE (window.getApplyButton().isColourOverridden() || window.getCancelButton().isColourOverridden());
    for (auto* canvas : { &window.getShapeCanvas(), &window.getDepthCanvas(), &window.getSpeedCanvas() })
        EXPECT_TRUE (canvas->getSettings().showPointReadout);
}

TEST (ExpressionToolWindow, TargetAndPageColoursFollowTheColourHook)
{
    getColourOverrideHook().reset();

    // Targets outside 0..3 fall back to the colour of target 3, here tried with 7 and -1.
    for (const auto& [target, colour] : { std::pair { 0, 0xffffc93cu },
                                          { 1, 0xff3ff0a0u },
                                          { 2, 0xff5fe0ffu },
                                          { 3, 0xffff4d3au },
                                          { 7, 0xffff4d3au },
                                          { -1, 0xffff4d3au } })
        EXPECT_EQ (expressionTargetColour (target), colour) << target;

    // A hook result of 0 means no override, so target 0 keeps its built-in colour while target 1
    // changes.
    getColourOverrideHook() = [] (int role) { return role == 3 ? 0xff102030u : 0u; };
    EXPECT_EQ (expressionTargetColour (1), 0xff102030u) << "slide asks colour id 3";
    EXPECT_EQ (expressionTargetColour (0), 0xffffc93cu);

    // Page 0 follows the target's colour, and with it the hook; page 1 has a colour of its own and
    // page 2 takes the theme's second accent.
    EXPECT_EQ (pageAccentColour (0, 1).getARGB(), 0xff102030u);
    EXPECT_EQ (pageAccentColour (1, 1).getARGB(), 0xfffbbf24u);
    EXPECT_EQ (pageAccentColour (2, 1).getARGB(), getThemeManager().getAccent2Colour());
    // The hook outlives the test, so it is cleared here to keep the override out of later ones.
    getColourOverrideHook().reset();
}

TEST (ExpressionToolWindow, LoopBadgeIsLitForAShapeWhoseEndsMeet)
{
    getAppSettings().scale().setUiScalePercent (100);
    ExpressionToolDialog window;
    window.setSize (360, 480);

    for (const auto& [shape, loops] : { std::pair { 5, true }, { 1, false }, { 8, true } })
    {
        window.chooseShape (shape);
        EXPECT_EQ (window.getShapeCanvas().getSettings().endsLinked, loops) << shape;
    }

    // Settings loaded by the roll light it too; a single point never loops
    auto settings = window.getSettings();
    // The ends differ by 5e-7, which still counts as meeting: the comparison has a small
    // tolerance.
    settings.shape = { CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.25 + 5.0e-7) };
    window.loadSettings (settings);
    EXPECT_TRUE (window.getShapeCanvas().getSettings().endsLinked);
    settings.shape = { CurvePoint (0.0, 0.25), CurvePoint (1.0, 0.75) };
    window.loadSettings (settings);
    EXPECT_FALSE (window.getShapeCanvas().getSettings().endsLinked);
    EXPECT_FALSE (shapeLoops ({ CurvePoint (0.0, 0.25) })) << "a single point never loops";
}
