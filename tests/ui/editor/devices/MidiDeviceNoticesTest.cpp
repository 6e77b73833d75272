// The standalone's MIDI input devices as the window keeps them: the first run switches every controller on and
// says so, later runs reopen the Scrivet's inputs, and the engine trace log gets the device list once per start.

#include "ui/editor/devices/MidiDeviceNotices.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/notes/EngineDebugLog.h"
#include "processor/plugin/midi/MidiIo.h"
#include "support/FakeMidiPorts.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollRecordPanel.h"

#include <gtest/gtest.h>

#include <set>

using namespace velmora::ui;

namespace
{
/** A device manager's switches: inputs in held cannot be opened (another program has them). */
struct FakeInputSwitches final : MidiInputSwitches
{
    // Both sets hold identifiers such as "in:Keys", not the device names that the Scrivet's list
    // holds.
    std::set<juce::String> enabled, held;
    juce::String defaultOutput;
    // Counts requests to switch an input on, including those for held inputs that stay off.
    int switchedOn = 0;

    void setInputEnabled (const juce::String& identifier, bool on) override
    {
        if (on)
            ++switchedOn;

        // A held input is refused silently, so a caller learns of the failure by asking
        // isInputEnabled afterwards.
        if (on && held.count (identifier) == 0)
            enabled.insert (identifier);
        else if (! on)
            enabled.erase (identifier);
    }

    bool isInputEnabled (const juce::String& identifier) const override { return enabled.count (identifier) > 0; }
    juce::String getDefaultOutputName() const override { return defaultOutput; }
};
} // namespace

// Runs the notices against invented MIDI ports and switches. The ports say which devices exist,
// the switches which of them are open, and both have to be in place before a step is run.
class MidiDeviceNoticesTest : public editortest::EditorFixture
{
protected:
    std::unique_ptr<testsupport::FakeMidiPorts> ports;
    FakeInputSwitches switches;

    void useDevices (juce::StringArray names)
    {
        // Drops the old ports first; a plain assignment would build the new ones while the old
        // ones still exist.
        ports.reset();
        ports = std::make_unique<testsupport::FakeMidiPorts> (std::move (names), juce::StringArray());
    }

    // Returns the editor's own notices with the fake switches put in on each call, so a test that
    // wants none has to go to the editor directly.
    MidiDeviceNotices& notices()
    {
        auto& n = editor->getMidiDeviceNotices();
        n.setInputSwitches (&switches);
        return n;
    }

    void TearDown() override
    {
        // The order matters: the editor's notices let go of the switches and the inputs close
        // while the editor, processor and fake ports still exist. The ports go last, after the
        // base fixture is torn down.
        editor->getMidiDeviceNotices().setInputSwitches (nullptr);
        processor.getMidiIo().getInputs().closeAll();
        EditorFixture::TearDown();
        ports.reset();
    }
};

