#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/paint/RollPaintPrimitives.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollPaintTrace;
struct RollPerfRecords;

/**
    One frame of the roll's paint pass while it is open. The roll's paint opens it and paints the layers under the
    header (the grid and the image overlay); the header (RollHeader) paints its bands, the canvas layers
    (RollCanvasLayers) what lies between the header and the keys, the keyboard its layers, and the upper layers
    (RollUpperLayers) the rest, closing it. It keeps what the frame times (the performance trace, the average of
    full repaints) and the trace its steps go to.
    Message thread only.
*/
struct RollOpenFrame
{
    /** Where the header's layers lie in the paint pass's list: [headerBegin, headerEnd). */
    size_t headerBegin = 0, headerEnd = 0;
    /** Where the keyboard's layers lie in the paint pass's list: [keysBegin, keysEnd). */
    size_t keysBegin = 0, keysEnd = 0;

    bool open = false;
    bool recordPerf = false;
    double frameStartMs = 0.0;
    RollPaintTrace* trace = nullptr;
    std::optional<PaintAverageProbe> averageProbe;

    /** Paints the layers of a paint pass's list [begin, end) as steps of this frame: told to its trace while it is
        open, untraced otherwise (a child painted alone).
    */
    template <typename Layers, typename Target>
    void paintSteps (const Layers& layers, Target& target, juce::Graphics& g, size_t begin, size_t end) const
    {
        if (open && trace != nullptr)
            return paintRange (layers, target, g, *trace, begin, end);

        struct Untraced
        {
            void tracePaintStep (const char*) noexcept {}
        } untraced;
        paintRange (layers, target, g, untraced, begin, end);
    }

    /** Closes the frame after its last layer: when it records the performance, the paint's time and the share of
        the target's area the clip covered go to perf; the probe and the trace are let go.
    */
    void close (RollPerfRecords& perf, juce::Rectangle<int> clip, juce::Rectangle<int> targetBounds);

    /** Paints the layers of a paint pass's list from begin up to (not including) end, telling the trace after each
        one, as the list's paintAll does for all of them.
    */
    template <typename Layers, typename Target, typename Trace>
    static void paintRange (const Layers& layers, Target& target, juce::Graphics& g, Trace& trace, size_t begin,
                            size_t end)
    {
        const auto& list = layers.getLayers();

        for (size_t i = begin; i < std::min (end, list.size()); ++i)
        {
            list[i].paint (target, g);
            trace.tracePaintStep (list[i].name);
        }
    }
};

/**
    The paint pass's layers over the keyboard (the expression panel, the mode pills, the corner buttons and the
    panels, the toast and what follows them) as a child of the roll over its keyboard, covering the roll. It takes
    no pointer: presses, hover and wheels reach the keyboard and the roll under it. Children the roll adds later (its
    text fields, cards and windows) lie over it, as they lay over the roll's paint.
    Message thread only.
*/
class RollUpperLayers final : public juce::Component
{
public:
    /** paintLayers paints the layers after the keyboard's and closes the roll's open frame. */
    explicit RollUpperLayers (std::function<void (juce::Graphics&)> paintLayers);

    void paint (juce::Graphics& g) override;

private:
    std::function<void (juce::Graphics&)> paintLayers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RollUpperLayers)
};

} // namespace velmora::ui
