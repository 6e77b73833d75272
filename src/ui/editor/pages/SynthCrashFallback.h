#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/**
    The built-in synth takes over from a hosted synth that crashed while processing audio. The synth host has
    already silenced and unloaded the plug-in (it keeps the faulted instance alive); the window switches the sound
    to the built-in synth, names it on the mapping strip, shows its panel when the Sound page shows the hosted
    plug-in's view, and tells the user on the status line.

    Message thread only (the synth host reports faults from its timer).
*/
struct SynthCrashFallback
{
    /** How long the status line tells of the crash. */
    static constexpr int noticeMs = 9000;

    /** The plug-in's name in the synth host's fault report ("[AUDIO-AV] 'Name' faulted inside ..."); empty when
        the report names none.
    */
    static juce::String nameInFaultReport (const juce::String& report);

    /** The status line's text for a crashed plug-in of that name. */
    static juce::String noticeText (const juce::String& pluginName, bool stoppedResponding = false);

    /** Switches to the built-in synth and shows the notice (see the class). */
    static void takeOver (VelmoraAudioProcessorEditor& editor, const juce::String& pluginName,
                          bool stoppedResponding = false);
};

} // namespace velmora::ui
