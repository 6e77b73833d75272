#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    The hosted plug-in's title bar asks the window for help with the loaded synth: its MPE set-up guide (the
    synth's badge) and the MPE check (the "Check MPE" pill). The guide's steps are the catalogue's notes for the
    synth, else the built-in hint table's row for its name, else the general steps (fallbackHint).

    Message thread only.
*/
struct HostedViewGuide
{
    /** The general steps, for a synth no table knows. */
    static const juce::String fallbackHint;

    /** The MPE set-up steps for a synth of that name, joined as the guide card reads them. */
    static juce::String hintFor (VelmoraAudioProcessorEditor& editor, const juce::String& synthName);

    /** Gives the Sound page's hosted view its guide and check callbacks (construction). */
    static void wire (VelmoraAudioProcessorEditor& editor);
};

} // namespace velmora::ui
