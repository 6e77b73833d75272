/*
 * Presses the header's loop, record and sound buttons and runs the output pill's callback in a
 * complete editor, then checks that the roll, the recorder and the processor follow and that the
 * buttons show the same state. Other cases count the settings menu's items in both kinds of host
 * and retime notes, cues and loop end to a new tempo, and the latency meter is run without an
 * editor. The editor cases work on the fixture's processor and editor, and several press one
 * button repeatedly, so each press starts from the state the last one left. Results are read from
 * the model and often from the roll's status line as well.
 */
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/shell/ProcessorMetronome.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"
#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/header/HeaderLoopClick.h"
#include "ui/editor/header/HeaderTransportClicks.h"
#include "ui/editor/header/OutputLatencyMeter.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"

#include <cmath>
#include <limits>

using namespace velmora::ui;

using namespace editortest;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace headertransporttest
{
namespace
{
// Sends a press and its release at one point and one time, so it reads as a click and not as a
// drag, and a button that acts on either half responds.
void pressLeft (juce::Component& button)
{
    // Grows a small or not yet laid out button to at least 20 x 20, so that the point (5, 5) lies
    // inside it.
    button.setSize (std::max (button.getWidth(), 20), std::max (button.getHeight(), 20));
    const juce::Point<float> pos (5.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), pos,
                              juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &button, &button, now, pos, now, 1, false);
    button.mouseDown (e);
    button.mouseUp (e);
}

int countItems (const juce::PopupMenu& menu)
{
    int items = 0;

    // The second argument makes the iterator enter submenus, so their items count too, and so does
    // the item that opens a submenu.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (! it.getItem().isSeparator && ! it.getItem().isSectionHeader)
            ++items;

    return items;
}

NoteData noteAt (double start, double length)
{
    NoteData n;
    n.pitch = 60;
    n.start = start;
    n.length = length;
    return n;
}
} // namespace

//==============================================================================
TEST_F (EditorFixture, LoopButtonSetsAndTogglesTheRollsLoop)
{
    auto& loop = editor->getHeader().loopButton;
    auto& playback = editor->getPianoRoll().getPlayback();
    ASSERT_FALSE (playback.isLoopOn());

    // Without notes the first click makes a loop of 4 bars with its markers; the next stops it, the one after
    // brings it back
    const struct
    {
        bool on;
        const char* status;
    } clicks[] = { { true, "Loop 0.00 - 16.00 b" }, { false, "Loop off" }, { true, "Loop on  0.0 - 16.0 b" } };

    // The clicks build on each other: the second can only switch off the loop the first one made,
    // and the third brings the same range back. The range mark stays on throughout, even while the
    // loop is off.
    for (const auto& c : clicks)
    {
        pressLeft (loop);
        EXPECT_EQ (playback.isLoopOn(), c.on) << c.status;
        EXPECT_EQ (loop.loopOn, c.on) << c.status;
        EXPECT_TRUE (loop.rangeMark) << c.status;
        EXPECT_EQ (editor->getPianoRoll().getStatusLine().read(), c.status);
    }

    // Four bars of four beats end at beat 16.
    EXPECT_DOUBLE_EQ (playback.getLoopEnd(), 16.0);
    // The tooltip names what the next click will do, so it reads "Loop off" while the loop is on.
    EXPECT_EQ (loop.getTooltip(), "Loop off  (0.0 - 16.0 b)");
}

