/*
 * Opens the unison dialog on a known note, works it through sliders, typed text, pill presses and
 * history steps, and checks the labels, the previewed notes and the painted pixels. A control
 * change runs synchronously into the preview callback, which the fixture stores, so a test can
 * read the newest notes on the next line. Offsets are read back from the pitch curves of those
 * notes, not from the dialog's own state. Painting tests render into a cleared image and look for
 * bars, labels and lit pills at positions worked out from the dialog's bounds.
 */
#include "ui/tools/UnisonDialog.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "model/tools/UnisonEngine.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace unisondialogtest
{
namespace
{
// The dialog is both event component and originator, so the point is in its own coordinates. No
// modifier is set, and the same point serves as position and press position, so the event reports
// no drag distance.
juce::MouseEvent mouseAt (UnisonDialog& dialog, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

// Its callbacks capture this, so an object must stay where it was built; a copy's callbacks would
// still write to the first one.
struct OpenUnison
{
    UnisonDialog dialog;
    std::vector<std::vector<NoteData>> previews;
    int applied = 0, cancelled = 0;

    OpenUnison()
    {
        // Painting sizes its image from the dialog, so the size has to be set before a test
        // renders.
        dialog.setSize (juce::roundToInt (UnisonDialog::baseWidth), juce::roundToInt (UnisonDialog::baseHeight));
        dialog.sourceNote.pitch = 60;
        dialog.sourceNote.start = 1.0;
        dialog.sourceNote.length = 2.0;
        // The history holds changes back while a button is down; a fixed answer keeps commits
        // independent of the real mouse.
        dialog.history.isMouseButtonDown = [] { return false; };
        dialog.history.commitPending(); // primes the history with the opening state
        // Hooked up after the priming commit, so the list starts empty. New previews go to the
        // end, which makes back() the latest one.
        dialog.onPreview = [this] (std::vector<NoteData> notes) { previews.push_back (std::move (notes)); };
        dialog.onApply = [this] { ++applied; };
        dialog.onCancel = [this] { ++cancelled; };
    }

    // A click without movement: down and up at one point, with no drag event between.
    void press (juce::Point<float> p)
    {
        dialog.mouseDown (mouseAt (dialog, p));
        dialog.mouseUp (mouseAt (dialog, p));
    }

    /** The flat offset of each previewed voice (its pitch curve in the middle of the note). */
    std::vector<double> lastOffsets() const
    {
        // Needs at least one stored preview, since back() on an empty vector is undefined. One
        // sample per voice is enough because the tests keep the envelope level, which makes each
        // curve flat.
        std::vector<double> offsets;
        for (const auto& v : previews.back())
            offsets.push_back (evalPitchCurve (v.pitchPoints, 0.5));
        return offsets;
    }

    // Renders the dialog with its child components, unlike a plain call of its paint method.
    juce::Image paintInto()
    {
        // The last argument clears the image, so a pixel the dialog leaves unpainted reads alpha
        // 0.
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false);
        return image;
    }
};

void expectOffsets (const std::vector<double>& actual, const std::vector<double>& expected)
{
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // carries on.
    ASSERT_EQ (actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-9) << i;
}
} // namespace

TEST (UnisonDialog, OpensWithThreeVoicesTwoSemitonesAndAFlatEnvelope)
{
    OpenUnison open;
    EXPECT_EQ (open.dialog.getVoices(), 3);
    EXPECT_DOUBLE_EQ (open.dialog.getDetuneSemitones(), 2.0);
    EXPECT_EQ (open.dialog.getDetuneLabel().getText(), "2.00 st");
    EXPECT_EQ (open.dialog.getVoicesLabel().getText(), "3");
    ASSERT_EQ (open.dialog.getEnvelope().size(), 2u);
    EXPECT_DOUBLE_EQ (open.dialog.getEnvelope()[0].value, 1.0);
    EXPECT_FALSE (open.dialog.isCentsMode());
    EXPECT_EQ (open.dialog.getHeight(), juce::roundToInt (349.0f));

    // Asks for a preview without touching a control, so the opening settings themselves are
    // measured. Three voices across -2 to +2 lie 4 / 2 = 2 semitones apart.
    open.dialog.regenerate();
    ASSERT_EQ (open.previews.size(), 1u);
    expectOffsets (open.lastOffsets(), { -2.0, 0.0, 2.0 });
    for (const auto& voice : open.previews.back())
    {
        // The detune lives in the pitch curve; the note's own pitch stays that of the source.
        EXPECT_EQ (voice.pitch, 60);
        EXPECT_DOUBLE_EQ (voice.start, 1.0);
        EXPECT_EQ (voice.pitchPoints.size(), 2u); // the flat two-point curve
    }
}

TEST (UnisonDialog, ControlsPreviewEveryChange)
{
    OpenUnison open;
    // The synchronous notification updates label and preview before setValue returns. Four voices
    // across 4 semitones lie 4 / 3 apart: -2, -2/3, 2/3, 2.
    open.dialog.getVoicesSlider().setValue (4.0, juce::sendNotificationSync);
    EXPECT_EQ (open.dialog.getVoicesLabel().getText(), "4");
    expectOffsets (open.lastOffsets(), { -2.0, -2.0 / 3.0, 2.0 / 3.0, 2.0 });

    open.dialog.getDetuneSlider().setValue (1.5, juce::sendNotificationSync);
    EXPECT_EQ (open.dialog.getDetuneLabel().getText(), "1.50 st");
    expectOffsets (open.lastOffsets(), { -1.5, -0.5, 0.5, 1.5 });

    // An envelope at half depth halves every offset.
    auto half = open.dialog.getEnvelope();
    // Only the values change and the points keep their times, so the envelope stays level. With
    // 1.5 semitones the outer voice lands on 1.5 * 0.5 = 0.75.
    for (auto& p : half)
        p.value = 0.5;
    open.dialog.getDepthCanvas().setPoints (half);
    expectOffsets (open.lastOffsets(), { -0.75, -0.25, 0.25, 0.75 });

    open.dialog.getDetuneSlider().setValue (0.0, juce::sendNotificationSync);
    ASSERT_EQ (open.previews.back().size(), 1u); // no detune: the note unchanged
    EXPECT_TRUE (open.previews.back()[0].pitchPoints.empty());
}

TEST (UnisonDialog, UnitPillsSwitchBetweenSemitonesAndCents)
{
    OpenUnison open;
    // The flag picks the pill: true for cents, false for semitones.
    const auto cents = open.dialog.getPillBounds (true).getCentre();
    const auto semitones = open.dialog.getPillBounds (false).getCentre();
    EXPECT_EQ (open.dialog.hitAt (cents), UnisonDialog::Hit::centsPill);

    open.press (cents);
    EXPECT_TRUE (open.dialog.isCentsMode());
    // 2 semitones * 100 = 200 cents, and the slider's top becomes 12 * 100 = 1200. The previewed
    // offsets stay in semitones, so switching the unit must not alter the sound.
    EXPECT_EQ (open.dialog.getDetuneLabel().getText(), "200 c");
    EXPECT_DOUBLE_EQ (open.dialog.getDetuneSlider().getMaximum(), 1200.0);
    expectOffsets (open.lastOffsets(), { -2.0, 0.0, 2.0 });

    const auto before = open.previews.size();
    open.press (cents); // already active: nothing changes but it previews again
    EXPECT_EQ (open.dialog.getDetuneLabel().getText(), "200 c");
    EXPECT_EQ (open.previews.size(), before + 1);

    open.press (semitones);
    EXPECT_FALSE (open.dialog.isCentsMode());
    EXPECT_EQ (open.dialog.getDetuneLabel().getText(), "2.00 st");

    // The title strip drags the window and previews nothing.
    const auto count = open.previews.size();
    EXPECT_EQ (open.dialog.hitAt ({ 200.0f, 10.0f }), UnisonDialog::Hit::title);
    open.press ({ 200.0f, 10.0f });
    EXPECT_EQ (open.previews.size(), count);
}

TEST (UnisonDialog, TypedValues)
{
    OpenUnison open;
    // The rows share one dialog and run in order. Text without a number keeps the current value, a
    // minus sign is dropped, words around a number are ignored and too large a number is held at
    // the unit's maximum. The last row therefore still shows the 1200 c the row before it left.
    const struct
    {
        bool cents;
        const char* typed;
        const char* label;
    } detune[] = {
        { false, "abc", "2.00 st" },   { false, "-3", "3.00 st" }, { false, "20", "12.00 st" },
        { false, "st .5", "0.50 st" }, { true, "1500", "1200 c" }, { true, "x", "1200 c" },
    };
    for (const auto& c : detune)
    {
        open.dialog.setCentsMode (c.cents);
        open.dialog.detuneTextEntered (c.typed);
        EXPECT_EQ (open.dialog.getDetuneLabel().getText(), c.label) << c.typed;
    }

    // Unlike the detune, a voice count out of range is refused, not clamped: after "5", both "12"
    // and "1" leave 5 standing.
    const struct
    {
        const char* typed;
        int voices;
    } voices[] = { { "5", 5 }, { "12", 5 }, { "1", 5 }, { "many", 5 }, { "9", 9 } };
    for (const auto& c : voices)
    {
        open.dialog.voicesTextEntered (c.typed);
        EXPECT_EQ (open.dialog.getVoices(), c.voices) << c.typed;
    }
}

TEST (UnisonDialog, DetuneDragsCatchOnWholeSemitonesUnlessAltIsHeld)
{
    // The modifier state is global to the process, so it is put back at the end; otherwise a held
    // Alt could leak into later tests.
    const auto saved = juce::ModifierKeys::currentModifiers;
    UnisonDialog dialog;
    auto& slider = dialog.getDetuneSlider();
    // 2.93 is 0.07 from a whole semitone and catches, 2.85 is 0.15 away and does not. In cents the
    // same holds for 295, which is 5 away, and 285, which is 15 away. Alt or a value set without a
    // drag passes through unchanged.
    const struct
    {
        bool cents, alt, dragging;
        double value, expected;
    } cases[] = {
        { false, false, true, 2.93, 3.0 },   { false, false, true, 2.85, 2.85 },  { false, true, true, 2.93, 2.93 },
        { false, false, false, 2.93, 2.93 }, { false, false, true, 11.95, 12.0 }, { true, false, true, 295.0, 300.0 },
        { true, false, true, 285.0, 285.0 },
    };
    for (const auto& c : cases)
    {
        dialog.setCentsMode (c.cents);
        // snapValue takes no modifiers, so Alt can reach it only through this global state, set
        // before the call.
        juce::ModifierKeys::currentModifiers =
            c.alt ? juce::ModifierKeys (juce::ModifierKeys::altModifier) : juce::ModifierKeys();
        EXPECT_DOUBLE_EQ (
            slider.snapValue (c.value, c.dragging ? juce::Slider::absoluteDrag : juce::Slider::notDragging), c.expected)
            << c.value;
    }
    juce::ModifierKeys::currentModifiers = saved;
}

TEST (UnisonDialog, HistoryStepsTheSettingsAndPreviewsAgain)
{
    OpenUnison open;
    open.dialog.getDetuneSlider().setValue (5.0, juce::sendNotificationSync);
    // Each change is committed on its own, giving two steps: 2.00 to 5.00 st, then semitones to
    // cents. The first undo therefore takes back the unit alone and keeps the 5 semitones.
    open.dialog.history.commitPending();
    open.dialog.setCentsMode (true);
    open.dialog.history.commitPending();
    ASSERT_EQ (open.dialog.history.undoStack.size(), 2u);

    ASSERT_TRUE (open.dialog.history.undo());
    EXPECT_FALSE (open.dialog.isCentsMode());
    EXPECT_EQ (open.dialog.getDetuneLabel().getText(), "5.00 st");
    expectOffsets (open.lastOffsets(), { -5.0, 0.0, 5.0 });
    ASSERT_TRUE (open.dialog.history.undo());
    EXPECT_EQ (open.dialog.getDetuneLabel().getText(), "2.00 st");
    EXPECT_TRUE (open.dialog.history.redo());
    EXPECT_EQ (open.dialog.getDetuneLabel().getText(), "5.00 st");
    open.dialog.history.commitPending();
    EXPECT_EQ (open.dialog.history.undoStack.size(), 1u); // restoring made no step of its own
}

TEST (UnisonDialog, ButtonsCallBack)
{
    OpenUnison open;
    // Calls the callback directly, so neither a mouse event nor the message loop is needed.
    open.dialog.getApplyButton().onClick();
    open.dialog.getCancelButton().onClick();
    EXPECT_EQ (open.applied, 1);
    EXPECT_EQ (open.cancelled, 1);
    EXPECT_EQ (open.dialog.getApplyButton().getGlowColour(), juce::Colour (0xff22c55e));
    EXPECT_EQ (open.dialog.getCancelButton().getGlowColour(), juce::Colour (0xffef4444));
    EXPECT_EQ (open.dialog.getApplyButton().getStyle(), GlowButton::commitStyle);
    EXPECT_EQ (open.dialog.getCancelButton().getStyle(), GlowButton::quietStyle);
}

TEST (UnisonDialog, VoicePreviewDrawsOneBarPerVoice)
{
    OpenUnison open;
    const auto countBars = [&open]
    {
        const auto image = open.paintInto();
        const auto panel = open.dialog.getVoicePreviewBounds();
        const int y = juce::roundToInt (panel.getBottom() - 24.0f);
        int bars = 0;
        bool inBar = false;
        for (int x = (int) panel.getX() + 2; x < (int) panel.getRight() - 2; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Saturation keeps white and grey pixels from counting as a bar.
            const bool lit = c.getSaturation() > 0.3f && c.getBrightness() > 0.4f;
            // Counts the change from dark to lit, so a bar several pixels wide adds one. Bars that
            // touched would count as one.
            bars += lit && ! inBar ? 1 : 0;
            inBar = lit;
        }
        return bars;
    };
    EXPECT_EQ (countBars(), 3);
    open.dialog.getVoicesSlider().setValue (7.0, juce::sendNotificationSync);
    EXPECT_EQ (countBars(), 7);

    // The outermost bars sit at +-0.42 / 1.08 of the panel's width from its centre.
    const auto panel = open.dialog.getVoicePreviewBounds();
    // An offset equal to the detune is the outermost place: in a panel 200 wide it would be 200 *
    // 0.42 / 1.08, about 77.8 pixels from the centre.
    EXPECT_NEAR (UnisonDialog::previewX (panel, 2.0, 2.0) - panel.getCentreX(), panel.getWidth() * 0.42f / 1.08f,
                 0.01f);

    // The chosen unit pill is lit, the other dark; the title is white.
    const auto image = open.paintInto();
    const auto semitones = open.dialog.getPillBounds (false), cents = open.dialog.getPillBounds (true);
    // The dialog opened in semitones, so that pill must be the brighter one. Both samples lie near
    // the pills' outer ends, away from their middles.
    EXPECT_GT (image.getPixelAt ((int) semitones.getX() + 4, (int) semitones.getCentreY()).getBrightness(),
               image.getPixelAt ((int) cents.getRight() - 4, (int) cents.getCentreY()).getBrightness() + 0.2f);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (UnisonDialog, VoiceLabelsStandOverEveryBarOnlyWhileTheyFit)
{
    // A label over a bar: ink in a narrow strip at the bar's x, above its top
    const auto labelledVoices = [] (OpenUnison& open)
    {
        const auto image = open.paintInto();
        const auto panel = open.dialog.getVoicePreviewBounds();
        const double d = open.dialog.getDetuneSemitones();
        // Takes the offsets from the engine, so the strip for each bar is looked for where that
        // voice belongs.
        const auto offsets = velmora::model::unisonOffsets (open.dialog.getVoices(), d);
        const float baseline = panel.getBottom() - 20.0f;
        std::vector<int> labelled;

        for (std::size_t i = 0; i < offsets.size(); ++i)
        {
            // 0 at the centre and 1 at the full detune. The first branch also keeps a zero offset
            // from being divided by a zero detune.
            const float a = std::abs (offsets[i]) < 0.0001 ? 0.0f : (float) std::min (1.0, std::abs (offsets[i]) / d);
            // The centre bar is 22 pixels high and the outermost 22 * 0.75 = 16.5, so the strip
            // moves down with the bar's top.
            const float top = baseline - 22.0f * (1.0f - 0.25f * a);
            const int x = juce::roundToInt (UnisonDialog::previewX (panel, offsets[i], d));
            int ink = 0;

            for (int y = juce::roundToInt (top - 13.0f); y < juce::roundToInt (top - 5.0f); ++y)
                for (int dx = -3; dx <= 3; ++dx)
                    ink += image.getPixelAt (x + dx, y).getBrightness() > 0.45f ? 1 : 0;

            // The strip holds 8 rows of 7 pixels; more than two bright ones are asked for, so a
            // stray pixel is no label.
            if (ink > 2)
                labelled.push_back ((int) i);
        }

        return labelled;
    };

    // At the opening detune of 2 the voices lie 2, 1 and 0.5 semitones apart. With nine, indices
    // 0, 4 and 8 are the offsets -2, 0 and +2.
    const struct
    {
        int voices;
        std::vector<int> labelled;
    } cases[] = {
        { 3, { 0, 1, 2 } }, // wide apart: every bar
        { 5, { 0, 1, 2, 3, 4 } },
        { 9, { 0, 4, 8 } }, // too close for "+00.00st": the first, the centre and the last only
    };

    for (const auto& c : cases)
    {
        // A fresh dialog for each row, so no setting carries over from the one before.
        OpenUnison open;
        open.dialog.getVoicesSlider().setValue (c.voices, juce::sendNotificationSync);
        EXPECT_EQ (labelledVoices (open), c.labelled) << c.voices << " voices";
    }
}
} // namespace unisondialogtest
