/*
 * Checks the voice panel's status work: the delay readout and its tooltip, the sample-rate watch,
 * the clip advice with its FIX button, the key tally, and the line that names the audio input. The
 * first two tests call static functions with tables of numbers; the others build a real processor,
 * editor and panel, push samples or set tracker values, then run one status step by hand and read
 * the widgets back. The panel's timer is stopped, so time passes only as the millisecond values
 * handed to tick, updateRateWatch and watchBus, or as the number of calls made. A second fixture
 * adds a processor built as the standalone application, with a hand-made audio device whose
 * teardown order matters.
 */
#include "ui/editor/voicepanel/VoicePanelStatus.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/HandAudioDevice.h"
#include "support/VoiceBusTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

namespace
{
struct VoicePanelStatusFixture : editortest::EditorFixture
{
    // A member rather than a local, so it is in place for the whole test body and outlives the
    // VoiceBus objects a test opens on its own stack.
    testsupport::ScopedVoiceBusNames names;

    InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }

    /** The panel, its own timer stopped: each test runs the status work itself, at times of its own. */
    std::unique_ptr<VoiceSettingsComponent> open()
    {
        // The panel keeps working on the fixture's editor, so it has to go before the fixture
        // does. Tests hold it in a local, which ends with the test body, ahead of TearDown.
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->stopTimer();
        panel->setSize (480, 850);
        return panel;
    }

    /** n samples of a 1200 Hz square wave of the given height into the recorder, as fed blocks of 512 (a square,
        not a constant: the input chain's low cut takes out what does not change).
    */
    void feed (float value, int n)
    {
        std::vector<float> block (512);

        // The sign flips every 20 samples, so a period is 40 samples: 1200 Hz at 48 kHz. The
        // pattern starts anew with each block, as one buffer serves them all.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (i / 20) % 2 == 0 ? value : -value;

        const float* channels[] { block.data() };

        // The last block is cut to what is left: 12000 samples go in as 23 blocks of 512 and one
        // of 224. An n of zero feeds nothing.
        for (int done = 0; done < n; done += 512)
            recorder().feedBlock (channels, 1, std::min (512, n - done));
    }

    /** One block of the host's side-chain input through the processor's voice feed. */
    void feedSideChain (float value)
    {
        // A constant will do here, unlike in feed(): the tests using this look at whether the
        // side-chain is connected and carries a signal, not at the level after the input chain.
        std::vector<float> block (512, value);
        const float* channels[] { block.data() };
        // The view only points at the local block, so it is good for this one call.
        const velmora::processor::VoiceInputView view { channels, 1, 512 };
        auto& voice = processor.getVoiceInput();
        voice.getFeed().feed (voice.getBusReader(), &view, 1, voice.getRecorder(), 512, 44100.0);
    }

    // The colour as a plain ARGB number, to compare with the panel's colour constants. The "off"
    // id is the one that applies while a button is not toggled on.
    static juce::uint32 textColour (const juce::TextButton& b)
    {
        return b.findColour (juce::TextButton::textColourOffId).getARGB();
    }
};

/** The standalone application's processor, editor and device, as VoiceStandaloneInputTest lends them. */
struct VoicePanelStatusStandalone : VoicePanelStatusFixture
{
    // Declared beside the plugin processor and editor the base fixture already has; tests of the
    // standalone must go through these members, not through processor and editor.
    std::unique_ptr<VelmoraAudioProcessor> standalone;
    editortest::ScriptedServices standaloneServices;
    std::unique_ptr<VelmoraAudioProcessorEditor> standaloneEditor;
    std::unique_ptr<juce::AudioDeviceManager> devices;

    // Builds device, processor, editor and panel in that order, each resting on the one before. To
    // call it again in one test, let the earlier panel go and reset standaloneEditor and
    // standalone first: assigning a new processor over the old one would destroy it while the old
    // editor still refers to it.
    std::unique_ptr<VoiceSettingsComponent> openStandalone (int inputs, int openInputs)
    {
        devices = testsupport::makeHandDeviceManager (inputs, openInputs);
        // Set before the processor and editor exist, so that the device manager can already be
        // found while they and the panel are being built.
        standaloneaudio::setDeviceManager (devices.get());
        // JUCE reads this type in the AudioProcessor constructor, so it must be set just before
        // the processor is made. It is put back to undefined straight after, or the next processor
        // built on this thread would take itself for a standalone too.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        standalone = std::make_unique<VelmoraAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        standaloneEditor = std::make_unique<VelmoraAudioProcessorEditor> (*standalone);
        standaloneServices.install (*standaloneEditor);
        auto panel = std::make_unique<VoiceSettingsComponent> (*standaloneEditor);
        panel->stopTimer();
        panel->setSize (480, 850);
        return panel;
    }

    // Undoes openStandalone from the top down. Voice input and capture stop first, while the
    // editor, processor and device they use are still alive. The null checks cover a test that
    // ends before openStandalone has made them.
    void TearDown() override
    {
        if (standaloneEditor != nullptr)
            standaloneEditor->getVoice().setVoiceInputActive (false);

        if (standalone != nullptr)
            standalone->getVoiceInput().getRecorder().stopCapture();

        // The editor holds a reference to its processor, so it goes first. The global device
        // pointer is cleared before the manager it points to is destroyed, so it never dangles,
        // and the base fixture's own teardown comes last.
        standaloneEditor.reset();
        standalone.reset();
        standaloneaudio::setDeviceManager (nullptr);
        devices.reset();
        VoicePanelStatusFixture::TearDown();
    }
};
} // namespace