TEST_F (EditorFixture, LoopButtonKeepsAHandSetEndForTheNextLoop)
{
    auto& loop = editor->getHeader().loopButton;
    auto& playback = editor->getPianoRoll().getPlayback();
    RollPatternLoop pattern;
    pattern.start = 2.0;
    pattern.handSetEnd = 6.0;
    pattern.endSetByHand = true;
    // The loop is off but has an end set by hand, so the first click has to take up 2 to 6 instead
    // of making the 16-beat loop of an empty roll.
    pattern.off = true;
    playback.setPatternLoop (pattern);
    EXPECT_TRUE (hasCustomLoopRange (playback));

    pressLeft (loop);
    EXPECT_EQ (editor->getPianoRoll().getStatusLine().read(), "Loop on  2.0 - 6.0 b");
    EXPECT_TRUE (loop.loopOn);
    EXPECT_TRUE (loop.rangeMark);

    pressLeft (loop);
    EXPECT_EQ (editor->getPianoRoll().getStatusLine().read(), "Loop off");
    EXPECT_FALSE (loop.loopOn);
    EXPECT_TRUE (loop.rangeMark) << "the hand-set end stays for the next loop";
    EXPECT_EQ (loop.getTooltip(), "Loop on");
    EXPECT_DOUBLE_EQ (playback.getLoopEnd(), 6.0);
}

//==============================================================================
TEST_F (EditorFixture, RecordButtonArmsAndDisarmsNoteRecording)
{
    auto& record = editor->getHeader().recordButton;
    const auto& recorder = processor.getEditorSide().getMidiCapture().getMidiRecorder();

    // The run ends armed, and the loop further down relies on that: its first press has to disarm.
    for (const bool armed : { true, false, true })
    {
        pressLeft (record);
        EXPECT_EQ (recorder.isCaptureNotesOn(), armed);
        EXPECT_EQ (record.armed, armed);
    }

    // Disarming leaves a running preview playing; arming stops it
    auto& preview = processor.getEditorSide().getPreviewControl();
    const NoteSequence::NoteList notes { noteAt (0.0, 1.0) };

    for (const bool armed : { false, true })
    {
        // A preview is started in each round, because the arming press stops it. The assertions
        // make sure that a stopped preview is the work of the press and not of a failed start.
        ASSERT_TRUE (preview.startPreview (notes, 0.0, 4.0, false, 1));
        ASSERT_TRUE (preview.isPreviewActive());
        pressLeft (record);
        EXPECT_EQ (recorder.isCaptureNotesOn(), armed);
        EXPECT_EQ (preview.isPreviewActive(), ! armed) << armed;
        preview.stopPreview (-1);
    }
}

TEST_F (EditorFixture, SoundButtonMutesAndUnmutesTheOutput)
{
    auto& sound = editor->getHeader().soundButton;
    auto& mute = processor.getEditorSide().getOutputMute();
    ASSERT_FALSE (mute.load());
    EXPECT_TRUE (sound.soundOn);

    // The button shows sound on while the processor stores mute, so the two flags are always
    // opposite.
    for (const bool muted : { true, false })
    {
        pressLeft (sound);
        EXPECT_EQ (mute.load(), muted);
        EXPECT_EQ (sound.soundOn, ! muted);
    }
}

TEST_F (EditorFixture, OutputPillOpensMidiSettings)
{
    VelmoraAudioProcessorEditor::OutputModePill* pill = nullptr;

    for (auto* child : editor->getHeader().getChildren())
        if (auto* typed = dynamic_cast<VelmoraAudioProcessorEditor::OutputModePill*> (child))
            pill = typed;

    ASSERT_NE (pill, nullptr);
    ASSERT_NE (pill->onClick, nullptr);
    EXPECT_EQ (editor->getMidiSettings().getMidiSettingsDialog(), nullptr);
    // Runs the callback itself without a mouse event, so this checks what the editor attached to
    // the pill and not how the pill handles a press.
    pill->onClick();
    EXPECT_NE (editor->getMidiSettings().getMidiSettingsDialog(), nullptr);
}

//==============================================================================
TEST_F (EditorFixture, SettingsMenuHoldsSixItemsInAPluginAndEightStandalone)
{
    EXPECT_EQ (countItems (editor->getMenus().buildSettingsMenu()), 6);

    // JUCE reads this type while a processor is being constructed, so it has to be set just
    // before. It is put back right after, or processors created later would count as standalone
    // too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    VelmoraAudioProcessorEditor standalone (standaloneProcessor);
    EXPECT_EQ (countItems (standalone.getMenus().buildSettingsMenu()), 8);

    // Audio Settings without the application's window to open does nothing, and nothing escapes the answer
    EXPECT_NO_THROW (standalone.getMenus().handleSettingsMenuResult (7));
}

