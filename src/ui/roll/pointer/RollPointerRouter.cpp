/*
 * Keeps at most one press family as the pointer's owner: pressOn sets it, drags go to it, and
 * release or cancel clears it.
 */
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPointerRouter::RollPointerRouter()
    : gesture (std::make_unique<RollGesture>())
{
}

RollPointerRouter::~RollPointerRouter() = default;

bool RollPointerRouter::pressOn (RollPointerFamily& family, const juce::MouseEvent& e)
{
    if (owner != nullptr && owner != &family)
        owner->cancel();

    // Cleared before the press is tried, so a refused press leaves no owner, even when this family
    // owned the last one.
    owner = nullptr;

    if (! family.press (e))
        return false;

    owner = &family;
    return true;
}

bool RollPointerRouter::drag (const juce::MouseEvent& e) { return owner != nullptr && owner->drag (e); }

void RollPointerRouter::release (const juce::MouseEvent& e)
{
    // The owner is cleared before the call, so a cancel from inside release finds nothing to end.
    if (auto* family = std::exchange (owner, nullptr))
        family->release (e);
}

void RollPointerRouter::cancel()
{
    if (auto* family = std::exchange (owner, nullptr))
        family->cancel();
}

RollStripPress& RollPointerRouter::getStripPress() noexcept { return families.canvasPresses->getStripPress(); }

const RollStripPress& RollPointerRouter::getStripPress() const noexcept
{
    return families.canvasPresses->getStripPress();
}

} // namespace velmora::ui