TEST (VoicePanelStatusTerms, TheDelayAddsUpItsTermsAndALongBufferTurnsItIntoAWarning)
{
    struct Case
    {
        double rate;
        int block;
        bool plugin;
        float velLookaheadMs;
        int attackFrames;
        // The first two fields here are inputs, in milliseconds; those from audioIn to total are
        // the expected results.
        double hopMs, queueMs;
        double audioIn, fxRing, onset, queue;
        int total;
        const char* text;
    };

    // Total is audio in, audio out, ring, onset and queue plus the analysis time, rounded. First
    // row: 1024 / 48000 is 21.333 ms, three times over makes 64; 16 of onset, 0.5 of queue and
    // about 10.7 of analysis bring it to 91.2, shown as 91. Onset is the longer of the look-ahead
    // and frames times hop: 3 x 5.333 = 16 beats 15 there, while 30 beats 16 in the third row. The
    // queue never counts for less than 0.5 ms.
    const Case cases[] {
        // 1024 at 48 kHz in a host: 21.3 ms a leg, the ring adds another
        { 48000.0, 1024, true, 15.0f, 3, 16.0 / 3.0, 0.0, 21.333, 21.333, 16.0, 0.5, 91,
          "Delay  ~91 ms   -  buffer 21 ms/leg, set 128-256" },
        // The standalone has no ring
        { 48000.0, 1024, false, 15.0f, 3, 16.0 / 3.0, 0.0, 21.333, 0.0, 16.0, 0.5, 70,
          "Delay  ~70 ms   -  buffer 21 ms/leg, set 128-256" },
        // 256 at 48 kHz: 5.3 ms, no warning; the VEL WIN look-ahead is the longer onset; the queue's own wait
        { 48000.0, 256, true, 30.0f, 3, 16.0 / 3.0, 2.0, 5.333, 5.333, 30.0, 2.0, 59, "Delay  ~59 ms" },
        // Unknown rate and block count as 44100 and 512
        { 0.0, 0, true, 15.0f, 3, 5.8, 0.0, 11.610, 11.610, 17.4, 0.5, 64, "Delay  ~64 ms" },
    };

    for (const auto& c : cases)
    {
        const VoicePanelStatus::LatencySources sources { c.rate,         c.block, c.plugin, c.velLookaheadMs,
                                                         c.attackFrames, c.hopMs, c.queueMs };
        // The text and tooltip below are made from this same result, so a wrong term shows up in
        // its own check before it does in a string.
        const auto t = VoicePanelStatus::latencyTerms (sources);
        EXPECT_NEAR (t.audioIn, c.audioIn, 0.001) << c.text;
        EXPECT_EQ (t.audioOut, t.audioIn);
        EXPECT_NEAR (t.fxRing, c.fxRing, 0.001) << c.text;
        EXPECT_NEAR (t.onset, c.onset, 0.001) << c.text;
        EXPECT_NEAR (t.queue, c.queue, 0.001) << c.text;
        EXPECT_EQ (t.total, c.total) << c.text;
        EXPECT_EQ (VoicePanelStatus::latencyText (t), c.text);

        const auto tip = VoicePanelStatus::latencyTooltip (sources, t, {});
        // Checked as pieces rather than as one long string, so the wording of the other tooltip
        // lines can change without touching this table.
        EXPECT_TRUE (
            tip.startsWith ("~" + juce::String (c.total) + " ms from your voice to the synth receiving MIDI."));
        EXPECT_EQ (tip.contains ("\nFX ring: "), c.plugin) << "the standalone has no FX ring line";
        EXPECT_TRUE (tip.contains ("\nOnset: " + VoicePanelStatus::formatMilliseconds (c.onset) + "   (3 frames of "
                                   + juce::String (c.hopMs, 1) + " ms)"))
            << tip;
    }
}

