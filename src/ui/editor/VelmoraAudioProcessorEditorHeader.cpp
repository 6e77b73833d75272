#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/editor/MetronomePopup.h"

void VelmoraAudioProcessorEditor::wireTempoAndMetronome()
{
    bpmDisplay.onHostDrivenMouse = [this] (const juce::MouseEvent&)
    { pianoRoll.showStatusMessage ("Tempo follows your DAW - change it there", 4000); };

    bpmDisplay.onTempoChange = [this] (double bpm)
    {
        processor.getSettings().tempoBpm.store (bpm);
        resized();
    };

    // Opens the roll's Stretch MIDI to BPM panel once it exists; until then the request only shows the roll.
    bpmDisplay.onStretchRequest = [this]
    {
        if (currentPage != Page::pianoRoll)
            setEditorView (Page::pianoRoll);
    };

    metronomeButton.isOn = processor.getMetronome().isOn();
    metronomeButton.setTooltip ("Metronome - toggle click track during playback. Right-click: sound (click / tone / "
                                "MIDI note), volume");
    metronomeButton.onClick = [this]
    {
        const bool on = ! processor.getMetronome().isOn();
        processor.getMetronome().setOn (on);
        metronomeButton.isOn = on;
        metronomeButton.repaint();
    };
    metronomeButton.onRightClick = [this] { showMetronomePopup(); };
}

void VelmoraAudioProcessorEditor::wireUndoAndReveal()
{
    // An open tool window's own history takes the step first once the roll can route it there
    undoButton.onClick = [this] { pianoRoll.undoOrRedo (false); };
    redoButton.onClick = [this] { pianoRoll.undoOrRedo (true); };

    revealButton.revealOn = pianoRoll.revealMode;
    revealButton.onClick = [this]
    {
        pianoRoll.revealMode = ! pianoRoll.revealMode;
        revealButton.revealOn = pianoRoll.revealMode;
        revealButton.repaint();
        pianoRoll.repaint();
    };
}

void VelmoraAudioProcessorEditor::showMetronomePopup()
{
    auto& settings = processor.getSettings();
    MetronomeVolumePopup::MidiClick click;
    click.channel = settings.midiClickCh.load();
    click.note = settings.midiClickNote.load();

    auto popup = std::make_unique<MetronomeVolumePopup> (settings.metroVol.load(), settings.metroSound.load(), click);
    auto* processorSettings = &settings;
    popup->onVolumeChange = [processorSettings] (float volume) { processorSettings->metroVol.store (volume); };
    popup->onSoundChange = [processorSettings] (int sound) { processorSettings->metroSound.store (sound); };
    popup->onMidiClickChange = [processorSettings] (const MetronomeVolumePopup::MidiClick& c)
    {
        processorSettings->midiClickCh.store (c.channel);
        processorSettings->midiClickNote.store (c.note);
    };

    if (glassCallOutLookAndFeel == nullptr)
        glassCallOutLookAndFeel = makeGlassCallOutLookAndFeel();

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (popup), metronomeButton.getBounds(), this);
    box.setLookAndFeel (glassCallOutLookAndFeel.get());
}
