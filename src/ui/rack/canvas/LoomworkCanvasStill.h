#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/RackStyle.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A path and the same path flattened into lines (the framework's measuring tolerance), so that lengths and
    points along it need no flattening when painted.
*/
struct LoomworkCanvas::WireTrace
{
    struct Line
    {
        juce::Point<float> a, b;
        float length = 0.0f;
    };

    juce::Path path;
    std::vector<Line> lines;
    float length = 0.0f; ///< as juce::Path::getLength
    std::vector<juce::Rectangle<float>> covers; ///< the areas over the path that cards paint over the flow

    void set (juce::Path, const std::vector<juce::Rectangle<int>>& cardCovers);

    /** Whether a cover hides the whole of an area. */
    bool hides (juce::Rectangle<float> area) const;

    /** As juce::Path::getPointAlongPath. */
    juce::Point<float> pointAlong (float distance) const;
};

/** The canvas's still picture (background, wires, cards) kept in an image between paints, with what it was
    painted from; areas of it are painted again where cards changed, all of it when anything else did.
*/
struct LoomworkCanvas::StillPicture
{
    /** Everything besides the cards' contents that the still picture shows. */
    struct Key
    {
        int width = 0, height = 0;
        float scale = 0.0f, zoom = 0.0f;
        juce::Point<float> pan;
        int hoveredLink = -1, hoveredSocketPort = -1;
        juce::String hoveredSocketCard;
        bool hoveredSocketOutput = false, flowOn = false, flatFill = false;
        int backgroundStyle = 0;
        float brightness = 0.0f;
        std::set<juce::String> selected;
        std::vector<juce::Rectangle<float>> cardBounds;
        RackStyle style;
        juce::uint32 generation = 0;

        bool operator== (const Key&) const;
        bool operator!= (const Key& other) const { return ! operator== (other); }
    };

    /** A wire's screen geometry as the flow reads it, made when the still picture is painted afresh. */
    struct Trace
    {
        bool flows = false; ///< a handled wire between two cards, not dimmed: its flow can show
        bool pulsed = false, inFrame = false;
        std::array<juce::Point<float>, 4> curve;
        juce::Rectangle<float> box; ///< the curve's box grown by the flow's margin
        juce::Colour wire;
        WireTrace middle;
        std::vector<WireTrace> strands;
        std::vector<juce::Colour> strandColours;
        bool hovered = false; ///< the wire was the hovered one when traced
        bool paths = false; ///< middle and strands are made (on the first paint of the wire's flow)
    };

    /** The wires' traces for the present view and cards (one per link, in link order). The paths along a wire
        are made when its flow is first painted: a wire without flow (most of them, and every one while nothing
        plays) is not flattened on every pan and zoom.
    */
    void traceWires (const LoomworkCanvas&);

    /** Makes the paths along the wire of trace i unless made: its middle and its strands. */
    void tracePaths (size_t i);

    /** Copies the picture over the area being painted with the moving flow on top: the flow is drawn into a
        frame image under a plain rectangle clip, the cards and their sockets are copied back over it, and the
        frame goes to the context in one copy.
    */
    void paintFrame (LoomworkCanvas&, juce::Graphics&);

    bool enabled = true;
    juce::Image image, frame;
    std::vector<Trace> traces;
    std::vector<juce::Rectangle<int>> covers; ///< per card, the screen area copied back over the flow
    juce::Path dots; ///< scratch for the dots of a stream, kept to spare allocations
    Key key;
    juce::uint32 generation = 1; ///< moves on whenever the cards were replaced
    juce::RectangleList<int> dirty;
};

} // namespace velmora::ui
