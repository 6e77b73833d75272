#include "ui/roll/RollToast.h"
#include "ui/roll/RollCanvasServices.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Life taken by one tick of the editor's 30 Hz timer: a life of 1 fades out in 182 ticks. */
constexpr float lifePerTick = 0.0055f;

/** Ticks at full opacity that each unit of a toast's level adds (2 s). */
constexpr float holdTicksPerLevel = 60.0f;

/** How far the card moves up per tick while it fades, in pixels. */
constexpr float slidePerTick = 0.4f;
} // namespace

void RollToast::show (const juce::String& newTitle, const juce::String& newText, float level)
{
    // A level that is not a number would keep the card up for ever: it counts as 0
    const float hold = std::isfinite (level) ? std::max (level, 0.0f) : 0.0f;

    title = newTitle;
    text = newText;
    visible = true;
    hasClose = hold > 0.0f;
    slide = 0.0f;
    life = hold * holdTicksPerLevel * lifePerTick + 1.0f;
    canvasServices.repaintCanvas();
}

bool RollToast::advance()
{
    if (! visible)
        return false;

    if (life <= 1.0f)
        slide += slidePerTick;

    life -= lifePerTick;

    if (life <= 0.0f)
    {
        life = 0.0f;
        visible = false;
        hasClose = false;
        closeBounds = {};
    }

    canvasServices.repaintCanvas();
    return true;
}

void RollToast::hide()
{
    visible = false;
    life = 0.0f;
    hasClose = false;
    closeBounds = {};
    canvasServices.repaintCanvas();
}

float RollToast::getOpacity() const noexcept { return visible ? std::clamp (life, 0.0f, 1.0f) : 0.0f; }

} // namespace velmora::ui
