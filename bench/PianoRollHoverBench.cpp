#include <benchmark/benchmark.h>

#include "BenchRollHost.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollModifierTip.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/PianoRollEditorHoverWalk.h"
#include "ui/roll/tools/RollToolState.h"

using namespace velmora::ui;

// One pointer move through the hover walk over a 1400 x 850 roll showing 5,000 notes, with the pointer
// sweeping across notes, edges and empty rows under the Pencil (the longest walk).

namespace
{
void BM_RollHoverMove (benchmark::State& state)
{
    NoteSequence store;

    // 5,000 short notes packed into the visible rows and beats
    for (int i = 0; i < 5000; ++i)
        NoteEdits::addNoteAt (store, 50 + i % 30, (i / 30) * 0.1, 0.08);

    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();

    std::vector<juce::MouseEvent> moves;
    const auto now = juce::Time::getCurrentTime();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();

    for (int i = 0; i < 64; ++i)
    {
        const juce::Point<float> pos (100.0f + (float) (i * 19 % 1280), 120.0f + (float) (i * 37 % 700));
        moves.emplace_back (source, pos, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, pos,
                            now, 1, false);
    }

    size_t i = 0;

    for (auto _ : state)
    {
        roll.getPainters().getHoverWalk().hoverMove (moves[i]);
        i = (i + 1) % moves.size();
    }
}
} // namespace

BENCHMARK (BM_RollHoverMove)->Unit (benchmark::kMicrosecond);

//==============================================================================
// The modifier tip: rebuilt on every pointer move and poll tick, and drawn in a 1400 x 850 frame
namespace
{
struct ModTipBenchServices final : RollCanvasServices
{
    void repaintCanvas() override {}
    void repaintCanvasArea (juce::Rectangle<int>) override {}
    void setCanvasCursor (const juce::MouseCursor&) override {}
    void showStatusMessage (const juce::String&, int) override {}
    void showToast (const juce::String&, const juce::String&, float) override {}
};

RollModifierTip::Situation modTipBenchSituation (juce::Point<float> pointer)
{
    RollModifierTip::Situation s;
    s.heldModifiers = RollModifierTip::ctrlBit;
    s.pointerOverRoll = true;
    s.inNoteArea = true;
    s.pointer = pointer;
    return s;
}

// One pointer move with Ctrl held: the lines stay, the anchor moves, the old and new areas are repainted
void BM_RollModifierTipMove (benchmark::State& state)
{
    ModTipBenchServices services;
    RollModifierTip tip (services, [] { return RollModifierTip::Geometry { 1400.0f, 850.0f, 1.0f }; });
    double now = 0.0;
    int i = 0;

    for (auto _ : state)
    {
        now += 16.0;
        tip.updateModifierTip (modTipBenchSituation ({ 100.0f + (float) (i * 19 % 1200), 300.0f }), now);
        tip.tickModifierTip (now);
        i = (i + 1) % 64;
    }
}

// The tip drawn over a 1400 x 850 frame
void BM_RollModifierTipPaint (benchmark::State& state)
{
    ModTipBenchServices services;
    RollModifierTip tip (services, [] { return RollModifierTip::Geometry { 1400.0f, 850.0f, 1.0f }; });
    tip.updateModifierTip (modTipBenchSituation ({ 700.0f, 400.0f }), 0.0);
    juce::Image frame (juce::Image::ARGB, 1400, 850, true);
    juce::Graphics g (frame);

    for (auto _ : state)
        tip.drawModifierTip (g, 1000.0);
}
} // namespace

BENCHMARK (BM_RollModifierTipMove)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollModifierTipPaint)->Unit (benchmark::kMicrosecond);

//==============================================================================
// The status bar's hint line as the editor's timer asks for it on each tick: the Stamp tool's line (the longest,
// with the chord tool's names and the audition key) and the Pencil's, goal 10 us.
namespace
{
void BM_RollBuildStatusHint (benchmark::State& state)
{
    NoteSequence store;
    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    const juce::Image* picture = nullptr;
    int tick = 0;

    for (auto _ : state)
    {
        roll.getToolState().currentTool = (++tick & 1) != 0 ? RollTool::stamp : RollTool::pencil;
        benchmark::DoNotOptimize (roll.getCommands().getReadouts().buildStatusHint (picture));
    }
}
} // namespace

BENCHMARK (BM_RollBuildStatusHint)->Unit (benchmark::kMicrosecond);

// The playing tick's note-edge check for the chord readout over 5,000 notes, the playhead moving on by a 60 Hz
// frame at 120 BPM (part of the playing tick's 0.3 ms)
namespace
{
void BM_RollPlayheadCrossedNoteEdge (benchmark::State& state)
{
    NoteSequence store;

    for (int i = 0; i < 5000; ++i)
        NoteEdits::addNoteAt (store, 40 + i % 40, (i / 40) * 0.25, 0.2);

    PianoRollEditor roll (store);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getPlayback().setPlaybackRunning (true);
    double beat = 0.0;

    for (auto _ : state)
    {
        beat = beat > 30.0 ? 0.0 : beat + 2.0 / 60.0;
        roll.getPlayback().setPlayheadBeat (beat);
        benchmark::DoNotOptimize (roll.getCommands().getReadouts().playheadCrossedNoteEdge());
    }
}
} // namespace

BENCHMARK (BM_RollPlayheadCrossedNoteEdge)->Unit (benchmark::kMicrosecond);

// The roll's heartbeat: one tick of its own steps with nothing pending (the idle tick), and one while playing over
// 5,000 notes with a stopped-host playhead to follow and the dock settled (the strike and chord-edge steps are
// their parts' own benchmarks).
namespace
{
struct HeartbeatBenchHost : benchsupport::BenchRollHost
{
    double beat = 0.0;
    double getLastHostBeat() const override { return beat; }
    bool isRunningInHost() const override { return true; }
};

void runHeartbeatBench (benchmark::State& state, bool playing)
{
    NoteSequence store;

    for (int i = 0; i < 5000; ++i)
        NoteEdits::addNoteAt (store, 50 + i % 30, (i / 30) * 0.1, 0.08);

    HeartbeatBenchHost host;
    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    roll.setRollHost (&host);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getPlayback().setPlaybackRunning (playing);
    auto& heartbeat = roll.getHeartbeat();

    for (auto _ : state)
    {
        host.beat += 0.01;
        heartbeat.tick();
    }

    roll.setRollHost (nullptr);
}

void BM_RollHeartbeatIdleTick (benchmark::State& state) { runHeartbeatBench (state, false); }
void BM_RollHeartbeatPlayingTick (benchmark::State& state) { runHeartbeatBench (state, true); }
} // namespace

BENCHMARK (BM_RollHeartbeatIdleTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollHeartbeatPlayingTick)->Unit (benchmark::kMicrosecond);
