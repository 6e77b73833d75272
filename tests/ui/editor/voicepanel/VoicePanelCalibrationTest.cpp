// The CAL page runs the voice calibration: its buttons start and stop takes, the panel's timer captures them
// from the recorder, and a finished VOLUME measurement sets the tracker's gates and the INPUT page's knobs.

#include "ui/editor/voicepanel/VoicePanelCalibration.h"
#include "engine/settings/ThemeManager.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceCalibrator.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/StandaloneEditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/widgets/Fonts.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

using namespace velmora::ui;

namespace voicepanelcalibrationtest
{
// Runs the CAL page without real time or a sound device: the panel's timer is stopped, a test
// feeds samples into the recorder by hand and then calls the tick itself. How much audio each tick
// finds is therefore fixed and does not depend on the machine's speed.
struct CalibrationFixture : editortest::EditorFixture
{
    InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }

    std::unique_ptr<VoiceSettingsComponent> open()
    {
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        // A live timer would tick whenever a test runs the message loop and would capture audio
        // between the hand-made ticks.
        panel->stopTimer();
        panel->setSize (480, 850);
        return panel;
    }

    // Feeds a square wave of 20 samples up and 20 down. Its peak and RMS are both the given value,
    // so a level is easy to predict: 0.05 is about -26 dB. The samples go in as blocks of at most
    // 512, so 1470 arrive as 512, 512 and 446.
    void feed (float value, int n)
    {
        std::vector<float> block (512);

        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (i / 20) % 2 == 0 ? value : -value;

        const float* channels[] { block.data() };

        for (int done = 0; done < n; done += 512)
            recorder().feedBlock (channels, 1, std::min (512, n - done));
    }

    /** One take: the record button pressed, ticks of the timer with the input at a level, pressed again. */
    void take (VoicePanelCalTab& cal, int k, float level)
    {
        // The handler is called directly, so the press works even where the button is hidden or
        // not yet laid out. The short message loop lets follow-up work that was posted run before
        // the ticks.
        cal.vowelRecordButtons[(size_t) k].onClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        for (int i = 0; i < 12; ++i)
        {
            // The samples go in before the tick that captures them; the other way round, the last
            // portion would never reach the take. Twelve rounds make 17,640 samples.
            feed (level, 1470);
            cal.tickCalibration();
        }

        cal.vowelRecordButtons[(size_t) k].onClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
};
} // namespace voicepanelcalibrationtest

using namespace voicepanelcalibrationtest;

