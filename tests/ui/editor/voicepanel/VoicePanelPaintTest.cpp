/*
 * Checks the voice panel's painting, help texts and press handling on two levels: free voicepaint
 * functions draw hand-made states into small images, and a whole VoiceSettingsComponent is opened
 * on the fixture's editor. Pictures go through matchesReference, and sampled pixels then pin the
 * rules a picture would not explain. The panel tests share one VoicePanelState with the panel:
 * they write flags there, open it, press or paint, and read the flags and the tracker's mutes
 * back. A page's tab is chosen before it is painted or pressed, and posted clicks or menu results
 * need the message loop to run first.
 */
#include "engine/settings/ThemeManager.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/GuiTestHelpers.h"
#include "support/TestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelPainting.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
// Adds shortcuts to the editor fixture. Both accessors return references into the live processor
// and editor, so a test that writes through state() changes what the panel sees.
struct VoicePanelPaint : editortest::EditorFixture
{
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }
    VoicePanelState& state() { return editor->getVoice().voicePanelState; }

    // The panel is sized by hand because it has no parent to lay it out; setSize runs its first
    // layout at once. The pixel positions in the tests below hold for this 480 x 850 size, and the
    // caller owns the panel, which must go before the fixture's editor it refers to.
    std::unique_ptr<VoiceSettingsComponent> open()
    {
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->setSize (480, 850);
        return panel;
    }
};

/** The reference pictures of the panel's painting, under tests/ui/editor/pictures. VELMORA_WRITE_PICTURES=1 makes
    them anew (to be looked at before they are committed).
*/
juce::File pictureFile (const juce::String& name)
{
    return testsupport::sourceFolder()
        .getChildFile ("tests/ui/editor/pictures/voice-panel")
        .getChildFile (name + ".png");
}

/** Compares a picture with its reference: a channel may differ by 12 (anti-aliasing across font builds) and at most
    one pixel in 500 may differ by more.
*/
::testing::AssertionResult matchesReference (const juce::Image& image, const juce::String& name)
{
    const auto file = pictureFile (name);

    // Any value but "1" leaves the references alone. After writing, the function goes on to load
    // and compare the new file, so a write that failed still shows up as a failed test.
    if (juce::SystemStats::getEnvironmentVariable ("VELMORA_WRITE_PICTURES", {}) == "1")
    {
        file.getParentDirectory().createDirectory();
        // A FileOutputStream appends to a file that exists, so the old picture has to go first or
        // the new PNG would land behind the old bytes.
        file.deleteFile();
        // The stream lives just in this block: leaving it flushes and closes the file before it is
        // read back below.
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Gives an invalid image when the file is missing or cannot be decoded; both end in the "no
    // reference picture" failure.
    const auto reference = juce::ImageFileFormat::loadFrom (file);

    if (! reference.isValid())
        return ::testing::AssertionFailure() << "no reference picture " << file.getFullPathName();

    // Sizes are compared first, since the loop below walks the new image's coordinates and reads
    // the reference at the same places.
    if (reference.getBounds() != image.getBounds())
        return ::testing::AssertionFailure() << name << ": size " << image.getWidth() << "x" << image.getHeight()
                                             << ", reference " << reference.getWidth() << "x" << reference.getHeight();

    int off = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y), b = reference.getPixelAt (x, y);
            // The largest of the four channel differences decides, so a pixel counts once however
            // many channels are off. The channels are bytes, but the subtraction is done in int
            // and cannot wrap.
            const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                      std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
            off += d > 12 ? 1 : 0;
        }

    // Multiplying instead of dividing keeps the limit exact for small pictures. The 460 x 18 meter
    // has 8280 pixels: 16 off gives 8000 and passes, 17 gives 8500 and fails. A 480 x 850 panel
    // has 408000 and may have 816 off.
    if (off * 500 > image.getWidth() * image.getHeight())
        return ::testing::AssertionFailure() << name << ": " << off << " pixels differ from the reference";

    return ::testing::AssertionSuccess();
}

// Runs the painter over an opaque, nearly black ground. The ground matters to the sampled pixels:
// its channels are 5, 5 and 8, so a place where nothing was drawn falls well under the "< 100"
// limits used below.
juce::Image paintWith (int width, int height, const std::function<void (juce::Graphics&)>& painter)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff050508));
    painter (g);
    return image;
}

// Turns decibels into the linear gain MeterState holds: 0 dB is 1, -20 dB is 0.1, -40 dB is 0.01.
// No finite input gives 0, so tests of a closed or absent gate write 0.0f themselves.
float gainOfDb (float db) { return std::pow (10.0f, db / 20.0f); }

const juce::Colour testAccent (0xff22c55e);

