#include <benchmark/benchmark.h>

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

// One paint of the Stamp tool's side panel, which the roll lays out and draws on every frame while the Stamp tool
// is chosen: the Chords tab with Bass and Arp on (every row shown), and the compact bar, both from the picture kept
// while nothing changes, and the Chords tab drawn afresh on each frame while its gate is dragged. The goal is 1 ms of
// a 16.7 ms frame.

namespace StampPanelBenchLocal
{
struct QuietStampServices : RollCanvasServices
{
    void repaintCanvas() override {}
    void repaintCanvasArea (juce::Rectangle<int>) override {}
    void setCanvasCursor (const juce::MouseCursor&) override {}
    void showStatusMessage (const juce::String&, int) override {}
    void showToast (const juce::String&, const juce::String&, float) override {}
    void showConfirmDialog (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                            const juce::String&, std::function<void (const juce::String&)>) override
    {
    }
};

struct StampPanelRig
{
    StampPanelRig()
    {
        viewport.setCanvasSize (1280, 800);
        tools.currentTool = RollTool::stamp;
        getAppSettings().setInt ("uiScale", 100, false);
        chords.chordArpEnabled = true;
        chords.chordBassEnabled = true;
    }

    NoteSequence store;
    RollWorkingCopy document { store };
    RollViewport viewport;
    RollSelection selection;
    RollSnapping snapping;
    RollToolState tools;
    QuietStampServices services;
    velmora::processor::RollHost* rollHost = nullptr;
    RollPlayback playback;
    RollMenuState menus;
    RollKeyScale keyScale;
    RollContext context {
        document, viewport, selection, snapping, tools, services, rollHost, playback, menus, keyScale
    };
    RollChordTool chords;
    RollStampPanel panel { context, chords };
    StampPanelFrame frame { 1280, 800, 60.0f, { 0, 40, 1228, 760 } };
};

void paintStampPanel (benchmark::State& state, bool collapsed)
{
    StampPanelRig rig;
    const bool wasCollapsed = RollStampPanel::isStampPanelCollapsed();
    getAppSettings().setBool ("stampPanelCollapsed", collapsed, false);
    juce::Image image (juce::Image::ARGB, 1280, 800, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        rig.panel.drawStampPanel (g, rig.frame);
        benchmark::DoNotOptimize (rig.panel.stampPanelBounds);
    }

    state.counters["height"] = rig.panel.stampPanelBounds.getHeight();
    getAppSettings().setBool ("stampPanelCollapsed", wasCollapsed, false);
}

/** A paint whose picture is drawn afresh each time: the gate dragged one step per frame. */
void drawStampPanelWhileTheGateMoves (benchmark::State& state)
{
    StampPanelRig rig;
    const bool wasCollapsed = RollStampPanel::isStampPanelCollapsed();
    getAppSettings().setBool ("stampPanelCollapsed", false, false);
    juce::Image image (juce::Image::ARGB, 1280, 800, true);
    int step = 0;

    for (auto _ : state)
    {
        rig.chords.chordArpGate = 0.05 + 0.01 * (double) (step++ % 90);
        juce::Graphics g (image);
        rig.panel.drawStampPanel (g, rig.frame);
        benchmark::DoNotOptimize (rig.panel.stampPanelBounds);
    }

    getAppSettings().setBool ("stampPanelCollapsed", wasCollapsed, false);
}

void drawStampPanelChordsTab (benchmark::State& state) { paintStampPanel (state, false); }
void drawStampPanelCompactBar (benchmark::State& state) { paintStampPanel (state, true); }
} // namespace StampPanelBenchLocal

BENCHMARK (StampPanelBenchLocal::drawStampPanelChordsTab)->Unit (benchmark::kMillisecond);
BENCHMARK (StampPanelBenchLocal::drawStampPanelCompactBar)->Unit (benchmark::kMillisecond);
BENCHMARK (StampPanelBenchLocal::drawStampPanelWhileTheGateMoves)->Unit (benchmark::kMillisecond);
