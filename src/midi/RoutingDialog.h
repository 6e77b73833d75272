#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The MIDI Settings dialog that covers the window (output mode, bend ranges, inputs and outputs).

    It keeps copies of what it shows; the editor fills them in when it opens the dialog and on each refresh, and
    every change leaves through a callback the editor installed (the dialog never touches the processor or a
    port itself). A callback that is not installed is not called. This frame holds the values and callbacks;
    it draws nothing yet.
*/
class RoutingDialog : public juce::Component
{
public:
    RoutingDialog() = default;

    //==============================================================================
    // Settings, copied in from the processor at each opening
    bool midiOutputEnabled = true, internalAudioEnabled = true;
    bool showBitwigSection = false, bitwigPerNote = false;
    int mpePitchBendRange = 48, mpeManagerBendRange = 2; ///< semitones
    bool mpeWheelEnabled = false, multiChannelOut = false, mpeKeepCh = false;
    int bendSetup = 0; ///< 0 every play, 1 once, 2 off
    int multiChLo = 1, multiChHi = 8;
    int midiOutputMode = 0; ///< 0 MPE (Polyphonic), 1 Pitch Wheel
    int monoBendRange = 12; ///< semitones

    //==============================================================================
    // Ports and status, filled by the editor's refresh
    juce::StringArray inputNames, enabledInputs, inputsInUse, outputPortNames;
    juce::String outputPortName; ///< empty: none, the host only
    bool outputPortFailed = false;
    int midiOutRate = 0; ///< 0 off, 32, 64, 128 or 256
    bool passthrough = false;
    int playOffsetMs = 0; ///< -250..250
    bool showHostSection = false, midiInIgnoreHost = false, liveThroughEngine = false;

    int activeTab = 0; ///< 0 MPE & PITCH, 1 MIDI IN, 2 MIDI OUT

    //==============================================================================
    std::function<void (const juce::String& name, bool enable)> onInputToggled;
    std::function<void (const juce::String& name)> onOutputPortChosen; ///< empty name: "None - host only"
    std::function<void (bool on)> onPassthroughChanged;
    std::function<void (int rate)> onThinRateChanged;
    std::function<void (int milliseconds)> onPlaybackOffsetChanged;
    std::function<void (bool on)> onLiveKeysChanged;
    std::function<void()> onHostInputToggled; ///< after the dialog flipped midiInIgnoreHost
    std::function<void (int rule)> onBaseNoteChosen; ///< 0 first point, 1 last point, 2 middle
    std::function<void()> onSettingsChanged; ///< the handler reads every setting back
    std::function<void (bool on)> onPerNoteBendsChanged;
    std::function<void (int tab)> onTabChanged;
    std::function<void()> onClose;
    std::function<void()> onRefresh;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingDialog)
};
