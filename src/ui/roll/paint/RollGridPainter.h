#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/roll/canvas/RollPartsForward.h"
#include "ui/roll/paint/RollGridCache.h"

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;
class RollNotePainter;
class RollThemeLook;

/**
    The painter of the roll's grid: rows, key and scale shading, bar, beat and groove lines, the equal-division
    pitch bands and the pre-start shade, drawn from the context's view, metre, key and selection, the note
    painter's settings and the theme's grid opacity. It keeps the grid image (RollGridCache) that a frame blits
    while nothing the grid reads changes. Message thread only.
*/
class RollGridPainter
{
public:
    RollGridPainter (const RollContext& context, const RollNotePainter& notePainter,
                     const RollThemeLook& themeLook) noexcept;

    /** The grid step of a frame: blits the cached grid image, or draws the grid live while its
        signature keeps changing, and re-renders the image once the signature has been stable for 150 ms.
    */
    void drawGrid (juce::Graphics& g);

    /** Draws the whole grid (rows, shading, lines, pre-start shade) into g in component coordinates.
        Keeps no state, so it may be called again through a dimming context.
    */
    void drawGridBody (juce::Graphics& g) const;

    /** Only the equal-division pitch bands of the grid. */
    void drawEdoPitchRows (juce::Graphics& g) const;

    /** 64-bit hash of every value the grid body reads: the key of the grid image. */
    std::uint64_t computeGridSignature() const;

    /** The grid image and when it is rendered again (its clock is replaceable in tests). */
    const RollGridCache& getCache() const noexcept { return cache; }
    RollGridCache& getCache() noexcept { return cache; }

private:
    const RollContext& ctx;
    const RollNotePainter& notePainter;
    const RollThemeLook& themeLook;

    /** The grid rendered once and blitted while nothing it reads changes. */
    RollGridCache cache;
};

} // namespace velmora::ui