// Follows VOLUME from start to end: an empty take, three real ones, the gates derived from them,
// then opening and closing cards by mouse and leaving the page during a take. The steps build on
// each other, so their order matters.
TEST_F (CalibrationFixture, GuidedVolumeSetsTheGatesAndMovesOnToPitch)
{
    const auto panel = open();
    auto& cal = panel->cal();
    ASSERT_EQ (panel->getCurrentTab(), VoiceSettingsComponent::calTab);
    ASSERT_TRUE (cal.guidedSetupButton.isEnabled());

    cal.guidedSetupButton.onClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (cal.guidedSetupButton.getButtonText(), "EXIT");
    EXPECT_EQ (cal.getCalibrationStage(), 0);
    EXPECT_TRUE (cal.vowelRecordButtons[0].isVisible());
    // The button's bounds and the geometry are read only after a fresh layout, as both depend on
    // which card is open.
    panel->resized();
    const auto record = cal.vowelRecordButtons[0].getBounds();
    EXPECT_FALSE (record.isEmpty()) << "in the button line of the VOLUME card's current take row";
    EXPECT_TRUE (panel->getGeometry().takeRowBounds[0].contains (record));
    EXPECT_FALSE (panel->getGeometry().measurementHeaderBounds[0].intersects (record));

    // A take switches voice input on by itself and off again when it ends
    cal.vowelRecordButtons[0].onClick();
    EXPECT_TRUE (cal.calibrator().isCapturing());
    EXPECT_TRUE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_EQ (cal.vowelRecordButtons[0].getButtonText(), juce::String::fromUTF8 ("\xe2\x96\xa0"));
    // No audio was fed between the two presses, so the take ends with nothing in it. It must
    // report that and not count as a level measured.
    cal.vowelRecordButtons[0].onClick();
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_EQ (cal.calibrator().getTakeResultText (0, 0), "no signal");

    // The three levels rise from about -60 dB over -26 dB to -10.5 dB, clearly apart, so that
    // gates can be placed between them.
    take (cal, 0, 0.001f);
    take (cal, 1, 0.05f);
    take (cal, 2, 0.3f);

    EXPECT_TRUE (toasts.joinIntoString ("\n").contains ("Gates set from your voice|Note starts at "));
    const auto& profile = editor->getVoice().profiles.getCurrent();
    EXPECT_TRUE (profile.haveLevels);
    // The profile keeps the gate in dB and the tracker keeps it as a linear amplitude, hence the
    // conversion: -40 dB would be 0.01. The floor on the next line is in dB on both sides and is
    // compared as it is.
    EXPECT_NEAR (tracker().gateOn.load(), std::pow (10.0f, profile.gateOnDb / 20.0f), 1e-5f);
    EXPECT_NEAR (tracker().quietDb.load(), profile.loudFloorDb, 1e-4f);
    // The half dB of tolerance leaves room for the knob to round the gate to its own step.
    EXPECT_NEAR (panel->input().noteOnKnob.getValue(), profile.gateOnDb, 0.5);
    EXPECT_EQ (cal.getCalibrationStage(), 1) << "on to PITCH";
    EXPECT_TRUE (VoiceProfiles::getVoiceProfileFile().existsAsFile()) << "the working profile is saved";

    // A press on a closed card opens it; one on the open card's header closes it
    const auto pressAt = [&] (juce::Point<int> p)
    { panel->mouseDown (testsupport::mouseEventAt (*panel, p.toFloat())); };
    // The geometry is asked for again before each press, because opening or closing one card moves
    // the others.
    pressAt (panel->getGeometry().measurementCardBounds[2].getCentre());
    EXPECT_EQ (cal.getCalibrationStage(), 2);
    // A point near the header's left edge is used, as the centre of an open card lies among its
    // contents and not on its header.
    pressAt (panel->getGeometry().measurementHeaderBounds[2].getTopLeft() + juce::Point<int> (20, 5));
    EXPECT_EQ (cal.getCalibrationStage(), -1);
    pressAt (panel->getGeometry().measurementCardBounds[0].getCentre());
    EXPECT_EQ (cal.getCalibrationStage(), 0);
    EXPECT_EQ (cal.calibrator().measurementResultLine (0).substring (0, 5), "room ");

    // Leaving CAL ends a running take and the voice input it switched on
    cal.vowelRecordButtons[0].onClick();
    ASSERT_TRUE (cal.calibrator().isCapturing());
    // The tab is changed with the take still running, so the page has to stop both the capture and
    // the voice input, and hide its buttons, without a second press.
    panel->setTab (VoiceSettingsComponent::inputTab);
    EXPECT_FALSE (cal.calibrator().isCapturing());
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_FALSE (cal.vowelRecordButtons[0].isVisible());
}

// The voice input state belongs to the editor, which outlives the panel. The panel's destructor
// has to switch it off, or the input would stay on with no panel left to stop it.
TEST_F (CalibrationFixture, AClosedPanelEndsTheTakeAndTheVoiceInputItSwitchedOn)
{
    auto panel = open();
    panel->cal().vowelRecordButtons[0].onClick();
    ASSERT_TRUE (editor->getVoice().voicePanelState.voiceInputOn);
    panel.reset();
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
}

namespace voicepanelcalibrationtest
{
/** Whether the rectangle of the painted page holds a pixel of the view's green (done) colour. */
bool holdsGreen (const juce::Image& image, juce::Rectangle<int> area)
{
    // An empty rectangle has no pixels and gives false, so a part that was not laid out cannot
    // pass as green.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getGreen() > 150 && p.getRed() < 90 && p.getBlue() < 130)
                return true;

    return false;
}
} // namespace voicepanelcalibrationtest

