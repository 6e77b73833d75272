/*
 * Calls the callbacks that the editor installs on its MIDI dialog directly, without clicks, and
 * checks what reaches the processor, the app settings and the toasts. The fixture's dialog is a
 * loose object: its fields are filled from the processor, then a test writes some of them and
 * calls the matching callback, which passes them on. The last tests use the same fixture for the
 * MPE cards and for the roll's toast. Order matters within a test, because the dialog, the
 * processor and the recorded toasts keep what earlier calls left.
 */
#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/FakeMidiPorts.h"
#include "ui/midi/MpeCheckDialog.h"
#include "ui/midi/MpeGuideDialog.h"
#include "ui/roll/panels/RollToast.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
// A note of length 1 whose bend runs through the given points, each a position and an offset in
// semitones from the note's key. The start stays at its default.
NoteData bent (int pitch, std::vector<CurvePoint> points)
{
    NoteData n;
    n.pitch = pitch;
    n.length = 1.0;
    n.pitchPoints = std::move (points);
    return n;
}
} // namespace

/** The dialog's callbacks as the editor installs them, on fake ports "Keys" (in) and "Synth" (in and out). */
class MidiSettingsCallbacks : public EditorFixture
{
protected:
    // "Synth" is in both lists so that a test can try to use one port in both directions. As a
    // member it exists before SetUp runs.
    testsupport::FakeMidiPorts ports { { "Keys", "Synth" }, { "Synth" } };
    RoutingDialog dialog;

    // The fixture's SetUp has to come first, since the editor is used right after it. Copying
    // fills the fields a test leaves alone with the processor's own values, so onSettingsChanged
    // does not overwrite those with the dialog's defaults.
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->getMidiSettings().copyMidiSettingsInto (dialog);
        editor->getMidiSettings().installMidiSettingsCallbacks (dialog);
    }

    void TearDown() override
    {
        // The ports end before the fixture's processor: its inputs close while the ports still know them.
        processor.getMidiIo().getInputs().closeAll();
        processor.getMidiIo().getBridge().closeDevice();
        // Puts the base-note rule back to 0, so that a rule chosen in one test does not shape the
        // notes of the next.
        defaultBaseNoteRule.store (0);
        EditorFixture::TearDown();
    }
};

TEST_F (MidiSettingsCallbacks, PortsRefuseLoopsAndToastWhatHappened)
{
    // The output is chosen before the input is tried: "Synth" is refused as an input because it is
    // already the output.
    dialog.onOutputPortChosen ("Synth");
    EXPECT_EQ (dialog.outputPortName, "Synth");
    dialog.onInputToggled ("Synth", true);
    EXPECT_TRUE (dialog.enabledInputs.isEmpty());
    dialog.onInputToggled ("Keys", true);
    EXPECT_EQ (dialog.enabledInputs, juce::StringArray ("Keys"));
    // An empty name stands for no output port.
    dialog.onOutputPortChosen ({});
    EXPECT_TRUE (dialog.outputPortName.isEmpty());

    // Four calls leave two toasts: the chosen output and the refused input speak, while enabling
    // "Keys" and clearing the output stay silent.
    ASSERT_EQ (toasts.size(), 2);
    EXPECT_EQ (toasts[0], "MIDI out: Synth|MPE goes straight to the port, around the host. Thin it below if the "
                          "receiver chokes on dense data.");
    EXPECT_TRUE (toasts[1].startsWith ("That port is our MIDI OUTPUT|"));
}

