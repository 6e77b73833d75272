/*
 * Binds the header's tempo display, metronome, undo, redo and reveal controls to the processor's
 * settings and to the piano roll. The wire methods copy the current state into the buttons and
 * store lambdas that capture the editor, so those lambdas must not run once the editor is gone. A
 * toggle changes the model first, then the button's own flag, then repaints. The metronome popup
 * works on the settings directly and reports nothing back to the button.
 */
#include "ui/editor/EditorDialogs.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/HeaderTransportClicks.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/ProcessorMetronome.h"
#include "ui/editor/MetronomePopup.h"
#include "ui/editor/RollPage.h"

#include "ui/UiNamespace.h"
#include "ui/roll/RollHistory.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollStretchBpm.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::wireTempoAndMetronome()
{
    header->bpmDisplay.onHostDrivenMouse = [this] (const juce::MouseEvent&)
    { pages->roll->pianoRoll.getServices().showStatusMessage ("Tempo follows your DAW - change it there", 4000); };

    header->bpmDisplay.onTempoChange = [this] (double bpm)
    {
        side.getSettings().tempoBpm.store (bpm);
        resized();
    };

    // "Stretch MIDI to BPM..." opens the roll's stretch panel on the Piano Roll page, both fields at the tempo
    header->bpmDisplay.onStretchRequest = [this]
    {
        // The panel belongs to the roll, so its page has to be current before the panel opens.
        if (getCurrentPage() != Page::pianoRoll)
            setEditorView (Page::pianoRoll);

        auto& stretch = pages->roll->pianoRoll.getPanels().getStretchBpm();
        // Set again on each request and before opening, so the panel has its callback from the
        // moment it shows.
        stretch.stretchCallback = [this] (double fromBpm, double toBpm, bool setTempo)
        { stretchMidiToTempo (*this, fromBpm, toBpm, setTempo); };
        stretch.openStretchBpm ((double) side.getSettings().tempoBpm.load());
        pages->roll->pianoRoll.repaint();
    };

    header->metronomeButton.isOn = side.getMetronome().isOn();
    header->metronomeButton.setTooltip (
        "Metronome - toggle click track during playback. Right-click: sound (click / tone / "
        "MIDI note), volume");
    header->metronomeButton.onClick = [this]
    {
        // The new state comes from the metronome, not from the button's flag. If the metronome is
        // on while the button still shows off, a click switches it off and both end up false.
        const bool on = ! side.getMetronome().isOn();
        side.getMetronome().setOn (on);
        header->metronomeButton.isOn = on;
        header->metronomeButton.repaint();
    };
    header->metronomeButton.onRightClick = [this] { showMetronomePopup(); };
}

void VelmoraAudioProcessorEditor::wireUndoAndReveal()
{
    // The roll's history offers the step to an open tool window first (its own history, or the paused notice)
    header->undoButton.onClick = [this] { pages->roll->pianoRoll.getCommands().getHistory().undoOrRedo (false); };
    // The argument picks the direction: false steps back, true steps forward.
    header->redoButton.onClick = [this] { pages->roll->pianoRoll.getCommands().getHistory().undoOrRedo (true); };

    header->revealButton.revealOn = pages->roll->pianoRoll.getPainters().getNoteLayerView().isRevealMode();
    header->revealButton.onClick = [this]
    {
        pages->roll->pianoRoll.getPainters().getNoteLayerView().setRevealMode (
            ! pages->roll->pianoRoll.getPainters().getNoteLayerView().isRevealMode());
        // Read back from the view instead of reusing the negated value, so the button shows the
        // state the view really holds.
        header->revealButton.revealOn = pages->roll->pianoRoll.getPainters().getNoteLayerView().isRevealMode();
        header->revealButton.repaint();
        pages->roll->pianoRoll.repaint();
    };
}

void VelmoraAudioProcessorEditor::showMetronomePopup()
{
    auto& settings = side.getSettings();
    MetronomeVolumePopup::MidiClick click;
    click.channel = settings.midiClickCh.load();
    click.note = settings.midiClickNote.load();

    auto popup = std::make_unique<MetronomeVolumePopup> (settings.metroVol.load(), settings.metroSound.load(), click);
    // The popup's callbacks hold this pointer and not the editor, so they need only the settings
    // to outlive the popup.
    auto* processorSettings = &settings;
    popup->onVolumeChange = [processorSettings] (float volume) { processorSettings->metroVol.store (volume); };
    popup->onSoundChange = [processorSettings] (int sound) { processorSettings->metroSound.store (sound); };
    popup->onMidiClickChange = [processorSettings] (const MetronomeVolumePopup::MidiClick& c)
    {
        processorSettings->midiClickCh.store (c.channel);
        processorSettings->midiClickNote.store (c.note);
    };

    // Made on first use and then shared by later popups. A component does not own its
    // look-and-feel, so this object must outlive the box using it.
    if (dialogs->glassCallOutLookAndFeel == nullptr)
        dialogs->glassCallOutLookAndFeel = makeGlassCallOutLookAndFeel();

    // The box takes ownership of the popup and deletes itself when dismissed, so the reference is
    // for immediate use and must not be kept.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (popup), header->metronomeButton.getBounds(), this);
    box.setLookAndFeel (dialogs->glassCallOutLookAndFeel.get());
}

} // namespace velmora::ui
