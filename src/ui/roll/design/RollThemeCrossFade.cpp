/*
 * Blends a kept picture of the old theme out over the freshly painted roll: start keeps the
 * picture and stamps the clock, paintOver draws it at the opacity left, and tick asks for frames
 * until the picture is released.
 */
#include "ui/roll/design/RollThemeCrossFade.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollThemeCrossFade::start (juce::Image frame)
{
    if (! frame.isValid())
        return;

    oldFrame = std::move (frame);
    startMs = now();
}

float RollThemeCrossFade::getOldFrameOpacity (double nowMs) const noexcept
{
    if (! isRunning() || ! std::isfinite (nowMs))
        return 0.0f;

    // Halfway, 150 ms after the start, this gives 0.5; a time before the start stays at 1.
    return (float) std::clamp (1.0 - (nowMs - startMs) / durationMs, 0.0, 1.0);
}

void RollThemeCrossFade::paintOver (juce::Graphics& g)
{
    const float opacity = getOldFrameOpacity (now());

    if (opacity <= 0.0f)
    {
        oldFrame = {};
        return;
    }

    g.setOpacity (opacity);
    g.drawImageAt (oldFrame, 0, 0);
    g.setOpacity (1.0f);
}

bool RollThemeCrossFade::tick()
{
    if (! isRunning())
        return false;

    // One more frame after the end paints the new theme alone
    if (getOldFrameOpacity (now()) <= 0.0f)
        oldFrame = {};

    return true;
}

} // namespace velmora::ui
