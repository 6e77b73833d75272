#pragma once

#include "engine/io/GifDecoder.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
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

    // The IMAGE panel that sets it up
    bool panelOpen = true; ///< the panel shows while a picture is shown
    bool scaleLocked = false; ///< "Locked": width and height scale together
    int sliderDrag = -1; ///< the panel slider being dragged (0..4), -1 none

    /** The IMAGE panel's rectangles of its last paint (all empty while it is not drawn). */
    struct PanelAreas
    {
        juce::Rectangle<float> panel;
        std::array<juce::Rectangle<float>, 5> sliders; ///< Opacity, Position X, Position Y, Scale W, Scale H
        juce::Rectangle<float> lockButton, clearButton;
    };
    PanelAreas panelAreas;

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
    left edge and pitch 60, unscaled, with the view's zoom remembered, its panel open; the canvas repaints. When
    the file gives no image the overlay is unchanged, a toast "Image not loaded" names the file, and it returns
    false.
*/
bool placeOverlayPicture (RollImageOverlay& overlay, const RollContext& ctx, const juce::File& file);

//==============================================================================
// The IMAGE panel (RollImageOverlayPanel.cpp): a small card at the right of the note area with the picture's
// "Opacity", "Position X", "Position Y", "Scale W", "Locked" / "Free", "Scale H" and "Clear Image".

/** The slider range of Position X: the view's visible beats (1 when below 2). */
float imageOverlayBeatRange (float visibleBeats) noexcept;

/** Slider 0..4's value mapped into 0..1 (clamped). */
float imageOverlaySliderFraction (const RollImageOverlay& overlay, int slider, float visibleBeats) noexcept;

/** Slider 0..4's value text: "50%", "2.5b", "60", "1.00x". */
juce::String imageOverlayValueText (const RollImageOverlay& overlay, int slider);

/** Paints the panel while a picture is shown and the panel is open, recording its rectangles (emptied first);
    returns the panel's width (0 when not drawn). s is the UI scale; the panel is centred vertically in the note
    area unless stackedOn has a size, when it sits 8 s below it.
*/
float drawImageOverlayPanel (juce::Graphics& g, RollImageOverlay& overlay, juce::Rectangle<float> noteArea, float s,
                             bool lightTheme, float visibleBeats, juce::Rectangle<float> stackedOn = {});

/** Sets slider 0..4 from a fraction f (clamped to 0..1); the two scales move together while locked. */
void setImageOverlaySlider (RollImageOverlay& overlay, int slider, float f, float visibleBeats) noexcept;

/** A left press: true when it lies on the drawn panel (the press ends there, on a control or not). A slider
    starts its drag at once, "Locked" / "Free" toggles the lock (locking copies Scale W into Scale H) and
    "Clear Image" removes the picture and empties the panel's rectangles.
*/
bool pressImageOverlayPanel (RollImageOverlay& overlay, juce::Point<float> p, float visibleBeats);

/** A drag after a press on a slider: true while a slider is held. */
bool dragImageOverlayPanel (RollImageOverlay& overlay, juce::Point<float> p, float visibleBeats);

/** The button went up: true when a slider was held. */
bool releaseImageOverlayPanel (RollImageOverlay& overlay) noexcept;

/** True over one of the drawn panel's controls. */
bool isOverImageOverlayControl (const RollImageOverlay& overlay, juce::Point<float> p) noexcept;

} // namespace velmora::ui
