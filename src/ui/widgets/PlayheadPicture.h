#pragma once

#include "engine/io/GifDecoder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A picture for the playhead's head: a vector drawing (from SVG) or a bitmap, its aspect ratio and a small
    cache of rendered sizes.

    Message thread only (it renders into images and parses SVG).
*/
class PlayheadPicture
{
public:
    /** The largest picture file that is read (bytes, 8 MiB). */
    static constexpr juce::int64 maxFileBytes = 8388608;

    /** The largest bitmap side the pictures of the roll decode (pixels); larger ones are refused before decoding. */
    static constexpr int maxBitmapSide = 8192;

    /** The largest side of a playhead picture that load decodes (pixels): a head is drawn at most 128 px high. */
    static constexpr int maxHeadSide = 4096;

    PlayheadPicture() = default;

    /** Drops the drawing, the bitmap and the cached renders; the aspect ratio becomes 1. */
    void clear();

    /** Loads an existing file that is not a folder and holds at most maxFileBytes: ".svg" (any case) is read as
        SVG text, anything else decoded as a bitmap. The result needs positive width and height. On success
        the content and the aspect ratio (width / height) are replaced; on failure nothing changes.
        A PNG, GIF or JPEG whose header names a side above maxHeadSide is refused without decoding, and so is any
        decoded bitmap with a longer side.
    */
    bool load (const juce::File& file);

    /** Replaces "currentColor" with "#000000" (so that tinting works), parses the SVG and keeps it when its
        bounds are positive and finite. A number with an exponent of more than nine digits refuses the SVG. On
        failure nothing changes.
    */
    bool loadSvgText (const juce::String& svgText);
    bool loadFromSvgText (const juce::String& svgText) { return loadSvgText (svgText); }

    /** True when a drawing or a bitmap is loaded. */
    bool isValid() const noexcept { return drawable != nullptr || image.isValid(); }

    /** Width / height; 1 when empty. */
    float getAspectRatio() const noexcept { return aspectRatio; }

    /** Width and height that fit the picture into a square box of the given side, keeping its aspect ratio. */
    juce::Point<float> fitSize (float box) const noexcept;

    /** Draws the picture into the rectangle: rendered into a cached image of clamp (ceil (2 x longer side),
        8, 512) pixels, then drawn at the opacity; with tint, its shape is filled with the colour. Nothing for
        an empty picture or rectangle.

        What a frame draws is kept too: the picture at the rectangle's size in the display's pixels, tinted and
        faded, keyed by that size, the tint, the colour and the opacity (a few such keys at once), and drawn
        pixel for pixel, so that a frame that changes none of them resamples nothing.
    */
    void draw (juce::Graphics& g, juce::Rectangle<float> area, bool tint, juce::Colour colour, float opacity);

    /** Whether draw keeps what it drew (on by default); off, every frame resamples the rendered picture. */
    void setShownCacheEnabled (bool enabled) noexcept;

private:
    struct ShownKey
    {
        int width = 0, height = 0;
        bool tint = false;
        juce::uint32 colour = 0;
        float opacity = 0.0f;

        bool operator== (const ShownKey& other) const noexcept
        {
            return width == other.width && height == other.height && tint == other.tint && colour == other.colour
                   && opacity == other.opacity;
        }
    };

    juce::Image renderAt (int pixels);
    juce::Image makeShown (const ShownKey& key);
    void drawDirect (juce::Graphics& g, juce::Rectangle<float> area, bool tint, juce::Colour colour, float alpha,
                     int pixels);

    std::unique_ptr<juce::Drawable> drawable;
    juce::Image image;
    float aspectRatio = 1.0f;
    std::map<int, juce::Image> cache; // rendered pictures by the longer side in pixels
    std::vector<std::pair<ShownKey, juce::Image>> shown; // the last frames' pictures, newest first
    bool shownCacheEnabled = true;
};

/** The size a PNG's, GIF's or JPEG's header announces, for the formats whose decoders allocate the whole picture at
    once; false when the header can't be read (the decoder then decides).
*/
bool readAnnouncedSize (const juce::MemoryBlock& data, juce::int64& width, juce::int64& height);

/** Decodes a picture file's bytes: a GIF (its first frame) by our own decoder, a PNG by the system's libpng
    (through its own error handling), a JPEG by the system's JPEG library (with a handler that ends a damaged file's
    read), anything else by the framework's decoders; an invalid image when nothing decodes or the header announces
    a side above maxSide (refused before decoding).
*/
juce::Image decodePictureBytes (const juce::MemoryBlock& data, int maxSide);

/** A decoded frame as an image of the framework. */
juce::Image imageOfGifFrame (const GifFrame& frame);

/** The same picture holder under the name the Design panel's shapes use. */
using SvgPicture = PlayheadPicture;

} // namespace velmora::ui
