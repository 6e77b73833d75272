#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The geometry and pointer state of a scrolled list's scroll bar inside the roll (the shortcut card's list).

    drawListScrollbar writes the maximum scroll and the two rectangles every paint (all zero when nothing
    scrolls); the press, drag, release and hover functions read them, so the bar that is hit is the bar that was
    drawn. The scroll offset itself belongs to the list's owner and is passed in. Message thread only.
*/
struct RollListScrollbar
{
    float maxScroll = 0.0f; ///< content height - viewport height, at least 0
    juce::Rectangle<float> track, thumb;
    bool dragging = false;
    bool hovered = false;
    float grab = 0.0f; ///< the pointer's distance below the thumb's top at the press

    /** Forgets the geometry (a page that does not scroll), so no stale bar is hit. */
    void clear() noexcept
    {
        maxScroll = 0.0f;
        track = thumb = {};
    }
};

/** Clamps offset to the list's range, stores the geometry in bar and draws track and thumb (nothing when the
    content fits). s is the length scale (1 in the roll, whose lengths are logical).
*/
void drawListScrollbar (juce::Graphics& g, RollListScrollbar& bar, float& offset, float trackX, float trackTop,
                        float viewportHeight, float contentHeight, float s, juce::Colour accent);

/** A press on the bar (its track widened by 4 px to both sides): grabs the thumb, or jumps the list so that the
    thumb's centre sits under the pointer; starts dragging. False (nothing changed) when the press misses or
    nothing scrolls.
*/
bool pressListScrollbar (RollListScrollbar& bar, float& offset, juce::Point<float> p) noexcept;

/** Continues a drag of the thumb; false when the bar is not being dragged. */
bool dragListScrollbar (RollListScrollbar& bar, float& offset, float y) noexcept;

/** Ends a drag; true when one was running. */
bool releaseListScrollbar (RollListScrollbar& bar) noexcept;

/** Hover within the thumb grown by 4 px; true when the hovered state changed. */
bool hoverListScrollbar (RollListScrollbar& bar, juce::Point<float> p) noexcept;

//==============================================================================
/** A vertical gradient from top to bottom in a rounded rectangle, drawn as one solid band per level step of the
    colours (a gradient over so few levels gives the same picture) with the two rounded ends in the end colours:
    much cheaper than a per-pixel gradient over a large panel.
*/
void fillBandedRoundedGradient (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour top,
                                juce::Colour bottom);

/** One centred line of a toast, drawn twice: in black at 0.7 x alpha moved 2 s right and down, then in white at
    alpha, in a box of width centred on centreX.
*/
void drawToastLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, float top, float alpha,
                    float centreX, float width, float s);

/** The halo on an end point of a dragged curve segment: a 16 px circle in 0x44fbbf24 and a 10 px circle in
    0xfffbbf24, both centred on the point.
*/
void drawSegmentEndpointHalo (juce::Graphics& g, juce::Point<float> centre);

/** Strokes a straight line dashed 5 on, 4 off at the thickness, in the colour at alpha. */
void strokeDashedCrosshairLine (juce::Graphics& g, juce::Line<float> line, juce::Colour colour, float alpha,
                                float thickness);

/** A point of a 24-unit icon design mapped to pixels: origin + design point x unit. */
juce::Point<float> mapIconPoint (juce::Point<float> origin, float unit, juce::Point<float> designPoint) noexcept;

/** The y of a pitch's marker on the key strip: the middle of its row (the view maps folded rows). */
float pitchToMarkerY (const RollViewport& view, double pitch) noexcept;

/** The part of a component of width x height that a clip covers, 0..1 (the divisor at least 1). */
float repaintAreaFraction (juce::Rectangle<int> clip, int width, int height) noexcept;

//==============================================================================
/** Milliseconds of the high-resolution counter, as the paint probes time. */
double paintProbeNowMs() noexcept;

/** Times its scope into a running average: the first time sets it, later ones move it a tenth of the way. */
class PaintAverageProbe
{
public:
    explicit PaintAverageProbe (double* averageMs) noexcept;
    ~PaintAverageProbe();

private:
    double* target;
    double startMs;

    JUCE_DECLARE_NON_COPYABLE (PaintAverageProbe)
};

/** One timed paint: when it started, how long it took and the value it was recorded with. 16 bytes. */
struct PaintSample
{
    double startMs = 0.0;
    float elapsedMs = 0.0f;
    float value = 0.0f;
};

/** Times its scope into a list of samples, which holds at most maxSamples (later ones are dropped). The list
    should reserve maxSamples once, so that a paint never allocates.
*/
class PaintSampleProbe
{
public:
    static constexpr size_t maxSamples = 4000;

    PaintSampleProbe (std::vector<PaintSample>* samples, float value) noexcept;
    ~PaintSampleProbe();

private:
    std::vector<PaintSample>* list;
    double startMs;
    float sampleValue;

    JUCE_DECLARE_NON_COPYABLE (PaintSampleProbe)
};

/** Times its scope into a decaying peak (peak x 0.995, or the new time when larger) and an all-time maximum. */
class PaintPerfSection
{
public:
    PaintPerfSection (float* peakMs, float* maximumMs) noexcept;
    ~PaintPerfSection();

private:
    float* peak;
    float* maximum;
    double startMs;

    JUCE_DECLARE_NON_COPYABLE (PaintPerfSection)
};

} // namespace velmora::ui
