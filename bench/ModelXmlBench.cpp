#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteSequenceHooks.h"
#include "model/notes/text/NotesXml.h"

using namespace velmora::model;

namespace
{
/** 10,000 notes as a pattern holds them: a bent pitch curve, the three lanes, every tenth note with
        a vibrato LFO and every twentieth with an expression layer.
    */
std::vector<NoteData> patternNotes()
{
    std::vector<NoteData> notes;
    notes.reserve (10000);

    for (int i = 0; i < 10000; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.pitch = 36 + i % 48;
        n.start = i * 0.25;
        n.length = 0.5 + (i % 7) * 0.125;
        n.velocity = 40 + i % 80;
        n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.3, 0.5, -0.1, 0.0, 0.1, 0.2), CurvePoint (1.0, -0.25) };
        n.pressurePoints = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.6) };
        n.slidePoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) };
        n.panPoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) };

        if (i % 10 == 0)
        {
            NoteLfo lfo;
            lfo.t0 = 0.3;
            lfo.ai0 = 1;
            lfo.ai1 = 2;
            lfo.shape = { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.75, -1.0),
                          CurvePoint (1.0, 0.0) };
            n.lfos.push_back (lfo);
        }

        if (i % 20 == 0)
        {
            ExprLayer layer;
            layer.target = toIndex (ExprLane::pressure);
            layer.shape = { CurvePoint (0.0, -1.0), CurvePoint (1.0, 1.0) };
            n.exprLayers.push_back (layer);
        }

        notes.push_back (n);
    }

    return notes;
}
} // namespace

// Saving a pattern writes every note; the state writer does this on every host save.
static void BM_WriteTenThousandNotesXml (benchmark::State& state)
{
    auto notes = patternNotes();

    for (auto _ : state)
    {
        auto text = notesToXml (notes)->toString();
        benchmark::DoNotOptimize (text.length());
    }

    state.SetItemsProcessed (state.iterations() * (int64_t) notes.size());
}
BENCHMARK (BM_WriteTenThousandNotesXml)->Unit (benchmark::kMillisecond);

// Loading a Scrivet parses the text and reads every note (the layers render through the store's hook).
static void BM_ReadTenThousandNotesXml (benchmark::State& state)
{
    auto text = notesToXml (patternNotes())->toString();

    for (auto _ : state)
    {
        auto xml = parseXmlSafely (text);
        auto notes = notesFromXml (xml.get());
        benchmark::DoNotOptimize (notes.data());
    }

    state.SetItemsProcessed (state.iterations() * 10000);
}
BENCHMARK (BM_ReadTenThousandNotesXml)->Unit (benchmark::kMillisecond);

// The digest of the saved state hashes the notes document of up to 20,000 notes.
static void BM_WriteTenThousandNotesDocument (benchmark::State& state)
{
    auto notes = patternNotes();
    NotesDocumentHeader header;

    for (auto _ : state)
    {
        auto text = writeNotesDocument (notes, header);
        benchmark::DoNotOptimize (text.length());
    }

    state.SetItemsProcessed (state.iterations() * (int64_t) notes.size());
}
BENCHMARK (BM_WriteTenThousandNotesDocument)->Unit (benchmark::kMillisecond);
