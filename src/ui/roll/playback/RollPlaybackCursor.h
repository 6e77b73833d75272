#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;
class PlayheadPicture;

/**
    The playback cursor: the vertical line at the play position with a soft band around it and a small
    head on the ruler's bottom edge, plus the dashed start and stop guide lines.

    The painter draws the beat it is given; it neither smooths nor predicts. It keeps the playhead beat it
    drew (the piano keys read it) and, in a standalone build, turns it into the stop beat at the first
    paint after playback stops.
*/
class RollPlaybackCursor
{
public:
    /** The width of the roll's playhead line in pixels. */
    static constexpr float lineWidth = 1.5f;

    struct Style
    {
        juce::Colour colour;
        float opacity = 1.0f; ///< 0..1
        float width = 1.5f; ///< pixels
    };

    struct Input
    {
        bool playing = false;
        double playheadBeat = 0.0; ///< as the roll holds it
        double mappedBeat = 0.0; ///< the playhead through the playback offset and loop
        double contentEndBeat = 0.0;
        juce::Rectangle<float> noteArea;
        Style style;
        bool standalone = false;
        bool showStopLine = true;
        bool showStartLine = false;
        double playStartBeat = -1.0; ///< where playback starts (negative: none)
        juce::Colour accent;
        juce::Rectangle<int> excluded[2]; ///< floating tool panels the cursor never covers (empty: none)

        // The head's picture (null: the built-in triangle) and its settings
        PlayheadPicture* picture = nullptr;
        float pictureSize = 28.0f, anchorX = 0.5f, anchorY = 0.0f;
        bool pictureTint = true;
    };

    void paint (const RollViewport& view, juce::Graphics& g, const Input& in);

    /** Draws the head centred on x with its bottom at the header line. */
    static void paintHead (const RollViewport& view, juce::Graphics& g, const Input& in, float x, juce::Colour colour,
                           float halfWidth, float height, float alpha);

    /** The playhead beat the last paint drew while playing; negative when none. */
    double getStoredPlayheadBeat() const noexcept { return storedBeat; }

    /** The beat playback last stopped at in a standalone build; negative while playing or when unknown. */
    double getStopBeat() const noexcept { return stopBeat; }

    /** The line and band as last drawn (empty when no cursor showed). */
    juce::Rectangle<float> getCursorRect() const noexcept { return cursorRect; }
    juce::Rectangle<float> getBandRect() const noexcept { return bandRect; }

    /** Where the last paint drew the stop and start lines (x; negative when not drawn). */
    float getStopLineX() const noexcept { return stopLineX; }
    float getStartLineX() const noexcept { return startLineX; }

private:
    double storedBeat = -1.0;
    double stopBeat = -1.0;
    juce::Rectangle<float> cursorRect, bandRect;
    float stopLineX = -1.0f, startLineX = -1.0f;

    void paintStopLine (juce::Graphics& g, const Input& in, float x, float height);
};

} // namespace velmora::ui
