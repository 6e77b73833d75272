#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** The deepest visible child of root under a point of root (root itself when no child takes the point), as the
    framework's mouse dispatch finds it: children front first, each asked through its hitTest.
*/
inline juce::Component& deepestComponentAt (juce::Component& root, juce::Point<float> point)
{
    for (int i = root.getNumChildComponents(); --i >= 0;)
    {
        auto& child = *root.getChildComponent (i);

        if (! child.isVisible() || ! child.getBounds().contains (point.roundToInt()))
            continue;

        const auto local = child.getLocalPoint (&root, point);

        if (child.hitTest (juce::roundToInt (local.x), juce::roundToInt (local.y)))
            return deepestComponentAt (child, local);
    }

    return root;
}

/** The component a press of the tree went to; drags and releases follow it as the framework's dispatch does. */
inline juce::Component::SafePointer<juce::Component>& pressedTreeComponent()
{
    static juce::Component::SafePointer<juce::Component> pressed;
    return pressed;
}

/** The mouse event of root (in root's coordinates) as the target component receives it. */
inline juce::MouseEvent treeEventFor (juce::Component& target, const juce::MouseEvent& rootEvent)
{
    return rootEvent.getEventRelativeTo (&target);
}

/** A press of root's tree: to the deepest child under the event's position, in that child's coordinates. */
inline void treeMouseDown (juce::Component& root, const juce::MouseEvent& e)
{
    auto& target = deepestComponentAt (root, e.position);
    pressedTreeComponent() = &target;
    target.mouseDown (treeEventFor (target, e));
}

/** The component the last press of root's tree went to (root when that press was elsewhere or it is gone). */
inline juce::Component& pressedOrRoot (juce::Component& root)
{
    auto* pressed = pressedTreeComponent().getComponent();
    return pressed != nullptr && (pressed == &root || root.isParentOf (pressed)) ? *pressed : root;
}

/** A drag, release or double press of root's tree: to the component the press went to. */
inline void treeMouseDrag (juce::Component& root, const juce::MouseEvent& e)
{
    auto& target = pressedOrRoot (root);
    target.mouseDrag (treeEventFor (target, e));
}

inline void treeMouseUp (juce::Component& root, const juce::MouseEvent& e)
{
    auto& target = pressedOrRoot (root);
    target.mouseUp (treeEventFor (target, e));
}

inline void treeMouseDoubleClick (juce::Component& root, const juce::MouseEvent& e)
{
    auto& target = pressedOrRoot (root);
    target.mouseDoubleClick (treeEventFor (target, e));
}

/** A hover of root's tree: to the deepest child under the event's position. */
inline void treeMouseMove (juce::Component& root, const juce::MouseEvent& e)
{
    auto& target = deepestComponentAt (root, e.position);
    target.mouseMove (treeEventFor (target, e));
}

/** Root and its children painted into g as the framework paints them (root's paint, the children, then what root
    paints over its children).
*/
inline void paintTree (juce::Component& root, juce::Graphics& g) { root.paintEntireComponent (g, true); }
} // namespace testsupport
