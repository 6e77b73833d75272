#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Sound page's parameter-mapping strip. It lends four controls (its parameter selector and three
    buttons) to whichever panel hosts them. This frame keeps those controls as plain children-to-be and
    draws nothing yet.
*/
class ParamMappingStrip : public juce::Component
{
public:
    ParamMappingStrip()
    {
        for (auto& control : mappingControls)
            control.setInterceptsMouseClicks (false, false);
    }

    /** The four controls the strip lends out. */
    juce::Component& getMappingControl (int index) { return mappingControls[juce::jlimit (0, 3, index)]; }

    /** The instrument the strip maps: its name, a note under it and the note's tier (0 plain). */
    void setPluginHeader (const juce::String& name, const juce::String& note, int tier)
    {
        headerName = name;
        headerNote = note;
        headerTier = tier;
        repaint();
    }
    juce::String headerName, headerNote;
    int headerTier = 0;

    /** The title of the MPE guide (empty when there is none). */
    juce::String mpeGuideTitle;

    /** Set when the strip must lay itself out again. */
    bool needsLayout = false;

private:
    juce::Component mappingControls[4];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamMappingStrip)
};

} // namespace velmora::ui