TEST_F (MidiDeviceNoticesTest, TheFirstRunSwitchesEveryControllerOnAndSaysSo)
{
    // One first run: devices lists the names present, held the identifiers that refuse to open,
    // and enabled the names the Scrivet should list afterwards. The toast is written as title,
    // bar, text.
    struct Case
    {
        juce::StringArray devices, held;
        juce::String toast;
        juce::StringArray enabled;
    };

    const Case cases[] = {
        { { "Keys", "Pads" },
          {},
          "2 MIDI inputs enabled|First run - your controllers are switched on. Change this any time in MIDI Settings.",
          { "Keys", "Pads" } },
        { { "Keys" },
          {},
          "MIDI input enabled: Keys|First run - your controllers are switched on. Change this any time in MIDI "
          "Settings.",
          { "Keys" } },
        { { "Keys" },
          { "in:Keys" },
          "MIDI ports are in use by another program|1 port(s) found but none could be opened - close the DAW or "
          "standalone holding them, then enable them in MIDI Settings.",
          {} },
        { {}, {}, {}, {} }, // no devices: nothing shown
    };

    for (const auto& c : cases)
    {
        useDevices (c.devices);
        // False marks a run in which no inputs have been chosen yet, which is what makes the step
        // a first run.
        getAppSettings().setBool ("midiInputsChosen", false);
        processor.getMidiIo().getInputs().setEnabledMidiInputs ({});
        // Also resets the request count and the held set, so no case sees the one before it.
        switches = {};

        for (const auto& id : c.held)
            switches.held.insert (id);

        toasts.clear();
        // A new object for each case, because the step runs once per object.
        MidiDeviceNotices fresh (*editor);
        fresh.setInputSwitches (&switches);
        fresh.runFirstRunStep();
        fresh.runFirstRunStep(); // once per window

        EXPECT_EQ (toasts.joinIntoString ("\n"), c.toast) << c.devices.joinIntoString (",");
        EXPECT_EQ (processor.getMidiIo().getInputs().getEnabledMidiInputs(), c.enabled);
        // One request per device: with Keys and Pads the count is 2, and a second run of the step
        // would make it 4. A held device counts too, though it does not open.
        EXPECT_EQ (switches.switchedOn, c.devices.size());
        // Set in each of these cases, even if no device was found or none could be opened, so the
        // next start takes the path of later runs.
        EXPECT_TRUE (getAppSettings().getBool ("midiInputsChosen"));
    }
}

TEST_F (MidiDeviceNoticesTest, LaterRunsReopenTheScrivetsInputsOnlyAndAChosenEmptyListOpensNothing)
{
    useDevices ({ "Keys", "Pads", "Drums" });
    getAppSettings().setBool ("midiInputsChosen", true);

    // The Scrivet names Pads and a device that is gone
    processor.getMidiIo().getInputs().setEnabledMidiInputs ({ "Pads", "Gone" });
    notices().runFirstRunStep();
    // Pads is both listed and present, so it opens. Gone matches no present device, and Keys and
    // Drums are not listed, so they stay off.
    EXPECT_EQ (switches.enabled, (std::set<juce::String> { "in:Pads" }));
    EXPECT_TRUE (toasts.isEmpty());

    // The user chose no inputs: nothing opens by itself
    switches = {};
    processor.getMidiIo().getInputs().setEnabledMidiInputs ({});
    // The editor's notices have already used up their one step, so the second start needs an
    // object of its own.
    MidiDeviceNotices second (*editor);
    second.setInputSwitches (&switches);
    second.runFirstRunStep();
    EXPECT_TRUE (switches.enabled.empty());
    EXPECT_TRUE (toasts.isEmpty());
}

