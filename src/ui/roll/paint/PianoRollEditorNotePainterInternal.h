#pragma once

#include "model/notes/types/Maths.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Small pieces shared by the note painters (the painter, the flat body and the bent ribbon). */
namespace notepaint
{
/** The 12-TET label of a note: its row label (from the canvas's services), then the cents when they round to at
    least half a cent.
*/
juce::String noteLabelText (const RollCanvasServices& canvas, const NoteData& note);

/** The pitch text of a note's label: on an equal-division grid the step's name with the cents off it
    (formatPitchLabel), else the 12-TET label (noteLabelText), or the row label alone beside a just ratio's suffix.
*/
juce::String notePitchText (const RollContext& ctx, const NoteData& note, bool withRatio);

/** The colour with its alpha multiplied by f (0..1). */
inline juce::Colour timesAlpha (juce::Colour c, float f) noexcept
{
    return c.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, finiteOr (f, 0.0f)));
}

/** Each channel x 1 / (1 + k); alpha kept. */
inline juce::Colour darkenedBy (juce::Colour c, float k) noexcept
{
    const float f = 1.0f / (1.0f + k);
    return juce::Colour::fromRGBA ((juce::uint8) ((float) c.getRed() * f), (juce::uint8) ((float) c.getGreen() * f),
                                   (juce::uint8) ((float) c.getBlue() * f), c.getAlpha());
}

/** Each channel x f (0..1); alpha kept. */
inline juce::Colour channelsTimes (juce::Colour c, float f) noexcept
{
    return juce::Colour::fromRGBA ((juce::uint8) ((float) c.getRed() * f), (juce::uint8) ((float) c.getGreen() * f),
                                   (juce::uint8) ((float) c.getBlue() * f), c.getAlpha());
}

/** The colours a note's body is filled with (expression colouring aside). */
struct NoteColours
{
    juce::Colour top, bottom;
    const std::vector<ColourStop>* stops = nullptr; ///< the full list; its first and last entries are skipped
    bool custom = false;

    bool isSolid() const noexcept { return top == bottom && (stops == nullptr || stops->size() < 3); }
};

/** The note's own colours when it has them, else the theme's. */
NoteColours noteColoursOf (const NoteData& note, const std::vector<ColourStop>& themeStops, std::uint32_t themeTop,
                           std::uint32_t themeBottom) noexcept;

/** The single fill of a selected note. */
juce::Colour selectedFillOf (const NoteData& note, std::uint32_t themeSelectedFill) noexcept;

/** A gradient from the top colour at p0 to the bottom colour at p1 (both with alpha x alpha), with the
    interior stops (positions clamped to 0.001..0.999, alphas x alpha).
*/
juce::ColourGradient makeNoteGradient (const NoteColours& colours, juce::Point<float> p0, juce::Point<float> p1,
                                       float alpha);

/** Gradient colours with every alpha multiplied by alpha. */
void multiplyGradientAlpha (juce::ColourGradient& gradient, float alpha);

/** Gradient colours with every channel darkened by 1 / (1 + k) (or multiplied, see channelsTimes). */
void scaleGradientChannels (juce::ColourGradient& gradient, float factor);

/** Covers the shape with a translucent colour without doubling the alpha where fill and edge overlap. */
void fillNoteOverlay (juce::Graphics& g, const juce::Path& shape, juce::Colour colour);

/** Fills a rounded rectangle in the current fill; joined sides get square corners. */
void fillNoteRect (juce::Graphics& g, juce::Rectangle<float> r, float radius, bool joinedLeft, bool joinedRight);
/** Continues a path through n points (at(0) is where it already stands): straight to the first midpoint,
    quadratics through each inner point to the next midpoint, then straight to the last point. n >= 2.
*/
template <typename PointAt>
void appendMidpointQuadratics (juce::Path& path, int n, PointAt&& at)
{
    path.lineTo ((at (0) + at (1)) * 0.5f);

    for (int i = 1; i < n - 1; ++i)
        path.quadraticTo (at (i), (at (i) + at (i + 1)) * 0.5f);

    path.lineTo (at (n - 1));
}
} // namespace notepaint

} // namespace velmora::ui
