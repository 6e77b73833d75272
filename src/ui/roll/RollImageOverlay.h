#pragma once

#include "engine/io/GifDecoder.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The picture the user placed over the canvas: the image drawn now, an animation's frames and its clock,
    and where and how it is drawn. The paint pass and the IMAGE panel show and edit it.
*/
struct RollImageOverlay
{
    bool shown = false;
    juce::Image image;
    std::vector<std::pair<juce::Image, int>> frames; ///< (image, duration in ms); empty for a still picture
    int frameIndex = 0;
    double frameElapsedMs = 0.0;
    juce::uint32 lastTickMs = 0;
    float opacity = 0.5f;
    float beat = 0.0f; ///< the beat of its left edge
    float pitch = 60.0f; ///< the note number of its top edge
    float scaleX = 1.0f, scaleY = 1.0f;
    float zoomX = 1.0f, zoomY = 1.0f; ///< the roll's zoom when it was placed

    /** Loads a dropped picture: an animated GIF keeps all its frames, anything else (a GIF of one frame too)
        is read as a still image (decodePictureBytes: refused before decoding when its header announces a side
        above PlayheadPicture::maxBitmapSide). False when the file gives no image; the overlay is then unchanged.
    */
    bool loadPicture (const juce::File& file);

    /** One tick of an animation's clock at nowMs (the millisecond counter): adds the time since the last tick and,
        once the shown frame's duration (100 ms when it has none) has passed, shows the next frame, wrapping at the
        end. At most one frame per tick: a long pause is caught up over the following ticks. Nothing happens to a
        still picture or a hidden overlay. True when the image changed.
    */
    bool advanceFrame (juce::uint32 nowMs);
};

struct RollContext;

/** Loads a picture into the overlay and shows it at its starting place: half opaque, at the beat of the view's
    left edge and pitch 60, unscaled, with the view's zoom remembered; the canvas repaints. False (the overlay
    unchanged) when the file gives no image.
*/
bool placeOverlayPicture (RollImageOverlay& overlay, const RollContext& ctx, const juce::File& file);

} // namespace velmora::ui
