/*
 * Times the drawing of the scan panel into an off-screen image, without a window or a whole roll.
 * PanelRig builds the roll parts that the panel takes through its context, with canvas services
 * that do nothing, and fills a layer list. paintPanel picks the page in the shared app settings,
 * opens the sections, paints three times untimed and then times the same call. Both benchmarks go
 * through it and differ only in the page number, which is written before painting, so neither
 * depends on the page the other left in the settings.
 */
#include <benchmark/benchmark.h>

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <memory>

using namespace velmora::ui;

// One paint of the scan panel, which the roll rebuilds on every paint: a 320 x 540 card with three layers, on the
// VIEW page with the layer settings and "Look & colours" open (the curve graph and the colour strip drawn column
// by column), and on the CONVERT page with Fine-tune open. The goal is 2 ms per paint.

namespace ScanPanelBenchLocal
{
// Empty overrides keep the panel's requests out of the measured time. The confirm dialog never
// calls its callback, so a step that waits for an answer goes no further.
struct QuietServices : RollCanvasServices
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

// Member order matters here: members are built from top to bottom and destroyed in reverse. The
// context takes the members above it, the panel takes the scan and the trace, and the layer list
// stands before the scan that is given its address, so the list outlives it.
struct PanelRig
{
    PanelRig()
    {
        viewport.setCanvasSize (1040, 600);
        viewport.setKeyWidth (40);
        viewport.setHeaderHeight (0);
        for (int i = 0; i < 3; ++i)
        {
            velmora::engine::spectral::ScanLayer layer;
            layer.id = layers.takeNextId();
            layer.name = "Groove take " + juce::String (layer.id);
            layer.analyser = std::make_shared<velmora::engine::spectral::SpectralAnalyzer>();
            // The id is copied out first because the layer is moved into the list before the id is
            // needed again.
            const int id = layer.id;
            layers.appendLayer (std::move (layer));
            layers.selectLayer (id);
        }
        scan.setScanLayerList (&layers);
        getAppSettings().setInt ("uiScale", 100, false);
    }

    NoteSequence store;
    RollWorkingCopy document { store };
    RollViewport viewport;
    RollSelection selection;
    RollSnapping snapping;
    RollToolState tools;
    QuietServices services;
    velmora::processor::RollHost* rollHost = nullptr;
    RollPlayback playback;
    RollMenuState menus;
    RollKeyScale keyScale;
    RollContext context {
        document, viewport, selection, snapping, tools, services, rollHost, playback, menus, keyScale
    };
    velmora::engine::spectral::ScanLayerList layers;
    RollScan scan { context };
    RollScanTrace trace { context };
    RollScanPanel panel { context, scan, trace };
};

void paintPanel (benchmark::State& state, bool convertPage)
{
    PanelRig rig;
    getAppSettings().setInt ("scanPanelTab", convertPage ? 4 : 1, false);
    rig.panel.layerSettingsOpen = true;
    rig.panel.lookOpen = true;
    rig.panel.lineOptionsOpen = true;
    rig.panel.fineTuneOpen = true;
    rig.trace.traceOn = true;

    juce::Image image (juce::Image::ARGB, 1040, 600, true);
    // The area starts where the 40-pixel key column ends, and 40 + 1000 gives a right edge of
    // 1040, the width of the canvas and the image.
    const juce::Rectangle<float> noteArea (40.0f, 0.0f, 1000.0f, 600.0f);

    // The first paints measure the content height the later ones lay the card out with
    for (int i = 0; i < 3; ++i)
    {
        juce::Graphics g (image);
        rig.panel.drawScanPanel (g, noteArea, noteArea.getRight());
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        rig.panel.drawScanPanel (g, noteArea, noteArea.getRight());
        benchmark::DoNotOptimize (rig.panel.getHitAreas().card);
    }

    // Reported beside the time, the card's size shows whether two runs painted a card of the same
    // size.
    state.counters["width"] = rig.panel.getHitAreas().card.getWidth();
    state.counters["height"] = rig.panel.getHitAreas().card.getHeight();
}

void drawScanPanelViewPage (benchmark::State& state) { paintPanel (state, false); }
void drawScanPanelConvertPage (benchmark::State& state) { paintPanel (state, true); }
} // namespace ScanPanelBenchLocal

BENCHMARK (ScanPanelBenchLocal::drawScanPanelViewPage)->Unit (benchmark::kMillisecond);
BENCHMARK (ScanPanelBenchLocal::drawScanPanelConvertPage)->Unit (benchmark::kMillisecond);
