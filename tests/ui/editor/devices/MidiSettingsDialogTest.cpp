// The MIDI Settings dialog opened by the editor: where it shows, which tab, how clicks on it change the
// processor and the settings, its refresh from the ports, and closing it.

#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/FakeMidiPorts.h"
#include "support/GuiTestHelpers.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
juce::MouseEvent clickAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             mods.withFlags (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             &c, now, p, now, 1, false);
}
} // namespace

class MidiSettingsDialog : public EditorFixture
{
protected:
    testsupport::FakeMidiPorts ports { { "Keys", "Pads" }, { "Synth" } };

    void SetUp() override
    {
        EditorFixture::SetUp();
        getAppSettings().scale().setUiScalePercent (100);
        editor->setSize (1100, 800);
    }

    void TearDown() override
    {
        // The ports end before the fixture's processor: its inputs close while the ports still know them.
        processor.getMidiIo().getInputs().closeAll();
        processor.getMidiIo().getBridge().closeDevice();
        EditorFixture::TearDown();
    }

    RoutingDialog& open (int tab)
    {
        editor->getMidiSettings().showMidiSettings (tab);
        auto* dialog = editor->getMidiSettings().getMidiSettingsDialog();
        EXPECT_NE (dialog, nullptr);
        testsupport::paintComponent (*dialog);
        return *dialog;
    }

    void click (RoutingDialog& dialog, juce::Rectangle<float> logical)
    {
        ASSERT_FALSE (logical.isEmpty());
        dialog.mouseDown (clickAt (dialog, logical.getCentre()));
        testsupport::paintComponent (dialog);
    }