// Holds the rule behind the advice. The cut wanted is the held peak in dBFS plus 6 dB, and at
// least 3; fixDb is that cut limited by how far the gain can still fall, which the rows put at -12
// dB.
TEST (VoicePanelStatusTerms, TheClipAdviceNamesWhatFixesItAndHowMuchFixTakesOff)
{
    struct Case
    {
        float heldPeak;
        bool autoGain;
        float gainDb;
        const char* text;
        float fixDb;
    };

    // Full scale is 0 dBFS, so 6 dB is wanted at either gain. A peak of 4.0 is about +12 dBFS: 18
    // dB wanted, but from +1 dB the knob has just 13 to give. A peak of 0.1 is -20 dBFS, which
    // would come to -14, so the 3 dB minimum applies. With auto-gain on there is nothing for FIX
    // to take off, hence 0.
    const Case cases[] {
        { 1.0f, false, 6.0f, "Clipping - lower Gain by about 6 dB", 6.0f },
        { 1.0f, false, 0.0f, "Clipping - lower Gain by about 6 dB", 6.0f },
        // -2 dBFS at -10 dB: 4 dB needed, 2 dB of room
        { std::pow (10.0f, -2.0f / 20.0f), false, -10.0f,
          "Clipping before Velmora - turn your interface's input down about 4 dB", 2.0f },
        // +12 dB over full scale at +1 dB: 18 needed, 13 of room
        { 4.0f, false, 1.0f, "Clipping - lower Gain to 0 dB, then turn your interface down", 13.0f },
        // A quiet held peak still asks for 3 dB
        { 0.1f, false, 0.0f, "Clipping - lower Gain by about 3 dB", 3.0f },
        { 1.0f, true, 20.0f, "Clipping - Auto-Gain is driving it. Turn Auto-Gain off to set the level by hand.", 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto advice = VoicePanelStatus::clipAdvice (c.heldPeak, c.autoGain, c.gainDb);
        EXPECT_EQ (advice.text, c.text);
        EXPECT_NEAR (advice.fixDb, c.fixDb, 0.01f) << c.text;
    }
}

// Runs the readout through the real panel: text, colour, place and tooltip, then a shorter host
// block, then a change of tab. The tick times are chosen around the tooltip's wait, so they cannot
// be moved freely.
TEST_F (VoicePanelStatusFixture, ALongHostBlockTurnsTheReadoutRedWithTheBufferNoteAndTheTooltipBreaksItDown)
{
    // Set before the panel opens. 1024 samples at 48 kHz are 21.3 ms a leg, long enough for the
    // warning text and its colour.
    processor.setRateAndBufferSizeDetails (48000.0, 1024);
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::inputTab);
    auto& status = panel->status();
    status.tick (100000.0, VoiceSettingsComponent::inputTab);

    auto& label = status.latencyLabel;
    EXPECT_TRUE (label.getText().startsWith ("Delay  ~")) << label.getText();
    EXPECT_TRUE (label.getText().endsWith ("   -  buffer 21 ms/leg, set 128-256")) << label.getText();
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), VoicePanelStatus::slowColour);
    EXPECT_NEAR (status.getLatencyTerms().audioIn, 21.3, 0.05);
    EXPECT_TRUE (label.isVisible());
    EXPECT_FALSE (label.getBounds().isEmpty());
    EXPECT_TRUE (panel->getLocalBounds().contains (label.getBounds()));
    EXPECT_TRUE (label.getTooltip().contains ("\nAudio in: 21.3 ms\nFX ring: 21.3 ms\nAnalysis: 10.7 ms\n"))
        << label.getTooltip();

    // The tooltip waits 3 s before it is built again; the text follows at once
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    // One second after the first tick, inside the tooltip's wait: text and colour already follow
    // the 256-sample block while the tooltip still shows 21.3 ms. The tick at 103100 is 3.1 s
    // after the first, so the tooltip is rebuilt with 256 / 48000 = 5.3 ms.
    status.tick (101000.0, VoiceSettingsComponent::inputTab);
    EXPECT_FALSE (label.getText().contains ("buffer")) << label.getText();
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), VoicePanelStatus::delayColour);
    EXPECT_TRUE (label.getTooltip().contains ("Audio in: 21.3 ms"));
    status.tick (103100.0, VoiceSettingsComponent::inputTab);
    EXPECT_TRUE (label.getTooltip().contains ("Audio in: 5.3 ms")) << label.getTooltip();

    // TUNE and OUT have no readout; TRIG has the sound's own delay
    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_FALSE (label.isVisible());
    panel->setTab (VoiceSettingsComponent::trigTab);
    // Just 100 ms after the last rebuild, yet the tooltip must already be TRIG's: a change of tab
    // does not sit out the 3 s wait.
    status.tick (103200.0, VoiceSettingsComponent::trigTab);
    EXPECT_TRUE (label.isVisible());
    EXPECT_TRUE (label.getText().startsWith ("Sound delay  ~")) << label.getText();
    EXPECT_TRUE (label.getText().endsWith (" ms   (hover for the sources)")) << label.getText();
    EXPECT_TRUE (label.getTooltip().contains ("ms from the hit reaching Velmora to its MIDI and sample leaving."));
    EXPECT_TRUE (label.getTooltip().contains ("FX ring: 5.3 ms   (mic track -> instrument)"));
    EXPECT_TRUE (label.getTooltip().contains ("TIP: your INTERFACE's driver latency is on top of this"));
}