TEST_F (CalibrationFixture, ThePaintedPageShowsTheTakesAndChoosesAVowelHold)
{
    const auto panel = open();
    auto& cal = panel->cal();
    ASSERT_TRUE (cal.guidedView.hasSource()) << "the calibration is the guided view's source";
    cal.guidedSetupButton.onClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    take (cal, 0, 0.001f);
    take (cal, 1, 0.05f);
    take (cal, 2, 0.3f);
    ASSERT_EQ (cal.getCalibrationStage(), 1);

    const auto pressAt = [&] (juce::Point<int> p)
    { panel->mouseDown (testsupport::mouseEventAt (*panel, p.toFloat())); };
    // Finishing the third take opened PITCH by itself, so VOLUME has to be opened again before its
    // rows can be checked.
    pressAt (panel->getGeometry().measurementCardBounds[0].getCentre());
    ASSERT_EQ (cal.getCalibrationStage(), 0);
    panel->resized();

    // The open VOLUME card lays out its three take rows and shows each take's result and the green badge
    const auto& geometry = panel->getGeometry();
    // The view's state is taken by value while the geometry is a reference: later presses show in
    // the geometry but not in this copy.
    const auto state = cal.guidedView.currentState();
    EXPECT_GE (state.cards[0].progress, 1.0f);
    EXPECT_TRUE (state.cards[0].resultLine.startsWith ("room "));

    for (size_t t = 0; t < 3; ++t)
    {
        EXPECT_FALSE (geometry.takeRowBounds[t].isEmpty()) << t;
        EXPECT_TRUE (geometry.measurementCardBounds[0].contains (geometry.takeRowBounds[t])) << t;
        EXPECT_TRUE (state.cards[0].takes[t].done) << t;
        EXPECT_EQ (state.cards[0].takes[t].resultText, cal.calibrator().getTakeResultText (0, (int) t)) << t;
        EXPECT_TRUE (state.cards[0].takes[t].resultText.isNotEmpty()) << t;
    }

    // VOLUME has three takes, so a row beyond them must be empty and not keep an old rectangle
    // that could still take presses.
    EXPECT_TRUE (geometry.takeRowBounds[3].isEmpty());
    const auto current = (size_t) state.cards[0].currentTake;
    EXPECT_FALSE (geometry.takeBodyBounds[current].isEmpty());
    EXPECT_FALSE (geometry.takeScoreBounds[current].isEmpty());
    EXPECT_TRUE (cal.vowelRecordButtons[current].getBounds().intersects (geometry.takeRowBounds[current]));

    const auto image = testsupport::paintComponent (*panel);
    const auto header = geometry.measurementHeaderBounds[0];
    // Only the leftmost 40 pixels of the header are searched, so green elsewhere in it cannot
    // stand in for the badge.
    EXPECT_TRUE (holdsGreen (image, header.withWidth (juce::jmin (header.getWidth(), 40)))) << "the done badge";
    EXPECT_TRUE (holdsGreen (image, geometry.takeScoreBounds[current])) << "the current take's result";

    // A press on another take row makes it the current take
    const auto other = current == 0 ? (size_t) 1 : (size_t) 0;
    pressAt (geometry.takeRowBounds[other].getCentre());
    EXPECT_EQ (cal.calibrator().getCurrentTake (0), (int) other);

    // On VOWELS a press on a hold circle chooses that hold (and records from it)
    pressAt (panel->getGeometry().measurementCardBounds[2].getCentre());
    ASSERT_EQ (cal.getCalibrationStage(), 2);
    panel->resized();
    EXPECT_FALSE (panel->getGeometry().vowelNamesBounds.isEmpty());
    // Layout and a paint come before the circles are read, so that the rectangle used for the
    // press belongs to the page as it now stands, with VOWELS open.
    testsupport::paintComponent (*panel);
    const auto circle = cal.guidedView.getHoldCircleBounds()[5];
    ASSERT_FALSE (circle.isEmpty());
    EXPECT_TRUE (panel->getGeometry().measurementCardBounds[2].toFloat().contains (circle));
    pressAt (circle.getCentre().roundToInt());
    EXPECT_EQ (cal.calibrator().getCurrentVowelHold(), 5);
    // Pressing a hold can start a recording, so it is ended here before the panel goes away.
    cal.stopCalibration();
}

