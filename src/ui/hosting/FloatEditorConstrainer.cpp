/*
 * Corrects a proposed window rectangle so that the editor inside it obeys the plug-in's own size
 * rule. After the base limits, the frame and toolbar are subtracted from both the proposed and the
 * previous window bounds, and the plug-in's rule runs on those editor rectangles. The extra is
 * then added back, and the window is moved if a left or top edge is being dragged.
 */
#include "ui/hosting/FloatEditorConstrainer.h"

#include "processor/hosting/HostLoadFiles.h"
#include "ui/hosting/FloatContentHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void FloatEditorConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                          const juce::Rectangle<int>& limits, bool isStretchingTop,
                                          bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    if (pluginConstrainer == nullptr)
        return;

    // v also holds the toolbar. With a 30 pixel top border, 4 at the bottom and a 32 pixel
    // toolbar, v is 66 and the editor starts at 66 - 4 = 62, just below border and toolbar.
    const int v = frameBorder.getTopAndBottom() + getFloatToolbarHeight();
    const int h = frameBorder.getLeftAndRight();
    // The editor's rectangles keep their place inside the window, so that a rule that holds an edge (a left or
    // top drag keeps the right or bottom edge) sees the same edge in both
    const auto editorOf = [this, v, h] (const juce::Rectangle<int>& r)
    {
        return juce::Rectangle<int> (r.getX() + frameBorder.getLeft(), r.getY() + v - frameBorder.getBottom(),
                                     juce::jmax (1, r.getWidth() - h), juce::jmax (1, r.getHeight() - v));
    };

    auto editor = editorOf (bounds);
    pluginConstrainer->checkBounds (editor, editorOf (previousBounds), limits, isStretchingTop, isStretchingLeft,
                                    isStretchingBottom, isStretchingRight);

    const int newWidth = h + juce::jmax (1, editor.getWidth());
    const int newHeight = v + juce::jmax (1, editor.getHeight());

    if (newWidth == bounds.getWidth() && newHeight == bounds.getHeight())
        return;

    // A left drag that proposes x 100 and width 500 but is cut to 480 moves x to 120, so the right
    // edge stays at 600. A top drag does the same with y.
    int x = bounds.getX(), y = bounds.getY();

    if (isStretchingLeft)
        x += bounds.getWidth() - newWidth;

    if (isStretchingTop)
        y += bounds.getHeight() - newHeight;

    // A drag calls this many times, so the count keeps it from flooding the log. It must run
    // before bounds is overwritten, as it prints the proposed size.
    if (logCount < 3)
    {
        ++logCount;
        writeHostBreadcrumb ("float constrainer: window " + juce::String (bounds.getWidth()) + "x"
                             + juce::String (bounds.getHeight()) + " -> " + juce::String (newWidth) + "x"
                             + juce::String (newHeight) + " (plugin size rule, toolbar " + juce::String (v) + ")");
    }

    bounds = { x, y, newWidth, newHeight };
}

} // namespace velmora::ui
