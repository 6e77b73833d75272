#include "PianoRollEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Life taken by one tick of the editor's 30 Hz timer: a life of 1 fades out in 182 ticks. */
constexpr float lifePerTick = 0.0055f;

/** Ticks at full opacity that each unit of a toast's level adds (2 s). */
constexpr float holdTicksPerLevel = 60.0f;

/** How far the card moves up per tick while it fades, in pixels. */
constexpr float slidePerTick = 0.4f;
} // namespace

//==============================================================================
void PianoRollEditor::showToast (const juce::String& title, const juce::String& text, float level)
{
    // A level that is not a number would keep the card up for ever: it counts as 0
    const float hold = std::isfinite (level) ? std::max (level, 0.0f) : 0.0f;

    toastTitle = title;
    toastText = text;
    toastVisible = true;
    toastHasClose = hold > 0.0f;
    toastSlide = 0.0f;
    toastLife = hold * holdTicksPerLevel * lifePerTick + 1.0f;
    repaint();
}

void PianoRollEditor::advanceToast()
{
    if (! toastVisible)
        return;

    if (toastLife <= 1.0f)
        toastSlide += slidePerTick;

    toastLife -= lifePerTick;

    if (toastLife <= 0.0f)
    {
        toastLife = 0.0f;
        toastVisible = false;
        toastHasClose = false;
        toastCloseBounds = {};
    }

    repaint();
}

void PianoRollEditor::hideToast()
{
    toastVisible = false;
    toastLife = 0.0f;
    toastHasClose = false;
    toastCloseBounds = {};
    repaint();
}

float PianoRollEditor::getToastOpacity() const noexcept
{
    return toastVisible ? std::clamp (toastLife, 0.0f, 1.0f) : 0.0f;
}