/** The meter strip as the layout gives it at UI scale 1 (456 x 14), painted alone. */
juce::Image meterPicture (const voicepaint::MeterState& state,
                          std::array<juce::Rectangle<int>, 2>* handlesOut = nullptr)
{
    // The painter reports the gate handles' rectangles here and needs the array whether or not the
    // caller wants them; they are copied out when handlesOut is given.
    std::array<juce::Rectangle<int>, 2> handles;
    auto image = paintWith (460, 18,
                            [&] (juce::Graphics& g) {
                                // A margin of 2 on each side puts the 456 x 14 strip inside the
                                // 460 x 18 image, so every meter coordinate in the tests is
                                // shifted by 2.
                                voicepaint::paintInputMeter (g, { 2, 2, 456, 14 }, state, 1.0f, testAccent, handles);
                            });

    if (handlesOut != nullptr)
        *handlesOut = handles;

    return image;
}
} // namespace

// No tab is chosen here: the texts of all pages have to be in place after the one layout that
// open() causes.
TEST_F (VoicePanelPaint, EveryKnobCarriesItsHelpCardFromTheFirstLayout)
{
    const auto panel = open();
    auto& in = panel->input();
    auto& tr = panel->track();
    auto& tu = panel->tune();

    struct Case
    {
        // The common tooltip base lets sliders and toggles stand in one table. It is a reference,
        // so the panel must outlive the table.
        juce::SettableTooltipClient& control;
        const char* text;
    };

    const Case cases[] {
        { in.gainKnob, "Boosts the incoming mic signal before anything else sees it.\nLowest: no boost, the raw "
                       "input\nHighest: very loud, easy to clip\nTIP: Aim for the green band on the meter while "
                       "singing your loudest." },
        { in.lowCutKnob, "Removes everything below this frequency.\nLowest: off, nothing cut\nHighest: cuts into the "
                         "voice itself\nTIP: 80-120 Hz kills rumble and handling noise without thinning you out." },
        // No tip: the card ends after its Highest line; High Cut states its ends reversed
        { in.highCutKnob,
          "Removes everything above this frequency.\nLowest: cuts into the voice itself\nHighest: off, nothing cut" },
        { tu.flexKnob, "How much expressive pitch movement survives correction.\nLowest: vibrato and scoops flattened "
                       "out\nHighest: vibrato and scoops kept intact" },
        { panel->routes().dynamicsKnob,
          "How the LOUD source reads level - this route only.\nLowest: average - steady, ignores spikes\nHighest: "
          "peaks - snappy, catches accents\nTIP: This is the level itself; SMOOTH beside it is a separate lag applied "
          "AFTER it." },
        { tr.releaseKnob, "How long a note is held after you stop.\nLowest: cuts off the moment you stop\nHighest: "
                          "rings on after you stop\nTIP: Longer smooths over gaps between words." },
        { tu.humanizeKnob, "Adds small natural pitch drift back after correction.\nLowest: perfectly still\nHighest: "
                           "loose and human\nTIP: A little goes a long way - past halfway starts sounding unsure." },
        { panel->out().octaveSlider,
          "Shifts every note by whole octaves.\nUse when your range sits below the synth patch you are playing." },
        { panel->out().semitoneSlider, "Shifts every note by semitones, on top of the octave setting.\nTIP: the two "
                                       "add together - check the total before blaming the tracker." },
        { in.autoGainToggle, "Sets the gain for you, so your loudest moment lands just under clipping.\nOn: level is "
                             "handled automatically.\nOff: the Gain knob is the only thing setting level.\nTIP: leave "
                             "it on unless you are matching the level of an earlier take." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.control.getTooltip(), juce::String (c.text));

    // Every ranged knob of the table reads description, Lowest, Highest (and its tip) in that order
    const struct
    {
        // These rows hold the Lowest text alone, without its prefix; for Highest and TIP the loop
        // checks just the prefix. The tip flag sets the number of lines expected.
        juce::SettableTooltipClient& control;
        const char* lowest;
        bool tip;
    } ranged[] {
        { in.levelWindowKnob, "reacts instantly, and to every twitch", true },
        { in.quietKnob, "-72 dB, so even breath registers", true },
        { in.fullKnob, "-30 dB, so a moderate voice already reaches full", true },
        { in.noteOnKnob, "starts on almost anything, including breath", true },
        { in.noteOffKnob, "notes hang on through quiet passages", true },
        { tr.clarityKnob, "eager - breathy and soft onsets get through", true },
        { tr.breathKnob, "breath can start notes", true },
        { tr.velWindowKnob, "velocity from the very first instant", true },
        { tr.splitKnob, "small moves split into separate notes", true },
        { tu.pitchSmoothKnob, "off - every wobble and glitch kept", true },
        { tu.autoTuneKnob, "no correction, exactly as sung", true },
        { tu.retuneKnob, "instant, the hard-tuned effect", true },
    };

    for (const auto& r : ranged)
    {
        const auto lines = juce::StringArray::fromLines (r.control.getTooltip());
        // An ASSERT, because with a wrong line count the indexed checks after it would report
        // misleading differences.
        ASSERT_EQ (lines.size(), r.tip ? 4 : 3) << r.control.getTooltip();
        EXPECT_EQ (lines[1], "Lowest: " + juce::String (r.lowest));
        EXPECT_TRUE (lines[2].startsWith ("Highest: "));
        EXPECT_TRUE (lines[3].startsWith ("TIP: "));
    }

    EXPECT_EQ (in.autoGainToggle.getButtonText(), "Auto-Gain") << "the constructor's longer text is never seen";
    EXPECT_EQ (tu.tuneBindLabel.getText(), "Bind");

    // Later layouts leave the texts alone
    in.gainKnob.setTooltip ("changed");
    // The size has to differ from 480 x 850, as setSize with the same size does not lay out again.
    // If each layout set the texts, "changed" would be overwritten here.
    panel->setSize (500, 860);
    EXPECT_EQ (in.gainKnob.getTooltip(), "changed");
}

TEST (VoicePanelRangedTooltip, BuildsTheHelpFormWithAndWithoutATip)
{
    // A bare slider is enough, since setRangedTooltip is static and needs no panel or editor.
    // Without a tip the text must end after the Highest line, with no line break left over.
    juce::Slider knob;
    VoiceSettingsComponent::setRangedTooltip (knob, "Does a thing.", "low end", "high end", "a tip");
    EXPECT_EQ (knob.getTooltip(), "Does a thing.\nLowest: low end\nHighest: high end\nTIP: a tip");
    VoiceSettingsComponent::setRangedTooltip (knob, "Does a thing.", "low end", "high end");
    EXPECT_EQ (knob.getTooltip(), "Does a thing.\nLowest: low end\nHighest: high end");
}

// Several flags can be true at once, so most rows also set flags of weaker cases to show which one
// wins.
TEST (VoicePanelBusLine, TheFirstMatchingCaseGivesTheTextAndColour)
{
    using voicepaint::BusLineState;

    // Starts each row from the same rates, bus and hint, then lets the row set its flags. The
    // values show up in the texts: index 2 reads as "bus C", 44100 as "44.1k" and 48000 as
    // "48.0k".
    const auto with = [] (std::function<void (BusLineState&)> set)
    {
        BusLineState s;
        s.busIndex = 2;
        s.senderRate = 44100.0;
        s.hostRate = 48000.0;
        s.routingHint = "Put Velmora Audio Send on your mic track";
        set (s);
        return s;
    };

    struct Case
    {
        BusLineState state;
        const char* text;
        juce::uint32 colour;
        bool lit;
    };

    // The order tested is feedback, side-chain, version mismatch, two readers, rate mismatch,
    // receiving, sender alive, silent DAW input, plain hint. The second row shows the side-chain
    // beating a version mismatch. In this table lit is true in the rows that set a receiving flag
    // and false in the others, whatever the colour: the version mismatch is red but unlit because
    // the sender is merely alive.
    const Case cases[] {
        { with ([] (BusLineState& s) { s.feedbackSuppressed = s.receivingSideChain = s.receivingBus = true; }),
          "Feedback suppressed - pause singing to reset", voicepaint::red, true },
        { with ([] (BusLineState& s) { s.receivingSideChain = s.receivingBus = s.busVersionMismatch = true; }),
          "Receiving from the DAW's side-chain", voicepaint::green, true },
        { with ([] (BusLineState& s) { s.senderAlive = s.busVersionMismatch = s.busReaderConflict = true; }),
          "Reinstall Velmora - Audio Send version mismatch (the installer updates both)", voicepaint::red, false },
        { with ([] (BusLineState& s) { s.receivingBus = s.busReaderConflict = s.senderRateMismatch = true; }),
          "Two Velmoras reading bus C - each gets half the audio. Use one bus per instance", voicepaint::red, true },
        { with ([] (BusLineState& s) { s.receivingBus = s.senderRateMismatch = true; }),
          "FX at 44.1k, host at 48.0k - pitch and timing will be wrong", voicepaint::amber, true },
        { with ([] (BusLineState& s) { s.receivingBus = true; }), "Receiving from Velmora Audio Send",
          voicepaint::green, true },
        { with ([] (BusLineState& s) { s.senderAlive = true; }),
          "Audio Send is live on bus C - waiting for the DAW input to go quiet", voicepaint::amber, false },
        // Bus faults count only while the bus is heard
        { with ([] (BusLineState& s) { s.dawInputSilent = s.busVersionMismatch = s.busReaderConflict = true; }),
          "DAW input connected, no signal yet - Put Velmora Audio Send on your mic track", voicepaint::amber, false },
        { with ([] (BusLineState&) {}), "Put Velmora Audio Send on your mic track", voicepaint::amber, false },
    };

    for (const auto& c : cases)
    {
        const auto line = voicepaint::busLineFor (c.state);
        EXPECT_EQ (line.text, juce::String (c.text));
        EXPECT_EQ (line.colour, c.colour) << c.text;
        EXPECT_EQ (line.lit, c.lit) << c.text;
    }
}

TEST (VoicePanelBusLine, PicturesOfTheLineByFlags)
{
    using voicepaint::BusLineState;
    // The first string is also the file name of the reference picture, so renaming a case means
    // renaming its PNG.
    const std::pair<const char*, std::function<void (BusLineState&)>> cases[] {
        { "bus-receiving", [] (BusLineState& s) { s.receivingBus = true; } },
        { "bus-side-chain", [] (BusLineState& s) { s.receivingSideChain = true; } },
        { "bus-feedback", [] (BusLineState& s) { s.feedbackSuppressed = true; } },
        { "bus-rate-mismatch", [] (BusLineState& s) { s.senderAlive = s.senderRateMismatch = true; } },
        { "bus-hint", [] (BusLineState&) {} },
    };

    for (const auto& [name, set] : cases)
    {
        BusLineState s;
        // The rates differ in all cases, yet the mismatch text is due just where
        // senderRateMismatch is set: the flag decides, not a comparison of the two numbers.
        s.senderRate = 44100.0;
        s.hostRate = 48000.0;
        s.routingHint = "Add Velmora Audio Send to your mic's track and set it to bus A";
        set (s);
        const auto image = paintWith (340, 20,
                                      [&] (juce::Graphics& g) {
                                          voicepaint::paintBusStatusLine (g, { 0, 0, 340, 20 }, s, 1.0f);
                                      });
        EXPECT_TRUE (matchesReference (image, name));

        // The dot is green only while something is received
        const auto dot = image.getPixelAt (4, 10);
        EXPECT_EQ (dot.getGreen() > dot.getRed(), s.receivingBus || s.receivingSideChain) << name;
    }
}

TEST (VoicePanelMeter, ZonesLevelGateFlagsReadoutAndClipStrip)
{
    // Gate levels are linear gains: -30 dB is about 0.032 and -40 dB is 0.01. The later states
    // copy this one, so the pictures differ by level and clipping alone.
    voicepaint::MeterState quiet;
    quiet.gateOn = gainOfDb (-30.0f);
    quiet.gateOff = gainOfDb (-40.0f);
    EXPECT_TRUE (matchesReference (meterPicture (quiet), "meter-silent"));

    voicepaint::MeterState singing = quiet;
    singing.inputPeak = gainOfDb (-10.0f);
    singing.inputPeakHold = gainOfDb (-8.0f);
    EXPECT_TRUE (matchesReference (meterPicture (singing), "meter-singing"));

    voicepaint::MeterState clipping = quiet;
    // 1.2 is about +1.6 dB, above full scale, so this state also tests that the bar stops at its
    // end.
    clipping.inputPeak = clipping.inputPeakHold = 1.2f;
    clipping.clipHoldTicks = 10;
    const auto clipped = meterPicture (clipping);
    EXPECT_TRUE (matchesReference (clipped, "meter-clipping"));

    // Bar: the outer 456 x 14 at (2, 2) less its 52-px readout, shrunk by 2 and 2.5: x 4 .. 404, y 4.5 .. 13.5
    const juce::Rectangle<float> bar (4.0f, 4.5f, 400.0f, 9.0f);
    // y 3 lies above the bar, which begins at 4.5, but inside the outer rectangle, which begins at
    // 2. Red here can't come from the bar's own fill.
    const auto clipStrip = clipped.getPixelAt (402, 3);
    EXPECT_GT (clipStrip.getRed(), 200) << "the clip strip runs over the outer rectangle's full height";
    EXPECT_LT (clipStrip.getGreen(), 100);
    // The same pixel on the meter without clipping, to prove that the red belongs to the clip
    // strip and is not there at other times.
    const auto unclipped = meterPicture (singing).getPixelAt (402, 3);
    EXPECT_LT (unclipped.getRed(), 100);

    // A level above full scale fills the bar to its right end
    const auto fullEnd = clipped.getPixelAt (400, 9);
    EXPECT_GT (fullEnd.getRed(), 200);

    // The level fills the zones only up to the level: -10 dB is green at -12 dB and the red zone stays dark
    const auto sung = meterPicture (singing);
    // -12 dB lies left of the -10 dB level and so must be lit. -1 dB lies right of both the level
    // and the -8 dB held peak, so neither may colour it.
    EXPECT_GT (sung.getPixelAt ((int) voicepaint::meterDbToX (bar, -12.0f), 9).getGreen(), 150);
    EXPECT_LT (sung.getPixelAt ((int) voicepaint::meterDbToX (bar, -1.0f), 9).getRed(), 100);
}

TEST (VoicePanelMeter, GateFlagsShowAboveMinus59Point5DbOnlyAndHandlesStayOnTheMeter)
{
    const juce::Rectangle<float> bar (4.0f, 4.5f, 400.0f, 9.0f);

    // Paints a meter with one note-on level and returns the pixel where its flag would be,
    // together with both handles. The note-off gain stays 0 so that its flag can't be mistaken for
    // the one under test.
    const auto flagPixel = [&] (float gateOnGain)
    {
        voicepaint::MeterState s;
        s.gateOn = gateOnGain;
        s.gateOff = 0.0f;
        std::array<juce::Rectangle<int>, 2> handles;
        const auto image = meterPicture (s, &handles);
        // The position comes from the voicepaint conversions, gain to dB to x, so the test does
        // not repeat the meter's scale.
        const float x = voicepaint::meterDbToX (bar, voicepaint::gainToMeterDb (gateOnGain));
        // Inside the flag's triangle, right of the line, just below the bar's top edge
        return std::pair { image.getPixelAt ((int) x + 1, 5), handles };
    };

    const auto [shown, shownHandles] = flagPixel (gainOfDb (-59.0f));
    EXPECT_GT (shown.getGreen(), 150) << "at -59 dB the note-on flag is drawn";

    // -59.5 dB is the limit itself and counts as hidden; a flag needs a level above it.
    const auto [hidden, hiddenHandles] = flagPixel (gainOfDb (-59.5f));
    EXPECT_LT (hidden.getGreen(), 100) << "at -59.5 dB it is not";

    const auto [none, noneHandles] = flagPixel (0.0f);
    EXPECT_LT (none.getGreen(), 100);
    // The rectangle is 6 wide from x 1, so its centre is 1 + 3 = 4, the bar's left edge. The
    // handle stays there although no flag is drawn, so a gate at 0 can still be found on the
    // meter.
    EXPECT_EQ (noneHandles[0], juce::Rectangle<int> (1, 4, 6, 9)) << "a gain of 0 keeps its handle at the left edge";
    EXPECT_EQ (noneHandles[1], juce::Rectangle<int> (1, 4, 6, 9));
    // Index 0 is the note-on handle: its gain was -59 dB here while note-off was 0.
    EXPECT_EQ (shownHandles[0].getCentreX(), (int) voicepaint::meterDbToX (bar, -59.0f));

    // The levels are swapped against the first case: note-on sits at the limit and note-off above
    // it, so the picture covers the other flag.
    voicepaint::MeterState flags;
    flags.gateOn = gainOfDb (-59.5f);
    flags.gateOff = gainOfDb (-59.0f);
    EXPECT_TRUE (matchesReference (meterPicture (flags), "meter-gate-flags"));
}

TEST (VoicePanelMeter, ReadsDashesAtZeroAndTheHeldPeakOtherwise)
{
    // One or two samples per colour, not the exact limits: red holds at -3 dB and amber at -5 dB,
    // but where between them it changes is left open here.
    EXPECT_EQ (voicepaint::meterReadoutColour (0.5f), voicepaint::red);
    EXPECT_EQ (voicepaint::meterReadoutColour (-3.0f), voicepaint::red);
    EXPECT_EQ (voicepaint::meterReadoutColour (-5.0f), voicepaint::amber);
    EXPECT_EQ (voicepaint::meterReadoutColour (-18.0f), voicepaint::green);
    EXPECT_EQ (voicepaint::meterReadoutColour (-30.0f), voicepaint::sky);
    EXPECT_EQ (voicepaint::meterReadoutColour (-40.0f), 0xff94a3b8u);

    voicepaint::MeterState zero;
    const auto dashes = meterPicture (zero);
    EXPECT_TRUE (matchesReference (dashes, "meter-readout-dashes"));

    // The readout's ink: "--" is narrower than "-60.0" would be
    const auto inkColumns = [] (const juce::Image& image)
    {
        int columns = 0;

        for (int x = 408; x < 456; ++x)
            for (int y = 3; y < 16; ++y)
                if (image.getPixelAt (x, y).getBlue() > 0x40)
                {
                    ++columns;
                    // Leaves the column after its first bright pixel, so that tall strokes don't
                    // count more than once.
                    break;
                }

        return columns;
    };

    voicepaint::MeterState low;
    // 0.0001 is -80 dB: very low but not 0, so a number has to appear instead of the dashes.
    low.inputPeakHold = 0.0001f;
    // Without this check an empty readout would count 0 columns and make the comparison below pass
    // too easily.
    EXPECT_GT (inkColumns (dashes), 0);
    // The margin of 4 columns keeps a small difference in glyph edges from deciding the result.
    EXPECT_GT (inkColumns (meterPicture (low)), inkColumns (dashes) + 4);
}

TEST (VoicePanelPainting, SegmentsClockTimesAndMilliseconds)
{
    // 65 does not divide by 2: the first segment gets 32 and the last runs on to the right edge,
    // from 42 to 75, so it is 33 wide and no pixel column is lost.
    EXPECT_EQ (voicepaint::segmentBounds ({ 10, 0, 65, 20 }, 0, 2), juce::Rectangle<int> (10, 0, 32, 20));
    EXPECT_EQ (voicepaint::segmentBounds ({ 10, 0, 65, 20 }, 1, 2), juce::Rectangle<int> (42, 0, 33, 20));
    // Minutes stand unpadded, seconds with two digits and one decimal: 75.3 is 1 x 60 + 15.3 and
    // reads "1:15.3".
    EXPECT_EQ (voicepaint::formatClockTime (5.2), "0:05.2");
    EXPECT_EQ (voicepaint::formatClockTime (75.3), "1:15.3");
    EXPECT_EQ (voicepaint::formatClockTime (0.0), "0:00.0");
    EXPECT_EQ (voicepaint::formatMilliseconds (21.33), "21.3 ms");
    // The first argument is monitor, the second record.
    EXPECT_EQ (voicepaint::captureModeText (true, true), "Both");
    EXPECT_EQ (voicepaint::captureModeText (true, false), "Monitor");
    EXPECT_EQ (voicepaint::captureModeText (false, true), "Record");
    EXPECT_EQ (voicepaint::captureModeText (false, false), "Off");
}

TEST_F (VoicePanelPaint, EachTabPaintsItsPicture)
{
    // These flags show in the pictures, so they are set here and not left to the defaults, before
    // the panel is built.
    state().voiceInputOn = false;
    state().voiceRecordOn = true;
    state().monExpr = false;
    state().recTrigs = false;
    state().monTrigs = false;
    const auto panel = open();
    // Indexed by tab number and used in the file names, so the order has to match the tabs, and a
    // new tab needs its name here or names[tab] would read past the end.
    static const char* const names[] { "cal", "input", "track", "tune", "routes", "trig", "out" };

    for (int tab = 0; tab < VoiceSettingsComponent::numTabs; ++tab)
    {
        panel->setTab (tab);
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        // Calls paint alone, so the picture holds what the panel draws itself and leaves out its
        // child controls.
        panel->paint (g);
        EXPECT_TRUE (matchesReference (image, juce::String ("tab-") + names[tab]));
    }

    // The OUT page's three cards sit in the CAPTURE section, each at least 70 wide
    const auto& cards = panel->getGeometry().outputCardBounds;

    for (const auto& card : cards)
        EXPECT_GE (card.getWidth(), 70);

    EXPECT_EQ (cards[1].getX(), cards[0].getRight() + 4);
    EXPECT_EQ (cards[0].getHeight(), 24);
}

TEST_F (VoicePanelPaint, TheTopStripShowsTheSourceAndTheTwoSwitches)
{
    state().voiceInputOn = false;
    state().voiceRecordOn = false;
    const auto panel = open();
    const auto& geometry = panel->getGeometry();
    // The switches are set from the right edge: RECORD ends at 394 + 74 = 468, 12 short of the
    // panel's 480, and MONITOR ends at 296 + 92 = 388, 6 before RECORD.
    EXPECT_EQ (geometry.recordToggleBounds, juce::Rectangle<int> (394, 38, 74, 22));
    EXPECT_EQ (geometry.monitorToggleBounds, juce::Rectangle<int> (296, 38, 92, 22));
    EXPECT_EQ (geometry.sourceSelectorBounds, juce::Rectangle<int> (12, 38, 64, 22));

    // Paints the panel anew at each call, so it shows the state flags as they are at that moment.
    const auto stripOf = [&]
    {
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        panel->paint (g);
        // A clipped image shares the pixels of the full one; createCopy gives the strip its own.
        // The strip starts at y 30, so panel positions lose 30 in it.
        return image.getClippedImage ({ 0, 30, 480, 36 }).createCopy();
    };

    const auto off = stripOf();
    EXPECT_TRUE (matchesReference (off, "strip-off"));
    // The flag is written directly, with no call to the panel: the next paint has to pick it up by
    // itself.
    state().voiceRecordOn = true;
    const auto armed = stripOf();
    EXPECT_TRUE (matchesReference (armed, "strip-record"));

    // RECORD lights red, MONITOR stays as it was
    const auto dot = [] (const juce::Image& image, int x) { return image.getPixelAt (x, 19); };
    EXPECT_GT (dot (armed, 394 + 13).getRed(), 200);
    EXPECT_LT (dot (off, 394 + 13).getRed(), 100);
    EXPECT_EQ (dot (armed, 296 + 13), dot (off, 296 + 13));
}

TEST_F (VoicePanelPaint, OutputSwitchesToggleFromTheMenuAndShowOnTheTogglesAndTheTracker)
{
    state().voiceInputOn = true;
    state().voiceRecordOn = false;
    const auto panel = open();
    auto& out = panel->out();
    auto& t = tracker();

    struct Case
    {
        bool monitor;
        int item;
        // A pointer to member, so one loop can read a different flag of the live state for each
        // row.
        bool VoicePanelState::*flag;
        juce::ToggleButton* toggle;
    };

    // Item numbers mean the same in both sets: 1 notes, 2 expression, 3 trigger hits. The monitor
    // value picks the set.
    const Case cases[] {
        { true, 1, &VoicePanelState::monNotes, &out.monitorToggles[0] },
        { true, 2, &VoicePanelState::monExpr, &out.monitorToggles[1] },
        { true, 3, &VoicePanelState::monTrigs, &out.monitorToggles[2] },
        { false, 1, &VoicePanelState::recNotes, &out.recordNotesToggle },
        { false, 2, &VoicePanelState::recExpr, &out.recordExpressionToggle },
        { false, 3, &VoicePanelState::recTrigs, &out.recordSoundHitsToggle },
    };

    for (const auto& c : cases)
    {
        // Each switch is toggled twice and ends as it began, so no row depends on another and the
        // checks after the loop start from the original flags.
        const bool before = state().*c.flag;
        panel->out().toggleOutputSwitch (c.monitor, c.item);
        EXPECT_EQ (state().*c.flag, ! before) << c.monitor << " " << c.item;
        EXPECT_EQ (c.toggle->getToggleState(), ! before);
        panel->out().toggleOutputSwitch (c.monitor, c.item);
        EXPECT_EQ (state().*c.flag, before);
    }

    // "Notes" of the Record set also sets the notes-not-recorded flag to the opposite
    for (const bool on : { false, true })
    {
        // The first toggle is expected to turn notes off, so recNotes has to be on when the loop
        // begins; the second turns it on again.
        panel->out().toggleOutputSwitch (false, 1);
        EXPECT_EQ (state().recNotes, on);
        EXPECT_EQ (state().overdub, ! on);
    }

    // The Monitor set drives the tracker's mutes
    panel->out().toggleOutputSwitch (true, 3);
    // The mutes are the inverse of the monitor flags, and each follows its own switch: turning
    // trigger hits off leaves the notes sounding until their switch is turned off too.
    EXPECT_TRUE (t.muteTriggerNotes.load());
    EXPECT_FALSE (t.muteNotes.load());
    panel->out().toggleOutputSwitch (true, 1);
    EXPECT_TRUE (t.muteNotes.load());

    // A dismissed menu (0) or an unknown item changes nothing
    const auto snapshot = [this]
    {
        const auto& s = state();
        // Copies the six values, so that the later comparison is against the old flags and not
        // against the live state.
        return std::array<bool, 6> { s.monNotes, s.monExpr, s.monTrigs, s.recNotes, s.recExpr, s.recTrigs };
    };
    const auto kept = snapshot();

    for (const int item : { 0, 4, -1 })
        for (const bool monitor : { true, false })
            panel->out().toggleOutputSwitch (monitor, item);

    EXPECT_EQ (snapshot(), kept);
}

TEST_F (VoicePanelPaint, ACaptureCardCyclesOffMonitorRecordBothByItsPress)
{
    // The cycle below is checked from Off, so both flags of the notes card must start false.
    state().monNotes = state().recNotes = false;
    state().voiceInputOn = true;
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::outTab);
    // A copy, not a reference: the same spot is pressed again later, after the tab has changed.
    const auto card = panel->getGeometry().outputCardBounds[0];
    // The centre of an empty rectangle would send the presses somewhere else on the panel.
    ASSERT_FALSE (card.isEmpty());

    // Pairs of monitor and record after each press, from both off. They count up in binary with
    // monitor as the low bit: 1, 2, 3, then back to 0.
    const std::pair<bool, bool> expected[] { { true, false }, { false, true }, { true, true }, { false, false } };

    for (const auto& [monitor, record] : expected)
    {
        auto press = testsupport::mouseEventAt (*panel, card.getCentre().toFloat());
        // Calls the handler directly, so the flags, the toggle and the tracker can be checked at
        // once without running the message loop.
        panel->mouseDown (press);
        EXPECT_EQ (state().monNotes, monitor);
        EXPECT_EQ (state().recNotes, record);
        EXPECT_EQ (panel->out().recordNotesToggle.getToggleState(), record);
        EXPECT_EQ (tracker().muteNotes.load(), ! monitor) << "the monitor switch reaches the tracker at once";
    }

    // The other outputs are untouched; a card's press on another tab is no press of it
    const bool expression = state().monExpr;
    panel->setTab (VoiceSettingsComponent::inputTab);
    // The card is Off by now, so a press that still reached it would turn monitoring on and fail
    // the next check.
    panel->mouseDown (testsupport::mouseEventAt (*panel, card.getCentre().toFloat()));
    EXPECT_EQ (state().monNotes, false);
    EXPECT_EQ (state().monExpr, expression);
}