    void closeAndSettle (RoutingDialog& dialog)
    {
        EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
};

TEST_F (MidiSettingsDialog, OpensOverTheWholeWindowOnTheTabAskedOrTheLastOne)
{
    auto& dialog = open (-1);
    EXPECT_EQ (dialog.activeTab, 0); // the very first opening
    EXPECT_EQ (dialog.getBounds(), editor->getLocalBounds());
    const int at = editor->getIndexOfChildComponent (&dialog);

    for (int i = at + 1; i < editor->getNumChildComponents(); ++i)
        EXPECT_TRUE (editor->getChildComponent (i)->isAlwaysOnTop()) << "only the grips stay over the dialog";
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (dialog.isTimerRunning());
    EXPECT_EQ (dialog.getTimerInterval(), 100);
    EXPECT_EQ (dialog.inputNames, juce::StringArray ({ "Keys", "Pads" }));
    EXPECT_EQ (dialog.outputPortNames, juce::StringArray ("Synth"));

    editor->setSize (1200, 900);
    EXPECT_EQ (dialog.getBounds(), editor->getLocalBounds());

    click (dialog, dialog.getHitAreas().tabs[2]);
    EXPECT_EQ (editor->getDialogs().lastMidiSettingsTab, 2);

    // Opening again while open keeps the same dialog and switches the tab
    EXPECT_EQ (&open (1), &dialog);
    EXPECT_EQ (dialog.activeTab, 1);
    closeAndSettle (dialog);
    EXPECT_EQ (editor->getMidiSettings().getMidiSettingsDialog(), nullptr);

    EXPECT_EQ (open (-1).activeTab, 1);
    closeAndSettle (*editor->getMidiSettings().getMidiSettingsDialog());
    EXPECT_EQ (open (9).activeTab, 2);
    click (*editor->getMidiSettings().getMidiSettingsDialog(),
           editor->getMidiSettings().getMidiSettingsDialog()->getHitAreas().done);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (editor->getMidiSettings().getMidiSettingsDialog(), nullptr);
}

TEST_F (MidiSettingsDialog, ClicksChangeTheProcessorAndTheSettings)
{
    auto& s = processor.getSettings();
    auto& dialog = open (0);

    // Pitch Wheel at +-12: the processor's mode and range follow
    click (dialog, dialog.getHitAreas().modes[1]);
    EXPECT_EQ (s.midiOutputMode.load(), 1);
    click (dialog, dialog.getHitAreas().chips[2][2]);
    EXPECT_EQ (s.monoBendRange.load(), 24);
    click (dialog, dialog.getHitAreas().chips[2][1]);
    EXPECT_EQ (s.monoBendRange.load(), 12);
    EXPECT_TRUE (dialog.getPaintedTexts().contains ("Set your synth's bend range to 12 up / 12 down to match."));
    click (dialog, dialog.getHitAreas().setupPills[2]);
    EXPECT_EQ (s.bendSetup.load(), 2);
    click (dialog, dialog.getHitAreas().baseNotes[1]);
    EXPECT_EQ (getAppSettings().getInt ("mpeBaseMode"), 1);

    // MIDI IN: a row switches its port on in the processor, and the refresh shows it
    click (dialog, dialog.getHitAreas().tabs[1]);
    click (dialog, dialog.getHitAreas().inputRows[0]);
    EXPECT_TRUE (processor.getMidiIo().getInputs().getEnabledMidiInputs().contains ("Keys"));
    dialog.timerCallback();
    testsupport::paintComponent (dialog);
    EXPECT_TRUE (dialog.getPaintedTexts().contains ("on - nothing yet"));
    click (dialog, dialog.getHitAreas().toggles[(size_t) RoutingDialog::ToggleRow::liveKeys]);
    EXPECT_TRUE (getAppSettings().getBool ("liveThroughEngine"));
    click (dialog, dialog.getHitAreas().toggles[(size_t) RoutingDialog::ToggleRow::dawInput]);
    EXPECT_TRUE (s.midiInIgnoreHost.load()); // a plug-in shows the host section

    // MIDI OUT: thinning, offset and the output switches
    click (dialog, dialog.getHitAreas().tabs[2]);
    click (dialog, dialog.getHitAreas().thinning[2]);
    EXPECT_EQ (s.midiOutRate.load(), 64);
    dialog.mouseDown (clickAt (dialog, dialog.getHitAreas().offsetPlus.getCentre(), juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (s.playOffsetMs.load(), 10);
    click (dialog, dialog.getHitAreas().toggles[(size_t) RoutingDialog::ToggleRow::internalAudio]);
    EXPECT_FALSE (s.internalAudioEnabled.load());
    click (dialog, dialog.getHitAreas().toggles[(size_t) RoutingDialog::ToggleRow::passthrough]);
    EXPECT_TRUE (processor.getMidiIo().getBridge().passthrough.load());

    // The refresh keeps the values the processor now holds
    dialog.timerCallback();
    EXPECT_EQ (dialog.midiOutRate, 64);
    EXPECT_EQ (dialog.playOffsetMs, 10);
    EXPECT_TRUE (dialog.passthrough);
    closeAndSettle (dialog);
}

TEST_F (MidiSettingsDialog, AnInputAnotherProgramHoldsStaysOffAndTheToastSaysWhereToFreeIt)
{
    ports.heldInputs = { "Pads" };

    // The standalone program beside the plug-in: its own editor, whose toasts land in the same list
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VelmoraAudioProcessor standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ScriptedServices standaloneServices;
    standaloneServices.showToast = [this] (const juce::String& title, const juce::String& text)
    { toasts.add (title + "|" + text); };
    auto standaloneEditor = std::make_unique<VelmoraAudioProcessorEditor> (standalone);
    standaloneServices.install (*standaloneEditor);
    standaloneEditor->setSize (1100, 800);

    const struct
    {
        const char* build;
        VelmoraAudioProcessor& owner;
        VelmoraAudioProcessorEditor& window;
        const char* advice;
    } cases[] = {
        { "plug-in", processor, *editor,
          "Another program holds that port - usually your DAW. Free it there, then enable it here again." },
        { "standalone", standalone, *standaloneEditor,
          "Another program holds that port - often a DAW or another standalone instrument. Close it there, then "
          "enable this port again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.build);
        toasts.clear();
        c.window.getMidiSettings().showMidiSettings (1);
        auto* dialog = c.window.getMidiSettings().getMidiSettingsDialog();
        ASSERT_NE (dialog, nullptr);
        testsupport::paintComponent (*dialog);

        const int row = dialog->inputNames.indexOf ("Pads");
        ASSERT_TRUE (juce::isPositiveAndBelow (row, (int) dialog->getHitAreas().inputRows.size()));
        click (*dialog, dialog->getHitAreas().inputRows[(size_t) row]);

        EXPECT_FALSE (c.owner.getMidiIo().getInputs().getEnabledMidiInputs().contains ("Pads"));
        EXPECT_FALSE (dialog->enabledInputs.contains ("Pads"));
        EXPECT_EQ (toasts, juce::StringArray (juce::String ("Could not open Pads|") + c.advice));
        closeAndSettle (*dialog);
    }

    standalone.getMidiIo().getInputs().closeAll();
    standaloneEditor.reset();
}

TEST_F (MidiSettingsDialog, ANewDeviceIsScrolledIntoViewAndMarked)
{
    auto& dialog = open (1);
    EXPECT_EQ (dialog.newInputIndex, -1); // the first listing marks nothing

    ports.setInputNames ({ "A", "B", "C", "D", "Keys", "Pads", "New" });
    dialog.timerCallback();
    EXPECT_EQ (dialog.inputNames.size(), 7);
    EXPECT_EQ (dialog.newInputIndex, 0); // "A" is the first device not listed before
    EXPECT_EQ (dialog.firstVisibleInput, 0);
    EXPECT_EQ (dialog.noteAgeMs.size(), 7);

    ports.setInputNames ({ "A", "B", "C", "D", "Keys", "Pads", "New", "Later" });
    dialog.timerCallback();
    EXPECT_EQ (dialog.newInputIndex, 7);
    EXPECT_EQ (dialog.firstVisibleInput, 4); // scrolled so the new device is the last row
    closeAndSettle (dialog);
}

TEST_F (MidiSettingsDialog, TheSuspendedWarningShowsOnlyWhileADevicesNotesWaitForABlockThatDoesNotCome)
{
    const juce::String warning = "Host has suspended Velmora - turn off Smart Disable for this plugin.";
    auto& dialog = open (1);
    click (dialog, dialog.getHitAreas().inputRows[0]);
    auto& inputs = processor.getMidiIo().getInputs();
    ASSERT_TRUE (inputs.anyOpen());

    const auto refresh = [&]
    {
        dialog.timerCallback();
        testsupport::paintComponent (dialog);
    };

    // The host ran its last block a second ago, and nothing waits for the next one
    inputs.lastBlockMs.store (juce::Time::getMillisecondCounter() - 1000u);
    refresh();
    EXPECT_FALSE (dialog.hostSuspended);
    EXPECT_FALSE (dialog.getPaintedTexts().contains (warning));

    // A note played on the open device waits: the host suspended the plug-in
    ports.play ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    refresh();
    EXPECT_TRUE (dialog.hostSuspended);
    EXPECT_TRUE (dialog.getPaintedTexts().contains (warning));

    // Blocks come again
    inputs.lastBlockMs.store (juce::Time::getMillisecondCounter());
    refresh();
    EXPECT_FALSE (dialog.hostSuspended);
    closeAndSettle (dialog);
}

TEST_F (MidiSettingsDialog, AnInputRowSwitchesEveryDeviceOfItsName)
{
    // Two units of one controller show the same name; the row turns both on, and both off again
    ports.setInputNames ({ "Keys", "Pads", "Pads" });
    auto& dialog = open (1);
    ASSERT_EQ (dialog.inputNames[1], "Pads");

    click (dialog, dialog.getHitAreas().inputRows[1]);
    EXPECT_EQ (ports.openInputCount(), 2);
    EXPECT_EQ (processor.getMidiIo().getInputs().getEnabledMidiInputs(), juce::StringArray ("Pads"));

    dialog.timerCallback();
    testsupport::paintComponent (dialog);
    click (dialog, dialog.getHitAreas().inputRows[1]);
    EXPECT_EQ (ports.openInputCount(), 0);
    EXPECT_TRUE (processor.getMidiIo().getInputs().getEnabledMidiInputs().isEmpty());
    closeAndSettle (dialog);
}

TEST_F (MidiSettingsDialog, APortThatMovesInTheListKeepsFeedingTheLayerItsDeviceCardIsWiredTo)
{
    // The rack's device card names "Pads" and feeds layer 1; device ports are sources 4, 5, ... in list order
    auto graph = std::make_unique<juce::XmlElement> ("Graph");
    auto* node = graph->createNewChildElement ("Node");
    node->setAttribute ("id", "D1");
    node->setAttribute ("type", "devin");
    node->setAttribute ("dev", "Pads");
    auto* edge = graph->createNewChildElement ("Edge");
    edge->setAttribute ("from", "D1");
    edge->setAttribute ("fromPort", "notes");
    edge->setAttribute ("to", "L1");
    edge->setAttribute ("toPort", "notes");
    processor.getRacks().getRackDocument().rackRouting = std::move (graph);

    const auto forcedOnLayer1 = [this] { return processor.getRacks().getRackLayer (1).settings.forcedSources.load(); };

    auto& dialog = open (1);
    EXPECT_EQ (forcedOnLayer1(), 1u << 5); // "Keys", "Pads": the second port

    ports.setInputNames ({ "New", "Other", "Keys", "Pads" });
    dialog.timerCallback();
    EXPECT_EQ (forcedOnLayer1(), 1u << 7); // moved to the fourth port

    ports.setInputNames ({ "Keys" });
    dialog.timerCallback();
    EXPECT_EQ (forcedOnLayer1(), 0u); // unplugged: the card feeds nothing
    closeAndSettle (dialog);
}

namespace
{
/** A host transport that plays from beat 0 at 120 BPM. */
struct PlayingHead : juce::AudioPlayHead
{
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (120.0);
        info.setIsPlaying (true);
        return info;
    }
};

/** The last pitch-wheel value on channel 1 while the processor plays a note held 6 semitones up. */
int wheelForANoteSixSemitonesUp (VelmoraAudioProcessor& processor)
{
    NoteData note;
    note.pitch = 60;
    note.start = 0.0;
    note.length = 8.0;
    note.pitchPoints = { CurvePoint (0.0, 6.0), CurvePoint (1.0, 6.0) };
    NoteEdits::clearNotes (processor.getDocument().getMainSequence());
    processor.getDocument().getMainSequence().addNote (note);

    PlayingHead head;
    constexpr int blockSize = 256;
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    int wheel = -1;

    for (int block = 0; block < 8; ++block)
    {
        midi.clear();
        audio.clear();
        processor.processBlock (audio, midi);
        head.ppq += 2.0 * blockSize / 48000.0;

        for (const auto meta : midi)
            if (const auto m = meta.getMessage(); m.isPitchWheel() && m.getChannel() == 1)
                wheel = m.getPitchWheelValue();
    }

    processor.releaseResources();
    processor.setPlayHead (nullptr);
    return wheel;
}
} // namespace

TEST_F (MidiSettingsDialog, PitchWheelModeBendsThePlayedNotesOverTheChosenRange)
{
    auto& dialog = open (0);
    click (dialog, dialog.getHitAreas().modes[1]);

    // The chips of the pitch-wheel row: ±12 puts 6 semitones half way up the wheel, ±24 a quarter
    struct Case
    {
        int chip, range, wheel;
    };

    for (const auto c : { Case { 1, 12, 8192 + 4096 }, Case { 2, 24, 8192 + 2048 } })
    {
        click (dialog, dialog.getHitAreas().chips[2][(size_t) c.chip]);
        ASSERT_EQ (processor.getSettings().monoBendRange.load(), c.range);
        EXPECT_NEAR (wheelForANoteSixSemitonesUp (processor), c.wheel, 2) << c.range;
    }
}
