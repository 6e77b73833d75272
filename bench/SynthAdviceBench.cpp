#include <benchmark/benchmark.h>

#include "engine/notes/PeakNotes.h"
#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/pages/SynthAdvice.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

using namespace velmora::ui;

// The hosted-synth advice. One check of the test "Vital" (tests/plugins) hosted by the processor, every call a whole
// check (the clock moves a second each time): its settings read and the gates asked; and the check's part past its
// gates, the bend and the voices compared with the kept peak of 20,000 notes (together: at most 1 ms). The count of
// the most notes at once over 20,000 notes right after an edit (target: at most 5 ms), and the kept answer otherwise.

namespace
{
NoteSequence::NoteList manyNotes (int count)
{
    NoteSequence::NoteList notes;
    juce::Random random (11);

    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.pitch = 36 + random.nextInt (60);
        n.start = (double) random.nextInt (4000) * 0.25;
        n.length = 0.25 + (double) random.nextInt (16) * 0.25;
        notes.push_back (n);
    }

    return notes;
}

void BM_PeakNotesAfterAnEdit (benchmark::State& state)
{
    NoteSequence store;
    store.setNotes (manyNotes (20000));
    PeakNotesCache cache;

    for (auto _ : state)
    {
        state.PauseTiming();
        store.publish();
        state.ResumeTiming();
        benchmark::DoNotOptimize (cache.get (store));
    }
}
BENCHMARK (BM_PeakNotesAfterAnEdit)->Unit (benchmark::kMillisecond);

void BM_PeakNotesKept (benchmark::State& state)
{
    NoteSequence store;
    store.setNotes (manyNotes (20000));
    PeakNotesCache cache;
    cache.get (store);

    for (auto _ : state)
        benchmark::DoNotOptimize (cache.get (store));
}
BENCHMARK (BM_PeakNotesKept)->Unit (benchmark::kNanosecond);

void BM_VitalWatchCheck (benchmark::State& state)
{
    // The check past its gates: the bend and MPE compared, the voices against the kept peak of 20,000 notes
    NoteSequence store;
    store.setNotes (manyNotes (20000));
    PeakNotesCache cache;
    vitaladvice::Watch watch;
    vitaladvice::CheckInputs in;
    in.settings = SynthHost::VitalSettings {};
    in.settings->mpeFound = in.settings->bendFound = in.settings->voicesFound = true;
    in.settings->voices = 12;
    in.peakNotes = [&] { return cache.get (store); };

    for (auto _ : state)
        benchmark::DoNotOptimize (watch.check (in));
}
BENCHMARK (BM_VitalWatchCheck)->Unit (benchmark::kMicrosecond);

#ifdef VELMORA_TEST_PLUGIN_DIR
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

void BM_CheckVoiceCountAdvice (benchmark::State& state)
{
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("synth-advice-bench", {});
    root.createDirectory();
    setFolderOverrideRoot (root);
    AppSettings::resetInstanceForTests();

    {
        VelmoraAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        auto& host = processor.getSoundSources().getSynthHost();
        bool done = false, ok = false;
        host.loadPluginFromFile (juce::File (VELMORA_TEST_PLUGIN_DIR).getChildFile ("Vital.vst3").getFullPathName(),
                                 [&] (bool success, const juce::String&)
                                 {
                                     done = true;
                                     ok = success;
                                 });

        for (int waited = 0; ! done && waited < 20000; waited += 10)
            pump (10);

        processor.getDocument().getMainSequence().setNotes (manyNotes (20000));
        auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
        editor->runTimerTick(); // adopts the plug-in's editor
        auto& advice = editor->getSynthAdvice();
        juce::int64 now = 0;
        advice.setClock ([&now] { return now; });

        // Every call is a whole check: the synth's settings read and every gate asked (the window is not on a
        // display, so the last of them, the plug-in window's, keeps the card back; the rest is BM_VitalWatchCheck).
        if (! ok || ! host.readVitalSettings().voicesFound)
            state.SkipWithError ("the test Vital did not load");
        else
            for (auto _ : state)
            {
                now += 1000;
                editor->getSynthAdvice().checkVoiceCountAdvice();
            }

        editor.reset();
        processor.releaseResources();
    }

    AppSettings::resetInstanceForTests();
    setFolderOverrideRoot ({});
    root.deleteRecursively();
}
BENCHMARK (BM_CheckVoiceCountAdvice)->Unit (benchmark::kMicrosecond);
#endif
} // namespace