TEST_F (VoicePanelPaint, TheTopStripSwitchesAnswerLeftAndRightPresses)
{
    state().voiceInputOn = false;
    state().voiceRecordOn = false;
    const auto panel = open();
    const auto& geometry = panel->getGeometry();
    // Builds the event by hand to choose the button. The panel is both the event's and the
    // original component, so the point is in the panel's own coordinates.
    const auto pressAt = [&] (juce::Point<int> at, bool right)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto p = at.toFloat();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p,
                                  juce::ModifierKeys (right ? juce::ModifierKeys::rightButtonModifier
                                                            : juce::ModifierKeys::leftButtonModifier),
                                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, panel.get(), panel.get(), now, p, now, 1, false);
        panel->mouseDown (e);
    };

    // MONITOR is the live preview, RECORD arms takes on Play; each shows on the preview switches
    pressAt (geometry.monitorToggleBounds.getCentre(), false);
    EXPECT_TRUE (state().voiceInputOn);
    EXPECT_TRUE (panel->livePreviewToggle.getToggleState());
    pressAt (geometry.recordToggleBounds.getCentre(), false);
    EXPECT_TRUE (state().voiceRecordOn);
    EXPECT_TRUE (panel->recordOnPlayToggle.getToggleState());
    // A second press on RECORD switches it off again, while MONITOR stays on for the check at the
    // end of the test.
    pressAt (geometry.recordToggleBounds.getCentre(), false);
    EXPECT_FALSE (state().voiceRecordOn);

    // The selector's right half is the file, its left half the microphone
    auto& recorder = processor.getVoiceInput().getRecorder();
    // 4 inside each end: with the selector from 12 to 76 the presses land at x 72 and 16, well to
    // either side of its middle at 44.
    pressAt ({ geometry.sourceSelectorBounds.getRight() - 4, geometry.sourceSelectorBounds.getCentreY() }, false);
    EXPECT_TRUE (recorder.fileInputMode.load());
    pressAt ({ geometry.sourceSelectorBounds.getX() + 4, geometry.sourceSelectorBounds.getCentreY() }, false);
    EXPECT_FALSE (recorder.fileInputMode.load());

    // A right press opens the switch menu; dismissing it changes nothing
    const auto kept = std::array<bool, 6> { state().monNotes, state().monExpr, state().monTrigs,
                                            state().recNotes, state().recExpr, state().recTrigs };

    for (const auto& area : { geometry.monitorToggleBounds, geometry.recordToggleBounds })
    {
        pressAt (area.getCentre(), true);
        // dismissAllActiveMenus returns true if a menu was open, so one call both proves that the
        // menu came up and closes it.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a right press on the switch opens its menu";
        // Gives the menu's closing time to be delivered, so that any effect of it happens before
        // the next press and the final comparison.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ ((std::array<bool, 6> { state().monNotes, state().monExpr, state().monTrigs, state().recNotes,
                                      state().recExpr, state().recTrigs }),
               kept);
    // MONITOR was switched on by the first left press; a right press handled like a left one would
    // have switched it off.
    EXPECT_TRUE (state().voiceInputOn) << "a right press is no left press";
}