// Pins the rows at the top of the page against each other: the guided line, then the advice line,
// then the first card. Each expected position is worked out from the row above it, so a changed
// height shows up at the row that caused it.
TEST_F (CalibrationFixture, TheGuidedLineTheAdviceLineAndTheNamesRowAreLaidOut)
{
    const auto panel = open();
    auto& cal = panel->cal();
    // A reference, so each later layout shows through it. The content rectangle below is a copy
    // and is good only until the panel's width changes.
    const auto& geometry = panel->getGeometry();
    const auto content = geometry.pageContent;
    panel->resized();
    EXPECT_TRUE (geometry.guidedStatusBounds.isEmpty()) << "no heading outside the guided mode";
    EXPECT_EQ (cal.guidedSetupButton.getHeight(), 28);
    EXPECT_EQ (cal.guidedSetupButton.getBounds().getCentreX(), content.getCentreX());

    // The guided mode: a 24-high line, EXIT 70 wide at its right, the progress heading in the rest
    cal.guidedSetupButton.onClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    panel->resized();
    const auto heading = geometry.guidedStatusBounds;
    const auto exit = cal.guidedSetupButton.getBounds();
    EXPECT_EQ (cal.guidedSetupButton.getButtonText(), "EXIT");
    EXPECT_EQ (exit, juce::Rectangle<int> (content.getRight() - 70, content.getY(), 70, 24));
    // The heading gets the line less 78 pixels: the 70 of EXIT and a gap of 8.
    EXPECT_EQ (heading, juce::Rectangle<int> (content.getX(), content.getY(), content.getWidth() - 78, 24));

    // The advice about the input (here: no audio from the send plug-in yet) in its own line under it, in red
    const auto advice = cal.calibration().calibrationInputAdvice();
    ASSERT_TRUE (advice.text.startsWith ("No audio yet - put Velmora Audio Send on your mic track"));
    EXPECT_EQ (geometry.calibHintBounds,
               juce::Rectangle<int> (content.getX(), heading.getBottom() + 8, content.getWidth(), 15));
    // The advice and the status label share one line, so the label must have no area while advice
    // is shown, or the two texts would overlap.
    EXPECT_TRUE (cal.calibrationStatusLabel.getBounds().isEmpty()) << "the advice has the line";
    EXPECT_EQ (geometry.measurementCardBounds[0].getY(), geometry.calibHintBounds.getBottom() + 5 + 2);

    const auto image = testsupport::paintComponent (*panel);
    const auto countIf = [&image] (juce::Rectangle<int> area, auto&& wanted)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += wanted (image.getPixelAt (x, y)) ? 1 : 0;

        return n;
    };
    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    // The tolerance of 40 per channel takes in antialiased text, in which few pixels have the pure
    // accent.
    const auto nearAccent = [accent] (juce::Colour p)
    {
        return std::abs (p.getRed() - accent.getRed()) < 40 && std::abs (p.getGreen() - accent.getGreen()) < 40
               && std::abs (p.getBlue() - accent.getBlue()) < 40;
    };
    EXPECT_GT (countIf (heading, nearAccent), 20) << "the heading";
    EXPECT_GT (countIf (geometry.calibHintBounds,
                        [] (juce::Colour p) { return p.getRed() > 180 && p.getGreen() < 110 && p.getBlue() < 110; }),
               20)
        << "the red advice";

    // The names row of VOWELS: 52 high while every hint fits its column, 62 in a narrow panel
    cal.calibrator().openMeasurement (VoiceCalibrator::vowels);

    // The height is checked twice at each width: as laid out, and as the view's own function gives
    // it for the same content width. If the two drifted apart, the names would be drawn over the
    // take rows or leave a gap.
    for (const auto [width, height] : { std::pair { 480, 52 }, { 290, 62 } })
    {
        panel->setSize (width, 850);
        panel->resized();
        EXPECT_EQ (geometry.vowelNamesBounds.getHeight(), height) << width;
        // The content width is read from the live geometry here, as the copy above still belongs
        // to the first panel size.
        EXPECT_FLOAT_EQ (VoicePanelGuidedView::vowelNamesRowHeight (geometry.pageContent.getWidth(), 1.0f),
                         (float) height);
        EXPECT_EQ (geometry.takeRowBounds[0].getY(), geometry.vowelNamesBounds.getBottom() + 6) << width;
    }
}