// Checks two separate warnings. WRONG RATE comes from counting the samples that arrive in a
// stretch of time; SAMPLE RATE MISMATCH comes from comparing the capture's stated rate with the
// host's, and needs no count.
TEST_F (VoicePanelStatusFixture, TwoSendersDoubleTheRateAndAStreamAtAnotherRateIsAMismatch)
{
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    const auto panel = open();
    auto& status = panel->status();
    // Stopped first, so that the capture below starts afresh at the test's own rate whatever
    // opening the panel has left running.
    recorder().stopCapture();
    ASSERT_TRUE (recorder().startCapture (48000.0, false));

    struct Case
    {
        int samplesIn500Ms;
        double ratio;
        bool wrongRate;
    };

    // Whole blocks of 512 nearest to the amount wanted: 24064 samples in 500 ms are 48128 a
    // second, a ratio of 1.003 to 48000. The second row gives 2.005 and the third 0.491, which is
    // why the check below allows 0.02.
    const Case cases[] { { 24064, 1.0, false }, { 48128, 2.0, true }, { 11776, 0.5, true } };
    double now = 10000.0;
    // The first call gives the watch its starting count and time; the loop's first ratio is
    // measured from here.
    status.updateRateWatch (now);

    for (const auto& c : cases)
    {
        feed (0.0f, c.samplesIn500Ms);
        now += 500.0;
        status.updateRateWatch (now);
        EXPECT_NEAR (status.getRateRatio(), c.ratio, 0.02) << c.samplesIn500Ms;
        EXPECT_EQ (status.getRateText().contains ("\n\nWRONG RATE - more than one Velmora Audio Send may be feeding "
                                                  "this instance."),
                   c.wrongRate)
            << status.getRateText();
        // Host and capture both say 48 kHz in this loop, so a wrong count alone must not bring up
        // the other warning.
        EXPECT_FALSE (status.getRateText().contains ("SAMPLE RATE MISMATCH"));
    }

    // Within 400 ms nothing is measured again
    feed (0.0f, 48000);
    // Had this call measured, 48000 samples in 300 ms would have given a ratio above 3. It stays
    // at the last row's 0.5.
    status.updateRateWatch (now + 300.0);
    EXPECT_NEAR (status.getRateRatio(), 0.5, 0.02);

    // The host at 44.1 kHz, the stream at 48
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    // Still within the 400 ms, so the ratio is not measured anew, but the comparison of the two
    // rates is made on this call all the same.
    status.updateRateWatch (now + 350.0);
    EXPECT_TRUE (status.getRateText().startsWith (
        "\n\nSAMPLE RATE MISMATCH - the voice stream is at 48.0k while the host runs at 44.1k. Timing is corrected "
        "for it, but check the FX and the host agree."))
        << status.getRateText();

    // The warnings reach the readout's tooltip
    status.tick (now + 4000.0, VoiceSettingsComponent::inputTab);
    // Tested through tick, which runs the rate watch and builds the tooltip in one go, as the
    // panel's timer does.
    EXPECT_TRUE (status.latencyLabel.getTooltip().contains ("SAMPLE RATE MISMATCH"));
    recorder().stopCapture();
}

// Follows one clip warning from its start to its end, then the cases that must not start another.
// The steps build on each other: gain, held peak and tick counters carry over, so a step moved or
// left out changes the numbers after it.
TEST_F (VoicePanelStatusFixture, AClipAdvisesTheCutForSixtyTicksShowsTheRowNinetyMoreAndFixLowersTheGain)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::inputTab);
    auto& status = panel->status();
    auto& in = panel->input();
    recorder().stopCapture();
    ASSERT_TRUE (recorder().startCapture (48000.0, false));
    // The 6 dB advised, and the -6 dB after FIX, both count from a gain of 0.
    ASSERT_EQ (recorder().inputGainDb.load(), 0.0f);

    EXPECT_FALSE (in.gainWarningLabel.isVisible());
    // A copy taken while the row is hidden, to measure against how far the page moves when it
    // appears and that it comes back exactly.
    const auto curveBefore = panel->getGeometry().curvePad;

    feed (1.0f, 512);
    status.updateInputLevel();
    EXPECT_GE (status.getInputPeak(), 0.999f);
    // Two counters in turn: while the hold runs, the advice is renewed and the warning stays at
    // 90; the warning counts down only once the hold is over.
    EXPECT_EQ (status.getClipHoldTicks(), 60);
    EXPECT_EQ (status.getClipWarningTicks(), 90);
    EXPECT_EQ (in.gainWarningLabel.getText(), "Clipping - lower Gain by about 6 dB");
    EXPECT_NEAR (status.getClipFixDb(), 6.0f, 0.01f);
    EXPECT_TRUE (in.gainWarningLabel.isVisible());
    EXPECT_TRUE (in.gainFixButton.isVisible());
    EXPECT_EQ (in.gainWarningLabel.getHeight(), 22);
    EXPECT_EQ (in.gainFixButton.getWidth(), 50);
    // The 28 are the label's 22 in height plus 6 of space.
    EXPECT_EQ (panel->getGeometry().curvePad.getY(), curveBefore.getY() + 28) << "the row pushes the page down";

    // Another tab hides the row, INPUT shows it again
    panel->setTab (VoiceSettingsComponent::tuneTab);
    EXPECT_FALSE (in.gainWarningLabel.isVisible());
    panel->setTab (VoiceSettingsComponent::inputTab);
    EXPECT_TRUE (in.gainWarningLabel.isVisible());

    // Silence from now on (a tick's worth of samples each tick): advice for 59 more ticks, then the row for 90
    int lastAdvice = 0, hiddenAt = 0;

    // Tick 59 is the last with the warning at 90; tick 60 makes it 89 and tick 149 makes it 0. The
    // limit of 200 merely keeps a row that never hides from looping for ever, in which case
    // hiddenAt stays 0 and the checks below fail.
    for (int tick = 1; tick <= 200 && hiddenAt == 0; ++tick)
    {
        feed (0.0f, 1600);
        status.updateInputLevel();

        if (status.getClipWarningTicks() == 90)
            lastAdvice = tick;
        else if (status.getClipWarningTicks() == 0)
            hiddenAt = tick;
    }

    EXPECT_EQ (lastAdvice, 59);
    EXPECT_EQ (hiddenAt, lastAdvice + 90);
    EXPECT_FALSE (in.gainWarningLabel.isVisible());
    EXPECT_EQ (panel->getGeometry().curvePad.getY(), curveBefore.getY());

    // A clip, then the input stops: the meter's last peak advises nothing more
    feed (1.0f, 512);
    status.updateInputLevel();
    EXPECT_EQ (status.getClipWarningTicks(), 90);
    // Without new samples the warning counts down at once, though the hold has hardly begun: the
    // hold renews the advice only while input is arriving.
    status.updateInputLevel();
    EXPECT_EQ (status.getClipWarningTicks(), 89) << "no input arrived since the last tick";

    // A new clip, and FIX: the gain falls by the advised 6 dB as a turn of the knob would
    feed (1.0f, 512);
    status.updateInputLevel();
    ASSERT_TRUE (in.gainFixButton.isVisible());
    // triggerClick posts a message instead of calling the handler, so the message loop has to run
    // before the click has any effect.
    in.gainFixButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NEAR (in.gainKnob.getValue(), -6.0, 0.01);
    EXPECT_NEAR (recorder().inputGainDb.load(), -6.0f, 0.01f);
    EXPECT_EQ (status.getClipWarningTicks(), 0);
    EXPECT_FALSE (in.gainWarningLabel.isVisible());
    EXPECT_FALSE (in.gainFixButton.isVisible());

    // A block the device had under way at the old gain still clips: it advises no second cut
    recorder().inputGainDb.store (0.0f);
    feed (1.0f, 512);
    recorder().inputGainDb.store (-6.0f);
    status.updateInputLevel();
    EXPECT_EQ (status.getClipWarningTicks(), 0) << "a block from before the fix";
    EXPECT_FALSE (in.gainFixButton.isVisible());
    // A quarter of a second of silence at 48 kHz between the old clip and the next check.
    feed (0.0f, 12000);
    status.updateInputLevel();

    // The peak the meter still holds from before the fix advises nothing; a clip at the new gain does
    feed (1.0f, 512);
    status.updateInputLevel();
    EXPECT_EQ (status.getClipWarningTicks(), 0) << "0.5 after the fix: no clip";
    // At -6 dB the factor is about 0.5, so 1.0 came through as 0.5 while 2.5 comes through as
    // about 1.25, over full scale again. This shows the fix has not silenced the warning for good.
    feed (2.5f, 512);
    status.updateInputLevel();
    EXPECT_EQ (status.getClipWarningTicks(), 90);
    EXPECT_TRUE (in.gainWarningLabel.isVisible());
    recorder().stopCapture();
}

