#pragma once

#include "ui/rack/page/LoomworkSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The rack page's header bar: the rack logo, the MULTICORE box, the box of LAYERS, COPIES and CPU / BLOCK, and the
    PRESETS / EXIT LOOMWORK control; below it a soft shadow strip over the canvas, and while the CPU / BLOCK cell is
    hovered a card that explains the CPU figure.

    Lengths are logical units (the editor's transform applies the UI scale). The page owns one, gives it its width,
    asks it to paint the bar in its own paint and the strip and card over its children, and runs the mouse over the
    zones the last paint recorded. Every figure comes from the snapshot the page shows. The strip is drawn from an
    image kept at the display's pixel scale and redrawn only when what it was drawn for changes; a non-empty
    VELMORA_NO_RAIL_CACHE in the environment (read once per process) draws it directly every time, to compare the
    two. Message thread only.
*/
class LoomworkPageHeader
{
public:
    using Snapshot = LoomworkPageTypes::Snapshot;

    /** One clickable area of the header. */
    struct HeaderZone
    {
        juce::Rectangle<float> area;
        int id = 0; ///< 1 PRESETS, 2 MULTICORE, 3 EXIT LOOMWORK, 4 the CPU / BLOCK cell
        int extra = -1;
    };

    /** What the CPU / BLOCK cell and its card say, from a snapshot. */
    struct CpuFigures
    {
        int layers = 0; ///< layers with a synth
        int copies = 0; ///< their running copies
        double ms = 0.0; ///< the rack's measured render time per block, else the sum of the layers' copies
        double blockMs = 0.0; ///< how long one block plays (0 without a sample rate or block size)
        double percent = 0.0; ///< ms of blockMs (0 without a block time)
        int band = -1; ///< 0 under 25 %, 1 under 60 %, 2 above; -1 without a block time

        static CpuFigures of (const Snapshot&);

        /** "-" without a running copy, else "6.00 ms", with "  ·  56%" when the block time is known. */
        juce::String valueText() const;

        /** The value's colour: red above 0.85 of the block time, amber above 0.6, else the strong text colour. */
        juce::Colour valueColour() const;

        juce::String explanationTitle() const;
        juce::String explanationIntro (const Snapshot&) const;
    };

    /** The values of LAYERS, COPIES and CPU / BLOCK, each "-" without a running copy. */
    static juce::StringArray figureTexts (const Snapshot&);

    /** The MULTICORE figure: "OFF", "AUTO" without worker threads, else the cores ("4 CORES" for 3 workers). */
    static juce::String multicoreText (const Snapshot&);

    /** The three band paragraphs of the explanation card, band 0 first. */
    static const juce::StringArray& bandTexts();

    //==============================================================================
    /** The page's width: the control on the right and the card's room follow it. */
    void setWidth (int pageWidth) noexcept;

    /** The bar's height, where the canvas starts. */
    static constexpr int getHeight() noexcept { return 55; }

    /** The bar across the page's top; records the zones. */
    void paint (juce::Graphics&, const Snapshot&);

    /** The shadow strip below the bar and, while the CPU / BLOCK cell is hovered, its explanation card. */
    void paintOverCanvas (juce::Graphics&, const Snapshot&);

    /** The shadow strip, from the kept image or drawn directly. */
    void drawShadowStrip (juce::Graphics&, bool fromImage);

    /** Where the explanation card goes for the cell's area. */
    juce::Rectangle<float> explanationBounds (const Snapshot&, juce::Rectangle<float> cell) const;

    //==============================================================================
    const std::vector<HeaderZone>& getHeaderZones() const noexcept { return headerZones; }

    /** The first zone containing the point (left and top edges inside, right and bottom outside), or null. */
    const HeaderZone* zoneAt (juce::Point<float>) const;

    const HeaderZone& getHoverZone() const noexcept { return hoverZone; }

    /** Takes the zone under the mouse (a default HeaderZone outside all); false when its id and extra are the same. */
    bool setHoverZone (const HeaderZone&) noexcept;

    /** How often the strip's image has been drawn (its key changed). */
    int getStripImageDraws() const noexcept { return railCache.draws; }

    /** How often the CPU / BLOCK explanation card has been painted, and where it went the last time. */
    int getExplanationPaints() const noexcept { return explanationPaints; }
    juce::Rectangle<float> getLastExplanationArea() const noexcept { return lastExplanationArea; }

private:
    void drawHeaderBox (juce::Graphics&, juce::Rectangle<float> area, bool highlighted) const;
    void drawHeaderStat (juce::Graphics&, float x, float width, const juce::String& label, const juce::String& value,
                         juce::Colour valueColour) const;
    void drawPresetsAndExit (juce::Graphics&);
    void drawFigures (juce::Graphics&, const Snapshot&);
    void drawMulticore (juce::Graphics&, const Snapshot&);
    void drawCpuExplanation (juce::Graphics&, const Snapshot&, juce::Rectangle<float> cell) const;
    int countTextLines (const juce::Font&, const juce::String&) const;
    float drawExplanationText (juce::Graphics&, const juce::Font&, const juce::String&, float x, float y,
                               juce::Colour) const;
    juce::Rectangle<float> stripArea() const noexcept;
    int stripAlpha() const;

    struct RailCache
    {
        juce::Image image;
        int alpha = -1;
        float top = -1.0f;
        juce::Rectangle<int> area;
        int draws = 0;
    };

    int width = 0;
    std::vector<HeaderZone> headerZones;
    HeaderZone hoverZone;
    RailCache railCache;
    int explanationPaints = 0;
    juce::Rectangle<float> lastExplanationArea;
};

} // namespace velmora::ui
