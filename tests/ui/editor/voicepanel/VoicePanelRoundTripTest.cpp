/*
 * Runs the voice panel's round-trip measurement on a clock the tests drive by hand: start takes a
 * time in ms, each tick a time and an input level. A run waits for quiet, plays a raw beep, waits
 * for quiet again, sends a note through the synth and reports both delays and their difference.
 * Meanwhile the tracker's sensitivity is raised to 0.99, and it is put back when the run ends or
 * the panel closes. The recorder must be capturing before start, or the run is refused.
 */
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace velmora::ui;

namespace
{
struct VoiceRoundTrip : editortest::EditorFixture
{
    std::unique_ptr<VoiceSettingsComponent> panel;

    void SetUp() override
    {
        EditorFixture::SetUp();
        // A value far from the 0.99 of a running measurement, so the tests can see both the change
        // and the return.
        processor.getVoiceInput().getTracker().sensitivity.store (0.4f);
        panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->stopTimer(); // the test drives the measurement's clock
    }

    void TearDown() override
    {
        // The panel goes while the processor and the editor still exist, since destroying it in
        // mid-run writes the sensitivity back into the tracker.
        panel.reset();
        processor.getVoiceInput().getRecorder().stopCapture();
        EditorFixture::TearDown();
    }

    VoicePanelRoundTrip& trip() { return panel->roundTrip(); }
    juce::String status() { return trip().roundTripStatusLabel.getText(); }

    /** The voice channel's note messages the panel queued, as "on:81" or "off:81". */
    std::vector<juce::String> notesSent()
    {
        std::vector<juce::String> out;
        ShortMidi item;

        // Popping empties the queue, so each call returns only what came since the last one, and a
        // call whose result is dropped just clears it.
        while (processor.getMidiIo().popUiMidi (item))
        {
            const juce::MidiMessage m (item.bytes, item.size);

            if (m.isNoteOn())
                out.push_back ("on:" + juce::String (m.getNoteNumber()));
            else if (m.isNoteOff())
                out.push_back ("off:" + juce::String (m.getNoteNumber()));
        }

        return out;
    }
};
} // namespace

TEST_F (VoiceRoundTrip, WithoutInputItSaysSoAndChangesNothing)
{
    trip().start (0.0);
    EXPECT_FALSE (trip().isActive());
    EXPECT_EQ (status(), "No input available - check the mic below");
    EXPECT_EQ (processor.getVoiceInput().getTracker().sensitivity.load(), 0.4f);
}

TEST_F (VoiceRoundTrip, BothBeepsAreTimedFromTheirStartToWhenTheInputHearsThem)
{
    ASSERT_TRUE (processor.getVoiceInput().getRecorder().startCapture (48000.0, false));
    notesSent();

    trip().start (0.0);
    EXPECT_TRUE (trip().isActive());
    EXPECT_EQ (status(), "waiting for quiet...");
    EXPECT_EQ (processor.getVoiceInput().getTracker().sensitivity.load(), 0.99f) << "the beeps start no notes";

    trip().tick (100.0, 0.5f); // the room is still loud
    // Quiet is counted from this tick: 400 is 200 ms later and too early, 460 is 260 ms later and
    // enough.
    trip().tick (200.0, 0.001f);
    trip().tick (400.0, 0.001f);
    EXPECT_EQ (status(), "waiting for quiet...") << "quiet for 200 ms is not yet enough";
    trip().tick (460.0, 0.001f);
    EXPECT_EQ (status(), "beep 1 - raw tone...");
    EXPECT_TRUE (notesSent().empty()) << "the raw beep is the test tone, not a note";

    // A level of 0.02 does not count as hearing the beep but 0.2 does, so the delay is 505 - 460 =
    // 45 ms. No samples are fed to the recorder in this test, which leaves the tick times to go
    // by.
    trip().tick (480.0, 0.02f);
    trip().tick (505.0, 0.2f);
    EXPECT_DOUBLE_EQ (trip().getRawMs(), 45.0);
    EXPECT_EQ (status(), "raw 45.0 ms - waiting for quiet...");

    // The wait for quiet starts over for the second beep and is met after 260 ms, so its note goes
    // out at 860.
    trip().tick (600.0, 0.001f);
    trip().tick (860.0, 0.001f);
    EXPECT_EQ (status(), "beep 2 - through the synth...");
    EXPECT_EQ (notesSent(), (std::vector<juce::String> { "on:81" }));

    // 921.5 - 860 = 61.5 ms, and 61.5 - 45 = 16.5 ms is the synth's share.
    trip().tick (921.5, 0.05f);
    EXPECT_FALSE (trip().isActive());
    EXPECT_DOUBLE_EQ (trip().getSynthMs(), 61.5);
    EXPECT_EQ (status(), "Round trip: raw 45.0 ms, synth path 61.5 ms (the synth adds 16.5 ms)");
    EXPECT_EQ (processor.getVoiceInput().getTracker().sensitivity.load(), 0.4f) << "put back";

    // Ticks have to go on after the measurement has ended, because the note sent at 860 is due for
    // release at 980: 960 is too early, 990 is past it.
    trip().tick (960.0, 0.0f);
    EXPECT_TRUE (notesSent().empty()) << "the note lasts its 120 ms";
    trip().tick (990.0, 0.0f);
    EXPECT_EQ (notesSent(), (std::vector<juce::String> { "off:81" }));
}