// With auto-gain on, a manual cut is not offered: the row shows its advice without the FIX button,
// as the fix is 0 dB.
TEST_F (VoicePanelStatusFixture, AutoGainAdvisesTurningItOffAndGivesFixNothingToTakeOff)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::inputTab);
    auto& in = panel->input();
    recorder().stopCapture();
    ASSERT_TRUE (recorder().startCapture (48000.0, false));
    // Sent synchronously, so the toggle's handler has set the recorder's flag before the check on
    // the next line.
    in.autoGainToggle.setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (recorder().autoGain.load());

    // Well over full scale, so that the block clips with auto-gain at work on it.
    feed (8.0f, 512);
    panel->status().updateInputLevel();
    EXPECT_TRUE (in.gainWarningLabel.getText().startsWith ("Clipping - Auto-Gain is driving it."));
    EXPECT_TRUE (in.gainWarningLabel.isVisible());
    EXPECT_FALSE (in.gainFixButton.isVisible());

    // Auto-gain drives the knob
    panel->status().followAutoGain();
    // Rounding to a 0.1 dB step is off by 0.05 at most; the extra 0.001 takes up floating-point
    // error.
    EXPECT_NEAR (in.gainKnob.getValue(), recorder().getAutoGainDb(), 0.051) << "to the knob's 0.1 dB step";
    recorder().stopCapture();
}

// A preset's name stays while the knobs are less than half a unit from its values. The rows sit on
// either side of that edge: 50.4 and 49.6 keep the name, 50.5 and 49.5, exactly half a unit off,
// clear it.
TEST_F (VoicePanelStatusFixture, TheCorrectionPresetNameClearsAtHalfAUnitAndStaysAtLess)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& tune = panel->tune();
    auto& status = panel->status();

    // FLEX given a fine step, so that less than a unit can be set
    tune.flexKnob.setRange (0.0, 100.0, 0.0);

    struct Case
    {
        double flex;
        bool kept;
    };

    for (const Case c : { Case { 50.4, true }, Case { 49.6, true }, Case { 50.5, false }, Case { 49.5, false } })
    {
        // A ComboBox reports no change when the id it already has is chosen again. After a row
        // that kept its name, picking 1 directly would leave FLEX at that row's value, so the box
        // is emptied first, silently.
        tune.tunePresetBox.setSelectedId (0, juce::dontSendNotification);
        tune.tunePresetBox.setSelectedId (1, juce::sendNotificationSync);
        ASSERT_EQ (tune.flexKnob.getValue(), 50.0) << "Natural";
        tune.flexKnob.setValue (c.flex, juce::sendNotificationSync);
        status.checkCorrectionPreset (VoiceSettingsComponent::tuneTab);
        EXPECT_EQ (tune.tunePresetBox.getSelectedId(), c.kept ? 1 : 0) << c.flex;
    }

    // Only on TUNE
    tune.tunePresetBox.setSelectedId (2, juce::sendNotificationSync);
    tune.flexKnob.setValue (30.0, juce::sendNotificationSync);
    // The knob has moved, but with another tab named the check leaves the box alone.
    status.checkCorrectionPreset (VoiceSettingsComponent::inputTab);
    EXPECT_EQ (tune.tunePresetBox.getSelectedId(), 2);
}

