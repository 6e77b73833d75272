#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/*  Component plumbing of the editor's window: deferred dismissal of child components and fitting a window to
    the display it is on. Message thread only.
*/

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace windowchrome
{
/** Takes the component out of its parent at once (when it is a child of it) and deletes it through a message
    posted to the message thread, after the message now being handled has returned.
*/
void removeAndDeleteLater (juce::Component& parent, juce::Component* child);
} // namespace windowchrome

/** Dismisses the child an owning holder keeps: the holder is emptied, the child leaves the parent now and is
    deleted later on the message thread. Nothing happens when the holder is empty.
*/
template <typename ComponentType>
void removeOwnedChildAndDeleteLater (juce::Component& parent, std::unique_ptr<ComponentType>& holder)
{
    if (holder != nullptr)
        windowchrome::removeAndDeleteLater (parent, holder.release());
}

/** As removeOwnedChildAndDeleteLater, for a child kept through a plain pointer (set to null). */
template <typename ComponentType>
void removeChildAndDeleteLater (juce::Component& parent, ComponentType*& holder)
{
    if (holder == nullptr)
        return;

    juce::Component* child = holder;
    holder = nullptr;
    windowchrome::removeAndDeleteLater (parent, child);
}

/** The size rule of clampSizeToDisplay for a user area and the component's screen position: availW = area right
    - x - margin, availH = area bottom - y - margin; width = min (max (availW, 320), max (minWidth, min (availW,
    width))), height likewise with 240. Returns true when either changed.
*/
bool clampSizeToArea (juce::Rectangle<int> userArea, juce::Point<int> screenPosition, int& width, int& height,
                      int minWidth, int minHeight, int margin) noexcept;

/** Fits a requested size to the display that holds the component. False (and nothing changed) without a window
    peer or when the display's user area is under 200 pixels wide or high.
*/
bool clampSizeToDisplay (juce::Component& component, int& width, int& height, int minWidth, int minHeight, int margin);

/** Resizes a component, fitting it to the display that holds its top-level window (see the window chrome notes
    in the editor): in a standalone application the top-level window is also moved inside the user area shrunk by
    the margin; in a plug-in the size follows clampSizeToArea's rule. Sizes are the component's units: a component
    drawn scaled (the editor at a UI scale) is fitted by the pixels it covers. Without a peer, or on a display whose user
    area is under 200 pixels either way, the component keeps its size.
*/
void resizeToFitDisplay (juce::Component& component, int width, int height, int minWidth, int minHeight, int margin);

} // namespace velmora::ui
