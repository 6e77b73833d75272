#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace platform
{
/** One MIDI port the system offers: the name users see and the identifier it opens by. */
struct MidiPortInfo
{
    juce::String name;
    juce::String identifier;
};

/** An open MIDI output port. sendNow never runs on the audio thread (the MIDI output bridge calls it). */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    virtual juce::String getName() const = 0;
    virtual void sendNow (const juce::MidiMessage& message) = 0;

    /** Drops whatever the port still has queued for sending. */
    virtual void clearPending() = 0;
};

/** An open MIDI input port; it calls its callback on the system's MIDI thread between start and stop. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    virtual juce::String getName() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

/** Called with the name of the port that sent the message. */
using MidiInputCallback = std::function<void (const juce::String& portName, const juce::MidiMessage& message)>;

/** The MIDI ports of the machine: list, open (by identifier) and close by deleting the returned port.

    The default is the framework's (ALSA on Linux). Tests install a fake one with setMidiPorts. Message thread.
*/
class MidiPorts
{
public:
    virtual ~MidiPorts() = default;

    virtual juce::Array<MidiPortInfo> listInputs() = 0;
    virtual juce::Array<MidiPortInfo> listOutputs() = 0;

    /** Null when the port cannot be opened. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) = 0;
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputCallback callback) = 0;

    /** The first port of the list whose name equals name exactly; false when there is none. */
    static bool findByName (const juce::Array<MidiPortInfo>& ports, const juce::String& name, MidiPortInfo& found);
};

/** The ports in use: the framework's, unless setMidiPorts installed others. */
MidiPorts& getMidiPorts();

/** Installs ports to use instead of the framework's (null: the framework's again); the caller keeps them alive. */
void setMidiPorts (MidiPorts* ports) noexcept;
} // namespace platform

} // namespace velmora::engine
