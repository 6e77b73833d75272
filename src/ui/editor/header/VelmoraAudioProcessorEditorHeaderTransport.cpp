/*
 * Carries out the header's record, sound, loop and stretch actions. The three button functions
 * change the state first, then copy the result to the button and repaint the roll, so the button
 * shows what took effect. The stretch panel calls back into stretchMidiToTempo, which scales the
 * notes, trigger cues and loop ends by one factor and then deals with the tempo, depending on who
 * owns it.
 */
#include "ui/editor/header/HeaderTransportClicks.h"

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderLoopClick.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/roll/view/RollSongLength.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Toggles note capture. The preview is stopped only on the way to arming, so disarming leaves a
// running preview alone.
void armRecordFromHeader (VelmoraAudioProcessorEditor& editor)
{
    auto& side = editor.getSide();
    auto& recorder = side.getMidiCapture().getMidiRecorder();

    // A preview that plays while recording arms would be recorded over: it stops first
    if (! recorder.isCaptureNotesOn() && side.getPreviewControl().isPreviewActive())
        side.getPreviewControl().stopPreview (-1);

    // The recorder's return value, not the button's old look, decides what the button shows, so
    // the two cannot drift apart.
    const bool arm = recorder.toggleCaptureNotesOn();
    auto& button = editor.getHeader().recordButton;
    button.armed = arm;
    button.repaint();

    // The roll shows its REC ARMED pill while armed
    auto& roll = editor.getPianoRoll();
    roll.repaint();

    // A roll that is not showing cannot take the keyboard focus, so it is asked only while it is
    // on screen.
    if (roll.isShowing())
        roll.grabKeyboardFocus();
}

void toggleOutputFromHeader (VelmoraAudioProcessorEditor& editor)
{
    auto& mute = editor.getSide().getOutputMute();
    // The stored flag is "muted" while the button shows "sound on", so the two are opposites:
    // muted = true gives soundOn = false.
    const bool muted = ! mute.load();
    mute.exchange (muted);

    auto& button = editor.getHeader().soundButton;
    button.soundOn = ! muted;
    button.repaint();
    editor.getPianoRoll().repaint();
}

void clickLoopFromHeader (VelmoraAudioProcessorEditor& editor)
{
    auto& roll = editor.getPianoRoll();
    auto& button = editor.getHeader().loopButton;
    roll.getCommands().getLoop().toggleLoopFromButton();

    // The state is read back after the toggle, because the loop tool decides what a click does;
    // the mark and the tooltip depend on the same outcome.
    button.loopOn = roll.getPlayback().isLoopOn();
    button.rangeMark = hasCustomLoopRange (roll.getPlayback());
    button.setTooltip (roll.getCommands().getLoop().getLoopButtonTooltip());
    button.repaint();
    roll.repaint();
}

void openStretchToBpmPanel (VelmoraAudioProcessorEditor& editor)
{
    // The panel belongs to the roll, so the roll's page has to be current before it opens.
    if (editor.getCurrentPage() != VelmoraAudioProcessorEditor::Page::pianoRoll)
        editor.setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);

    auto& roll = editor.getPianoRoll();
    // The callback is set before the panel opens and is replaced on each opening, so there is only
    // one handler however often this runs.
    auto& stretch = roll.getPanels().getStretchBpm();
    // The roll and its panel live inside the editor
    stretch.stretchCallback = [&editor] (double fromBpm, double toBpm, bool setTempo)
    { stretchMidiToTempo (editor, fromBpm, toBpm, setTempo); };
    stretch.openStretchBpm ((double) editor.getSide().getSettings().tempoBpm.load());
    roll.repaint();
}

// Scales times by toBpm / fromBpm, which keeps their length in seconds once the new tempo applies.
// From 120 to 90 the factor is 0.75: a loop end at beat 16 moves to 12, and both last 8 seconds.
// Returns false before changing anything if the tempos are unusable or equal.
bool stretchMidiToTempo (VelmoraAudioProcessorEditor& editor, double fromBpm, double toBpm, bool setTempo)
{
    if (! std::isfinite (fromBpm) || ! std::isfinite (toBpm) || fromBpm <= 0.0 || toBpm <= 0.0)
        return false;

    const double factor = toBpm / fromBpm;

    // Two valid tempos can still give a quotient that overflows to infinity or underflows to 0. A
    // factor within 1e-9 of 1 would only add an undo step that changes nothing.
    if (! std::isfinite (factor) || factor <= 0.0 || std::abs (factor - 1.0) < 1.0e-9)
        return false;

    auto& roll = editor.getPianoRoll();
    auto& side = editor.getSide();

    // The store the roll shows takes the stretch, so one Ctrl+Z there takes it back
    auto* store = roll.getContext().document.getStore();
    // With no store in the roll, the document's main sequence is stretched instead.
    auto& target = store != nullptr ? *store : side.getDocument().getMainSequence();
    {
        auto edit = target.edit (NoteSequence::UndoStep::take);
        NoteEdits::scaleTimes (NoteEdits::Scope (edit), 0.0, factor);
        edit.commit();
    }

    // The trigger cues and the loop end move with the notes (neither is part of the undo step)
    side.scaleTriggerCueTimes (factor);
    auto& settings = side.getSettings();

    // A loop end of 0 or below is left as it is; only a positive one is a position to scale.
    if (const double loopEnd = settings.loopEndBeat.load(); loopEnd > 0.0)
        settings.loopEndBeat.store (loopEnd * factor);

    auto& playback = roll.getPlayback();

    // Works on a copy and writes it back whole. Only a loop with a positive hand-set end is
    // scaled, and its start cannot go below beat 0.
    if (auto loop = playback.getPatternLoop(); loop.handSetEnd > 0.0)
    {
        loop.start = std::max (0.0, loop.start * factor);
        loop.handSetEnd *= factor;
        playback.setPatternLoop (loop);
    }

    // Inside a host the tempo belongs to the host, so the user is asked to set it; the early
    // return keeps the stored tempo and the header's display unchanged.
    if (setTempo && ! editor.isStandaloneWrapper())
    {
        roll.getServices().showStatusMessage ("MIDI stretched - now set your DAW tempo to " + juce::String (toBpm, 2),
                                              6000);
        roll.repaint();
        editor.resized();
        return true;
    }

    if (setTempo)
    {
        // Reached only in the standalone program. The setting and the display are written together
        // so that the header shows the tempo in use.
        settings.tempoBpm.store (toBpm);
        auto& display = editor.getHeader().bpmDisplay;
        display.userBpm = toBpm;
        display.repaint();
    }

    roll.repaint();
    editor.resized();
    roll.getServices().showStatusMessage (
        "Stretched " + juce::String (fromBpm, 1) + " -> " + juce::String (toBpm, 1) + " BPM", 4000);
    return true;
}

} // namespace velmora::ui
