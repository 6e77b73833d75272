/*
 * Counts the GenericParameterView components by walking depth-first from each desktop window
 * through all its children; hidden views count too, since visibility isn't checked.
 */
#pragma once

#include "ui/hosting/GenericParameterView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testsupport
{
/** The generic parameter views on the desktop's windows. */
inline int countParameterViewsOnDesktop()
{
    int found = 0;
    // Held in a std::function so that the lambda can call itself.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (dynamic_cast<velmora::ui::GenericParameterView*> (&c) != nullptr)
            ++found;

        for (auto* child : c.getChildren())
            visit (*child);
    };

    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        visit (*juce::Desktop::getInstance().getComponent (i));

    return found;
}
} // namespace testsupport
