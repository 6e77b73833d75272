// Voice takes inside a host: while the host records with voice input, "recNotes" and the mic armed, the voice
// that the Audio Send writes to the voice bus becomes notes as each phrase ends; a host whose position stalls
// closes the take after 2 s.

#include "engine/voice/VoiceBus.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/ProcessorTestSupport.h"
#include "support/VoiceBusTestSupport.h"
#include "support/VoiceSignals.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using namespace velmora::ui;

namespace voicetakeshosttest
{
constexpr double rate = 48000.0;
constexpr int block = 512;

struct HostTakes : editortest::EditorFixture
{
    testsupport::ScopedVoiceBusNames busNames;
    proctest::FakePlayHead head;
    VoiceBus sender;
    juce::AudioBuffer<float> audio { 2, block };
    juce::MidiBuffer midi;

    void start()
    {
        head.playing = true;
        head.recording = true;
        processor.setPlayHead (&head);
        processor.prepareToPlay (rate, block);
        ASSERT_TRUE (sender.open (0)) << sender.getLastError();
        sender.setSenderSampleRate (rate);
        editor->getVoice().setVoiceInputActive (true);
        editor->getVoice().voicePanelState.voiceRecordOn = true;
    }

    void TearDown() override
    {
        if (editor->getVoice().voicePanelState.voiceInputOn)
            editor->getVoice().setVoiceInputActive (false);

        processor.releaseResources();
        processor.setPlayHead (nullptr);
        EditorFixture::TearDown();
    }

    /** One host block of voice (silence when null); the host's position moves while it plays. */
    void runBlock (const float* voice, bool moving)
    {
        const std::vector<float> silence ((size_t) block, 0.0f);
        sender.write (voice != nullptr ? voice : silence.data(), block);
        audio.clear();
        midi.clear();
        processor.processBlock (audio, midi);

        if (moving)
            head.ppq += (double) block / rate * head.bpm / 60.0;
    }

    InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }
};
} // namespace voicetakeshosttest

using namespace voicetakeshosttest;

TEST_F (HostTakes, ARecordingHostTurnsEachSungPhraseIntoNotesAndTheSavedStateKeepsThem)
{
    start();
    processor.getVoiceInput().getTracker().jawRouteOn.store (true);
    runBlock (nullptr, true);
    editor->runTimerTick();
    ASSERT_TRUE (recorder().isCapturingTake()) << "the host records with the mic armed: a voice take opens";

    // 0.2 s of silence, 1 s of A4, 0.6 s of silence, the timer ticking every third block
    const auto tone = voicesignals::sine (440.0, rate, (int) rate, 0.5f);
    const int toneBlocks = (int) tone.size() / block;
    bool placedWhileRecording = false;

    for (int b = 0; b < 20 + toneBlocks + 56; ++b)
    {
        const bool sounding = b >= 20 && b < 20 + toneBlocks;
        runBlock (sounding ? tone.data() + (b - 20) * block : nullptr, true);
        std::this_thread::sleep_for (std::chrono::milliseconds (8)); // about real time, as behind a host

        if (b % 3 == 2)
        {
            editor->runTimerTick();
            placedWhileRecording =
                placedWhileRecording || ! processor.getDocument().getMainSequence().copyNotes().empty();
        }
    }

    EXPECT_TRUE (placedWhileRecording) << "the phrase is printed as it ends, while the host still records";

    head.recording = false;
    runBlock (nullptr, true);
    editor->runTimerTick();
    EXPECT_FALSE (recorder().isCapturingTake()) << "the host stopped recording: the take closes";

    const auto notes = processor.getDocument().getMainSequence().copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 69);
    // The tone came in with the 21st block (one before the loop, then 20 of silence)
    EXPECT_NEAR (notes[0].start, head.bpm / 60.0 * 21.0 * block / rate, head.bpm / 60.0 * 0.015)
        << "where it was sung, within 15 ms";

    // "recExpr" is on: the JAW route's lane spans the take
    const auto lanes = processor.getDocument().getMainSequence().getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].name, "Voice JAW (global CC76)");
    ASSERT_GE (lanes[0].points.size(), 2u);
    EXPECT_LE (lanes[0].points.front().t, notes[0].start);
    EXPECT_GE (lanes[0].points.back().t, notes[0].start + notes[0].length - 0.05);

    // The host saves the project: the sung note is in the state
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    VelmoraAudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    const auto restored = reopened.getDocument().getMainSequence().copyNotes();
    ASSERT_EQ (restored.size(), 1u);
    EXPECT_EQ (restored[0].pitch, 69);
}