// The name shows as soon as the item is chosen, but the knobs move only when the change message is
// delivered. A check falling in between sees the old knob values beside the new name and must not
// take that for a knob the user turned.
TEST_F (VoicePanelStatusFixture, APresetPickedFromTheListKeepsItsNameWhileItsChangeIsOnTheWay)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& tune = panel->tune();
    auto& status = panel->status();
    // If FLEX stood at 90 already, the wait below would end at once and prove nothing.
    ASSERT_NE (tune.flexKnob.getValue(), 90.0);

    // The box's list takes an item as setSelectedId with an asynchronous change does; the panel's tick may come first
    tune.tunePresetBox.setSelectedId (5, juce::sendNotificationAsync);
    status.checkCorrectionPreset (VoiceSettingsComponent::tuneTab);
    EXPECT_EQ (tune.tunePresetBox.getText(), "Smooth glides");

    // Hands the message loop up to 50 turns of 20 ms, about a second, and stops as soon as the
    // preset has arrived. If it never does, the value checks below fail instead of the test
    // hanging.
    for (int i = 0; i < 50 && tune.flexKnob.getValue() != 90.0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    status.checkCorrectionPreset (VoiceSettingsComponent::tuneTab);
    EXPECT_EQ (tune.tunePresetBox.getText(), "Smooth glides");
    EXPECT_EQ (tune.autoTuneKnob.getValue(), 70.0);
    EXPECT_EQ (tune.retuneKnob.getValue(), 140.0);
    EXPECT_EQ (tune.flexKnob.getValue(), 90.0);
    EXPECT_EQ (tune.humanizeKnob.getValue(), 30.0);
    EXPECT_EQ (tune.pitchSmoothKnob.getValue(), 9.0);

    // A knob turned after it clears the name
    tune.flexKnob.setValue (60.0, juce::sendNotificationSync);
    status.checkCorrectionPreset (VoiceSettingsComponent::tuneTab);
    EXPECT_EQ (tune.tunePresetBox.getSelectedId(), 0);
}

// A note counts from its third tick in a row, under the pitch class of the raw pitch rounded to
// the nearest semitone. Pitches without a note, or too low, add nothing.
TEST_F (VoicePanelStatusFixture, TheKeyTallyCountsOnlyHeldNotesByTheirRawPitch)
{
    const auto panel = open();
    panel->setTab (VoiceSettingsComponent::tuneTab);
    auto& detect = panel->keyDetect();
    detect.toggle();
    ASSERT_TRUE (detect.isListening());

    struct Tick
    {
        float rawPitch;
        int noteId;
    };

    // Silence, C held five ticks (sung a little sharp), D passed through for one, a glide's pitches without a
    // note, E held three ticks and a pitch too low to be a voice
    const Tick ticks[] { { 0.0f, -1 },  { 60.3f, 60 }, { 60.2f, 60 }, { 60.4f, 60 }, { 60.1f, 60 },
                         { 59.8f, 60 }, { 62.0f, 62 }, { 63.0f, -1 }, { 63.5f, -1 }, { 63.7f, -1 },
                         { 64.2f, 64 }, { 64.1f, 64 }, { 64.0f, 64 }, { 10.0f, 64 } };

    for (const auto& t : ticks)
        detect.addSungPitch (t.rawPitch, t.noteId);

    // Indexed by pitch class from C: 60 % 12 is 0 and 64 % 12 is 4. C gives three counts and E
    // one, which makes the four tallied frames and the two notes.
    const auto& tally = detect.getPitchClassTally();
    EXPECT_EQ (tally[0], 3.0) << "C: its third to fifth ticks";
    EXPECT_EQ (tally[2], 0.0) << "D was never held";
    EXPECT_EQ (tally[3], 0.0) << "no note, no count";
    EXPECT_EQ (tally[4], 1.0) << "E: its third tick; the low pitch is not counted";
    EXPECT_EQ (detect.getNoteCount(), 2);
    EXPECT_EQ (detect.getTalliedFrames(), 4);
    EXPECT_EQ (detect.getFirstClass(), 0);
    EXPECT_EQ (detect.getLastClass(), 4);
    detect.cancel();
}