// With PITCH open, cards 0 and 2 are closed and offer a tooltip and a hover, while card 1 offers
// neither. Its -1 comes right after card 0 was hovered, so the old hover has to be cleared and not
// just left unset.
TEST_F (CalibrationFixture, AClosedCardExplainsItselfAndTheOpenOneIsNeitherRaisedNorExplained)
{
    const auto panel = open();
    auto& cal = panel->cal();
    cal.calibrator().openMeasurement (VoiceCalibrator::pitch);
    panel->resized();
    const auto& cards = panel->getGeometry().measurementCardBounds;
    const auto moveTo = [&] (juce::Point<int> p)
    { panel->mouseMove (testsupport::mouseEventAt (*panel, p.toFloat())); };

    for (const auto [card, tip, hovered] : { std::tuple { 0, VoicePanelGuidedView::cardTooltip (0), 0 },
                                             { 1, juce::String(), -1 },
                                             { 2, VoicePanelGuidedView::cardTooltip (2), 2 } })
    {
        moveTo (cards[(size_t) card].getCentre());
        EXPECT_EQ (panel->getTooltip(), tip) << card;
        EXPECT_EQ (cal.guidedView.getHoveredCard(), hovered) << card;
    }

    // The loop ended on card 2, so moving 20 pixels below the last card shows that the tooltip and
    // the hover go away again.
    moveTo (cards[2].getBottomLeft() + juce::Point<int> (2, 20));
    EXPECT_EQ (panel->getTooltip(), juce::String()) << "off the cards";
    EXPECT_EQ (cal.guidedView.getHoveredCard(), -1);
}

TEST_F (CalibrationFixture, VowelsRedoShowsWhileAHoldRecordsAndOnceOneHasFinished)
{
    const auto panel = open();
    auto& cal = panel->cal();
    auto& calib = cal.calibrator();
    calib.openMeasurement (VoiceCalibrator::vowels);
    auto& redo = cal.vowelRedoButtons[0];

    // The steps run in order, each on the state the one before it left. REDO is shown while a hold
    // records or once one has finished, so stopping with nothing finished hides it, and redoing
    // the only finished hold keeps it because that hold is recording again.
    const struct
    {
        const char* step;
        std::function<void()> act;
        bool shown;
    } steps[] {
        { "nothing recorded yet", [] {}, false },
        { "a hold records", [&] { calib.pressCalibrationTake (0); }, true },
        { "stopped before any hold finished", [&] { calib.pressCalibrationTake (0); }, false },
        { "a hold finished", [&] { calib.finishVowelHold (3); }, true },
        { "REDO takes that hold again", [&] { redo.onClick(); }, true },
        { "RESET ALL", [&] { cal.vowelResetAllButton.onClick(); }, false },
    };

    for (const auto& s : steps)
    {
        s.act();
        // The layout gives the button its bounds and the refresh updates the view, so both are
        // needed before the button and the view's state are compared.
        panel->resized();
        cal.refreshGuidedView();
        EXPECT_EQ (redo.isVisible(), s.shown) << s.step;
        EXPECT_EQ (redo.isEnabled(), s.shown) << s.step;
        EXPECT_EQ (redo.getBounds().isEmpty(), ! s.shown) << s.step;
        EXPECT_EQ (cal.guidedView.currentState().cards[2].takes[0].redoEnabled, s.shown) << s.step;

        if (s.shown)
            EXPECT_TRUE (panel->getGeometry().takeRowBounds[0].contains (redo.getBounds())) << s.step;
    }

    // The hold finished by hand was slot 3. Its done mark is gone, and -1 says that no hold is
    // left for REDO to repeat.
    EXPECT_FALSE (calib.isVowelHoldDone (3)) << "REDO opened the finished hold again";
    EXPECT_EQ (calib.getLastHeldSlot(), -1);
    cal.stopCalibration();

    // The record button's glyphs are drawn in a font that has them
    auto& record = cal.vowelRecordButtons[0];
    // The cast is to a reference, so a look-and-feel without these methods throws and fails the
    // test instead of giving a null pointer.
    auto& lnf = dynamic_cast<juce::TextButton::LookAndFeelMethods&> (record.getLookAndFeel());

    // The circle is the record sign and the square the stop sign shown during a take. Either would
    // appear as an empty box in a font that lacks it.
    for (const char* glyph : { "\xe2\x97\x8f", "\xe2\x96\xa0" })
    {
        record.setButtonText (juce::String::fromUTF8 (glyph));
        EXPECT_FALSE (textNeedsSymbolFallback (lnf.getTextButtonFont (record, 26), record.getButtonText())) << glyph;
    }
}