//==============================================================================
TEST_F (EditorFixture, StretchMidiToTempoRetimesTheRollsNotesInOneUndoStep)
{
    auto& store = *editor->getPianoRoll().getWorkingCopy().getStore();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    const struct
    {
        // The factor is `to / from`, which keeps the notes' time in seconds: beat 8 at 60 BPM
        // falls at 8 s, and at 120 BPM that is beat 16.
        double from, to;
        bool stretches;
        double start, length; // of the note at 8 with length 1 afterwards
        double shortLength; // of the note of length 1/32 afterwards
    } cases[] = {
        { 60.0, 120.0, true, 16.0, 2.0, 1.0 / 16.0 }, // factor 2
        { 120.0, 60.0, true, 4.0, 0.5, 1.0 / 64.0 }, // factor 0.5: 1/32 becomes 1/64
        { 120.0, 0.0, false, 8.0, 1.0, 1.0 / 32.0 }, // factor 0
        { 120.0, -60.0, false, 8.0, 1.0, 1.0 / 32.0 }, // below 0
        { nan, 120.0, false, 8.0, 1.0, 1.0 / 32.0 }, // not a number
        { 120.0, 120.0 + 1e-8, false, 8.0, 1.0, 1.0 / 32.0 }, // within 1e-9 of 1
    };

    for (const auto& c : cases)
    {
        NoteEdits::clearNotes (store);
        store.addNote (noteAt (8.0, 1.0));
        store.addNote (noteAt (0.0, 1.0 / 32.0));
        // Adding the notes may leave undo steps of its own. With the history emptied, canUndo
        // answers for the stretch alone.
        store.clearUndoHistory();
        const int depth = store.undoDepth();

        EXPECT_EQ (stretchMidiToTempo (*editor, c.from, c.to, false), c.stretches) << c.from << " " << c.to;
        EXPECT_EQ (store.canUndo(), c.stretches) << c.from << " " << c.to;
        EXPECT_EQ (store.undoDepth() - depth, c.stretches ? 1 : 0) << c.from << " " << c.to;

        auto notes = store.copyNotes();
        ASSERT_EQ (notes.size(), 2u);
        // Sorted by start, latest first, so the result does not depend on the store's order: index
        // 0 is the note from beat 8 and index 1 the short one, which stays at beat 0 under any
        // factor.
        std::sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) { return a.start > b.start; });
        EXPECT_DOUBLE_EQ (notes[0].start, c.start) << c.from << " " << c.to;
        EXPECT_DOUBLE_EQ (notes[0].length, c.length) << c.from << " " << c.to;
        // The length goes down to 1/64 at factor 0.5, so no shortest note length is enforced on
        // the way.
        EXPECT_DOUBLE_EQ (notes[1].length, c.shortLength) << c.from << " " << c.to;

        if (c.stretches)
        {
            store.undo();
            const auto restored = store.copyNotes();
            EXPECT_EQ (restored.size(), 2u);
            EXPECT_TRUE (std::any_of (restored.begin(), restored.end(),
                                      [] (const NoteData& n) { return n.start == 8.0 && n.length == 1.0; }))
                << "one undo takes the stretch back";
        }
    }
}