TEST_F (MidiDeviceNoticesTest, WhileTheRecordingCardShowsTheEnabledInputsFollowTheOpenDevicesOnceASecond)
{
    useDevices ({ "Keys", "Pads", "Drums" });
    auto& inputs = processor.getMidiIo().getInputs();
    inputs.setEnabledMidiInputs ({ "Pads" });
    // Written straight into the set, as if the devices had been switched elsewhere; the Scrivet's
    // list still says Pads.
    switches.enabled = { "in:Keys", "in:Drums" };
    auto& roll = editor->getPianoRoll();

    // The card closed: the list stays as it is
    EXPECT_FALSE (notices().refreshRecordingInputs (10000));
    // The refused call must not use up the interval either: the first step below passes the same
    // 10000 and does refresh.
    EXPECT_EQ (inputs.getEnabledMidiInputs(), juce::StringArray ("Pads"));

    roll.getPanels().getRecordCards().openMpeRecordModal();
    ASSERT_TRUE (roll.getPanels().getRecordPanel().isMpeRecordModalOpen());

    struct Step
    {
        juce::uint32 nowMs;
        std::set<juce::String> open;
        bool refreshed;
        juce::StringArray enabled;
    };

    // The interval counts from the last refresh, at 10000. 600 ms later is too early, and so is
    // exactly 1000 ms; 1001 ms is enough. The last step comes 1499 ms after that refresh and
    // empties the list, as no device is open.
    const Step steps[] = {
        { 10000, { "in:Keys", "in:Drums" }, true, { "Keys", "Drums" } },
        { 10600, { "in:Pads" }, false, { "Keys", "Drums" } }, // within the second
        { 11000, { "in:Pads" }, false, { "Keys", "Drums" } },
        { 11001, { "in:Pads" }, true, { "Pads" } },
        { 12500, {}, true, {} },
    };

    for (const auto& step : steps)
    {
        // Changing the open devices does not bring the refresh forward; until it is due the list
        // keeps its old names.
        switches.enabled = step.open;
        EXPECT_EQ (notices().refreshRecordingInputs (step.nowMs), step.refreshed) << step.nowMs;
        EXPECT_EQ (inputs.getEnabledMidiInputs(), step.enabled) << step.nowMs;
    }

    roll.getPanels().getRecordCards().closeMpeRecordModal();
    switches.enabled = { "in:Keys" };
    // The interval is long over at 20000, so it is the closed card that holds the refresh back,
    // and the list stays empty although Keys is open.
    EXPECT_FALSE (notices().refreshRecordingInputs (20000));
    EXPECT_TRUE (inputs.getEnabledMidiInputs().isEmpty());
}

TEST_F (MidiDeviceNoticesTest, WithoutADeviceManagerNothingRuns)
{
    useDevices ({ "Keys" });
    getAppSettings().setBool ("midiInputsChosen", false);
    auto& n = editor->getMidiDeviceNotices();
    n.setInputSwitches (nullptr); // a plug-in host lends no device manager
    n.runFirstRunStep();
    // The skipped step does not count as run, and the setting below stays false, so the first run
    // is not used up.
    EXPECT_FALSE (n.hasRunFirstRunStep());
    EXPECT_TRUE (toasts.isEmpty());
    EXPECT_FALSE (getAppSettings().getBool ("midiInputsChosen"));
}

TEST_F (MidiDeviceNoticesTest, TheTraceLogGetsTheDeviceListOnceEachTimeItIsSwitchedOn)
{
    useDevices ({ "Keys", "Pads" });
    switches.enabled.insert ("in:Pads");
    auto& log = EngineDebugLog::instance();
    const auto file = temp.folder.getChildFile ("engine.log");

    // Flushes the log before reading its file, keeps the lines that mention MIDI, and cuts each up
    // to and including "ms  " so that the varying start of a line does not matter.
    const auto linesOf = [&]
    {
        log.flush();
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        lines.removeEmptyStrings();
        juce::StringArray device;

        for (const auto& line : lines)
            if (line.contains ("MIDI-"))
                device.add (line.fromFirstOccurrenceOf ("ms  ", false, false));

        return device;
    };

    notices().writeDeviceLog(); // off: nothing
    ASSERT_TRUE (log.start (file));
    notices().writeDeviceLog();
    notices().writeDeviceLog(); // once while it stays on
    // Present inputs are listed whether open or not, and three lines after two calls show that the
    // second wrote nothing.
    EXPECT_EQ (linesOf(), (juce::StringArray { "MIDI-IN [off] Keys", "MIDI-IN [ON ] Pads", "MIDI-OUT (none)" }));

    // Switched off and on again: the list is written again, with the manager's default output
    log.stop();
    // Called while the log is off, so it writes nothing; the list is due again after the next
    // start.
    notices().writeDeviceLog();
    switches.defaultOutput = "Synth";
    ASSERT_TRUE (log.start (file));
    notices().writeDeviceLog();
    // Three lines, not six: starting on the same file again leaves none of the earlier lines in
    // it.
    EXPECT_EQ (linesOf(), (juce::StringArray { "MIDI-IN [off] Keys", "MIDI-IN [ON ] Pads", "MIDI-OUT Synth" }));
    log.stop();
}
