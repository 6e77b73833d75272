#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The MIDI input switches of the standalone application's audio device manager (by device identifier), and its
    default MIDI output. Inside a plug-in host there are none: the host delivers MIDI.
*/
class MidiInputSwitches
{
public:
    virtual ~MidiInputSwitches() = default;

    virtual void setInputEnabled (const juce::String& identifier, bool enabled) = 0;
    virtual bool isInputEnabled (const juce::String& identifier) const = 0;
    /** Empty when the manager has no default MIDI output. */
    virtual juce::String getDefaultOutputName() const = 0;
};

/**
    The window's side of the MIDI input devices in the standalone application: on its first run it switches on
    every controller it finds and says so, on later runs it reopens the inputs the Scrivet names; the engine trace
    log gets the device list once each time it is switched on.

    The devices are the system's MIDI ports (platform::getMidiPorts); the switches are the application's device
    manager, or those a test installs. Without switches (a plug-in host) every step does nothing. Message thread.
*/
class MidiDeviceNotices
{
public:
    explicit MidiDeviceNotices (VelmoraAudioProcessorEditor& editor);
    ~MidiDeviceNotices();

    /** Once per window: the first run's automatic switch-on and its toast, or the reopening of the stored inputs. */
    void runFirstRunStep();

    /** Once a second: while the engine trace log is on, writes the device list into it once. */
    void writeDeviceLog();

    /** Every tick: while the roll's Recording Settings card is open, at most once a second (nowMs, the millisecond
        counter), the processor's list of enabled inputs becomes the devices the switches have open, and the roll
        is repainted. Returns true when it refreshed. */
    bool refreshRecordingInputs (juce::uint32 nowMs);

    /** Switches to use instead of the application's device manager (null: the application's again). */
    void setInputSwitches (MidiInputSwitches* replacement) noexcept { switchesOverride = replacement; }

    bool hasRunFirstRunStep() const noexcept { return midiFirstRunChecked; }

private:
    MidiInputSwitches* findSwitches() const;

    VelmoraAudioProcessorEditor& editor;
    MidiInputSwitches* switchesOverride = nullptr;
    // Over the standalone's manager, made when first used
    mutable std::unique_ptr<MidiInputSwitches> applicationSwitches;
    mutable const void* switchedManager = nullptr;

    bool midiFirstRunChecked = false; ///< the first-run step ran in this window
    bool midiDeviceListLogged = false; ///< the device list went into the trace log since it was switched on
    juce::uint32 recordPanelRefreshMs = 0; ///< the last refresh of the inputs while the Recording card showed
    bool recordPanelRefreshed = false;

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceNotices)
};

} // namespace velmora::ui
