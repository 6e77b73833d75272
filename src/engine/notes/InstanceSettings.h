#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Every setting that a Scrivet carries as an attribute of its root element.

    Each field is named like its attribute and starts at the value a new processor has. Numbers and
    switches are atomics, so that the audio thread may read them at any time while a state is being
    read or written; a state read stores each value with one atomic store and never takes a lock that
    the audio thread takes. Texts are never read by the audio thread; they sit behind a small lock of
    their own (use getText and setText from other threads).

    The attribute names, read defaults, ranges and write rules are in the table of
    InstanceSettingsTable.h; the built-in instrument choice is the one field without an attribute of
    its own (it is written as the four flags "useBuiltInSynth", "useSamplerMode", "useSoundFontMode"
    and "useKitMode").
*/
struct InstanceSettings
{
    /** The built-in instrument choice of instrumentMode. */
    enum class InstrumentMode
    {
        none = 0,
        synth = 1,
        sampler = 2,
        soundFont = 3,
        kit = 4
    };

    InstanceSettings() = default;

    /** Copies every value of another settings object, one atomic store per field. */
    void copyFrom (const InstanceSettings& other);

    /** Reads and writes one text field under the text lock. */
    juce::String getText (juce::String InstanceSettings::*field) const;
    void setText (juce::String InstanceSettings::*field, const juce::String& value);

    //==============================================================================
    // Editor window
    std::atomic<int> editorW { 1400 }, editorH { 850 };

    // Time signature, tempo and loop
    std::atomic<int> timeSigNum { 4 }, timeSigDen { 4 };
    std::atomic<bool> timeSigFollowHost { true };
    std::atomic<double> loopStartBar { 1.0 }, loopEndBeat { -1.0 };
    std::atomic<bool> loopEndManual { false };
    std::atomic<double> tempoBpm { 120.0 };
    std::atomic<bool> loopMarkerGhosted { true };
    std::atomic<double> loopWrapStart { 0.0 }, loopEndEffective { 16.0 };

    // Groove
    std::atomic<bool> grooveOn { false };
    std::atomic<float> grooveSwing { 0.0f }, grooveAmount { 1.0f }, grooveTighten { 0.0f }, grooveAccent { 0.0f };
    std::atomic<int> grooveDiv { 4 };
    std::atomic<double> loopCount { 0.0 };

    // Outputs
    std::atomic<bool> outputEnabled { true }, midiOutputEnabled { true }, internalAudioEnabled { true };
    std::atomic<bool> bitwigPerNote { false }, iaOffBitwig { false };

    // MPE and pitch bend
    std::atomic<int> mpePitchBendRange { 48 }, mpeManagerBendRange { 2 };
    std::atomic<bool> mpeWheelEnabled { false }, mpeKeepCh { false };
    juce::String lnVel, lnPress, lnSlide, lnPan;
    std::atomic<int> bendSetup { 0 };

    // MIDI output routing
    std::atomic<int> midiOutputMode { 0 };
    std::atomic<bool> multiChannelOut { false };
    std::atomic<int> multiChLo { 1 }, multiChHi { 8 }, monoBendRange { 12 }, pwPressureMode { 1 };
    /** Changes of the output mode, ranges and channels under way and begun (MidiOutputSetupWrite); not saved. */
    std::atomic<std::uint64_t> outputSetupWrites { 0 };

    // Playback and triggers
    std::atomic<int> playbackMode { 0 }, triggerNote { -1 };
    std::atomic<bool> triggerEnabled { false }, triggerLoopWhileHeld { true }, triggerTieAtLoop { false };
    std::atomic<int> stateAutoTiming { 0 }, triggerPolyMode { 0 };

    // Grid tuning and scale
    std::atomic<bool> gridTuningOn { false };
    std::atomic<int> gridTuningEdo { 12 }, gridTuningRoot { 0 };
    std::atomic<bool> scaleHighlight { false };
    std::atomic<int> scaleRoot { 0 }, scaleMode { 0 };
    std::atomic<bool> scaleFlats { false }, scaleLock { false }, liveScaleLock { false }, scaleKeyChosen { false };
    std::atomic<bool> scaleFold { false }, scalePredictor { false };

    // View
    std::atomic<float> viewScrollX { 0.0f }, viewScrollY { 55.0f }, viewZoomX { 2.0f }, viewZoomY { 5.12f };
    std::atomic<bool> exprPanelOpen { false };

    // Join tool
    std::atomic<double> joinLen { 0.5 };
    std::atomic<bool> joinRand { false }, joinSmart { true };
    std::atomic<double> joinRMin { 0.01 }, joinRMax { 1.0 };

    // Note drawing and transport keys
    std::atomic<float> noteWidthFactor { 0.46f }, pitchPointSize { 12.0f };
    std::atomic<int> playheadColor { (int) 0xFFFBBF24u };
    std::atomic<float> playheadOpacity { 1.0f }, playheadThickness { 2.0f };
    std::atomic<bool> spaceBarDAW { false };

    // Built-in instrument choice (InstrumentMode)
    std::atomic<int> instrumentMode { static_cast<int> (InstrumentMode::synth) };

