/*
 * Connects the header's tempo display and its metronome, undo, redo and reveal buttons to the
 * processor side and the piano roll, and opens the metronome's popup. The two wiring methods need
 * the header and the pages to exist already, as they set callbacks on the buttons and copy
 * starting states into them. After that the click handlers keep those states in step themselves.
 * Tempo and metronome changes go to the processor side, while undo and reveal act on the pages.
 */
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderTransportClicks.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/shell/ProcessorMetronome.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/header/MetronomePopup.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"

#include "ui/UiNamespace.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/tools/RollStretchBpm.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::wireTempoAndMetronome()
{
    parts->header->bpmDisplay.onHostDrivenMouse = [this] (const juce::MouseEvent&) {
        parts->pages->roll->pianoRoll.getServices().showStatusMessage ("Tempo follows your DAW - change it there",
                                                                       4000);
    };

    parts->header->bpmDisplay.onTempoChange = [this] (double bpm)
    {
        side.getSettings().tempoBpm.store (bpm);
        resized();
    };

    // "Stretch MIDI to BPM..." opens the roll's stretch panel on the Piano Roll page, both fields at the tempo
    parts->header->bpmDisplay.onStretchRequest = [this] { openStretchToBpmPanel (*this); };

    // The button holds a copy of the state, so the click handler below has to set isOn and repaint
    // as well as switch the metronome.
    parts->header->metronomeButton.isOn = side.getMetronome().isOn();
    parts->header->metronomeButton.setTooltip (
        "Metronome - toggle click track during playback. Right-click: sound (click / tone / "
        "MIDI note), volume");
    parts->header->metronomeButton.onClick = [this]
    {
        const bool on = ! side.getMetronome().isOn();
        side.getMetronome().setOn (on);
        parts->header->metronomeButton.isOn = on;
        parts->header->metronomeButton.repaint();
    };
    parts->header->metronomeButton.onRightClick = [this] { showMetronomePopup(); };
}

void VelmoraAudioProcessorEditor::wireUndoAndReveal()
{
    // The kit panel on show takes its own steps (the slicing) first; the roll's history offers the step to an open
    // tool window first (its own history, or the paused notice)
    const auto undoOrRedo = [this] (bool redo)
    {
        // isShowing is tested first, so a hidden panel is not asked to take a step; when a visible
        // one returns false, the roll gets it.
        if (auto& kitPanel = parts->pages->getSoundPage().builtInKitPanel;
            kitPanel.isShowing() && kitPanel.undoOrRedo (redo))
            return;

        parts->pages->roll->pianoRoll.getCommands().getHistory().undoOrRedo (redo);
    };
    // Captured by copy, because the local lambda is gone once this method returns.
    parts->header->undoButton.onClick = [undoOrRedo] { undoOrRedo (false); };
    parts->header->redoButton.onClick = [undoOrRedo] { undoOrRedo (true); };

    parts->header->revealButton.revealOn =
        parts->pages->roll->pianoRoll.getPainters().getNoteLayerView().isRevealMode();
    parts->header->revealButton.onClick = [this]
    {
        parts->pages->roll->pianoRoll.getPainters().getNoteLayerView().setRevealMode (
            ! parts->pages->roll->pianoRoll.getPainters().getNoteLayerView().isRevealMode());
        // Read back from the view, so the button shows the mode actually in force.
        parts->header->revealButton.revealOn =
            parts->pages->roll->pianoRoll.getPainters().getNoteLayerView().isRevealMode();
        parts->header->revealButton.repaint();
        parts->pages->roll->pianoRoll.repaint();
    };
}

void VelmoraAudioProcessorEditor::showMetronomePopup()
{
    auto& settings = side.getSettings();
    MetronomeVolumePopup::MidiClick click;
    click.channel = settings.midiClickCh.load();
    click.note = settings.midiClickNote.load();

    auto popup = std::make_unique<MetronomeVolumePopup> (settings.metroVol.load(), settings.metroSound.load(), click);
    // The popup stays open after this method returns and its callbacks reach the settings through
    // this pointer, so the settings must outlive the popup.
    auto* processorSettings = &settings;
    popup->onVolumeChange = [processorSettings] (float volume) { processorSettings->metroVol.store (volume); };
    popup->onSoundChange = [processorSettings] (int sound) { processorSettings->metroSound.store (sound); };
    popup->onMidiClickChange = [processorSettings] (const MetronomeVolumePopup::MidiClick& c)
    {
        processorSettings->midiClickCh.store (c.channel);
        processorSettings->midiClickNote.store (c.note);
    };

    // Created on first use and kept in dialogs, since a component does not own its look and feel
    // and the box needs it after this method returns.
    if (parts->dialogs->glassCallOutLookAndFeel == nullptr)
        parts->dialogs->glassCallOutLookAndFeel = makeGlassCallOutLookAndFeel();

    // The call returns at once; the box takes over the popup and deletes itself when dismissed, so
    // the reference is only for use here.
    auto& box =
        juce::CallOutBox::launchAsynchronously (std::move (popup), parts->header->metronomeButton.getBounds(), this);
    box.setLookAndFeel (parts->dialogs->glassCallOutLookAndFeel.get());
}

} // namespace velmora::ui
