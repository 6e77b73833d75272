/*
 * Times painting the header controls and the status bar without a window. Each benchmark sets up
 * its components by hand and passes them to paintAll, which draws them into images allocated
 * before the timer starts. One iteration covers the whole list, so the header's figure is the sum
 * over its 17 controls.
 */
#include <benchmark/benchmark.h>

#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/header/HeaderDisplays.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"

using namespace velmora::ui;

// One repaint of every header control at its default layout size, and one of the status bar, each into an
// image of its own size. Target: at most 0.5 ms each.

namespace
{
void paintAll (benchmark::State& state, const std::vector<juce::Component*>& controls)
{
    std::vector<juce::Image> images;

    // Images are at least 1 x 1, because a component that was never given a size would otherwise
    // ask for an empty image.
    for (auto* c : controls)
        images.emplace_back (juce::Image::ARGB, std::max (1, c->getWidth()), std::max (1, c->getHeight()), true);

    for (auto _ : state)
    {
        for (size_t i = 0; i < controls.size(); ++i)
        {
            // Clearing keeps translucent drawing from building up between passes; its cost is part
            // of the measured time.
            images[i].clear (images[i].getBounds());
            juce::Graphics g (images[i]);
            // A direct call skips the framework's repaint queue and does not paint child
            // components.
            controls[i]->paint (g);
        }

        benchmark::ClobberMemory();
    }
}

void BM_HeaderRepaint (benchmark::State& state)
{
    FileButton file;
    UndoRedoButton undo, redo;
    SynthTabButton tab;
    SettingsButton settings;
    FullscreenButton fullscreen;
    MixerNavButton mixer;
    PlaylistNavButton playlist;
    FollowButton follow;
    RevealButton reveal;
    PlayButton play;
    RecordButton record;
    MicButton mic;
    SoundButton sound;
    LoopButton loop;
    MetronomeButton metronome;
    BpmDisplay tempo;

    // State is set straight on the controls, as no editor is there to drive them.
    redo.isRedo = true;
    undo.segment = playlist.segment = 1;
    redo.segment = mixer.segment = 2;
    tab.label = "Surge XT";
    follow.followMode = 1;
    record.armed = record.recording = true;
    sound.sounding = true;
    loop.loopOn = loop.rangeMark = true;
    metronome.isOn = true;
    tempo.hostBpm = 120.25;
    tempo.currentBeat = 1;

    const std::pair<juce::Component*, int> widths[] = {
        { &file, 48 },  { &undo, 26 },     { &redo, 26 },   { &tab, 110 },      { &settings, 28 }, { &fullscreen, 28 },
        { &mixer, 34 }, { &playlist, 34 }, { &follow, 34 }, { &reveal, 34 },    { &play, 28 },     { &record, 28 },
        { &mic, 28 },   { &sound, 28 },    { &loop, 28 },   { &metronome, 28 }, { &tempo, 64 },
    };
    std::vector<juce::Component*> controls;

    for (const auto& [c, w] : widths)
    {
        // Sizes must be set before paintAll, which takes its image sizes from them.
        c->setSize (w, 28);
        controls.push_back (c);
    }

    paintAll (state, controls);
}
BENCHMARK (BM_HeaderRepaint)->Unit (benchmark::kMicrosecond);

// Argument 0 shows a long hint with no glyph, argument 1 a short readout with one.
void BM_StatusBarRepaint (benchmark::State& state)
{
    const bool readout = state.range (0) != 0;
    VelmoraAudioProcessorEditor::StatusBar bar;
    bar.setSize (700, 42);
    bar.centreX = 350.0f;

    if (readout)
        bar.setStatus (VelmoraAudioProcessorEditor::StatusBar::readoutGlyph(), "Cmaj7/E | Key: C major", {});
    else
        bar.setStatus ({}, "Pencil | click to add a note | drag to set its length | right-click to delete", {});

    paintAll (state, { &bar });
}
BENCHMARK (BM_StatusBarRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