    // SoundFont player
    juce::String bisSfFile;
    std::atomic<int> bisSfPreset { 0 };
    std::atomic<float> bisSfLevel { 0.0f }, bisSfPress { 0.0f };
    std::atomic<bool> bisSfBendAuto { true };
    std::atomic<double> bisSfBend { 2.0 };
    std::atomic<int> bisSfPitch { 0 };
    std::atomic<float> bisSfXfadeMs { 50.0f };
    std::atomic<int> bisSfBends { 0 };

    // Sampler: its file (a text, under the text lock) and the numbers and switches of its record
    juce::String bisSmpFile;

    /** The sampler's numbers and switches, each named like its attribute. */
    struct Sampler
    {
        std::atomic<int> bisSmpRoot { 60 }, bisSmpLoopMode { 0 }, bisSmpLoopStart { 0 }, bisSmpLoopEnd { 0 };
        std::atomic<int> bisSmpStart { 0 }, bisSmpEnd { 0 }, bisSmpOct { 0 }, bisSmpSemi { 0 };
        std::atomic<float> bisSmpLevel { 0.0f };
        std::atomic<int> bisSmpInterp { 1 }, bisSmpVoices { 0 };
        std::atomic<float> bisSmpGlide { 80.0f }, bisSmpDropSt { 0.0f }, bisSmpDropMs { 60.0f };
        std::atomic<int> bisSmpBend { 0 };
        std::atomic<double> bisSmpAtk { 0.005 }, bisSmpHold { 0.0 }, bisSmpDec { 0.1 }, bisSmpSus { 1.0 };
        std::atomic<double> bisSmpRel { 0.05 };
        std::atomic<bool> bisSmpFiltOn { true };
        std::atomic<int> bisSmpFiltType { 1 };
        std::atomic<double> bisSmpFiltCut { 20000.0 }, bisSmpFiltRes { 0.0 }, bisSmpFiltDrv { 0.0 },
            bisSmpFiltMix { 1.0 };
        std::atomic<int> bisSmpXfade { -1 };
    };
    Sampler sampler;

    // Roll tools, metronome, MIDI devices and panels
    std::atomic<int> uiTool { 0 };
    std::atomic<bool> uiTriplet { false };
    std::atomic<int> uiGridFixed { -1 };
    std::atomic<bool> uiGridDotted { false }, uiGridVis { true };
    std::atomic<float> uiGridOp { 0.5f };
    std::atomic<bool> uiClean { false };
    std::atomic<float> metroVol { 1.0f };
    std::atomic<int> metroSound { 0 }, playOffsetMs { 0 }, midiClickCh { 16 }, midiClickNote { 69 };
    juce::String midiInDev, midiOutDev;
    std::atomic<int> midiOutRate { 0 };
    std::atomic<bool> midiInIgnoreHost { false };
    std::atomic<bool> uiLinkPanel { false }, uiReveal { false };
    std::atomic<int> uiFollow { 0 };
    std::atomic<double> uiMarker { 0.0 };
    std::atomic<int> uiExprH { 150 }, uiEDO { 12 };
    std::atomic<double> uiEDORoot { 60.0 };
    std::atomic<int> uiTab { 0 };
    /** The Sound page's set-up card was answered or an output mode chosen on it; kept for the instance's life, not
        saved. */
    std::atomic<bool> soundSetupSeen { false };
    /** A saved state was read into the instance (a project reopened): the set-up card is not offered; not saved. */
    std::atomic<bool> stateRestored { false };
    std::atomic<double> uiRampD { 7.0 }, uiRampT { 0.25 };
    std::atomic<bool> uiRampExt { false }, uiRampEnd { false };
    std::atomic<double> uiStrumAmt { 0.125 };
    std::atomic<int> uiStrumDir { 0 };
    std::atomic<bool> uiStrumKeep { true };
    std::atomic<double> uiNoteLen { 1.0 };
    std::atomic<int> uiKbOctave { 3 };

    // Colours and expression pitch range
    std::atomic<bool> autoColor { true }, exprPitchGlobal { false };
    std::atomic<double> exprPitchMin { 0.0 }, exprPitchMax { 127.0 };
    std::atomic<bool> exprPitchHz { false };

    // Video sync
    juce::String videoPath;
    std::atomic<double> videoAnchorBeat { 0.0 }, videoAnchorSec { 0.0 }, videoFps { 0.0 }, videoTimeOffset { 0.0 };
    std::atomic<bool> videoOnTop { true };

    // Tuning snap
    std::atomic<bool> tuneSnapOn { false };
    std::atomic<int> tuneSnapIdx { 0 };
    std::atomic<double> tuneSnapHz { 440.0 };
    std::atomic<int> tuneRootSrc { -1 };
    juce::String tuneSnapName; ///< the chosen tuning's name, which wins over its index when found

private:
    mutable juce::SpinLock textLock;

    InstanceSettings (const InstanceSettings&) = delete;
    InstanceSettings& operator= (const InstanceSettings&) = delete;
};

/** Chooses whether a key's root is spelled with flats when a state does not say, given the key's root pitch
    class (0..11) and its scale index (0..11). Starts as the key speller's rule (a natural root never is); every
    processor installs the same speller when it is built.
*/
using ScaleFlatsChooser = bool (*) (int rootPitchClass, int scaleIndex);
extern std::atomic<ScaleFlatsChooser> scaleFlatsChooserHook;

} // namespace velmora::engine
