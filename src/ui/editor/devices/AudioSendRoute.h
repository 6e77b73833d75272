#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The voice panel's route line: how to bring the mic into this instrument in the running host, naming the
    Audio Send instance for a bus ("Velmora Audio Send on bus C"). Indices below 0 name bus A, above 7 bus H.
    The host is the framework's detection, made once per process on first use. Any thread.
*/
juce::String describeAudioSendRoute (int busIndex);

/** The same line for a given host. */
juce::String describeAudioSendRoute (int busIndex, const juce::PluginHostType& host);

} // namespace velmora::ui