TEST_F (HostTakes, ASungOnsetIsPlacedWhereItWasSungAtEveryTempoAndBehindASenderThatRunsAhead)
{
    // The sender may run ahead of this instance (another thread of the host, a block it wrote twice): the voice the
    // bus still holds after a block's read was sung later than the voice read, and the note still starts where it
    // was sung
    struct Case
    {
        double bpm, hz;
        int aheadBlocks;
    };

    start();
    const std::vector<float> silence ((size_t) block, 0.0f);

    for (const auto& c : { Case { 120.0, 440.0, 0 }, Case { 90.0, 220.0, 0 }, Case { 150.0, 659.26, 0 },
                           Case { 120.0, 329.63, 4 }, Case { 100.0, 440.0, 6 } })
    {
        SCOPED_TRACE (juce::String (c.bpm) + " bpm, " + juce::String (c.hz) + " Hz, " + juce::String (c.aheadBlocks)
                      + " blocks ahead");
        head.bpm = c.bpm;
        head.recording = true;
        runBlock (nullptr, true);
        editor->runTimerTick();
        ASSERT_TRUE (recorder().isCapturingTake());

        for (int b = 0; b < c.aheadBlocks; ++b)
            sender.write (silence.data(), block);

        // 10 blocks of silence, 0.5 s of the tone (sung, as the sender's blocks come, when the position stands at
        // the block it is written in), 40 blocks of silence
        const auto tone = voicesignals::sine (c.hz, rate, (int) rate / 2, 0.5f);
        const int toneBlocks = (int) tone.size() / block;
        double sungAt = -1.0;
        const auto before = processor.getDocument().getMainSequence().copyNotes().size();

        for (int b = 0; b < 10 + toneBlocks + 40; ++b)
        {
            const bool sounding = b >= 10 && b < 10 + toneBlocks;

            if (b == 10)
                sungAt = head.ppq;

            runBlock (sounding ? tone.data() + (b - 10) * block : nullptr, true);
            std::this_thread::sleep_for (std::chrono::milliseconds (8)); // about real time, as behind a host

            if (b % 3 == 2)
                editor->runTimerTick();
        }

        head.recording = false;
        runBlock (nullptr, true);
        editor->runTimerTick();
        ASSERT_FALSE (recorder().isCapturingTake());

        auto notes = processor.getDocument().getMainSequence().copyNotes();
        ASSERT_EQ (notes.size(), before + 1);
        std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start < b.start; });
        const auto& placed = notes.back();
        EXPECT_EQ (placed.pitch, juce::roundToInt (69.0 + 12.0 * std::log2 (c.hz / 440.0)));
        EXPECT_NEAR ((placed.start - sungAt) * 60.0 / c.bpm * 1000.0, 0.0, 15.0) << "ms from where it was sung";
    }
}

TEST_F (HostTakes, AHostWhosePositionStallsClosesTheTakeTwoSecondsAfterItLastMoved)
{
    start();
    runBlock (nullptr, true);
    editor->runTimerTick();
    ASSERT_TRUE (recorder().isCapturingTake());

    runBlock (nullptr, true);
    runBlock (nullptr, false); // the block reports the moved position
    now += 100;
    editor->runTimerTick(); // the position moved: the stall clock starts here
    const auto moved = now;

    struct Step
    {
        int ms;
        bool open;
    };

    for (const auto& step : { Step { 1000, true }, Step { 1900, true }, Step { 2001, false } })
    {
        runBlock (nullptr, false); // still recording, the position stands
        now = moved + step.ms;
        editor->runTimerTick();
        EXPECT_EQ (recorder().isCapturingTake(), step.open) << step.ms << " ms after the last move";
    }

    ASSERT_FALSE (toasts.isEmpty());
    EXPECT_EQ (toasts[toasts.size() - 1],
               "Voice take closed - transport stopped|The take was still capturing after the transport stopped.");
}

TEST_F (HostTakes, EveryTickKeepsTheTrackersAutoTuneTargetsAndTuneBindGateCurrent)
{
    auto& state = editor->getVoice().voicePanelState;
    auto& tracker = processor.getVoiceInput().getTracker();

    state.scaleSel = 9;
    state.keyRoot = 4;
    editor->runTimerTick();
    EXPECT_EQ (tracker.tuneScaleMask.load(), 0x4a9) << "past the table's end: Pent Minor";
    EXPECT_EQ (tracker.tuneRoot.load(), 4);

    state.scaleSel = 1; // the roll's scale, whose highlight is off
    editor->runTimerTick();
    EXPECT_EQ (tracker.tuneScaleMask.load(), 0xfff);
    EXPECT_EQ (tracker.tuneRoot.load(), 0);

    // "Middle mouse - toggle": press, release, press, release turns the gate off and on again
    state.tuneTrigger = 1;
    state.tuneHold = false;
    const auto saved = juce::ModifierKeys::currentModifiers;
    std::vector<bool> gates;

    for (const bool down : { true, false, true, false })
    {
        juce::ModifierKeys::currentModifiers =
            down ? juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier) : juce::ModifierKeys();
        editor->runTimerTick();
        gates.push_back (tracker.tuneGate.load());
    }

    EXPECT_EQ (gates, (std::vector<bool> { false, false, true, true }));

    // Toggled off, then another choice: it starts latched on
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);
    editor->runTimerTick();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    editor->runTimerTick();
    ASSERT_FALSE (tracker.tuneGate.load());
    state.tuneTrigger = 2; // another source
    editor->runTimerTick();
    EXPECT_TRUE (tracker.tuneGate.load());
    juce::ModifierKeys::currentModifiers = saved;
}
