/*
 * Switches per-note expression and ties the own sound to it: switching on turns the internal audio
 * off, and switching off brings it back only if the switch had turned it off.
 */
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

bool VelmoraAudioProcessor::changeBitwigPerNote (bool on)
{
    auto& s = parts->scrivetState.settings;
    s.bitwigPerNote.store (on);
    setBitwigPerNote (on);

    if (on)
    {
        if (! s.internalAudioEnabled.exchange (false))
            return false;

        s.iaOffBitwig.store (true);
        return true;
    }

    // Still false when the own sound was already off at switch-on, so it stays off.
    if (! s.iaOffBitwig.exchange (false))
        return false;

    s.internalAudioEnabled.store (true);
    return true;
}

// The stored setting keeps the choice in every host; the live flag is raised only in Bitwig.
void VelmoraAudioProcessor::setBitwigPerNote (bool on)
{
    parts->outputCopies.livePerNoteExpression.store (on && isBitwigHost());
}

} // namespace velmora::processor
