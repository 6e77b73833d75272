#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchRollHost.h"
#include "engine/settings/AppSettings.h"
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/shell/InstanceRegistry.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/RollLayerSource.h"
#include "support/BenchRollNotes.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/extensions/RollScriptedRun.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollImageOverlay.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/paint/RollNoteStrikes.h"
#include "ui/roll/paint/RollOverlays.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPaintTrace.h"
#include "ui/roll/playback/RollPerfRecords.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackBar.h"
#include "ui/roll/playback/RollVoiceTrace.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

using namespace velmora::ui;

// The roll's parts painted or computed alone: the scripted run's check, overlays, bars, cards, ghosts, the
// selection, the razor, the voice trace and the image overlay.

//==============================================================================
// The scripted run's stale-paint check: the tile comparison of a 1400 x 850 render with its baseline, and the
// canvas's own overlays (hold ring and offset badge) over a frame
namespace
{
juce::Image scriptedRunBenchFrame (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}
} // namespace

static void BM_ScriptedRunStaleCheckComparison (benchmark::State& state)
{
    NoteSequence store;
    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    auto& run = roll.getCommands().getScriptedRun();
    const auto baseline = scriptedRunBenchFrame (juce::Colours::black);
    const auto same = scriptedRunBenchFrame (juce::Colours::black);
    run.compareWithBaseline (baseline, {}, false);

    for (auto _ : state)
    {
        run.compareWithBaseline (same, {}, false);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_ScriptedRunStaleCheckComparison)->Unit (benchmark::kMillisecond);

static void BM_CanvasOverlaysHoldRingAndOffsetBadge (benchmark::State& state)
{
    auto image = scriptedRunBenchFrame (juce::Colours::black);
    const RollHoldRingState hold { true, 1, 0, 700.0f, 400.0f };

    for (auto _ : state)
    {
        juce::Graphics g (image);
        RollCanvasOverlays::drawHoldRing (g, hold, juce::Colours::cyan, 1500);
        RollCanvasOverlays::drawPlaybackOffsetBadge (g, -12, 46.0f, 88.0f, 1.0f);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_CanvasOverlaysHoldRingAndOffsetBadge)->Unit (benchmark::kMicrosecond);

/** The playback bar's gradient background drawn from its cache on a 1400 px roll (pixel scale 1, then 2): goal at
    most 50 us at pixel scale 1.
*/
static void BM_PlaybackBarBackgroundFromCache (benchmark::State& state)
{
    const int k = (int) state.range (0);
    juce::Image image (juce::Image::ARGB, 1400 * k, 40 * k, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) k));
    const juce::Rectangle<float> bar (0.0f, 0.0f, 1400.0f, 40.0f);
    RollPlaybackBar::Look look;
    look.base = juce::Colour (0xff1e2633);
    RollPlaybackBar::BackgroundCache cache;
    cache.draw (g, bar, look);

    for (auto _ : state)
        cache.draw (g, bar, look);

    if (cache.getRenderCount() != 1)
        state.SkipWithError ("the background was painted again");
}
BENCHMARK (BM_PlaybackBarBackgroundFromCache)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// The shortcut card's reference frame over a 1400 x 850 roll: the 99 rows built from the key table, filtered,
// measured and drawn (goal: 3 ms, 18 % of a 16.7 ms frame). Arg 1 types a search first. The card's frame and still
// parts are blitted from their image; the "Direct" variant paints them every frame (a frame whose search,
// category or theme changed, or at 150 %).
static void runShortcutCardFrame (benchmark::State& state, bool keptLayer)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    RollKeys& keys = roll.getCommands().getKeys();
    keys.toggleHelpOverlay();
    keys.helpFilter = state.range (0) != 0 ? "drag" : "";
    auto& card = keys.getShortcutCard();
    card.getCardLayer().setImageEnabled (keptLayer);
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        card.paint (g, 1400.0f, 850.0f, juce::Colour (0xff22c55e));
        benchmark::ClobberMemory();
    }

    state.counters["rows"] = (double) card.getListedCount();
    state.SetItemsProcessed (state.iterations());
}