TEST_F (MidiSettingsCallbacks, ChangedValuesReachTheProcessor)
{
    auto& s = processor.getSettings();

    dialog.midiOutputMode = 1;
    dialog.monoBendRange = 12;
    // 200 is stored as 96.
    dialog.mpePitchBendRange = 200; // out of range: the largest range
    dialog.multiChannelOut = true;
    dialog.multiChLo = 3;
    dialog.multiChHi = 6;
    dialog.onSettingsChanged();
    EXPECT_EQ (s.midiOutputMode.load(), 1);
    EXPECT_EQ (s.monoBendRange.load(), 12);
    EXPECT_EQ (s.mpePitchBendRange.load(), 96);
    EXPECT_TRUE (s.multiChannelOut.load());
    EXPECT_EQ (s.multiChLo.load(), 3);
    EXPECT_EQ (s.multiChHi.load(), 6);
    // -1 means that no member count is waiting to be sent.
    EXPECT_EQ (processor.getSoundSources().getSynthHost().pendingMpeMembers.load(), -1); // no hosted synth to tell

    dialog.onThinRateChanged (64);
    EXPECT_EQ (s.midiOutRate.load(), 64);
    // The offset is held to a lower limit: -400 is stored as -250.
    dialog.onPlaybackOffsetChanged (-400);
    EXPECT_EQ (s.playOffsetMs.load(), -250);

    dialog.midiInIgnoreHost = true;
    dialog.onHostInputToggled();
    EXPECT_TRUE (s.midiInIgnoreHost.load());

    dialog.onPassthroughChanged (false);
    EXPECT_TRUE (toasts.isEmpty()); // off says nothing
    dialog.onPassthroughChanged (true);
    EXPECT_TRUE (processor.getMidiIo().getBridge().passthrough.load());
    ASSERT_EQ (toasts.size(), 1);
    EXPECT_EQ (toasts[0], "Passthrough on - watch for loops|Incoming MIDI now leaves via the port too. If your DAW "
                          "also listens on it, that is a feedback loop.");

    dialog.onLiveKeysChanged (true);
    // This switch is kept in the app settings, so it is read back from there and not from the
    // processor's settings.
    EXPECT_TRUE (getAppSettings().getBool ("liveThroughEngine"));

    // The tabs are 0 to 2, so 7 is remembered as the last one.
    dialog.onTabChanged (7);
    EXPECT_EQ (editor->getDialogs().lastMidiSettingsTab, 2);

    // The next opening shows what the processor now holds
    RoutingDialog reopened;
    editor->getMidiSettings().copyMidiSettingsInto (reopened);
    EXPECT_EQ (reopened.midiOutputMode, 1);
    EXPECT_EQ (reopened.playOffsetMs, -250);
    EXPECT_TRUE (reopened.passthrough);
    EXPECT_TRUE (reopened.liveThroughEngine);
}

// A new set-up is requested through a flag on the output copies. The test goes through changes of
// mode, channels and range and checks which of them raise it.
TEST_F (MidiSettingsCallbacks, ModeAndChannelChangesAskForTheSetUpAgainAndRangesAloneDoNot)
{
    auto& copies = processor.getOutputCopies();

    struct Step
    {
        int mode;
        bool multiChannel;
        int perNoteRange;
        bool setUpAgain;
    };

    // Each row is compared with the state the row above left, so the order matters. The first row
    // counts on starting in mode 0 with multi-channel off. Switching the channels on in row three
    // asks for nothing because mode 1 is active, while switching them off in mode 0 does ask.
    const Step steps[] {
        { 0, false, 24, false }, // a range only
        { 1, false, 24, true }, // the mode
        { 1, true, 24, false }, // channels in pitch-wheel mode
        { 0, true, 24, true }, // back to MPE
        { 0, false, 24, true }, // multi-channel off in MPE
        { 0, false, 24, false }, // nothing changed
    };

    for (const auto& step : steps)
    {
        // Cleared before the callback, so that a request left by the row above cannot pass for one
        // made by this row.
        copies.outputSetupChanged.store (false);
        dialog.midiOutputMode = step.mode;
        dialog.multiChannelOut = step.multiChannel;
        dialog.mpePitchBendRange = step.perNoteRange;
        dialog.onSettingsChanged();
        EXPECT_EQ (copies.outputSetupChanged.load(), step.setUpAgain)
            << "mode " << step.mode << ", multi-channel " << step.multiChannel;
    }

    // The changed range was stored even though it asked for no new set-up.
    EXPECT_EQ (processor.getSettings().mpePitchBendRange.load(), 24);
}

