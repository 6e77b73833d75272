#include "ui/editor/shell/EditorTestSupport.h"

#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/MidiNoteRecorder.h"
#include "support/ProcessorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

using namespace editortest;

namespace
{
/** A recording editor on a prepared processor whose host plays: MIDI goes in through the processor's blocks, as a
    host hands it over, and the roll is painted as its window would paint it. */
struct RecordingPreviewFixture : EditorFixture
{
    juce::AudioBuffer<float> audio;
    proctest::FakePlayHead head;

    void SetUp() override
    {
        EditorFixture::SetUp();
        head.playing = true;
        processor.setPlayHead (&head);
        processor.prepareToPlay (48000.0, 256);
        audio.setSize (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
        editor->setSize (1400, 850);
        editor->setVisible (true);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
        editor->resized();
    }

    void TearDown() override
    {
        processor.getMidiCapture().getMidiRecorder().setRecording (false);
        block ({});
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.setPlayHead (nullptr);
    }

    void block (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, 0);

        processor.processBlock (audio, midi);
        head.ppq += head.bpm / 60.0 * audio.getNumSamples() / 48000.0;
    }

    juce::Image paintRoll()
    {
        auto& roll = editor->getPianoRoll();
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
        return image;
    }

    /** How many points of the rectangle differ between the two pictures. */
    static int changedIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int changed = 0;
        area = area.getIntersection (a.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return changed;
    }
};
} // namespace

// A note played in while recording shows on its row before it ends, from its start to where the recording is, and
// goes once the recording stops; the roll's heartbeat asks for a repaint each time the processor hands a new picture
TEST_F (RecordingPreviewFixture, ANoteBeingRecordedIsDrawnOnItsRowUntilTheRecordingStops)
{
    auto& roll = editor->getPianoRoll();
    auto& preview = processor.getMidiCapture().getRecordingPreview();
    roll.getHeartbeat().tick();
    const auto before = paintRoll();

    processor.getMidiCapture().getMidiRecorder().setRecording (true);
    block ({ juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100) });

    for (int i = 0; i < 40; ++i)
        block ({ juce::MidiMessage::pitchWheel (2, 8192 + 40 * i) });

    const auto& slot = preview.read()[0];
    ASSERT_TRUE (slot.shown);
    ASSERT_EQ (slot.key, 64);
    ASSERT_GT (slot.nowBeat - slot.startBeat, 0.01);
    const auto startBeat = slot.startBeat, nowBeat = slot.nowBeat;

    // The heartbeat sees the new picture and repaints; the painted roll shows the note where it is recorded
    roll.getHeartbeat().tick();
    const auto recording = paintRoll();
    const auto& view = roll.getViewport();
    const auto row =
        juce::Rectangle<float> (view.beatToX (startBeat), view.noteNumberToY (64),
                                (float) (nowBeat - startBeat) * view.getPixelsPerBeat(), view.getRowHeight())
            .getSmallestIntegerContainer();
    ASSERT_GT (row.getWidth(), 2) << startBeat << " to " << nowBeat << " at " << view.getPixelsPerBeat();
    EXPECT_GT (changedIn (before, recording, row), row.getWidth() * row.getHeight() / 3)
        << "the note being recorded is not drawn on its row " << row.toString();
    // A row far from it is untouched
    EXPECT_EQ (changedIn (before, recording, row.withY ((int) view.noteNumberToY (40))), 0);

    // Once the recording stops, the picture is empty again
    processor.getMidiCapture().getMidiRecorder().setRecording (false);
    block ({});
    EXPECT_FALSE (preview.read()[0].shown);
}