/** The Standalone's own device, of one device type and then another. */
struct CalibrationStandalone : editortest::StandaloneEditorFixture
{
    // Takes everything down from the user to the used: input and capture stop first, then the
    // editor goes before the processor it shows. The shared device manager pointer is cleared
    // before the manager itself is destroyed, so nothing can reach it through that pointer
    // afterwards.
    void closeStandalone()
    {
        standaloneEditor->getVoice().setVoiceInputActive (false);
        standalone->getVoiceInput().getRecorder().stopCapture();
        standaloneEditor.reset();
        standalone.reset();
        standaloneaudio::setDeviceManager (nullptr);
        devices.reset();
    }
};

// Opens a whole Standalone for each device type and closes it again, so the second case starts
// with nothing left over from the first. Each case checks the advice twice: as the calibration
// returns it and as text the page really writes.
TEST_F (CalibrationStandalone, TheAdviceLineNamesTheDeviceTypeAndJackForTheLowestDelay)
{
    const struct
    {
        const char* type;
        const char* advice; ///< as the page paints it; empty: no advice
    } cases[] {
        { "ALSA", "Measuring Hand through ALSA. JACK gives the lowest delay - change it above." },
        { "JACK", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        openStandalone (1, 1, c.type);
        auto panel = std::make_unique<VoiceSettingsComponent> (*standaloneEditor);
        panel->stopTimer();
        // Wider than the 480 used elsewhere, as the long ALSA sentence has to be written in full
        // and not cut short.
        panel->setSize (640, 850);
        panel->resized();

        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        // Painting goes through a recorder that notes the text being written, so the wording can
        // be checked without reading pixels.
        testsupport::GlyphRecorder recorder (image);
        {
            juce::Graphics g (recorder);
            panel->paintEntireComponent (g, false);
        }

        const auto advice = panel->cal().calibration().calibrationInputAdvice();
        EXPECT_EQ (advice.text, juce::String (c.advice));
        EXPECT_FALSE (recorder.wrote ("ASIO")) << "this system has no ASIO";

        // Looks at the first character, so an empty string means that no advice is expected.
        if (*c.advice != 0)
        {
            EXPECT_FALSE (panel->getGeometry().calibHintBounds.isEmpty());
            EXPECT_TRUE (recorder.wrote (c.advice)) << "the advice line is painted in full";
            EXPECT_EQ (advice.colour, 0xffeab308u) << "amber";
        }
        else
        {
            // Searches for just the common end of the sentence, so advice that names another
            // device or type would be caught too.
            EXPECT_FALSE (recorder.wrote ("gives the lowest delay"));
        }

        panel.reset(); // before the editor it reads
        closeStandalone();
    }
}
