/*
 * Sizes the floating plug-in window in physical terms the UI scale sets, and fits it around an
 * editor that may have its own size rule. The constrainer converts window bounds to editor bounds,
 * lets the editor's rule adjust them, then converts the size back.
 */
#include "FloatEditorConstrainer.h"

#include "HostLoadFiles.h"
#include "app/AppSettings.h"

// At a UI scale of 1.5 this gives 48.
int getFloatToolbarHeight() { return juce::roundToInt (32.0f * getAppSettings().getUiScale()); }

int getFloatMinWidth() { return juce::roundToInt (220.0f * getAppSettings().getUiScale()); }

bool toggleFloatWindowPin (juce::Component* floatingWindow)
{
    auto& settings = getAppSettings();
    const bool onTop = ! settings.getBool ("detachedSynthOnTop");
    // The stored setting is what flips, not the window's state, so it changes even with no window
    // open.
    settings.setBool ("detachedSynthOnTop", onTop);

    if (floatingWindow != nullptr)
        floatingWindow->setAlwaysOnTop (onTop);

    return onTop;
}

void FloatEditorConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                          const juce::Rectangle<int>& limits, bool isStretchingTop,
                                          bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    // Without an editor rule the window's own limits are the final word.
    if (pluginConstrainer == nullptr)
        return;

    // The editor's rectangles where the editor sits in each window: a rule that keeps the right or bottom edge
    // while the left or top one is dragged needs the real edges (at a shared origin the old right edge is wrong)
    const int bar = getFloatToolbarHeight(), v = frameBorder.getTopAndBottom() + bar, h = frameBorder.getLeftAndRight();
    const auto editorSized = [this, bar, v, h] (const juce::Rectangle<int>& r)
    {
        // With a frame of 16 across and 38 down and a toolbar of 32, an 816x670 window holds an
        // 800x600 editor.
        return juce::Rectangle<int> (r.getX() + frameBorder.getLeft(), r.getY() + frameBorder.getTop() + bar,
                                     juce::jmax (1, r.getWidth() - h), juce::jmax (1, r.getHeight() - v));
    };

    auto editor = editorSized (bounds);
    pluginConstrainer->checkBounds (editor, editorSized (previousBounds), limits, isStretchingTop, isStretchingLeft,
                                    isStretchingBottom, isStretchingRight);

    // Only the size is taken from the editor's answer; the position is worked out below from the
    // window's own bounds.
    const int newWidth = h + juce::jmax (1, editor.getWidth()), newHeight = v + juce::jmax (1, editor.getHeight());

    if (newWidth == bounds.getWidth() && newHeight == bounds.getHeight())
        return;

    auto x = bounds.getX(), y = bounds.getY();

    if (isStretchingLeft)
        x += bounds.getWidth() - newWidth;

    // If the height drops from 670 to 570 while the top is dragged, y moves down 100 and the
    // bottom edge stays put.
    if (isStretchingTop)
        y += bounds.getHeight() - newHeight;

    if (logCount < 3)
    {
        ++logCount;
        appendHostBreadcrumb ("float constrainer: window " + juce::String (bounds.getWidth()) + "x"
                              + juce::String (bounds.getHeight()) + " -> " + juce::String (newWidth) + "x"
                              + juce::String (newHeight) + " (plugin size rule, toolbar " + juce::String (v) + ")");
    }

    bounds = { x, y, newWidth, newHeight };
}