static void BM_PaintShortcutCardFrame (benchmark::State& state) { runShortcutCardFrame (state, true); }
BENCHMARK (BM_PaintShortcutCardFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void BM_PaintShortcutCardFrameDirect (benchmark::State& state) { runShortcutCardFrame (state, false); }
BENCHMARK (BM_PaintShortcutCardFrameDirect)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

//==============================================================================
// Timeline length and Fold to Scale: both are asked on every frame (the length by many painters), so after the first
// call an unchanged canvas answers from what it kept.

/** computeContentEndBeat on 20,000 notes once its answer is kept: goal at most 2 us. */
static void BM_ComputeContentEndBeatKept (benchmark::State& state)
{
    NoteSequence sequence;
    fillBenchRollNotes (sequence, 20000, 0);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();
    benchmark::DoNotOptimize (roll.getSongLength().computeContentEndBeat());

    for (auto _ : state)
        benchmark::DoNotOptimize (roll.getSongLength().computeContentEndBeat());
}
BENCHMARK (BM_ComputeContentEndBeatKept)->Unit (benchmark::kMicrosecond);

/** rebuildScaleFoldRows with the key, the scale and the used pitches unchanged (C major folded): goal at most 2 us. */
static void BM_UpdateRowFoldingUnchanged (benchmark::State& state)
{
    NoteSequence sequence;
    fillBenchRollNotes (sequence, 5000, 4);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    roll.getKeyScale().setScaleFold (true);
    roll.rebuildScaleFoldRows();

    for (auto _ : state)
        roll.rebuildScaleFoldRows();
}
BENCHMARK (BM_UpdateRowFoldingUnchanged)->Unit (benchmark::kMicrosecond);

namespace
{
/** The processor's side of the ghost benchmarks: an arrangement of patterns in the Beats ghost mode, no other
    instance.
*/
struct GhostBenchLayerSource : velmora::processor::RollLayerSource
{
    velmora::processor::InstanceRegistry registry;
    Arrangement arrangement;
    int openPattern = 0;
    int selfTag = 0;

    velmora::processor::InstanceRegistry& getRegistry() override { return registry; }
    Id getInstanceId() const override { return &selfTag; }
    bool isStandaloneBuild() const override { return false; }
    Arrangement& getArrangement() override { return arrangement; }
    int getCurrentPatternId() const override { return openPattern; }
    void arrangementEdited() override {}
    int getGhostMode() const override { return 1; }
    void setGhostMode (int) override {}
    std::set<int> getGhostHiddenPatterns() const override { return {}; }
    void setGhostHiddenPatterns (const std::set<int>&) override {}
    Id getLinkEditTarget() const override { return nullptr; }
    Id getSynthSource() const override { return nullptr; }
    void startLinkEdit (Id) override {}
    void stopLinkEdit() override {}
    void useOtherSynth (Id) override {}
    void restoreOwnSynth() override {}
    bool takeRefusedLink() override { return false; }
    void pushLinkEditBack() override {}
    NoteSequence::NoteList getOwnNotesBackup() const override { return {}; }
    void setInstanceDisplayName (const juce::String&) override {}
};

struct GhostBenchRollHost : benchsupport::BenchRollHost
{
    GhostBenchLayerSource layers;
    velmora::processor::RollLayerSource* getLayerSource() override { return &layers; }
};

/** A roll of 1400 x 850 on an open pattern beside `others` patterns of `notesEach` notes each. */
struct GhostBenchRoll
{
    GhostBenchRoll (int others, int notesEach)
    {
        auto& a = host.layers.arrangement;
        a.clear (4.0);
        host.layers.openPattern = a.patterns.front()->id;

        for (int i = 0; i < others; ++i)
            fillBenchRollNotes (*a.addPattern ({}, 32.0).sequence, notesEach, 0);

        roll.setRollHost (&host);
        roll.setSize (1400, 850);
        roll.getViewMoves().setView (0.0f, 42.0f, 2.0f, 3.2f);
    }

    ~GhostBenchRoll() { roll.setRollHost (nullptr); }

    GhostBenchRollHost host;
    NoteSequence sequence;
    PianoRollEditor roll { sequence };
};
} // namespace

/** The other patterns' ghosts with the signature unchanged, 16 patterns of 2,000 notes: goal at most 5 us. */
static void BM_PatternGhostsUnchanged (benchmark::State& state)
{
    GhostBenchRoll bench (16, 2000);
    auto& panel = bench.roll.getPanels().getLayersPanel();
    benchmark::DoNotOptimize (panel.getPatternGhosts().size());

    for (auto _ : state)
        benchmark::DoNotOptimize (panel.getPatternGhosts().size());
}
BENCHMARK (BM_PatternGhostsUnchanged)->Unit (benchmark::kMicrosecond);

/** The same gathered again on every call (a colour changes): goal at most 8 ms. */
static void BM_PatternGhostsChanged (benchmark::State& state)
{
    GhostBenchRoll bench (16, 2000);
    auto& panel = bench.roll.getPanels().getLayersPanel();
    auto& pattern = *bench.host.layers.arrangement.patterns.back();
    int colour = 0;

    for (auto _ : state)
    {
        pattern.colour = (int) (0xff000000u | (std::uint32_t) (++colour & 0xffffff));
        benchmark::DoNotOptimize (panel.getPatternGhosts().size());
    }
}
BENCHMARK (BM_PatternGhostsChanged)->Unit (benchmark::kMillisecond);

/** A frame of 20,000 ghost notes (10 patterns of 2,000) with nothing changed: goal at most 4 ms. */
static void BM_DrawTwentyThousandGhosts (benchmark::State& state)
{
    GhostBenchRoll bench (10, 2000);
    auto& panel = bench.roll.getPanels().getLayersPanel();
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    state.counters["ghosts"] = (double) panel.getPatternGhosts().size();

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.drawLinkedGhostNotes (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_DrawTwentyThousandGhosts)->Unit (benchmark::kMillisecond);

// The five overlays over 1,000 selected notes, every other one bent (their box samples each curve 21 times), with
// the camera path and a razor line across them (goal: 1 ms); with Shift held the razor also marks the parts a cut
// removes (argument 1)
static void BM_PaintSelectionOverlays (benchmark::State& state)
{
    NoteSequence sequence;
    fillBenchRollNotes (sequence, 1000, 2);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);
    roll.getToolState().currentTool = RollTool::highlight;

    std::set<int> ids;
    for (const auto& n : roll.getWorkingCopy().notes)
        ids.insert (n.id);
    roll.getSelection().setNoteIds (ids);
    roll.getFollow().setCameraPath ({ { 0.0, 0.0 }, { 8.0, 2.0, -1.0, 1.0, 1.0, -1.0 }, { 16.0, -2.0 } });

    auto& strip = roll.getPointerRouter().getStripPress();
    strip.cutLine = true;
    strip.cutStart = { 300.0f, 100.0f };
    strip.cutEnd = { 320.0f, 800.0f };
    juce::ModifierKeys::currentModifiers =
        state.range (0) != 0 ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys();

    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    auto& overlays = roll.getPainters().getOverlays();

    for (auto _ : state)
    {
        juce::Graphics g (image);
        overlays.drawHighlightRect (g);
        overlays.drawSelectionBoundingBox (g);
        overlays.drawPointSelectionBoundingBox (g);
        overlays.drawCameraPath (g);
        overlays.drawRazorLine (g);
        benchmark::ClobberMemory();
    }

    juce::ModifierKeys::currentModifiers = {};
    getAppSettings().setBool ("stretchBoxOnSelect", false, false);
}
BENCHMARK (BM_PaintSelectionOverlays)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// One drag event of the Cut tool: the crossings of a long line over 5,000 notes, a fifth of them bent (goal: 2 ms)
static void BM_RazorCrossingsFiveThousandNotes (benchmark::State& state)
{
    NoteSequence sequence;
    fillBenchRollNotes (sequence, 5000, 5);
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();
    auto& razor = roll.getTools().getRazor();
    size_t cuts = 0;

    for (auto _ : state)
    {
        cuts = razor.razorCrossings (200.0f, 90.0f, 1300.0f, 840.0f).size();
        benchmark::DoNotOptimize (cuts);
    }

    state.counters["cuts"] = (double) cuts;
}
BENCHMARK (BM_RazorCrossingsFiveThousandNotes)->Unit (benchmark::kMillisecond);

// The voice trace at its most: 8,192 samples of a voice wandering across a 1400 x 850 roll with all three bands
// (goal: 1.5 ms); range(0) = 1 lets the samples run over the whole timeline, so most of them are culled
static void BM_PaintVoiceTrace (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    const auto& viewport = roll.getViewport();
    const float first = (float) viewport.xToBeat (viewport.getNoteArea().getX());
    const float span =
        (float) (viewport.xToBeat (viewport.getNoteArea().getRight()) - first) * (state.range (0) == 1 ? 8.0f : 1.0f);
    // The voice sings around the pitch in the middle of the view, so every sample is in sight
    const float middle = (float) viewport.yToPitch (viewport.getNoteArea().getCentreY());
    RollVoiceTrail trail;
    trail.clearVoiceTrace (0);

    for (std::size_t i = 0; i < RollVoiceTrail::maxPoints; ++i)
    {
        const float t = (float) i / (float) RollVoiceTrail::maxPoints;
        const float pitch = middle + 7.0f * std::sin (t * 40.0f);
        const float wave = 0.5f + 0.5f * std::sin (t * 90.0f);
        trail.addVoiceTraceSample (
            { first + t * span, pitch, pitch + 0.3f * std::sin (t * 900.0f), wave, wave, 1.0f - wave, 0.5f }, 0);
    }

    VoiceTraceView view;
    view.noteArea = viewport.getNoteArea();
    // range(1) = 1 paints into an opaque window's pixel format, as the roll's window is
    juce::Image image (state.range (1) == 1 ? juce::Image::RGB : juce::Image::ARGB, 1400, 850, true);
    int drawn = 0;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawn = drawVoiceTrace (g, trail, viewport, view);
        benchmark::ClobberMemory();
    }

    state.counters["segments"] = (double) drawn;
}
BENCHMARK (BM_PaintVoiceTrace)->Args ({ 0, 0 })->Args ({ 0, 1 })->Args ({ 1, 0 })->Unit (benchmark::kMillisecond);

// The IMAGE panel over a 1400 x 850 roll, light and dark (goal: 1 ms)
static void BM_PaintImageOverlayPanel (benchmark::State& state)
{
    RollImageOverlay overlay;
    overlay.image = juce::Image (juce::Image::ARGB, 64, 64, true);
    overlay.shown = true;
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        drawImageOverlayPanel (g, overlay, { 60.0f, 40.0f, 1340.0f, 760.0f }, 1.0f, state.range (0) == 1, 32.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_PaintImageOverlayPanel)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
