#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's change from one theme to the next: a picture of the roll as it was drawn in the old theme, painted
    over each new frame and fading out over durationMs. The one picture is the only allocation; it is released
    once the fade has ended. Message thread only.
*/
class RollThemeCrossFade
{
public:
    /** How long the old theme takes to fade out, in milliseconds. */
    static constexpr double durationMs = 300.0;

    /** Starts the fade from the roll's old frame (an invalid picture starts nothing). */
    void start (juce::Image oldFrame);

    /** Ends the fade at once and frees the old frame. */
    void stop() noexcept { oldFrame = {}; }

    /** True while an old frame still shows. */
    bool isRunning() const noexcept { return oldFrame.isValid(); }

    /** The old frame's opacity at this time: 1 at the start, falling evenly to 0 at durationMs. */
    float getOldFrameOpacity (double nowMs) const noexcept;

    /** Paints the old frame over what was just painted, at its opacity now; ends the fade once its time is up. */
    void paintOver (juce::Graphics& g);

    /** A heartbeat step: true while the fade needs another frame; ends it (and frees the picture) afterwards. */
    bool tick();

    /** The clock in milliseconds (the high-resolution counter unless replaced). */
    void setClock (std::function<double()> clock) { now = std::move (clock); }

private:
    juce::Image oldFrame;
    double startMs = 0.0;
    std::function<double()> now = [] { return juce::Time::getMillisecondCounterHiRes(); };
};

} // namespace velmora::ui
