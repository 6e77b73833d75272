#pragma once

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

using namespace velmora::processor;

namespace proctest
{
/** Loads the built-in SoundFont player as the hosted synth and waits for it; true when it is ready. */
inline bool loadSoundFontSynth (VelmoraAudioProcessor& p)
{
    bool finished = false;
    p.getSoundSources().getSynthHost().loadPluginFromFile (
        builtin::Format::soundFontIdentifier, [&finished] (bool, const juce::String&) { finished = true; });

    for (int i = 0; i < 2000 && ! finished; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return p.getSoundSources().getSynthHost().isPluginReady();
}
} // namespace proctest