TEST_F (MidiSettingsCallbacks, LiveKeysAndPerNoteBendsReachTheProcessor)
{
    auto& s = processor.getSettings();

    // Live keys also force the MPE allocation in the output copies, and switching them off has to
    // release it.
    dialog.onLiveKeysChanged (true);
    EXPECT_TRUE (processor.getOutputCopies().mpeAllocForced.load());
    dialog.onLiveKeysChanged (false);
    EXPECT_FALSE (processor.getOutputCopies().mpeAllocForced.load());
    EXPECT_FALSE (getAppSettings().getBool ("liveThroughEngine"));

    // The notices about a set-up to finish in the host stay up longer than the others
    std::vector<float> levels;
    // Replaces the recorder so that the third argument is kept too. levels runs parallel to
    // toasts, one entry per toast.
    services.showToast = [this, &levels] (const juce::String& title, const juce::String& text, float level)
    {
        toasts.add (title + "|" + text);
        levels.push_back (level);
    };

    // On while the own synth plays: the synth goes off, once; off brings it back once
    s.internalAudioEnabled.store (true);
    // The dialog holds its own copy of the switch, so both sides start as on and both are checked
    // after the callback.
    dialog.internalAudioEnabled = true;
    dialog.onPerNoteBendsChanged (true);
    EXPECT_FALSE (s.internalAudioEnabled.load());
    EXPECT_FALSE (dialog.internalAudioEnabled);
    EXPECT_TRUE (s.bitwigPerNote.load());
    EXPECT_TRUE (getAppSettings().getBool ("clapNoteExpressions"));
    // Repeating a state that already holds adds no toast. The four calls therefore give four
    // toasts, two for the first "on" and two for the first "off".
    dialog.onPerNoteBendsChanged (true);
    dialog.onPerNoteBendsChanged (false);
    EXPECT_TRUE (s.internalAudioEnabled.load());
    EXPECT_TRUE (dialog.internalAudioEnabled);
    dialog.onPerNoteBendsChanged (false);

    ASSERT_EQ (toasts.size(), 4);
    EXPECT_TRUE (toasts[0].startsWith ("Velmora's own synth is off|"));
    EXPECT_TRUE (toasts[1].startsWith ("Per-note bends on for this Velmora|"));
    EXPECT_TRUE (toasts[2].startsWith ("Velmora's own synth is back on|"));
    EXPECT_TRUE (toasts[3].startsWith ("Per-note bends off for this Velmora|"));
    // In each pair the synth's notice comes first at level 0, then the per-note notice at level 6.
    EXPECT_EQ (levels, (std::vector<float> { 0.0f, 6.0f, 0.0f, 6.0f }));

    // Outside Bitwig's CLAP wrapper the dialog has no BITWIG section
    EXPECT_FALSE (dialog.showBitwigSection);
}

