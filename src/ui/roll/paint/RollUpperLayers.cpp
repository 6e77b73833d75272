/*
 * Passes the upper component's paint on to the callback it was given, and ends a paint frame,
 * turning its start time and clip into one performance entry when recording is on.
 */
#include "ui/roll/paint/RollUpperLayers.h"

#include "ui/roll/playback/RollPerfRecords.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollUpperLayers::RollUpperLayers (std::function<void (juce::Graphics&)> paintLayersToUse)
    : juce::Component ("upper layers")
    , paintLayers (std::move (paintLayersToUse))
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    // JUCE then skips clipping to this component's bounds, so the callback has to stay inside them
    // itself.
    setPaintingIsUnclipped (true);
}

void RollUpperLayers::paint (juce::Graphics& g) { paintLayers (g); }

void RollOpenFrame::close (RollPerfRecords& perf, juce::Rectangle<int> clip, juce::Rectangle<int> targetBounds)
{
    if (recordPerf)
    {
        const auto nowMs = juce::Time::getMillisecondCounterHiRes();
        const auto area = (double) targetBounds.getWidth() * (double) targetBounds.getHeight();
        const auto painted = clip.getIntersection (targetBounds);
        // An empty target gives 0 instead of a division by zero; a 400 x 100 clip inside a 400 x
        // 400 target gives 0.25.
        const auto fraction = area > 0.0 ? (double) painted.getWidth() * (double) painted.getHeight() / area : 0.0;
        perf.addPaint ({ frameStartMs, (float) (nowMs - frameStartMs), (float) juce::jlimit (0.0, 1.0, fraction) });
    }

    averageProbe.reset();
    open = false;
    trace = nullptr;
}

} // namespace velmora::ui
