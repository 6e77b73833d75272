#include <benchmark/benchmark.h>

#include "model/tuning/TuningLibrary.h"
#include "ui/tuning/TuningSnapPanel.h"

using namespace velmora::ui;

// The Tuning Snap panel repaints on every pointer move while it is open. With 200 user tunings in the folder a
// paint must stay within 2 ms (an eighth of a 60 Hz frame) and read no file: the list is read when the panel opens.

namespace
{
struct BenchHost : TuningSnapPanel::Host
{
    int edo = 12;
    bool isTuningSnapOn() const override { return true; }
    void setTuningSnapOn (bool) override {}
    int getActiveTuningIndex() const override { return numBuiltInTunings + 3; }
    void setActiveTuningIndex (int) override {}
    int getTuningRootMode() const override { return 0; }
    void setTuningRootMode (int) override {}
    int getEdoDivisions() const override { return edo; }
    double getReferencePitchHz() const override { return 440.0; }
    bool hasMtsEspMaster() const override { return false; }
    juce::String mtsMasterScaleName() const override { return {}; }
    int countStaleTunedNotes() override { return 3; }
    void loadActiveTuning() override {}
    void warnStaleTuning() override {}
    void rebuildRowLabels() override {}
    void resetNotesToGrid() override {}
    void setEdoDivisions (int) override {}
    void showPitchDivisionDialog() override {}
    void showReferencePitchMenu() override {}
    void importScalaFiles() override {}
    void repaintRoll() override {}
};

/** 200 user tuning files written to a fresh folder, read back as the panel reads them when it opens. */
std::vector<TuningPreset> twoHundredUserTunings()
{
    const auto folder = juce::File::createTempFile ("velmora-bench-tunings");
    folder.createDirectory();

    for (int i = 0; i < 200; ++i)
    {
        auto t = makeTuningFromScaleCents (
            "Bench tuning " + juce::String (i), "Custom",
            { 0.0, 111.7, 203.9, 315.6, 386.3, 498.0, 590.2, 702.0, 813.7, 884.4, 1017.6, 1088.3 }, 1200.0, true);
        saveUserTuning (t, folder);
    }

    auto users = loadUserTunings (folder);
    folder.deleteRecursively();
    return users;
}
} // namespace

/** range(0): the grid's divisions; range(1): 1 = the repaint after a pointer move (the panel grown by 4 px, what
    the roll repaints while the panel is open), 0 = the whole roll (the panel's first paint). */
static void BM_TuningSnapPanelPaint (benchmark::State& state)
{
    BenchHost host;
    host.edo = (int) state.range (0);
    const bool hoverRepaint = state.range (1) != 0;
    TuningSnapPanel panel (host);
    panel.setTuningList (builtInTunings(), twoHundredUserTunings());
    canvaspanel::SharedScroll scroll;
    juce::Image image (juce::Image::ARGB, 1400, 900, true);
    const auto roll = image.getBounds().toFloat();

    {
        juce::Graphics g (image);
        panel.paint (g, roll, {}, 1.0f, scroll);
    }

    int move = 0;

    for (auto _ : state)
    {
        juce::Graphics g (image);

        if (hoverRepaint)
            g.reduceClipRegion (panel.getHoverRepaintArea());

        // the pointer moves over the list, as it does while the user hovers the rows
        panel.paint (g, roll, { 700.0f, 300.0f + (float) (move++ % 200) }, 1.0f, scroll);
    }

    state.counters["tunings"] = panel.getNumTunings();
}
BENCHMARK (BM_TuningSnapPanelPaint)
    ->Args ({ 12, 1 })
    ->Args ({ 19, 1 })
    ->Args ({ 12, 0 })
    ->Unit (benchmark::kMicrosecond);
