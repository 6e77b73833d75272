#pragma once

#include "ui/hosting/ParamMappingStripControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Sound page's parameter-mapping strip. It lends four controls (its parameter selector, the clear button,
    Learn and the mapping help "?") to whichever panel hosts them, and carries the page's buttons, which call the
    hooks below (ParamMappingStripControls.cpp does the work of its own controls). It draws nothing yet.
*/
class ParamMappingStrip : public juce::Component
{
public:
    ParamMappingStrip()
    {
        for (auto* button :
             { &controls.headerHelpButton, &controls.checkMpeButton, &controls.newSynthButton, &controls.detachButton,
               &controls.mixerButton, &controls.resetSizeButton, &controls.spaceLockButton })
            addAndMakeVisible (button);
    }

    /** The four controls the strip lends out: 0 the slot selector, 1 clear, 2 Learn, 3 the mapping help "?". */
    juce::Component& getMappingControl (int index)
    {
        juce::Component* lent[] = { &controls.slotSelector, &controls.clearButton, &controls.learnButton,
                                    &controls.mappingHelpButton };
        return *lent[juce::jlimit (0, 3, index)];
    }

    /** The instrument the strip maps: its name, a note under it and the note's tier (0 plain); the tier goes to
        onMpeStatus.
    */
    void setPluginHeader (const juce::String& name, const juce::String& note, int tier)
    {
        headerName = name;
        headerNote = note;
        headerTier = tier;

        if (onMpeStatus != nullptr)
            onMpeStatus (tier);

        repaint();
    }
    juce::String headerName, headerNote;
    int headerTier = 0;

    /** The title of the MPE guide (empty when there is none) and its text (the catalogue's guide, may be empty). */
    juce::String mpeGuideTitle, mpeGuideText;

    /** Set when the strip must lay itself out again. */
    bool needsLayout = false;

    /** The plug-in editor floats: the detach button reads "Re-dock". */
    bool editorDetached = false;

    //==============================================================================
    /** Filled by the editor: the header's "?" (name, text), the mapping row's "?", "Check MPE", "New Synth",
        "Detach" / "Re-dock", "Mixer", "Reset Size", and the MPE status of a header that was set.
    */
    std::function<void (const juce::String& synthName, const juce::String& text)> onShowMpeGuide;
    std::function<void()> onMappingHelp, onCheckMpe, onNewSynth, onDetach, onMixer, onResetSize;
    std::function<void (int status)> onMpeStatus;

    ParamMappingStripControls controls { *this };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamMappingStrip)
};

} // namespace velmora::ui
