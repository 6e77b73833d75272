#pragma once

#include "processor/hosting/HostedMidiRouting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** What a loaded instrument can play, from its MPE note (the compatibility note the Sound page shows) and its
    format: a note that says it takes no MPE, or an LV2 instrument whose note does not say it works with MPE (LV2
    declares no MPE support of its own), gets one channel. Its bend range is the one its note gives ("bend range 2
    semitones"), else the one a "bend range" parameter of the instance shows, else MIDI's usual 2 semitones.
    Message thread. */
HostedMidiProfile midiProfileFor (const juce::String& formatName, const juce::String& mpeNote,
                                  const juce::AudioProcessor* instance);

/** The bend range in semitones a note names ("bend range 2 semitones", "Bend Range: 48"); 0 when it names none. */
double bendRangeInNote (const juce::String& note);

/** What the user is told about how an instrument that takes no MPE is played; empty for an MPE receiver. */
juce::String describeMidiProfile (const juce::String& pluginName, const HostedMidiProfile& profile);

} // namespace velmora::processor