TEST_F (EditorFixture, StretchMovesTheTriggerCuesAndTheLoopEndWithTheNotes)
{
    auto& cues = processor.getTriggers().getTriggerCues();
    velmora::processor::TriggerCue cue;
    cue.beat = 8.0;
    cue.endBeat = 12.0;
    cues.getCues() = { cue };
    processor.getSettings().loopEndBeat.store (16.0);

    // Factor 60 / 120 = 0.5 halves all three: the cue goes from 8 - 12 to 4 - 6 and the loop end
    // from 16 to 8.
    ASSERT_TRUE (stretchMidiToTempo (*editor, 120.0, 60.0, false));
    ASSERT_EQ (cues.getCues().size(), 1u);
    EXPECT_DOUBLE_EQ (cues.getCues()[0].beat, 4.0);
    EXPECT_DOUBLE_EQ (cues.getCues()[0].endBeat, 6.0);
    EXPECT_DOUBLE_EQ (processor.getSettings().loopEndBeat.load(), 8.0);
    EXPECT_EQ (editor->getPianoRoll().getStatusLine().read(), "Stretched 120.0 -> 60.0 BPM");

    // A refused factor leaves them
    EXPECT_FALSE (stretchMidiToTempo (*editor, 120.0, 0.0, false));
    EXPECT_DOUBLE_EQ (cues.getCues()[0].beat, 4.0);
    EXPECT_DOUBLE_EQ (processor.getSettings().loopEndBeat.load(), 8.0);
}

TEST_F (EditorFixture, StretchWithTempoSetsItStandaloneAndNamesItInAHost)
{
    // In a host the tempo stays and the status line names the one to set there
    processor.getSettings().tempoBpm.store (120.0);
    // The last argument asks for the tempo to change along with the notes. The notes are stretched
    // in both kinds of host; only who sets the tempo differs.
    EXPECT_TRUE (stretchMidiToTempo (*editor, 120.0, 90.0, true));
    EXPECT_DOUBLE_EQ (processor.getSettings().tempoBpm.load(), 120.0);
    EXPECT_EQ (editor->getPianoRoll().getStatusLine().read(), "MIDI stretched - now set your DAW tempo to 90.00");

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    VelmoraAudioProcessorEditor standalone (standaloneProcessor);
    // Set after the editor exists, so the 90 expected in the tempo display below has to come from
    // the stretch and not from the editor's construction.
    standaloneProcessor.getSettings().tempoBpm.store (120.0);
    EXPECT_TRUE (stretchMidiToTempo (standalone, 120.0, 90.0, true));
    EXPECT_DOUBLE_EQ (standaloneProcessor.getSettings().tempoBpm.load(), 90.0);
    EXPECT_DOUBLE_EQ (standalone.getHeader().bpmDisplay.userBpm, 90.0);
    EXPECT_EQ (standalone.getPianoRoll().getStatusLine().read(), "Stretched 120.0 -> 90.0 BPM");
}

TEST_F (EditorFixture, StretchMenuItemOpensItsPanel)
{
    EXPECT_NE (editor->getHeader().bpmDisplay.onStretchRequest, nullptr)
        << "the item is enabled: it opens the roll's stretch panel";
}

//==============================================================================
TEST (OutputLatencyMeter, MeasuresOnEverySixtiethTick)
{
    velmora::processor::ProcessorMetronome metronome;
    OutputLatencyMeter meter;
    juce::AudioDeviceManager noDevice; // no device opened: 0

    // The first round passes no device manager and the second one without an open device. Using
    // the same meter twice also shows that its count starts again after a measurement.
    for (int round = 0; round < 2; ++round)
    {
        // A value that no measurement here can give: as long as it reads 5, nothing has been
        // measured.
        metronome.setOutputLatencyMs (5.0);

        for (int tick = 1; tick < OutputLatencyMeter::ticksPerMeasurement; ++tick)
            EXPECT_FALSE (meter.tick (metronome, round == 0 ? nullptr : &noDevice)) << tick;

        EXPECT_DOUBLE_EQ (metronome.getOutputLatencyMs(), 5.0) << "59 ticks measure nothing";
        // The sixtieth tick measures, reports true and replaces the 5 with 0.
        EXPECT_TRUE (meter.tick (metronome, round == 0 ? nullptr : &noDevice));
        EXPECT_DOUBLE_EQ (metronome.getOutputLatencyMs(), 0.0) << "without a device the latency is 0";
    }
}

} // namespace headertransporttest
