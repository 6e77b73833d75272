/*
 * Exercises MIDI output against the real ALSA sequencer, with the aseqdump tool as the receiver
 * whose printed text proves that a note arrived. One test lets aseqdump read from a virtual port
 * made by JUCE, the other opens aseqdump's own port through the engine's port layer. Both are
 * skipped where the sequencer device is absent; the name search needs no device.
 */
#include "engine/platform/MidiPorts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::engine;

namespace
{
bool hasAlsaSequencer() { return juce::File ("/dev/snd/seq").exists(); }

/** The "client:port" address that `aseqdump -l` gives a port whose name contains name, or empty. */
juce::String sequencerAddressOf (const juce::String& name)
{
    juce::ChildProcess list;

    if (! list.start (juce::StringArray { "aseqdump", "-l" }))
        return {};

    const auto text = list.readAllProcessOutput();

    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.contains (name))
            return line.trim().upToFirstOccurrenceOf (" ", false, false);

    return {};
}

/** Runs aseqdump on address while send() runs, and returns what it printed. */
juce::String dumpWhile (const juce::String& address, const std::function<void()>& send)
{
    juce::ChildProcess dump;

    // aseqdump runs until it is stopped, so timeout ends it after 3 seconds; without that the read
    // below would never return.
    if (! dump.start (juce::StringArray { "timeout", "3", "aseqdump", "-p", address }))
        return {};

    // An event sent before aseqdump has subscribed to the port would be lost.
    std::this_thread::sleep_for (std::chrono::milliseconds (500)); // aseqdump connects
    send();
    return dump.readAllProcessOutput();
}
} // namespace

TEST (MidiPortsAlsa, AVirtualOutputPortReachesAseqdump)
{
    if (! hasAlsaSequencer())
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine";

    // The virtual port exists only as long as device does, so device has to live until the dump is
    // over.
    auto device = juce::MidiOutput::createNewDevice ("Velmora Test Out");
    ASSERT_NE (device, nullptr);
    const auto address = sequencerAddressOf ("Velmora Test Out");
    ASSERT_TRUE (address.isNotEmpty());

    const auto printed = dumpWhile (address, [&] { device->sendMessageNow (juce::MidiMessage::noteOn (1, 60, 0.8f)); });
    EXPECT_TRUE (printed.containsIgnoreCase ("Note on")) << printed;
}

TEST (MidiPortsAlsa, TheLayerListsAndOpensAseqdumpsPort)
{
    if (! hasAlsaSequencer())
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine";

    juce::ChildProcess dump;
    // Started without a port, aseqdump only opens its own and waits, so the test has to connect to
    // it.
    ASSERT_TRUE (dump.start (juce::StringArray { "timeout", "3", "aseqdump" }));

    auto& ports = velmora::engine::platform::getMidiPorts();
    velmora::engine::platform::MidiPortInfo info;
    bool found = false;

    // Once aseqdump has made its port (events sent to it then wait in its input until it reads them)
    testsupport::waitUntil (
        [&]
        {
            for (const auto& p : ports.listOutputs())
                if (p.name.containsIgnoreCase ("aseqdump"))
                    info = p, found = true;

            return found;
        },
        3000);

    ASSERT_TRUE (found);
    auto out = ports.openOutput (info.identifier);
    ASSERT_NE (out, nullptr);
    out->sendNow (juce::MidiMessage::noteOn (2, 64, 0.5f));

    const auto printed = dump.readAllProcessOutput();
    EXPECT_TRUE (printed.containsIgnoreCase ("Note on")) << printed;
}

TEST (MidiPortsAlsa, FindByNameTakesTheFirstExactName)
{
    juce::Array<velmora::engine::platform::MidiPortInfo> list;
    list.add ({ "Synth", "a" });
    list.add ({ "Synth 2", "b" });
    list.add ({ "Synth", "c" });
    velmora::engine::platform::MidiPortInfo found;

    ASSERT_TRUE (velmora::engine::platform::MidiPorts::findByName (list, "Synth", found));
    EXPECT_EQ (found.identifier, "a");
    // The match is exact: case counts, "Synth 2" doesn't answer to "Synth", and an empty name
    // finds nothing.
    EXPECT_FALSE (velmora::engine::platform::MidiPorts::findByName (list, "synth", found));
    EXPECT_FALSE (velmora::engine::platform::MidiPorts::findByName (list, "", found));
}
