#include "ui/tools/EquationDialog.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace equationdialogtest
{
namespace
{
juce::MouseEvent mouseAt (EquationDialog& dialog, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

/** A window 460 wide at UI scale 1 that counts its callbacks, sized as its owner would size it. */
struct OpenEquation
{
    OpenEquation()
    {
        getAppSettings().scale().setUiScalePercent (100);
        dialog = std::make_unique<EquationDialog> (EquationGen::Settings {});
        dialog->onSettingsChanged = [this] (const EquationGen::Settings&) { ++changes; };
        dialog->onPlace = [this] { ++places; };
        dialog->onCancel = [this] { ++cancels; };
        dialog->onSpaceKey = [this] { ++spaces; };
        dialog->onLayoutChanged = [this] { ++layouts; };
        dialog->setSize (460, 700);
    }

    void press (juce::Point<float> p)
    {
        dialog->mouseDown (mouseAt (*dialog, p));
        dialog->mouseUp (mouseAt (*dialog, p));
    }

    /** Types into a field as the user does: the text replaced, the window told (the editor tells it later, from
        the message loop).
    */
    void type (juce::TextEditor& field, const juce::String& text)
    {
        field.setText (text, juce::dontSendNotification);
        dialog->textEditorTextChanged (field);
    }

    juce::Image paintInto()
    {
        juce::Image image (juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
        juce::Graphics g (image);
        dialog->paintEntireComponent (g, false);
        return image;
    }

    std::unique_ptr<EquationDialog> dialog;
    int changes = 0, places = 0, cancels = 0, spaces = 0, layouts = 0;
};

bool isGreenish (juce::Colour c) { return c.getGreen() > 120 && c.getGreen() > c.getRed() + 50; }
} // namespace

TEST (EquationDialog, TheLayoutPlacesEveryPartAtItsUnitsAtScaleOne)
{
    OpenEquation open;
    auto& d = *open.dialog;
    d.settings.text = "a*sin(b*x)";
    d.syncEditorsFromSettings();
    d.layoutControls();
    const auto& r = d.getLayout();

    EXPECT_EQ (r.titleBar, juce::Rectangle<float> (14.0f, 10.0f, 412.0f, 22.0f));
    EXPECT_EQ (r.closeBox, juce::Rectangle<float> (428.0f, 10.0f, 18.0f, 22.0f));
    EXPECT_EQ (d.getEquationEditor().getBounds(), juce::Rectangle<int> (14, 38, 432, 48));
    EXPECT_EQ (r.statusLine, juce::Rectangle<float> (14.0f, 90.0f, 432.0f, 14.0f));
    EXPECT_FLOAT_EQ (r.presetsArea.getY(), 110.0f);
    EXPECT_FLOAT_EQ (r.presetsArea.getHeight(), d.presetsAreaHeight());

    // a and b are used: two sliders, 22 apart, then the preview box
    ASSERT_EQ (d.shownSliderCount(), 2);
    EXPECT_TRUE (d.getParamSlider (0).isVisible());
    EXPECT_TRUE (d.getParamSlider (1).isVisible());
    EXPECT_FALSE (d.getParamSlider (2).isVisible());
    const float sliderY = r.presetsArea.getBottom() + 8.0f;
    EXPECT_EQ (d.getParamSlider (0).getBounds(), juce::Rectangle<float> (32.0f, sliderY, 414.0f, 20.0f).toNearestInt());
    EXPECT_EQ (d.getParamSlider (1).getY(), juce::roundToInt (sliderY + 22.0f));
    EXPECT_FLOAT_EQ (r.previewBox.getY(), r.presetsArea.getBottom() + 44.0f + 6.0f);
    EXPECT_FLOAT_EQ (r.previewBox.getHeight(), 110.0f);
    EXPECT_FLOAT_EQ (r.modeRow.getY(), r.previewBox.getY() + 118.0f);

    // Four main fields (width (432 - 24) / 4 = 102), the toggle and the buttons right-aligned at 446
    const int fieldsY = juce::roundToInt (r.modeRow.getY() + 42.0f);
    EXPECT_EQ (d.getStartBarField().getBounds(), juce::Rectangle<int> (14, fieldsY, 102, 26));
    EXPECT_EQ (d.getCentreField().getBounds(), juce::Rectangle<int> (344, fieldsY, 102, 26));
    EXPECT_EQ (r.moreToggle, juce::Rectangle<float> (14.0f, r.modeRow.getY() + 82.0f, 80.0f, 28.0f));
    EXPECT_EQ (d.getPlayButton().getX(), 160);
    EXPECT_EQ (d.getCancelButton().getX(), 256);
    EXPECT_EQ (d.getPlaceButton().getRight(), 446);
    EXPECT_FALSE (d.getXFromField().isVisible());

    // The content height the owner sizes the window with ends 20 below the buttons
    const float content = d.equationBoxHeight() + d.presetsAreaHeight() + 316.0f + 22.0f * 2.0f;
    EXPECT_FLOAT_EQ (content - r.moreToggle.getBottom(), 20.0f);

    // More: the four fields 60 below the toggle, the chips rows 26 apart, no N field while the span fits
    open.press (r.moreToggle.getCentre());
    EXPECT_TRUE (d.moreOpen);
    EXPECT_EQ (open.layouts, 1);
    EXPECT_TRUE (d.getXFromField().isVisible());
    EXPECT_FALSE (d.getSemitonesPerYField().isVisible());
    EXPECT_EQ (d.getXFromField().getY(), juce::roundToInt (r.moreToggle.getY() + 60.0f));
    EXPECT_FLOAT_EQ (r.mappingLabel.getY(), r.moreToggle.getY() + 86.0f);
    EXPECT_EQ (r.fitChip, juce::Rectangle<float> (104.0f, r.mappingLabel.getY(), 80.0f, 20.0f));
    EXPECT_EQ (r.stepChips[3], juce::Rectangle<float> (254.0f, r.mappingLabel.getY() + 26.0f, 46.0f, 20.0f));
    EXPECT_EQ (r.snapChips[2], juce::Rectangle<float> (268.0f, r.mappingLabel.getY() + 52.0f, 78.0f, 20.0f));
    EXPECT_FLOAT_EQ (r.helpText.getY(), r.mappingLabel.getY() + 82.0f);
    EXPECT_LE (r.helpText.getBottom(), content + 170.0f);

    open.press (r.perYChip.getCentre());
    EXPECT_FALSE (d.settings.fitSpan);
    EXPECT_TRUE (d.getSemitonesPerYField().isVisible());
    EXPECT_EQ (d.getSemitonesPerYField().getBounds(),
               juce::Rectangle<int> (276, juce::roundToInt (r.mappingLabel.getY()), 170, 20));
}

TEST (EquationDialog, TheEquationBoxGrowsWithItsLinesUpToSeven)
{
    OpenEquation open;
    auto& d = *open.dialog;

    const std::pair<const char*, float> cases[] = { { "", 48.0f },
                                                    { "sin(x)", 48.0f },
                                                    { "y = u\nu = x\nw = 1", 66.0f },
                                                    { "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12", 138.0f } };

    for (const auto& [text, height] : cases)
    {
        d.settings.text = text;
        EXPECT_FLOAT_EQ (d.equationBoxHeight(), height) << text;
    }

    // Typing a third line and a second parameter asks the owner to re-size each time
    open.type (d.getEquationEditor(), "a*x");
    const int before = open.layouts;
    open.type (d.getEquationEditor(), "a*x + b");
    EXPECT_EQ (open.layouts, before + 1);
    EXPECT_EQ (d.shownSliderCount(), 2);
    open.type (d.getEquationEditor(), "a*x + b\n\n");
    EXPECT_EQ (open.layouts, before + 2);

    // An equation with an error shows no slider, whatever letters it holds
    open.type (d.getEquationEditor(), "a*b*c*d*(");
    EXPECT_EQ (d.shownSliderCount(), 0);

    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (d.getParamSlider (i).isVisible()) << i;
}

TEST (EquationDialog, TheFieldsReadBarsSpansAndPitchesAndIgnoreWhatTheyCannotRead)
{
    OpenEquation open;
    auto& d = *open.dialog;

    open.type (d.getStartBarField(), "3");
    EXPECT_DOUBLE_EQ (d.settings.startBeat, 8.0);
    open.type (d.getStartBarField(), "0");
    open.type (d.getStartBarField(), "");
    EXPECT_DOUBLE_EQ (d.settings.startBeat, 8.0);
    open.type (d.getLengthField(), "2.5");
    EXPECT_DOUBLE_EQ (d.settings.lengthBeats, 10.0);
    open.type (d.getSpanField(), "-12");
    EXPECT_DOUBLE_EQ (d.settings.spanSemitones, -12.0);
    open.type (d.getSpanField(), "0");
    EXPECT_DOUBLE_EQ (d.settings.spanSemitones, -12.0);
    open.type (d.getBreakField(), "-3");
    EXPECT_DOUBLE_EQ (d.settings.breakSemitones, 0.0);

    // Centre without a pitch parser: plain numbers in 0..127 only; an empty field gives 0
    open.type (d.getCentreField(), "61.5");
    EXPECT_DOUBLE_EQ (d.settings.centre, 61.5);

    for (const char* ignored : { "200", "12a" })
    {
        open.type (d.getCentreField(), ignored);
        EXPECT_DOUBLE_EQ (d.settings.centre, 61.5) << ignored;
    }

    open.type (d.getCentreField(), "");
    EXPECT_DOUBLE_EQ (d.settings.centre, 0.0);

    d.parsePitch = [] (const juce::String& text) { return text == "C4 +40" ? 60.4 : -1.0; };
    open.type (d.getCentreField(), "C4 +40");
    EXPECT_DOUBLE_EQ (d.settings.centre, 60.4);

    // Every change reaches the owner
    EXPECT_GE (open.changes, 12);

    // A space in a number field is the owner's space key; pasted text loses its spaces
    auto& length = dynamic_cast<EquationDialog::NumberEditor&> (d.getLengthField());
    length.setText ({}, juce::dontSendNotification);
    length.insertTextAtCaret (" ");
    EXPECT_EQ (open.spaces, 1);
    EXPECT_TRUE (length.getText().isEmpty());
    length.insertTextAtCaret ("1 5");
    EXPECT_EQ (length.getText(), "15");
    d.textEditorTextChanged (length);
    EXPECT_TRUE (length.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (open.spaces, 2);

    // Return shows the accepted values again: 15 bars of 4 beats
    d.textEditorReturnKeyPressed (length);
    EXPECT_EQ (length.getText(), "15");
    EXPECT_EQ (d.getStartBarField().getText(), "3");
    EXPECT_EQ (EquationDialog::formatEquationNumber (1.5), "1.5");
    EXPECT_EQ (EquationDialog::formatEquationNumber (4.0), "4");
    EXPECT_EQ (EquationDialog::formatEquationNumber (-0.1254), "-0.125");
}

TEST (EquationDialog, ModesPresetsAndKeysChangeTheSettingsAsTheUserExpects)
{
    OpenEquation open;
    auto& d = *open.dialog;
    const auto& r = d.getLayout();
    open.paintInto(); // the mode chips and preset chips are placed by the paint

    open.press (r.notesChip.getCentre());
    EXPECT_TRUE (d.settings.notesMode);
    EXPECT_EQ (d.settings.snap, 1);
    open.press (r.glideChip.getCentre());
    EXPECT_FALSE (d.settings.notesMode);
    EXPECT_EQ (d.settings.snap, 0);

    // Beats and octaves twice: back to the fitted span, keeping what the first press set
    open.press (r.beatsChip.getCentre());
    EXPECT_TRUE (d.settings.beatsMapping);
    EXPECT_FALSE (d.settings.fitSpan);
    EXPECT_DOUBLE_EQ (d.settings.clipSemitones, 60.0);
    open.press (r.beatsChip.getCentre());
    EXPECT_FALSE (d.settings.beatsMapping);
    EXPECT_TRUE (d.settings.fitSpan);
    EXPECT_DOUBLE_EQ (d.settings.semitonesPerY, 12.0);
    EXPECT_DOUBLE_EQ (d.settings.xFrom, 0.0);

    // Phonk Melody: Notes, 16 beats, Semitone; Sine afterwards keeps the mode and the length and fits again
    const auto& presets = EquationGen::equationPresets();
    ASSERT_EQ (presets.size(), 14u);
    ASSERT_EQ (r.presetChipRects.size(), 14u);
    open.press (r.presetChipRects[13].getCentre());
    EXPECT_EQ (d.settings.text, presets[13].text);
    EXPECT_TRUE (d.settings.notesMode);
    EXPECT_DOUBLE_EQ (d.settings.lengthBeats, 16.0);
    EXPECT_EQ (d.settings.snap, 1);
    open.press (r.presetChipRects[0].getCentre());
    EXPECT_EQ (d.settings.text, "sin(a*x)");
    EXPECT_TRUE (d.settings.notesMode);
    EXPECT_DOUBLE_EQ (d.settings.lengthBeats, 16.0);
    EXPECT_TRUE (d.settings.fitSpan);
    EXPECT_EQ (d.getEquationEditor().getText(), "sin(a*x)");

    // Ctrl+Enter in the equation box places; in Centre it does not; Escape cancels; the close box cancels
    const juce::KeyPress ctrlEnter (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0);
    EXPECT_TRUE (d.keyPressed (ctrlEnter, &d.getEquationEditor()));
    EXPECT_EQ (open.places, 1);
    d.getCentreField().keyPressed (ctrlEnter);
    EXPECT_EQ (open.places, 1);
    d.textEditorEscapeKeyPressed (d.getCentreField());
    EXPECT_EQ (open.cancels, 1);
    open.press (r.closeBox.getCentre());
    EXPECT_EQ (open.cancels, 2);
}

TEST (EquationDialog, ThePaintingShowsTheStatusTheChipsAndThePreviewCurve)
{
    OpenEquation open;
    auto& d = *open.dialog;
    d.settings.text = "floor(x)";
    d.syncEditorsFromSettings();
    d.layoutControls();

    // Eight flat notes rising across the stretch
    for (int i = 0; i < 8; ++i)
    {
        NoteData note;
        note.pitch = 54 + 2 * i;
        note.start = 2.0 * i;
        note.length = 2.0;
        d.previewNotes.push_back (note);
    }

    auto image = open.paintInto();
    const auto& r = d.getLayout();

    // Background inside, transparent corner, the title in white
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (230, 5).getAlpha(), 200);

    // The Staircase chip is lit (its text is the equation), Sine is not
    const auto staircase = r.presetChipRects[3];
    const auto sine = r.presetChipRects[0];
    const auto litFill = image.getPixelAt ((int) staircase.getX() + 3, (int) staircase.getCentreY());
    const auto darkFill = image.getPixelAt ((int) sine.getX() + 3, (int) sine.getCentreY());
    EXPECT_GT (litFill.getGreen(), darkFill.getGreen() + 10);

    // The preview: the first note drawn low at the left, the last high at the right, in green
    const auto box = r.previewBox;
    const auto plot = box.reduced (8.0f);
    bool lowLeft = false, highRight = false;

    for (int y = (int) plot.getY() - 2; y <= (int) plot.getBottom() + 2; ++y)
    {
        if (isGreenish (image.getPixelAt ((int) plot.getX() + 10, y)))
            lowLeft = lowLeft || y > (int) plot.getBottom() - 6;

        if (isGreenish (image.getPixelAt ((int) plot.getRight() - 10, y)))
            highRight = highRight || y < (int) plot.getY() + 6;
    }

    EXPECT_TRUE (lowLeft);
    EXPECT_TRUE (highRight);
    EXPECT_EQ (image.getPixelAt ((int) box.getCentreX(), (int) box.getY() + 3), juce::Colour (0xff12161d));

    // The status line: grey note count, or the error in red
    const auto redIn = [] (const juce::Image& img, juce::Rectangle<float> area)
    {
        int red = 0;

        for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
            for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                if (const auto c = img.getPixelAt (x, y); c.getRed() > 150 && c.getGreen() < 150)
                    ++red;

        return red;
    };

    EXPECT_EQ (redIn (image, r.statusLine), 0);
    d.previewNotes.clear();
    d.previewError = "too long (4096 beats at most)";
    image = open.paintInto();
    EXPECT_GT (redIn (image, r.statusLine), 20);
    EXPECT_FALSE (isGreenish (image.getPixelAt ((int) plot.getX() + 10, (int) plot.getBottom())));
}

} // namespace equationdialogtest

namespace equationdialogtest
{
TEST (EquationDialog, EveryLengthFollowsTheUiScaleAndPlayShowsStopWhilePlaying)
{
    OpenEquation open;
    getAppSettings().scale().setUiScalePercent (150);
    auto& d = *open.dialog;
    d.setSize (690, 900);
    const auto& r = d.getLayout();

    EXPECT_EQ (r.titleBar, juce::Rectangle<float> (21.0f, 15.0f, 618.0f, 33.0f));
    EXPECT_EQ (r.closeBox, juce::Rectangle<float> (642.0f, 15.0f, 27.0f, 33.0f));
    EXPECT_EQ (d.getEquationEditor().getBounds(), juce::Rectangle<int> (21, 57, 648, 72));
    EXPECT_FLOAT_EQ (r.statusLine.getY(), 57.0f + 72.0f + 6.0f);
    EXPECT_FLOAT_EQ (r.previewBox.getHeight(), 165.0f);
    EXPECT_EQ (d.getPlaceButton().getRight(), 669);
    EXPECT_EQ (d.getPlaceButton().getWidth(), 141);
    getAppSettings().scale().setUiScalePercent (100);

    // The timer shows what the owner says about playback
    bool playing = false;
    d.isPlaying = [&playing] { return playing; };
    d.timerCallback();
    EXPECT_EQ (d.getPlayButton().getButtonText(), "Play");
    playing = true;
    d.timerCallback();
    EXPECT_EQ (d.getPlayButton().getButtonText(), "Stop");
    playing = false;
    d.timerCallback();
    EXPECT_EQ (d.getPlayButton().getButtonText(), "Play");
}
} // namespace equationdialogtest
