/*
 * Checks the rules for choosing MIDI ports against a real processor on fake ports. Each guard call
 * tries to change one port on the processor, records the outcome in the MidiPortSelection and may
 * return a notice to show. For an input a notice means that the change failed or was refused,
 * while an output also returns one when it opens. The tests build on this state step by step, so
 * the order of the calls matters.
 */
#include "processor/plugin/midi/MidiPortChoices.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/FakeMidiPorts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
/** A processor with the fake ports "Keys", "Pads" (inputs) and "Synth", "Pads" (outputs), on a private folder. */
struct MidiPortChoices : ::testing::Test
{
    // The folder and the fake ports are declared before the processor, so they are in place before
    // it is built and outlive it.
    testsupport::TemporaryFolder temp;
    testsupport::FakeMidiPorts ports { { "Keys", "Pads" }, { "Synth", "Pads" } };
    std::unique_ptr<VelmoraAudioProcessor> processor;
    MidiPortSelection selection;

    void SetUp() override
    {
        // The folder has to be redirected before the settings are reset and the processor is
        // built; otherwise they could work with the user's real settings.
        setFolderOverrideRoot (temp.folder);
        AppSettings::resetInstanceForTests();
        processor = std::make_unique<VelmoraAudioProcessor>();
    }

    void TearDown() override
    {
        // Undone in reverse: the processor goes while its settings and private folder are still in
        // place, and the redirection is lifted last.
        processor.reset();
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }

    juce::String output() { return processor->getMidiIo().getBridge().getDeviceName(); }
};

// Notices are compared whole, so a change of wording in the title or the text fails the tests.
const MidiPortNotice outputRefused { "That port is our MIDI OUTPUT",
                                     "Enabling it as an input too would loop our own MIDI back into itself forever. "
                                     "Pick a different port, or change the output." };
const MidiPortNotice inputRefused { "That port is already a MIDI INPUT",
                                    "Sending to a port we also listen on would loop our own MIDI back into itself. "
                                    "Turn it off as an input first." };
} // namespace

TEST_F (MidiPortChoices, APortIsNeverBothOurOutputAndAnInput)
{
    using namespace midiportchoices;

    // Our output cannot become an input; every other change goes through
    EXPECT_EQ (guardMidiOutputPort (*processor, "Pads", selection)->title, "MIDI out: Pads");
    EXPECT_EQ (output(), "Pads");
    EXPECT_EQ (guardMidiInputPort (*processor, "Pads", true, selection), outputRefused);
    // A refusal must leave nothing behind: the port is not opened as an input either.
    EXPECT_TRUE (processor->getMidiIo().getInputs().getEnabledMidiInputs().isEmpty());
    EXPECT_FALSE (guardMidiInputPort (*processor, "Pads", false, selection).has_value()); // turning off is allowed
    EXPECT_FALSE (guardMidiInputPort (*processor, "Keys", true, selection).has_value());
    EXPECT_EQ (selection.enabledInputs, juce::StringArray ("Keys"));
    // Shows that a choice of inputs has been stored in the settings, not just in the selection.
    EXPECT_TRUE (getAppSettings().getBool ("midiInputsChosen"));

    // An enabled input cannot become the output; the output stays open
    EXPECT_EQ (guardMidiOutputPort (*processor, "Synth", selection)->title, "MIDI out: Synth");
    // The same request was refused while "Pads" was the output. It passes now that the output has
    // moved to "Synth".
    EXPECT_FALSE (guardMidiInputPort (*processor, "Pads", true, selection).has_value());
    EXPECT_EQ (guardMidiOutputPort (*processor, "Pads", selection), inputRefused);
    EXPECT_EQ (output(), "Synth");
    EXPECT_EQ (selection.outputPortName, "Synth");

    // Names compare exactly
    EXPECT_EQ (guardMidiOutputPort (*processor, "pads", selection)->title, "Could not open pads");
}

TEST_F (MidiPortChoices, PortsThatDoNotOpenAreMarkedAndNoneClosesTheOutputQuietly)
{
    using namespace midiportchoices;

    const auto failed = guardMidiInputPort (*processor, "Gone", true, selection);
    ASSERT_TRUE (failed.has_value());
    EXPECT_EQ (failed->title, "Could not open Gone");
    EXPECT_EQ (selection.failedInputs, juce::StringArray ("Gone"));
    guardMidiInputPort (*processor, "Gone", true, selection);
    // A second failure of the same port does not list it twice.
    EXPECT_EQ (selection.failedInputs.size(), 1);

    ASSERT_FALSE (guardMidiInputPort (*processor, "Keys", true, selection).has_value());
    EXPECT_EQ (selection.enabledInputs, juce::StringArray ("Keys"));

    ASSERT_TRUE (guardMidiOutputPort (*processor, "Synth", selection).has_value());
    // Unlike a refused port, one that fails to open costs the current output: "Synth" is closed
    // and no output remains.
    const auto vanished = guardMidiOutputPort (*processor, "Vanished", selection);
    ASSERT_TRUE (vanished.has_value());
    EXPECT_EQ (*vanished, (MidiPortNotice { "Could not open Vanished",
                                            "Another program may hold that port. Free it and try again." }));
    EXPECT_TRUE (selection.outputPortFailed);
    EXPECT_TRUE (selection.outputPortName.isEmpty());
    EXPECT_TRUE (output().isEmpty());

    ASSERT_TRUE (guardMidiOutputPort (*processor, "Synth", selection).has_value());
    // An empty name means no output, and closing it returns no notice.
    EXPECT_FALSE (guardMidiOutputPort (*processor, {}, selection).has_value());
    EXPECT_FALSE (selection.outputPortFailed);
    EXPECT_TRUE (output().isEmpty());
    // Asks the fake ports themselves, so an output left open behind an empty name would show.
    EXPECT_EQ (ports.openOutputCount(), 0);
}