// The button's text depends on the chosen trigger and on whether a key is being learned; its
// colour depends on whether the tuning is at work. The widget changes only in
// updateTuneBindButton, so it is called after every change.
TEST_F (VoicePanelStatusFixture, TheBindKeyButtonNamesTheKeyTheLearningOrTheOtherTrigger)
{
    const auto panel = open();
    auto& status = panel->status();
    auto& button = panel->tune().tuneBindLearnButton;
    auto& control = processor.getVoiceInput().getControlNote();
    auto& state = editor->getVoice().voicePanelState;

    panel->tune().tuneBindBox.setSelectedId (2, juce::sendNotificationSync); // MIDI key - hold
    status.updateTuneBindButton();
    EXPECT_EQ (button.getButtonText(), "Learn");

    control.startControlNoteLearn();
    status.updateTuneBindButton();
    EXPECT_EQ (button.getButtonText(), "press a key...");

    panel->tune().tuneBindBox.setSelectedId (4, juce::sendNotificationSync); // Middle mouse - hold
    // The box's id and the stored trigger are different numbers: id 4 is stored as 1.
    ASSERT_EQ (state.tuneTrigger, 1);
    control.clearControlNote();
    status.updateTuneBindButton();
    EXPECT_EQ (button.getButtonText(), "-");

    auto& tracker = processor.getVoiceInput().getTracker();
    // The engaged colour needs the gate open and an amount above zero. Taking the amount to 0 with
    // the gate still open is enough to bring back the idle colour.
    tracker.tuneGate.store (true);
    tracker.autoTuneAmount.store (0.5f);
    status.updateTuneBindButton();
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId).getARGB(), VoicePanelStatus::tuneEngagedColour);
    tracker.autoTuneAmount.store (0.0f);
    status.updateTuneBindButton();
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId).getARGB(), VoicePanelStatus::tuneIdleColour);
}

// The values go from tracker to knobs. Were the knobs set with a notification, their handlers
// could store into the tracker again, which the last check guards against.
TEST_F (VoicePanelStatusFixture, TheRangeKnobsFollowTheTracker)
{
    const auto panel = open();
    auto& tracker = processor.getVoiceInput().getTracker();
    tracker.rangeLo.store (47.0f);
    tracker.rangeHi.store (73.0f);
    panel->status().followRange();
    EXPECT_EQ (panel->tune().pitchLowKnob.getValue(), 47.0);
    EXPECT_EQ (panel->tune().pitchHighKnob.getValue(), 73.0);
    EXPECT_EQ (tracker.rangeLo.load(), 47.0f) << "following writes nothing back";
}

// Takes the input line through its states in turn: nothing, a silent side-chain, one with signal,
// the bus, two readers on it, and a sender that stops. The flags compare one tick with the last,
// so the number of ticks between steps is part of the test.
TEST_F (VoicePanelStatusFixture, TheInputLineNamesTheHostsSourceAndTheBusFlagsFollowTheSender)
{
    const auto panel = open();
    auto& status = panel->status();
    auto& button = panel->source().inputDeviceButton;
    // Buses count from 0, so 3 is the one the texts call D.
    processor.getEditorSide().setVoiceBus (3);
    processor.getVoiceInput().getFeed().prepare (512);
    ASSERT_TRUE (processor.getVoiceInput().getBusReader().isOpen());
    double now = 50000.0;
    // One turn of the panel's timer, about 33 ms. watchBus goes first, as it refreshes the flags
    // the input line is then written from.
    const auto tick = [&]
    {
        status.watchBus (now);
        status.updateInputLine();
        now += 33.0;
    };

    tick();
    EXPECT_EQ (button.getButtonText(),
               "No audio - Side-chain your mic into this instrument if your host offers it, or add Velmora Audio "
               "Send on bus D");
    EXPECT_EQ (textColour (button), VoicePanelStatus::inputMissingColour);
    EXPECT_FALSE (status.isInputOk());

    // A block of zeros: the host does hand over a side-chain, so the text changes, but the colour
    // stays that of a missing input until there is signal.
    feedSideChain (0.0f);
    tick();
    EXPECT_TRUE (status.isDawInputSilent());
    EXPECT_EQ (button.getButtonText(),
               "DAW input connected, no signal yet - Side-chain your mic into this instrument if your host offers "
               "it, or add Velmora Audio Send on bus D");
    EXPECT_EQ (textColour (button), VoicePanelStatus::inputMissingColour);

    feedSideChain (0.25f);
    tick();
    EXPECT_TRUE (status.isReceivingSideChain());
    // 512 samples at 44.1 kHz are 11.6 ms.
    EXPECT_EQ (button.getButtonText(), "Audio in: the DAW's side-chain   buffer 512 (11.6 ms)");
    EXPECT_EQ (textColour (button), VoicePanelStatus::inputOkColour);
    EXPECT_TRUE (status.isInputOk());

    // Nothing arrived since the last tick
    tick();
    EXPECT_FALSE (status.isReceivingSideChain());
    EXPECT_EQ (textColour (button), VoicePanelStatus::inputMissingColour);

    // An Audio Send on bus D at 48 kHz while the host runs at 44.1
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    VoiceBus sender;
    ASSERT_TRUE (sender.open (3));
    sender.setSenderSampleRate (48000.0);
    const std::vector<float> block (512, 0.25f);

    // (the side-chain heard last keeps the bus waiting for about a second of blocks)
    for (int i = 0; i < 100; ++i)
    {
        sender.write (block.data(), 512);
        // An empty view: the host offers no side-chain channels, which leaves the bus as the
        // source.
        velmora::processor::VoiceInputView none {};
        auto& voice = processor.getVoiceInput();
        voice.getFeed().feed (voice.getBusReader(), &none, 1, voice.getRecorder(), 512, 44100.0);
    }

    tick();
    EXPECT_TRUE (status.isSenderAlive());
    EXPECT_TRUE (status.isReceivingBus());
    EXPECT_EQ (status.getSenderRate(), 48000.0);
    // The sender says 48 kHz and the host runs at 44.1. The flag is raised, but the line still
    // names the sender in the colour of a good input.
    EXPECT_TRUE (status.hasSenderRateMismatch());
    EXPECT_FALSE (status.hasBusVersionMismatch());
    EXPECT_EQ (button.getButtonText(), "Audio in: Velmora Audio Send  bus D   buffer 512 (11.6 ms)");
    EXPECT_EQ (textColour (button), VoicePanelStatus::inputOkColour);

    // Another instance reading bus D: a conflict on each tick while both read
    VoiceBus otherReader;
    ASSERT_TRUE (otherReader.open (3));
    std::vector<float> scratch (512);

    for (int i = 0; i < 2; ++i)
    {
        sender.write (block.data(), 512);
        // Both readers must read between two ticks for the conflict to show, so the processor's
        // own reader is driven by hand beside the other one.
        otherReader.read (scratch.data(), 256);
        processor.getVoiceInput().getBusReader().read (scratch.data(), 256);
        tick();
        EXPECT_TRUE (status.hasBusReaderConflict()) << i;
    }

    otherReader.close();
    sender.write (block.data(), 512);
    processor.getVoiceInput().getBusReader().read (scratch.data(), 256);
    tick();
    EXPECT_FALSE (status.hasBusReaderConflict());

    // A sender that stops writing stays alive for two more ticks
    tick();
    EXPECT_TRUE (status.isSenderAlive());
    tick();
    EXPECT_TRUE (status.isSenderAlive());
    tick();
    EXPECT_FALSE (status.isSenderAlive());
    // The mismatch ends with the sender: its last stated rate is not held against the host once it
    // is gone.
    EXPECT_FALSE (status.hasSenderRateMismatch());
}

