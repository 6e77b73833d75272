/*
 * Puts JUCE's MIDI devices behind the port interfaces and holds the pointer that lets another
 * implementation take their place. Callers start at getMidiPorts, open a device by its identifier
 * and own the port they get back. Incoming messages travel from JUCE's callback through the input
 * port to the function given when it was opened.
 */
#include "engine/platform/MidiPorts.h"

#include <atomic>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace platform
{
namespace
{
juce::Array<MidiPortInfo> toPortInfos (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::Array<MidiPortInfo> ports;

    for (const auto& d : devices)
        ports.add ({ d.name, d.identifier });

    return ports;
}

class FrameworkOutputPort final : public MidiOutputPort
{
public:
    explicit FrameworkOutputPort (std::unique_ptr<juce::MidiOutput> o)
        : output (std::move (o))
    {
    }

    juce::String getName() const override { return output->getName(); }
    void sendNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }
    void clearPending() override { output->clearAllPendingMessages(); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

class FrameworkInputPort final
    : public MidiInputPort
    , private juce::MidiInputCallback
{
public:
    FrameworkInputPort (const juce::String& identifier, platform::MidiInputCallback cb)
        : callback (std::move (cb))
    {
        // The callback member is already set here, before the device learns of this object as its
        // receiver. A failed open leaves input null, which isOpen reports.
        input = juce::MidiInput::openDevice (identifier, this);
    }

    ~FrameworkInputPort() override
    {
        // Stops delivery while the callback member still exists. A port whose device did not open
        // has nothing to stop.
        if (input != nullptr)
            input->stop();
    }

    bool isOpen() const noexcept { return input != nullptr; }
    // This, start and stop dereference input unchecked, so they rely on openInput never handing
    // out a port that failed to open.
    juce::String getName() const override { return input->getName(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        // Calling an empty std::function would throw, so messages are dropped when no callback was
        // given.
        if (callback)
            callback (source != nullptr ? source->getName() : juce::String(), message);
    }

    platform::MidiInputCallback callback;
    std::unique_ptr<juce::MidiInput> input;
};

class FrameworkMidiPorts final : public MidiPorts
{
public:
    juce::Array<MidiPortInfo> listInputs() override { return toPortInfos (juce::MidiInput::getAvailableDevices()); }
    juce::Array<MidiPortInfo> listOutputs() override { return toPortInfos (juce::MidiOutput::getAvailableDevices()); }

    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        if (auto output = juce::MidiOutput::openDevice (identifier))
            return std::make_unique<FrameworkOutputPort> (std::move (output));

        return {};
    }

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, MidiInputCallback callback) override
    {
        auto port = std::make_unique<FrameworkInputPort> (identifier, std::move (callback));
        // A port that failed to open is deleted on return, and the caller sees null.
        return port->isOpen() ? std::move (port) : nullptr;
    }
};

std::atomic<MidiPorts*> installedPorts { nullptr };
} // namespace

bool MidiPorts::findByName (const juce::Array<MidiPortInfo>& ports, const juce::String& name, MidiPortInfo& found)
{
    for (const auto& p : ports)
    {
        if (p.name == name)
        {
            found = p;
            return true;
        }
    }

    return false;
}

MidiPorts& getMidiPorts()
{
    if (auto* ports = installedPorts.load())
        return *ports;

    // Built on the first call that finds nothing installed, then kept, so the returned reference
    // stays valid after the call.
    static FrameworkMidiPorts frameworkPorts;
    return frameworkPorts;
}

void setMidiPorts (MidiPorts* ports) noexcept { installedPorts.store (ports); }
} // namespace platform

} // namespace velmora::engine
