#include "ui/audiosend/VoiceSendProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new VoiceSendProcessor(); }