// Opens the panel on three devices in turn: inputs open, inputs present but closed, and no inputs
// at all. The panel lives in an inner scope in the first two, so it is gone before the editor and
// processor it uses are reset.
TEST_F (VoicePanelStatusStandalone, TheStandalonesInputLineNamesTheMicAndItsBufferOrAsksForOne)
{
    {
        const auto panel = openStandalone (2, 2);
        auto& button = panel->source().inputDeviceButton;
        // Already right before the first tick. 480 samples in 10.0 ms also tells that the device
        // runs at 48 kHz.
        EXPECT_EQ (button.getButtonText(), "Mic: Hand   buffer 480 (10.0 ms)");
        panel->status().tick (1000.0, VoiceSettingsComponent::inputTab);
        EXPECT_EQ (button.getButtonText(), "Mic: Hand   buffer 480 (10.0 ms)");
        EXPECT_EQ (textColour (button), VoicePanelStatus::inputOkColour);

        // The device's buffer is the block; no ring in the standalone
        auto& label = panel->status().latencyLabel;
        EXPECT_NEAR (panel->status().getLatencyTerms().audioIn, 10.0, 0.001);
        EXPECT_EQ (panel->status().getLatencyTerms().fxRing, 0.0);
        EXPECT_FALSE (label.getTooltip().contains ("FX ring"));
        EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), VoicePanelStatus::delayColour);

        panel->setTab (VoiceSettingsComponent::trigTab);
        panel->status().tick (1100.0, VoiceSettingsComponent::trigTab);
        EXPECT_TRUE (label.getTooltip().endsWith (
            "TIP: standalone talks to the interface directly, so this is the whole software chain."));
    }

    // A device whose inputs are closed: the panel opens its default inputs for the meters
    standaloneEditor.reset();
    standalone.reset();
    {
        const auto panel = openStandalone (2, 0);
        // The device came with no input open, so the two active channels are the panel's doing.
        // The recorder runs on the device while the voice input itself stays off.
        EXPECT_EQ (devices->getCurrentAudioDevice()->getActiveInputChannels().countNumberOfSetBits(), 2);
        EXPECT_TRUE (standalone->getVoiceInput().getRecorder().isRunningOnDevice());
        panel->status().tick (1000.0, VoiceSettingsComponent::inputTab);
        EXPECT_EQ (panel->source().inputDeviceButton.getButtonText(), "Mic: Hand   buffer 480 (10.0 ms)");
        EXPECT_FALSE (standaloneEditor->getVoice().voicePanelState.voiceInputOn) << "the meters only";
    }

    // A device without inputs
    standaloneEditor.reset();
    standalone.reset();
    // Not in a scope of its own, as nothing is opened after it; it is destroyed at the end of the
    // body, before TearDown takes the editor away.
    const auto panel = openStandalone (0, 0);
    panel->status().tick (1000.0, VoiceSettingsComponent::inputTab);
    auto& button = panel->source().inputDeviceButton;
    EXPECT_EQ (button.getButtonText(), "No mic detected - click to select");
    EXPECT_EQ (textColour (button), VoicePanelStatus::inputMissingColour);
}
