#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteSequence.h"
#include "model/tools/transform/FreeTransformMesh.h"
#include "ui/roll/tools/RollFreeTransformPainter.h"

#include <cmath>

using namespace velmora;
using namespace velmora::model;

// A Free Transform refresh rewrites every source note through the lattice into the store, with one publish. Goals:
// 200 notes of 32 pitch points within half a 16.7 ms frame (8.3 ms) with REFIT and within an eighth (2 ms) with
// POINTS, beside the same store write with the transform off; painting the lattice and its mode bar adds at most
// 1 ms to a frame of the roll (transformPaintLattice beside transformPaintOff: the lines and the bars come from
// their cached images; transformPaintLatticeDragged shows a frame of a node drag, which paints the lines anew).

namespace
{
std::vector<NoteData> curvedNotes (int count, int points)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.pitch = 48 + i % 24;
        n.start = i * 0.5;
        n.length = 2.0;
        for (int k = 0; k < points; ++k)
        {
            const double t = (double) k / (points - 1);
            n.pitchPoints.push_back (CurvePoint (t, 0.5 * std::sin (t * 12.0)));
        }
        n.pressureEdited = true;
        n.pressurePoints = { CurvePoint (0.0, 0.2), CurvePoint (0.5, 0.9), CurvePoint (1.0, 0.4) };
        notes.push_back (n);
    }
    return notes;
}

struct RefreshFixture
{
    NoteSequence store;
    FreeTransformMesh mesh;

    explicit RefreshFixture (int curveMode)
    {
        for (const auto& n : curvedNotes (200, 32))
        {
            auto stored = n;
            stored.id = store.addNote (n);
            mesh.sourceNotes[stored.id] = stored;
        }
        mesh.fitBoxToSources();
        mesh.columnLines = { 0.33, 0.66 };
        mesh.rowLines = { 0.5 };
        mesh.buildGrid();
        mesh.curveMode = curveMode;
        mesh.active = true;
        for (auto& node : mesh.nodes)
            node = node + MeshPoint (0.3 * std::sin (node.pitch), 0.4 * std::cos (node.beat));
        auto& curve = mesh.nodeCurves[(size_t) mesh.nodeIndex (1, 1)];
        curve.curved = true;
        curve.rightHandle = { 4.0, 3.0 };
        curve.leftHandle = { -4.0, -3.0 };
        curve.upperHandle = { 1.0, 2.0 };
        curve.lowerHandle = { -1.0, -2.0 };
    }

    /** One refresh: every source note through the lattice, written in one batch. */
    void refresh (bool transformOn)
    {
        NoteSequence::NoteList results;
        results.reserve (mesh.sourceNotes.size());
        std::map<int, int> indexMap;
        for (const auto& [id, source] : mesh.sourceNotes)
        {
            if (transformOn)
            {
                NoteData out;
                mesh.transformNote (source, out, &indexMap);
                results.push_back (std::move (out));
            }
            else
            {
                results.push_back (source);
            }
        }
        NoteSequence::ScopedBatch batch (store);
        store.replaceNotesById (results);
    }
};

void transformRefreshOff (benchmark::State& state)
{
    RefreshFixture fixture (FreeTransformMesh::curveModePoints);
    for (auto _ : state)
        fixture.refresh (false);
}
BENCHMARK (transformRefreshOff)->Unit (benchmark::kMillisecond);

void transformRefreshPoints (benchmark::State& state)
{
    RefreshFixture fixture (FreeTransformMesh::curveModePoints);
    for (auto _ : state)
        fixture.refresh (true);
}
BENCHMARK (transformRefreshPoints)->Unit (benchmark::kMillisecond);

void transformRefreshRefit (benchmark::State& state)
{
    RefreshFixture fixture (FreeTransformMesh::curveModeRefit);
    for (auto _ : state)
        fixture.refresh (true);
}
BENCHMARK (transformRefreshRefit)->Unit (benchmark::kMillisecond);

//==============================================================================
/** A roll-sized frame, with or without the lattice of 4 x 3 nodes, one of them curved and grabbed; dragged moves a
    node by a part of a pixel each frame, so the lattice's lines are painted anew each time.
*/
void paintFrame (benchmark::State& state, bool withLattice, bool dragged = false)
{
    RefreshFixture fixture (FreeTransformMesh::curveModePoints);
    auto& mesh = fixture.mesh;
    mesh.grabbedCol = 1;
    mesh.grabbedRow = 1;
    ui::FreeTransformGeometry geometry;
    geometry.noteArea = { 60.0f, 40.0f, 1500.0f, 820.0f };
    geometry.meshToScreen = [] (double beat, double pitch)
    { return juce::Point<float> (60.0f + (float) beat * 14.0f, 40.0f + (float) (90.0 - pitch) * 12.0f); };
    geometry.colours = ui::FreeTransformColours::fromTheme();
    juce::Image image (juce::Image::ARGB, 1600, 900, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff0b1018));
        if (dragged)
            mesh.nodes[5].beat += 0.01;
        if (withLattice)
            ui::drawFreeTransform (g, mesh, geometry);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

void transformPaintOff (benchmark::State& state) { paintFrame (state, false); }
BENCHMARK (transformPaintOff)->Unit (benchmark::kMillisecond);

void transformPaintLattice (benchmark::State& state) { paintFrame (state, true); }
BENCHMARK (transformPaintLattice)->Unit (benchmark::kMillisecond);

void transformPaintLatticeDragged (benchmark::State& state) { paintFrame (state, true, true); }
BENCHMARK (transformPaintLatticeDragged)->Unit (benchmark::kMillisecond);
} // namespace