namespace
{
/** How many pixels of a picture are close to a colour (each channel within 40) and clearly opaque. */
int pixelsNear (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            // The alpha test skips faint edge pixels, which can carry the glyph's colour at little
            // opacity. A target channel of 74 accepts values from 35 to 113.
            if (p.getAlpha() > 0x80 && std::abs (p.getRed() - colour.getRed()) < 40
                && std::abs (p.getGreen() - colour.getGreen()) < 40 && std::abs (p.getBlue() - colour.getBlue()) < 40)
                ++count;
        }

    return count;
}

// Draws the component with its children onto a transparent image, without its parent's background.
// The true argument ignores the component's own alpha level, so that a faded control is still
// drawn in full.
juce::Image snapshotOf (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST_F (VoicePanelPaint, TheLinkTogglesShowAChainLinkInTheAccentOnlyWhileLinked)
{
    // Both links have to start off: the click below toggles, so a link that was already on would
    // be undone by it.
    state().gateSame = false;
    state().anchorQuiet = false;
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::inputTab);
    // Taken from the current theme, as the toggles are not handed a colour here. The zero count
    // below needs an accent that differs from the glyph's grey by 40 or more in some channel.
    const auto accent = juce::Colour (velmora::engine::getThemeManager().getAccentColour());

    for (auto* toggle : { &panel->input().gateSameToggle, &panel->input().anchorQuietToggle })
    {
        // With too small a toggle the pixel counts below would say nothing about the glyph.
        ASSERT_GE (toggle->getWidth(), 12);
        const auto unlinked = snapshotOf (*toggle);
        EXPECT_EQ (pixelsNear (unlinked, accent), 0) << "unlinked, the glyph is grey";
        EXPECT_GT (pixelsNear (unlinked, juce::Colour (0xff555568)), 4) << "the grey chain link is drawn";

        // A click links it: the glyph turns to the accent and the linked knob follows
        toggle->triggerClick();
        // triggerClick posts its click as a message, so the loop has to run before the toggle's
        // state can change.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_TRUE (toggle->getToggleState());
        EXPECT_GT (pixelsNear (snapshotOf (*toggle), accent), 4);
    }

    // Each link takes over one knob: the same-gate link disables Note Off, the quiet anchor
    // disables Quiet.
    EXPECT_FALSE (panel->input().noteOffKnob.isEnabled());
    EXPECT_FALSE (panel->input().quietKnob.isEnabled());
}

TEST_F (VoicePanelPaint, TheCalButtonsWearTheirColoursSaveAsAndGuidedGreenScanGreyResetRed)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::calTab);
    auto& cal = panel->cal();

    struct Case
    {
        juce::TextButton* button;
        juce::Colour colour;
    };

    const Case cases[] { { &cal.profileSaveAsButton, juce::Colour (0xff4ade80) },
                         { &cal.guidedSetupButton, juce::Colour (0xff4ade80) },
                         { &cal.profileScanButton, juce::Colour (0xff94a3b8) },
                         { &cal.calibrationResetButton, juce::Colour (0xffef4444) } };

    for (const auto& c : cases)
    {
        // A button the layout left narrower than 10 gets a workable size by hand, as there would
        // be hardly a pixel to count otherwise.
        if (c.button->getWidth() < 10)
            c.button->setSize (90, 22);

        const auto picture = snapshotOf (*c.button);
        // More than 6 matching pixels are asked for, few enough for thin text or an outline in
        // that colour to satisfy.
        EXPECT_GT (pixelsNear (picture, c.colour), 6) << c.button->getButtonText();
    }
}
