#include <benchmark/benchmark.h>

#include "BenchRollHost.h"

#include <cmath>

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

// One drag event over 1,000 selected notes, the store's publish included: a block move of the selection (the
// Highlight tool's press on one of them) and a stretch of their right edges (a press on a selected note's end).
// Each event alternates between two pointer positions so that every one of them changes every note.

namespace
{
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> down, juce::Point<float> pos, int mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, down != pos);
}

struct SelectedNotes
{
    SelectedNotes()
    {
        for (int i = 0; i < 1000; ++i)
            NoteEdits::addNoteAt (store, 60 + i % 12, (i / 12) * 0.5, 0.25);

        roll.setSize (1400, 850);
        roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f);
        roll.getWorkingCopy().syncNotesFromStore();

        std::set<int> ids;
        for (const auto& n : store.copyNotes())
            ids.insert (n.id);

        roll.getSelection().setNoteIds (ids);
        first = *store.copyNotes().begin();
        roll.getSelection().setPrimaryId (first.id);
    }

    juce::Point<float> inside (double t) const
    {
        const auto& view = roll.getViewport();
        return { view.beatToX (first.start + first.length * t),
                 view.pitchToY (first.pitch) + view.getRowHeight() * 0.5f };
    }

    NoteSequence store;
    PianoRollEditor roll { store };
    NoteData first;
};

constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

void BM_RollBlockMovesAThousandNotes (benchmark::State& state)
{
    SelectedNotes s;
    s.roll.getToolState().currentTool = RollTool::highlight;
    const auto press = s.inside (0.5).toInt().toFloat();
    static_cast<juce::Component&> (s.roll).mouseDown (eventAt (s.roll, press, press, leftButton));
    bool far = false;

    for (auto _ : state)
    {
        far = ! far;
        const auto to = press + juce::Point<float> (far ? 125.0f : 62.5f, far ? -40.0f : -20.0f);
        static_cast<juce::Component&> (s.roll).mouseDrag (eventAt (s.roll, press, to, leftButton));
    }

    static_cast<juce::Component&> (s.roll).mouseUp (eventAt (s.roll, press, press, 0));
}

void BM_RollStretchesAThousandNotes (benchmark::State& state)
{
    SelectedNotes s;
    const auto press = s.inside (0.95).toInt().toFloat();
    static_cast<juce::Component&> (s.roll).mouseDown (eventAt (s.roll, press, press, leftButton));
    bool far = false;

    for (auto _ : state)
    {
        far = ! far;
        const auto to = press + juce::Point<float> (far ? 125.0f : 62.5f, 0.0f);
        static_cast<juce::Component&> (s.roll).mouseDrag (eventAt (s.roll, press, to, leftButton));
    }

    static_cast<juce::Component&> (s.roll).mouseUp (eventAt (s.roll, press, press, 0));
}
} // namespace

// One Perform heartbeat step during playback (goal: 50 us or less): the playhead moves on by 0.02 beat, the pointer
// wanders over the rows, the gesture takes a sample and the live note's bend follows it. A gesture of 800 samples
// (16 beats) is let go and pressed again outside the timing.
void BM_RollPerformHeartbeatStep (benchmark::State& state)
{
    NoteSequence store;
    PianoRollEditor roll { store };
    roll.setSize (1400, 850);
    roll.getToolState().currentTool = RollTool::perform;
    roll.getPlayback().setPlaybackRunning (true);

    auto& live = roll.getTools().getLiveTools();
    PerformPointer pointer;
    pointer.belowHeader = true;
    live.pointer = [&pointer] { return pointer; };

    const auto area = roll.getViewport().getNoteArea();
    int step = 0;

    for (auto _ : state)
    {
        if (step % 800 == 0)
        {
            state.PauseTiming();
            live.endPerform (false);
            roll.getPlayback().setPlayheadBeat (0.0);
            live.pressPerform (area.getCentre(), {});
            state.ResumeTiming();
        }

        const double beat = (step % 800) * 0.02;
        roll.getPlayback().setPlayheadBeat (beat);
        pointer.position = { area.getX() + (float) beat * 40.0f,
                             area.getCentreY() + 60.0f * (float) std::sin (beat * 1.7) };
        benchmark::DoNotOptimize (live.performStep());
        ++step;
    }

    // What a step does: every step but the first of a gesture takes a sample
    state.counters["samples"] = (double) live.performGesture().size();

    live.endPerform (false);
}

// One step of the Stamp tool's play-along while the song plays (goal: 30 us or less): the playhead moves on by
// 0.01 beat through the ghost chord under the pointer, which sounds when the playhead enters it and ends when it
// leaves; most steps find the chord sounding and send nothing.
void BM_RollChordPlayAlongStep (benchmark::State& state)
{
    struct CountingHost : benchsupport::BenchRollHost
    {
        int noteOns = 0;
        bool pushPreviewMidi (std::uint8_t status, std::uint8_t, std::uint8_t data2) override
        {
            noteOns += (status & 0xf0) == 0x90 && data2 > 0 ? 1 : 0;
            return true;
        }
    };

    NoteSequence store;
    CountingHost host;
    PianoRollEditor roll { store };
    roll.setSize (1400, 850);
    roll.setRollHost (&host);
    roll.getToolState().currentTool = RollTool::stamp;
    roll.getPlayback().setPlaybackRunning (true);

    auto& audition = roll.getTools().getChordAudition();
    audition.pointer = [] { return RollChordAudition::Pointer { 60, 0.0, false }; };
    audition.ghostLength = [] { return 4.0; };
    audition.chordFollowPlayhead = true;
    int step = 0;

    for (auto _ : state)
    {
        // Beats 0..6: four inside the chord, two after it
        roll.getPlayback().setPlayheadBeat ((step % 600) * 0.01);
        audition.followPlayhead();
        ++step;
    }

    // What the steps did: the chord's notes started each time the playhead entered it
    state.counters["noteOns"] = (double) host.noteOns;
    audition.releaseAuditionNotes();
    roll.setRollHost (nullptr);
}

BENCHMARK (BM_RollBlockMovesAThousandNotes)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollStretchesAThousandNotes)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollPerformHeartbeatStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollChordPlayAlongStep)->Unit (benchmark::kMicrosecond);
