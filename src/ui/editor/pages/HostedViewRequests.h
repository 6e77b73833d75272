#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    What the hosted plug-in's title bar asks of the window: the loaded synth's MPE set-up guide (the synth's badge),
    the MPE check (the "Check MPE" pill) and the window's size ("Fit window", "Reset Size"). The guide's steps are
    the catalogue's notes for the synth, else the built-in hint table's row for its name, else the general steps
    (fallbackHint). The fit sizes the window around the docked plug-in editor, or returns it to its default size
    when none is docked; in full screen it does nothing.

    Message thread only.
*/
struct HostedViewRequests
{
    /** The general steps, for a synth no table knows. */
    static const juce::String fallbackHint;

    /** The MPE set-up steps for a synth of that name, joined as the guide card reads them. */
    static juce::String hintFor (VelmoraAudioProcessorEditor& editor, const juce::String& synthName);

    /** Gives the Sound page's hosted view its guide, check and fit callbacks (construction). */
    static void wire (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui
