#include <benchmark/benchmark.h>

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/devices/RecordDrain.h"

#include <cmath>
#include <memory>

using namespace velmora::ui;

// One timer tick of the record drain with 48 recorded notes waiting, each with a 400-point pitch curve that holds a
// steady vibrato (LFO capture on) and pressure and slide curves, marked as a live capture as the recorder marks it;
// mode 0 at strength 1, so the reduction and the polish run too.
// Goal: at most 8 ms, half a 60 Hz frame.

namespace
{
struct QuietRoll final : RecordDrain::Roll
{
    void showStatusMessage (const juce::String&, int) override {}
    void styleRecordedNote (NoteSequence&, int, int) override {}
    double getEdoStepSemitones() const override { return 1.0; }
    double getEdoReferenceOffset (double) const override { return 0.0; }
    void repaintRoll() override {}
};

NoteData recordedTake (int index)
{
    NoteData note;
    note.pitch = 48 + index % 24;
    note.start = index * 0.5;
    note.length = 4.0;
    note.rawCapture = true; // as the recorder marks a note whose curves it wrote live

    for (int k = 0; k < 400; ++k)
    {
        const double t = k / 399.0;
        note.pitchPoints.emplace_back (t, 0.4 * std::sin (t * 6.2832 * 12.0));
        note.pressurePoints.emplace_back (t, 0.5 + 0.3 * std::sin (t * 9.0));
        note.slidePoints.emplace_back (t, 0.5 + 0.2 * std::cos (t * 5.0));
    }

    return note;
}
} // namespace

static void BM_RecordDrain_FortyEightNotesWithLfoCaptureAndPolish (benchmark::State& state)
{
    auto& settings = getAppSettings();
    settings.setBool ("recordCaptureLFOs", true, false);
    settings.setInt ("recordSimplifyMode", 0, false);
    settings.setFloat ("recordSimplifyStrength", 1.0f, false);
    settings.setRecordDebug (false);

    auto processor = std::make_unique<VelmoraAudioProcessor>();
    RecordDrain drain (processor->getEditorSide(), std::make_unique<QuietRoll>());
    auto& rings = processor->getMidiIo().getLiveRings();
    std::vector<NoteData> takes;

    for (int i = 0; i < RecordDrain::notesPerTick; ++i)
        takes.push_back (recordedTake (i));

    for (auto _ : state)
    {
        state.PauseTiming();
        processor->getDocument().getMainSequence().replaceAllNotes ({});

        for (const auto& note : takes)
            rings.pushRecordedNote (note);

        state.ResumeTiming();
        drain.drainRecording();
    }

    state.SetLabel ("goal <= 8 ms");
}
BENCHMARK (BM_RecordDrain_FortyEightNotesWithLfoCaptureAndPolish)->Unit (benchmark::kMillisecond)->Iterations (20);
