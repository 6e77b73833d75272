#pragma once

#include "engine/instruments/sampler/KitPlayer.h"
#include "ui/instruments/KitSliceHistory.h"
#include "ui/instruments/WaveColumnCache.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace velmora::ui
{
class BuiltInKitPanel;
using velmora::engine::KitPlayer;

/** The state and actions of the kit's SLICE page: one loop or long sound (the kit's slice source) is
    cut into up to 16 slices on pads 1 to 16, at its hits, evenly or at random, and its cuts are moved,
    added and removed on the waveform. The cutting and the pads are the kit's; this part keeps the
    page's own settings (not saved with the kit) and maps the wave box's x (12 .. 948) to frames.
*/
class KitSlicePage
{
public:
    static constexpr float waveLeft = 12.0f, waveWidth = 936.0f;
    static constexpr int minCutGap = 512; ///< frames a dragged cut keeps from its neighbours and the ends
    static constexpr int snapRadius = 128;
    static constexpr int overviewColumns = 2048;
    static constexpr float waveTop = 118.0f, waveHeight = 262.0f;

    int getSliceCount() const noexcept { return sliceCount; }
    /** 4, 8, 12 or 16 from the SLICES selector's option 0..3; the cuts stay until the next AUTO, EVEN or RANDOM. */
    void setSliceCountOption (int option) noexcept { sliceCount = 4 * juce::jlimit (0, 3, option) + 4; }
    int getSliceCountOption() const noexcept { return juce::jlimit (0, 3, sliceCount / 4 - 1); }

    float getSensitivity() const noexcept { return sensitivity; }
    void setSensitivityFromX (float x) noexcept { sensitivity = juce::jlimit (0.0f, 1.0f, (x - 417.0f) / 88.0f); }
    void beginSensitivityDrag (float x) noexcept
    {
        sensitivityDragging = true;
        setSensitivityFromX (x);
    }
    bool isDraggingSensitivity() const noexcept { return sensitivityDragging; }

    /** Loads a new source and slices it at its hits, or evenly when it has none. Returns the status line; a file
        that cannot be read leaves the kit as it was.
    */
    juce::String loadSliceSound (KitPlayer& kit, const juce::File& file);
    /** Makes a file the slice source and gives the cuts loadSliceSound would lay onto the pads, touching no pad;
        false (and the kit as it was) when the file cannot be read.
    */
    bool loadSource (KitPlayer& kit, const juce::File& file, std::vector<int>& cuts);

    /** The cuts AUTO, EVEN and RANDOM would lay onto the pads (RANDOM's next layout), and those with one more cut
        at the zero crossing nearest the frame under x.
    */
    std::vector<int> hitCuts (const KitPlayer& kit) const;
    std::vector<int> evenCuts (const KitPlayer& kit) const;
    std::vector<int> nextRandomCuts (const KitPlayer& kit);
    static std::vector<int> cutsWithCutAtX (const KitPlayer& kit, float x);

    /** The pads holding a sound that is not a slice of the current source: slices laid onto them replace it. */
    static std::vector<int> padsWithSoundsOfTheirOwn (const KitPlayer& kit);

    /** The slicing gestures' undo steps. */
    KitSliceHistory& getHistory() noexcept { return history; }
    const KitSliceHistory& getHistory() const noexcept { return history; }
    bool didLastLoadSucceed() const noexcept { return lastLoadSucceeded; }

    /** AUTO: slices at the hits with the current count and sensitivity; returns the status line. */
    juce::String sliceAtHits (KitPlayer& kit);
    void sliceEvenly (KitPlayer& kit);
    /** RANDOM: every press gives a new layout (the sequence restarts with a new page). */
    void sliceRandomly (KitPlayer& kit);
    /** CLEAR: empties the pads that play the source and releases the source, its path and its cuts. */
    void clearSlices (KitPlayer& kit);

    //==============================================================================
    // The wave box.
    static bool hasUsableSource (const KitPlayer& kit) noexcept;
    static float xOfFrame (const KitPlayer& kit, double frame) noexcept;
    static int frameAtX (const KitPlayer& kit, float x) noexcept;
    /** The cut nearest x when less than 6 units away (the first on a tie), else -1. */
    static int sliceCutAt (const KitPlayer& kit, float x) noexcept;
    /** The slice holding the frame, or the last slice when none does. */
    static int sliceAtFrame (const KitPlayer& kit, int frame) noexcept;
    /** Slice i's frames [lo, hi). */
    static juce::Range<int> sliceRange (const KitPlayer& kit, int slice) noexcept;

    /** Double-click: adds a cut at the zero crossing nearest the frame under x. */
    void addCutAtX (KitPlayer& kit, float x);
    /** Right-click on a cut: slices again without it. */
    void removeCut (KitPlayer& kit, int cut);

    void beginCutDrag (int cut) noexcept { dragCut = cut; }
    int getDraggedCut() const noexcept { return dragCut; }
    void endCutDrag() noexcept
    {
        dragCut = -1;
        sensitivityDragging = false;
    }
    /** Moves the dragged cut to the frame under x (snapped unless free); it stays minCutGap frames from
        its neighbours and the ends.
    */
    void dragCutToX (KitPlayer& kit, float x, bool free);

    //==============================================================================
    /** Draws the SLICE page (everything below the header) and adds its regions. */
    void paint (juce::Graphics& g, BuiltInKitPanel& panel);

    /** Min and max of channel 0 in 2048 columns over the whole source, rebuilt only when the source changes. */
    const WaveColumnCache& updateSliceOverview (const KitPlayer& kit);
    void forgetSliceOverview() noexcept { overview.clear(); }

private:
    void paintWaveBox (juce::Graphics& g, BuiltInKitPanel& panel, const KitPlayer& kit);
    void paintSlicePads (juce::Graphics& g, BuiltInKitPanel& panel, const KitPlayer& kit);

    int sliceCount = 8;
    float sensitivity = 0.5f;
    uint32_t randomSeed = 1;
    int dragCut = -1;
    bool sensitivityDragging = false;
    bool lastLoadSucceeded = false;
    WaveColumnCache overview;
    KitSliceHistory history;
};

} // namespace velmora::ui
