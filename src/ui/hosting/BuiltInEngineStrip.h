#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The row of five tiles under the synth browser that offers the program's own sound engines: the built-in synth,
    the sampler, the SoundFont player, the drum kit and the Loomwork rack (any hosted synth as linked copies). A small
    header above the tiles reads "BUILT IN  -  MPE READY".

    The strip only draws and reports clicks: a release over a tile calls onPick with its index, and the owner
    switches the engine. It changes no engine state itself; the owner sets rackActive (tile 4 drawn as chosen while
    the rack drives the sound) and repaints the strip when it changes.
*/
class BuiltInEngineStrip : public juce::Component
{
public:
    static constexpr int numTiles = 5;

    BuiltInEngineStrip();
    ~BuiltInEngineStrip() override;

    /** A tile was released over (0 synth, 1 sampler, 2 SoundFont, 3 kit, 4 Loomwork). */
    std::function<void (int tile)> onPick;

    int selectedTile = -1; ///< a tile drawn as chosen; the strip never changes it
    bool rackActive = false; ///< tile 4 is drawn as chosen as well; the owner keeps it
    /** The factor every size is multiplied by: 1 inside the hosted view, which the window's transform scales. */
    float scale = 1.0f;

    /** Tile index 0..4 in the strip's coordinates (the lesson overlay points at tile 0); empty for another index. */
    juce::Rectangle<float> getTileBounds (int index) const noexcept;

    /** The tile containing the point, -1 in the gaps, the header band or outside (and everywhere while the tiles
        have no width). */
    int tileAt (juce::Point<float> p) const noexcept;

    int getHoveredTile() const noexcept { return hoveredTile; }

    static const char* getTileTitle (int index) noexcept;
    static const char* getTileSubtitle (int index) noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float tileWidth() const noexcept;
    void paintIcon (juce::Graphics&, int index, float ix, float iy, juce::Colour accent) const;

    int hoveredTile = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInEngineStrip)
};

} // namespace velmora::ui