TEST_F (VoiceRoundTrip, ABeepNeverHeardEndsTheMeasurementAndClosingThePanelPutsTheClarityBack)
{
    ASSERT_TRUE (processor.getVoiceInput().getRecorder().startCapture (48000.0, false));

    trip().start (0.0);
    trip().tick (1500.0, 0.5f); // never quiet: the beep goes anyway after 1.5 s
    EXPECT_EQ (status(), "beep 1 - raw tone...");
    // Beep 1 went at 1500 and has 1500 ms to be heard, so 2999 still waits and 3000 gives up.
    trip().tick (2999.0, 0.0f);
    EXPECT_TRUE (trip().isActive());
    trip().tick (3000.0, 0.0f);
    EXPECT_FALSE (trip().isActive());
    EXPECT_EQ (status(), "No beep heard - turn the speakers up a little, or hold an earcup to the mic.");
    EXPECT_EQ (processor.getVoiceInput().getTracker().sensitivity.load(), 0.4f);
    // A negative delay stands for a beep that was not heard.
    EXPECT_LT (trip().getRawMs(), 0.0);

    trip().start (4000.0);
    trip().start (4100.0); // a second press restarts, keeping the clarity saved first
    EXPECT_EQ (processor.getVoiceInput().getTracker().sensitivity.load(), 0.99f);
    panel.reset();
    EXPECT_EQ (processor.getVoiceInput().getTracker().sensitivity.load(), 0.4f);
}

TEST_F (VoiceRoundTrip, EachBeepArrivesWhenTheInputsFirstLoudSampleCameNotAtTheTickThatSawIt)
{
    auto& recorder = processor.getVoiceInput().getRecorder();
    ASSERT_TRUE (recorder.startCapture (48000.0, false));

    // Blocks of 5 ms (240 samples) into the input: silent ones, or a 1 kHz beep at half scale
    const auto feed = [&recorder] (int blocks, bool beep)
    {
        // 240 samples at 48 kHz hold five whole periods of 1 kHz, so beginning each block at i = 0
        // still joins the blocks into one unbroken tone.
        std::vector<float> block (240, 0.0f);

        for (int b = 0; b < blocks; ++b)
        {
            for (size_t i = 0; beep && i < block.size(); ++i)
                block[i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) i / 48000.0);

            const float* channels[] { block.data() };
            recorder.feedBlock (channels, 1, (int) block.size());
        }
    };

    feed (20, false);
    trip().start (0.0);
    trip().tick (50.0, 0.0f);
    trip().tick (300.0, 0.0f);
    ASSERT_EQ (status(), "beep 1 - raw tone...");

    // The beep came 10 ms after it was played, and played on for 15 ms before the next tick saw it
    feed (2, false);
    feed (3, true);
    // The 15 ms of samples since the first loud one are taken off the tick's time: 325 - 15 = 310,
    // which is 10 ms after the beep at 300.
    trip().tick (325.0, 0.5f);
    EXPECT_NEAR (trip().getRawMs(), 10.0, 0.1) << "not the 25 ms from tick to tick";

    feed (60, false);
    trip().tick (340.0, 0.0f);
    trip().tick (600.0, 0.0f);
    ASSERT_EQ (status(), "beep 2 - through the synth...");
    feed (4, false);
    feed (3, true);
    // Counted back from the tick again: 640 - 15 = 625, which is 25 ms after the beep at 600,
    // although only 20 ms of silence were fed in between.
    trip().tick (640.0, 0.5f);
    EXPECT_NEAR (trip().getSynthMs(), 25.0, 0.1);
    EXPECT_FALSE (trip().isActive());
    EXPECT_EQ (status(), "Round trip: raw 10.0 ms, synth path 25.0 ms (the synth adds 15.0 ms)");
}

TEST_F (VoiceRoundTrip, OnlyTheStandaloneShowsTheButton)
{
    // The test process does not count as the standalone, so the button stays hidden, yet its text
    // and tooltip are set all the same.
    panel->setSize (480, 850);
    panel->resized();
    EXPECT_FALSE (trip().roundTripButton.isVisible()) << "inside a host the bus line takes the row";
    EXPECT_EQ (trip().roundTripButton.getButtonText(), "Measure round-trip (beep)");
    EXPECT_TRUE (trip().roundTripButton.getTooltip().startsWith ("Two beeps: a raw tone (pure system loop)"));
}
