#pragma once

#include <juce_core/juce_core.h>

#include <optional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** What a port switch tells the user: a toast's title and text. */
struct MidiPortNotice
{
    juce::String title, text;

    bool operator== (const MidiPortNotice& o) const { return title == o.title && text == o.text; }
};

/** The MIDI Settings dialog's port lists as the processor's ports see them. */
struct MidiPortSelection
{
    juce::StringArray enabledInputs; ///< the inputs that are on
    juce::StringArray failedInputs; ///< inputs that did not open
    juce::String outputPortName; ///< empty: no port, the host only
    bool outputPortFailed = false;
};

/** The MIDI Settings port switches. A port is never both our output and an enabled input: that would loop our
    own MIDI back into itself, so such a choice is refused and changes nothing. Names compare exactly. Message
    thread.
*/
namespace midiportchoices
{
/** Turns an input on or off; a port that does not open is listed as failed. Remembers that the user chose. */
std::optional<MidiPortNotice> guardMidiInputPort (VelmoraAudioProcessor& processor, const juce::String& name, bool on,
                                                  MidiPortSelection& selection);

/** Closes the output and opens the named one instead (empty: none). A port that does not open leaves none. */
std::optional<MidiPortNotice> guardMidiOutputPort (VelmoraAudioProcessor& processor, const juce::String& name,
                                                   MidiPortSelection& selection);
} // namespace midiportchoices

} // namespace velmora::processor
