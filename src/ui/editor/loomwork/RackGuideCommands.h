#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    The rack guide card over the window: shown with the keyboard focus (nothing while one is open), its "FULL GUIDE"
    opens the online guide, and either answer closes it from a posted message. The card lives in the editor's
    dialog slots. Message thread only.
*/
struct RackGuideCommands
{
    /** The online rack guide's address (a build setting, VELMORA_RACK_GUIDE_ADDRESS). */
    static const char* const address;

    /** Opens an address in the default browser; tests replace it. Returns false on failure. */
    static std::function<bool (const juce::URL&)>& launcher();

    static void show (VelmoraAudioProcessorEditor& editor);
    /** Takes the guide card off the window and deletes it; nothing when none is open. */
    static void close (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui
