/*
 * Removes child components with a delayed delete and fits component sizes to the display. Fitting
 * works in two units: a requested size is in the component's own units, while the display area and
 * the top-level window are in window pixels, so sizes are converted by a scale factor before they
 * are compared. A standalone window is sized first and then moved into the area; in a host only
 * the size is changed, through the same clamp that clampSizeToDisplay uses.
 */
#include "ui/editor/shell/WindowChrome.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace windowchrome
{
void removeAndDeleteLater (juce::Component& parent, juce::Component* child)
{
    if (child == nullptr)
        return;

    if (parent.getIndexOfChildComponent (child) >= 0)
        parent.removeChildComponent (child);

    // The delete waits for a later message, so a child may ask for its own removal from inside one
    // of its callbacks. The caller must have given up ownership, or the child would be deleted
    // twice.
    juce::MessageManager::callAsync ([child] { delete child; });
}
} // namespace windowchrome

namespace
{
// Smaller areas count as unusable, and callers then leave the size as it was.
bool isTrustedArea (juce::Rectangle<int> area) noexcept { return area.getWidth() >= 200 && area.getHeight() >= 200; }

/** How many of the top-level window's pixels one unit of the component spans (its transforms: the editor's UI
    scale); 1 for the window itself.
*/
float windowPixelsPerUnit (const juce::Component& component, const juce::Component& top)
{
    if (&component == &top)
        return 1.0f;

    // The lower bound on the divisor prevents a division by zero, and a ratio that is not finite
    // or is close to zero falls back to 1 below, since callers divide by the result.
    const float ratio = juce::Component::getApproximateScaleFactorForComponent (&component)
                        / std::max (juce::Component::getApproximateScaleFactorForComponent (&top), 1.0e-3f);
    return std::isfinite (ratio) && ratio > 1.0e-3f ? ratio : 1.0f;
}
} // namespace

bool clampSizeToArea (juce::Rectangle<int> userArea, juce::Point<int> screenPosition, int& width, int& height,
                      int minWidth, int minHeight, int margin) noexcept
{
    const int availW = userArea.getRight() - screenPosition.x - margin;
    const int availH = userArea.getBottom() - screenPosition.y - margin;
    // The room wins over the minimum, but not below 320. With a minimum of 600 and a request of
    // 1200, room for 910 gives 910, room for 500 gives 500 and room for 200 gives 320.
    const int newWidth = std::min (std::max (availW, 320), std::max (minWidth, std::min (availW, width)));
    const int newHeight = std::min (std::max (availH, 240), std::max (minHeight, std::min (availH, height)));
    const bool changed = newWidth != width || newHeight != height;
    width = newWidth;
    height = newHeight;
    return changed;
}

bool clampSizeToDisplay (juce::Component& component, int& width, int& height, int minWidth, int minHeight, int margin)
{
    if (component.getPeer() == nullptr)
        return false;

    const auto position = component.getScreenPosition();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (position);

    if (display == nullptr || ! isTrustedArea (display->userArea))
        return false;

    return clampSizeToArea (display->userArea, position, width, height, minWidth, minHeight, margin);
}

void resizeToFitDisplay (juce::Component& component, int width, int height, int minWidth, int minHeight, int margin)
{
    auto* top = component.getTopLevelComponent();

    if (top == nullptr || top->getPeer() == nullptr)
        return;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (top->getScreenBounds());

    if (display == nullptr || ! isTrustedArea (display->userArea))
        return;

    // The sizes are the component's units, the display's area the window's pixels: one unit spans s of them
    const auto user = display->userArea;
    const float s = windowPixelsPerUnit (component, *top);
    const int e = std::max (user.getWidth() - 2 * margin, 0);
    const int f = std::max (user.getHeight() - 2 * margin, 0);
    // The extra is what the top-level window adds around the component, such as a frame, in window
    // pixels.
    const int extraW = std::max (top->getWidth() - juce::roundToInt ((float) component.getWidth() * s), 0);
    const int extraH = std::max (top->getHeight() - juce::roundToInt ((float) component.getHeight() * s), 0);
    // With an area 1920 wide, margin 10, extra 20 and s 1.25, the room is (1900 - 20) / 1.25 =
    // 1504 units, so a request of 1600 becomes 1504. The minimum is applied last and may exceed
    // the room.
    int w = std::max (minWidth, std::min ((int) ((float) (e - extraW) / s), width));
    int h = std::max (minHeight, std::min ((int) ((float) (f - extraH) / s), height));

    if (juce::JUCEApplicationBase::isStandaloneApp())
    {
        component.setSize (w, h);

        if (top != &component)
        {
            const int left = user.getX() + margin, topY = user.getY() + margin;
            // The top-level window is measured after setSize, so a window that follows its content
            // counts with its new size. The inner max keeps the upper limit from falling below the
            // lower one; a window wider than the room is put at the left margin.
            const int x = juce::jlimit (left, left + std::max (e - top->getWidth(), 0), top->getX());
            const int y = juce::jlimit (topY, topY + std::max (f - top->getHeight(), 0), top->getY());

            if (x != top->getX() || y != top->getY())
                top->setTopLeftPosition (x, y);
        }

        return;
    }

    // In a host the size is kept to the room right of and below the component, in the display's pixels
    if (const auto* own = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (component.getScreenPosition());
        own != nullptr && isTrustedArea (own->userArea))
    {
        int pw = juce::roundToInt ((float) w * s), ph = juce::roundToInt ((float) h * s);

        if (clampSizeToArea (own->userArea, component.getScreenPosition(), pw, ph,
                             juce::roundToInt ((float) minWidth * s), juce::roundToInt ((float) minHeight * s), margin))
        {
            // Converted back only after a clamp, because the round trip loses units: 333 at s 1.1
            // becomes 366 pixels and then 332.
            w = (int) ((float) pw / s);
            h = (int) ((float) ph / s);
        }
    }

    component.setSize (w, h);
}

} // namespace velmora::ui