TEST_F (MidiSettingsCallbacks, BaseNoteReanchorsTheNotesInOneUndoStep)
{
    auto& store = processor.getDocument().getMainSequence();
    // The lowest point is -1 and the highest 3, so the middle is (-1 + 3) / 2 = 1. Key 60 becomes
    // 61, and the points become -2, 2 and -1, which leaves the sounding pitch as it was.
    const int swing = store.addNote (bent (60, { CurvePoint (0, -1), CurvePoint (0.5, 3), CurvePoint (1, 0) }));
    // The middle of this flat bend is 2, which would put the key at 129, above the top key 127, so
    // the note stays as it is.
    const int high = store.addNote (bent (127, { CurvePoint (0, 2), CurvePoint (1, 2) }));

    // Middle of -1..+3 is +1: the key goes up by one and every point down by one
    dialog.onBaseNoteChosen (2);
    EXPECT_EQ (getAppSettings().getInt ("mpeBaseMode"), 2);
    EXPECT_EQ (NoteEdits::findNote (store, swing)->pitch, 61);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, swing)->pitchPoints[0].value, -2.0);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, swing)->pitchPoints[1].value, 2.0);
    EXPECT_EQ (NoteEdits::findNote (store, high)->pitch, 127); // would leave the key range
    // One undo brings the old key back and leaves nothing more to undo, so the whole change is a
    // single step and adding the two notes recorded none.
    ASSERT_TRUE (store.canUndo());
    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, swing)->pitch, 60);
    EXPECT_FALSE (store.canUndo());

    // Nothing to move: no undo step
    const int flat = NoteEdits::addNoteAt (store, 50, 4.0, 1.0);
    store.removeNoteById (swing);
    // Clears what the edits above may have recorded, so that canUndo answers for the next callback
    // alone.
    store.clearUndoHistory();
    dialog.onBaseNoteChosen (0);
    EXPECT_FALSE (store.canUndo());
    EXPECT_EQ (NoteEdits::findNote (store, flat)->pitch, 50);
}

TEST_F (MidiSettingsCallbacks, TheMpeCardsOpenOverTheWindowAndGoWhenClosed)
{
    editor->setSize (900, 600);
    // The second argument is split at the comma, which gives the two steps counted below.
    editor->getMidiSettings().showMpeGuide ("Arc", "Turn MPE on,Set the bend range to 48");
    auto* guide = dynamic_cast<MpeGuideDialog*> (editor->getMidiSettings().getMpeGuide());
    ASSERT_NE (guide, nullptr);
    EXPECT_EQ (guide->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (guide->getSteps().size(), 2);

    // A second guide replaces the first
    editor->getMidiSettings().showMpeGuide ("Other", "No MPE");
    // Fetched again, because the pointer to the first guide must not be used once it has been
    // replaced.
    auto* second = dynamic_cast<MpeGuideDialog*> (editor->getMidiSettings().getMpeGuide());
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (second->isPitchWheelGuide());
    editor->setSize (1000, 700); // the card keeps covering the window
    EXPECT_EQ (second->getBounds(), editor->getLocalBounds());
    second->onClose();
    EXPECT_EQ (editor->getMidiSettings().getMpeGuide(), nullptr);

    editor->getMidiSettings().openMpeCheckDialog();
    auto* check = dynamic_cast<MpeCheckDialog*> (editor->getMidiSettings().getMpeCheckDialog());
    ASSERT_NE (check, nullptr);
    // Unlike the guide, an open check card is kept and not replaced.
    editor->getMidiSettings().openMpeCheckDialog();
    EXPECT_EQ (editor->getMidiSettings().getMpeCheckDialog(), check); // one at a time
    check->onClose();
    EXPECT_EQ (editor->getMidiSettings().getMpeCheckDialog(), nullptr);
    // Lets messages still queued after closing run while the editor exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST_F (MidiSettingsCallbacks, TheEditorsToastShowsOnTheRollAtTheLevelItIsGiven)
{
    // A fresh editor keeps its own toast, the roll's
    editor.reset();
    // The old editor is reset first because make_unique builds the new one before the assignment
    // would destroy the old, and two editors would then share the processor for a moment.
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    auto& toast = editor->getPianoRoll().getToast();

    for (const float level : { 0.0f, 6.0f })
    {
        // The close mark depends on the level: 0 shows none, 6 does.
        editor->getServices().showToast ("Title", "Text", level);
        EXPECT_EQ (toast.getTitle(), "Title");
        EXPECT_EQ (toast.hasCloseMark(), level > 0.0f) << level;
    }

    // A longer level holds the card for longer
    editor->getServices().showToast ("Short", "Text");
    // Read before the next toast, which reuses the same card and sets its life anew.
    const auto shortLife = toast.getLife();
    editor->getServices().showToast ("Long", "Text", 6.0f);
    EXPECT_GT (toast.getLife(), shortLife + 1.0f);
}
