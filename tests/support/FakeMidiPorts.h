/*
 * Installs itself as the process's MIDI port provider while it exists, so code that lists or opens
 * ports gets objects made here. Each opened port is owned by its caller; this class keeps only a
 * raw pointer, added on opening and removed by the port's own destructor. Messages given to play
 * go to the started inputs of that name, and messages sent to an output collect in one shared list
 * until takeSent empties it. One mutex guards the lists of open ports, another the sent messages.
 */
#pragma once

#include "engine/platform/MidiPorts.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace velmora::engine;

namespace testsupport
{
/** MIDI ports that exist only in the test: installed for the scope's life, with inputs the test plays into and
    outputs that keep what was sent to them.
*/
class FakeMidiPorts final : public velmora::engine::platform::MidiPorts
{
public:
    struct Output final : velmora::engine::platform::MidiOutputPort
    {
        Output (FakeMidiPorts& o, juce::String n)
            : owner (o)
            , name (std::move (n))
        {
        }

        // Removes the raw pointer the owner holds, which would otherwise dangle once the caller
        // drops the port.
        ~Output() override { owner.forgetOutput (this); }
        juce::String getName() const override { return name; }

        void sendNow (const juce::MidiMessage& message) override
        {
            // Takes sentLock and not portsLock: play holds portsLock while it runs callbacks, so a
            // callback that passes a message on to an output does not deadlock.
            const std::lock_guard<std::mutex> lock (owner.sentLock);
            owner.sent.push_back ({ name, message });
        }

        // Nothing is ever pending, as sendNow records each message at once.
        void clearPending() override {}

        FakeMidiPorts& owner;
        juce::String name;
    };

    struct Input final : velmora::engine::platform::MidiInputPort
    {
        Input (FakeMidiPorts& o, juce::String n, velmora::engine::platform::MidiInputCallback cb)
            : owner (o)
            , name (std::move (n))
            , callback (std::move (cb))
        {
        }

        // Runs before the callback member is destroyed, and waits on portsLock for a play in
        // progress, so play never calls a callback that is gone.
        ~Input() override { owner.forgetInput (this); }
        juce::String getName() const override { return name; }
        void start() override { started = true; }
        void stop() override { started = false; }

        FakeMidiPorts& owner;
        juce::String name;
        velmora::engine::platform::MidiInputCallback callback;
        // Atomic because start and stop change it without portsLock while play may read it on
        // another thread. An input is silent until start is called.
        std::atomic<bool> started { false };
    };

    // Keeps the port's name, not a pointer to it, so the record stays valid after the output has
    // closed.
    struct Sent
    {
        juce::String port;
        juce::MidiMessage message;
    };

    FakeMidiPorts (juce::StringArray inputs, juce::StringArray outputs)
        : inputNames (std::move (inputs))
        , outputNames (std::move (outputs))
    {
        velmora::engine::platform::setMidiPorts (this);
    }

    /** The ports must outlive every port opened on them: a port closed later would write into freed memory. */
    ~FakeMidiPorts() override
    {
        // Uninstalled before the check below, so that the provider no longer points at an object
        // being destroyed.
        velmora::engine::platform::setMidiPorts (nullptr);
        EXPECT_TRUE (openInputs.empty() && openOutputs.empty()) << "ports still open as the fake ports end";
    }

    juce::Array<velmora::engine::platform::MidiPortInfo> listInputs() override { return infos (inputNames, "in:"); }
    juce::Array<velmora::engine::platform::MidiPortInfo> listOutputs() override { return infos (outputNames, "out:"); }

    std::unique_ptr<velmora::engine::platform::MidiOutputPort> openOutput (const juce::String& identifier) override
    {
        // An identifier is the prefix plus the name: "out:Synth" gives "Synth" from index 4. An
        // unlisted name gives null and is not counted as an open.
        if (! identifier.startsWith ("out:") || ! outputNames.contains (identifier.substring (4)))
            return {};

        auto port = std::make_unique<Output> (*this, identifier.substring (4));
        const std::lock_guard<std::mutex> lock (portsLock);
        openOutputs.push_back (port.get());
        ++outputOpens;
        return port;
    }

    std::unique_ptr<velmora::engine::platform::MidiInputPort>
        openInput (const juce::String& identifier, velmora::engine::platform::MidiInputCallback callback) override
    {
        if (! identifier.startsWith ("in:") || ! inputNames.contains (identifier.substring (3))
            || heldInputs.contains (identifier.substring (3)))
            return {};

        auto port = std::make_unique<Input> (*this, identifier.substring (3), std::move (callback));
        const std::lock_guard<std::mutex> lock (portsLock);
        openInputs.push_back (port.get());
        ++inputOpens;
        return port;
    }

    /** Plays a message into every started input of that name, as the system's MIDI thread would. */
    void play (const juce::String& inputName, const juce::MidiMessage& message)
    {
        // Held during the callbacks, and std::mutex is not recursive: a callback must not open,
        // close or count ports.
        const std::lock_guard<std::mutex> lock (portsLock);

        for (auto* in : openInputs)
            if (in->name == inputName && in->started && in->callback)
                in->callback (in->name, message);
    }

    int openInputCount() const
    {
        const std::lock_guard<std::mutex> lock (portsLock);
        return (int) openInputs.size();
    }

    int openOutputCount() const
    {
        const std::lock_guard<std::mutex> lock (portsLock);
        return (int) openOutputs.size();
    }

    std::vector<Sent> takeSent()
    {
        const std::lock_guard<std::mutex> lock (sentLock);
        // A moved-from vector has an unspecified content, so the clear below makes sure the next
        // call starts from empty.
        auto out = std::move (sent);
        sent.clear();
        return out;
    }

    /** The devices as after plugging some in or out (ports already open stay open). */
    void setInputNames (juce::StringArray names) { inputNames = std::move (names); }

    /** Listed inputs that another program holds: they do not open. */
    juce::StringArray heldInputs;

    // Successful opens so far; closing does not lower them. An input opened, closed and opened
    // again gives inputOpens 2 but openInputCount 1.
    int inputOpens = 0, outputOpens = 0;

private:
    static juce::Array<velmora::engine::platform::MidiPortInfo> infos (const juce::StringArray& names,
                                                                       const juce::String& prefix)
    {
        // For the name "Keys" and the prefix "in:" the entry is { "Keys", "in:Keys" }, the form
        // openInput takes apart again.
        juce::Array<velmora::engine::platform::MidiPortInfo> list;

        for (const auto& n : names)
            list.add ({ n, prefix + n });

        return list;
    }

    void forgetOutput (Output* o)
    {
        const std::lock_guard<std::mutex> lock (portsLock);
        openOutputs.erase (std::remove (openOutputs.begin(), openOutputs.end(), o), openOutputs.end());
    }

    void forgetInput (Input* i)
    {
        const std::lock_guard<std::mutex> lock (portsLock);
        openInputs.erase (std::remove (openInputs.begin(), openInputs.end(), i), openInputs.end());
    }

    juce::StringArray inputNames, outputNames;
    mutable std::mutex portsLock, sentLock;
    std::vector<Output*> openOutputs;
    std::vector<Input*> openInputs;
    std::vector<Sent> sent;
};
} // namespace testsupport
