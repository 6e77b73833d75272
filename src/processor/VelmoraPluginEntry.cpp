/*
 * Hands JUCE a new processor, which the caller then owns.
 */
#include "processor/VelmoraAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new VelmoraAudioProcessor(); }
