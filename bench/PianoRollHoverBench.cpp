#include <benchmark/benchmark.h>

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteSequence.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollHeartbeat.h"
#include "ui/roll/RollPlayback.h"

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
    roll.getDocument().syncNotesFromStore();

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
        roll.hoverMove (moves[i]);
        i = (i + 1) % moves.size();
    }
}
} // namespace

BENCHMARK (BM_RollHoverMove)->Unit (benchmark::kMicrosecond);

// The roll's heartbeat: one tick of its own steps with nothing pending (the idle tick), and one while playing over
// 5,000 notes with a stopped-host playhead to follow and the dock settled (the strike and chord-edge steps are
// their parts' own benchmarks).
namespace
{
struct HeartbeatBenchHost : velmora::processor::RollHost
{
    double beat = 0.0;
    bool isTransportRunning() const override { return false; }
    double getLastHostBeat() const override { return beat; }
    int getHostTimeSignaturePacked() const override { return 0; }
    bool pushPreviewMidi (std::uint8_t, std::uint8_t, std::uint8_t) override { return true; }
    bool isSingleChannelOutput() const override { return false; }
    int getMpeBendRange() const override { return 48; }
    int getSingleChannelBendRange() const override { return 2; }
    void setPlaybackMode (int) override {}
    bool toggleTimeSignatureFollowsHost() override { return false; }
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
    roll.getDocument().syncNotesFromStore();
    roll.getPlayback().setRunning (playing);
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
