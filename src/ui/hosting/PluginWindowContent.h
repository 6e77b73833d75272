#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class SynthHost;
}

namespace velmora::ui
{

/** What a hosted plug-in's window shows: the plug-in's own editor when it has one, else the generic parameter view
    (every parameter with its name, range and units). Null only when the plug-in has an editor that could not be
    made (it faulted, or one is already open). Message thread; the caller owns the result. */
juce::AudioProcessorEditor* createPluginWindowContent (juce::AudioProcessor& instance);

/** The same for the hosted synth: its own editor through the host (with the host's breadcrumbs), else the generic
    parameter view of its instance; null without an instance. */
juce::AudioProcessorEditor* createHostedSynthWindowContent (processor::SynthHost& host);

} // namespace velmora::ui
