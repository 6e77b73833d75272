#pragma once

#include "model/arrangement/ArrangementXml.h"
#include "processor/plugin/sides/ProcessorKeySpelling.h"
#include "processor/plugin/sides/ProcessorLayerSource.h"
#include "processor/plugin/sides/ProcessorTriggerDialogHost.h"
#include "processor/plugin/sides/RollHost.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;

/** How many clips over every track play the pattern. */
int countPatternClips (const Arrangement& arrangement, int patternId) noexcept;

/** What each of the processor's roll parts below holds: the processor whose state it reads and changes. */
class ProcessorRollPart
{
public:
    explicit ProcessorRollPart (VelmoraAudioProcessor& owner) noexcept
        : processor (owner)
    {
    }

protected:
    VelmoraAudioProcessor& processor;
};

/** The transport as the processor keeps it: the host's atomics, its own clock and its settings. */
class ProcessorRollTransport final
    : public RollTransport
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    bool isTransportRunning() const override;
    double getLastHostBeat() const override;
    int getHostTimeSignaturePacked() const override;
    double getCurrentTempo() const override;
    void soundCountInBeat (int beatInBar, int beatsPerBar) override;
    double getEngineSampleRate() const override;
    int getEngineBlockSize() const override;
    bool isRunningInHost() const override;
    bool isHostTransportPlaying() const override;
    void setPlaybackMode (int mode) override;
    int getPlaybackMode() const override;
    int getPlaybackOffsetMs() const override;
    bool isTimeSignatureFollowingHost() const override;
    bool toggleTimeSignatureFollowsHost() override;
    bool setStandaloneTempo (double bpm) override;
    bool setTimeSignature (int numerator, int denominator) override;
};

/** Preview MIDI on the processor's UI MIDI ring, and the processor's preview player. */
class ProcessorRollPreview final
    : public RollPreviewPlayer
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool pushUiTriggerMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    void requestAllNotesOff() override;
    void clearPendingPreviewNotes() override;
    void setToolPreviewNotes (const std::vector<NoteData>& notes) override;
    bool startChordPreview (const std::vector<NoteData>& notes, double startBeat, double lengthBeats,
                            bool loops) override;
    bool updateChordPreviewNotes (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) override;
    void stopChordPreview() override;
    bool isPreviewPlaying() const override;
    bool isOwnPlayerRunning() const override;
    double getOwnPlayerBeat() const override;
    double getPreviewLoopStart() const override;
    void togglePreviewPlayback (double beat) override;
};

/** The output's settings and switches as the processor keeps them. */
class ProcessorRollOutput final
    : public RollOutput
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    bool isSingleChannelOutput() const override;
    bool routesNotesByChannel() const override;
    int getMpeBendRange() const override;
    int getSingleChannelBendRange() const override;
    bool isPressureAsPolyAftertouch() const override;
    void setPressureAsPolyAftertouch (bool poly) override;
    bool isOutputEnabled() const override;
    void setSoloCount (int count) override;
    void soloChanged (int count) override;
};

/** The processor's MIDI recorder, its recorded-note queue and its MIDI inputs. */
class ProcessorRollRecording final
    : public RollRecording
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    bool pushRecordedNote (const NoteData& note) override;
    std::uint32_t getDroppedRecordedNoteCount() const override;
    InputScaleRemap getInputScaleRemap() const override;
    std::bitset<128> getHeldInputNotes() const override;
    bool isRecordArmed() const override;
    bool isRecording() const override;
    RecordingPreview* getRecordingPreview() const override;
    void setRecordNotesArmed (bool on) override;
    void setRecordCurveArmed (int curve, bool on) override;
    bool isRecordNotesArmed() const override;
    bool isRecordCurveArmed (int curve) const override;
    std::optional<bool> isRecordLaneArmed (int controller, int channel) const override;
    void setRecordLaneArmed (int controller, int channel, bool on) override;
    int getRecordBendRangeChoice() const override;
    void setRecordBendRangeChoice (int semitones) override;
    void setRecordFineCapture (bool on) override;
    void setRecordOffsetMs (int ms) override;
    juce::StringArray getEnabledMidiInputs() const override;
    int getMillisSinceMidiInput() const override;
    bool isHostMidiIgnored() const override;
};

/** The processor's trigger cues, their switches and the trigger window's side of them. */
class ProcessorRollTriggers final
    : public RollTriggerCues
    , private ProcessorRollPart
{
public:
    ProcessorRollTriggers (VelmoraAudioProcessor& owner, const ProcessorKeySpelling& spelling) noexcept
        : ProcessorRollPart (owner)
        , triggerDialogHost (owner, spelling)
    {
    }

    bool hasPlacedTriggerCue() const override;
    int getSoundingTriggerCueCount() const override;
    std::vector<TriggerCue> copyTriggerCues() const override;
    void setTriggerCues (const std::vector<TriggerCue>& cues) override;
    TriggerSwitches getTriggerSwitches() const override;
    void setTriggerSwitches (const TriggerSwitches& switches) override;
    int getTriggerPolyMode() const override;
    void setTriggerPolyMode (int mode) override;
    int getTriggerPreviewCue() const override;
    void setTriggerPreviewCue (int index) override;
    void publishTriggerState() override;
    TriggerDialogHost* getTriggerDialogHost() override { return &triggerDialogHost; }

private:
    ProcessorTriggerDialogHost triggerDialogHost;
};

/** The named-state switch as the processor's "State" parameter and audio thread drive it. */
class ProcessorRollStateSwitches final
    : public RollStateSwitches
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    int getStateSwitchTiming() const override;
    void setStateSwitchTiming (int timing) override;
    float getStateParameterValue() const override;
    bool isArrangementOrPreviewPlaying() const override;
    void clearArmedStateSwitch() override;
    bool takeStateSwitchDue() override;
    bool isEditingLinkedNotes() const override;
    void setStateSwitchBlocker (std::function<juce::String()> blocker) override;
};

/** The host parameters, controller learn and lane names the processor keeps. */
class ProcessorRollLanes final
    : public RollLanes
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    juce::AudioProcessorParameter* getMappableParameter (int slot) const override;
    juce::String mappedParameterName (int slot) const override;
    const MidiLearnSlot* getControllerLearn() const override;
    juce::String getExpressionLaneName (int lane) const override;
    void setExpressionLaneName (int lane, const juce::String& name) override;
    juce::AudioProcessor* getHostedSynthInstance() const override;
    const BuiltInSynthEngine* getPlayingBuiltInSynth() const override;
};

/** The document's arrangement, and the notes held for saving while a tool previews into a pattern's store. */
class ProcessorRollPatterns final
    : public RollPatterns
    , private ProcessorRollPart
{
public:
    explicit ProcessorRollPatterns (VelmoraAudioProcessor& owner) noexcept
        : ProcessorRollPart (owner)
        , layerSource (owner)
    {
    }

    std::vector<PatternSummary> getPatternSummaries() const override;
    int getOpenPatternId() const override;
    RollLayerSource* getLayerSource() override { return &layerSource; }
    bool copyPatternNotes (int patternId, NoteSequence::NoteList& notes) const override;
    int addPattern (const juce::String& name, double length) override;
    int duplicatePattern (int patternId, const juce::String& name) override;
    bool renamePattern (int patternId, const juce::String& name) override;
    bool setPatternChannel (int patternId, int channel) override;
    std::set<int> getGhostHiddenPatterns() const override;
    void setGhostHiddenPatterns (const std::set<int>& ids) override;
    int addPatternWithNotes (const juce::String& name, double length, const NoteSequence::NoteList& notes) override;
    void holdNotesForSave (const NoteSequence& store, bool held, const NoteSequence::NoteList& notes,
                           const std::vector<CCAutomationLane>& lanes) override;

    /** The notes held for a pattern's own store while a tool previews into it (the arrangement's writer puts
        them in place of the live ones), or null. Any thread.
    */
    std::shared_ptr<const HeldPatternNotes> getHeldPatternNotes() const;

private:
    mutable std::mutex heldPatternLock;
    std::shared_ptr<const HeldPatternNotes> heldPattern; // under heldPatternLock
    ProcessorLayerSource layerSource;
};

/** The instrument, the Scrivet's extension data and the synth macros, as extension scripts reach them. */
class ProcessorRollExtensions final
    : public RollExtensionStore
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    SynthSummary getSynthSummary() const override;
    juce::String readExtensionData (const juce::String& extensionId) const override;
    bool writeExtensionData (const juce::String& extensionId, const juce::String& json) override;
    std::vector<PinnedMacro> getPinnedMacros() const override;
    int pinSynthMacro (const juce::String& name, const juce::String& extensionId, const std::vector<MacroBind>& binds,
                       float value) override;
};

/** The Scrivet's lists the roll hands over whole, and the key spelling it publishes. */
class ProcessorRollScrivetLists final
    : public RollScrivetLists
    , private ProcessorRollPart
{
public:
    ProcessorRollScrivetLists (VelmoraAudioProcessor& owner, ProcessorKeySpelling& spelling) noexcept
        : ProcessorRollPart (owner)
        , keySpelling (spelling)
    {
    }

    void publishKeySpelling (const KeySpelling& spelling) override;
    void setCustomNoteSettings (const std::map<int, ScrivetCustomNote>& rows) override;
    std::vector<ScrivetDesign> copySavedDesigns() const override;
    void setSavedDesigns (const std::vector<ScrivetDesign>& designs) override;
    std::vector<ScrivetExprGradient> copySavedExprGradients() const override;
    void setSavedExprGradients (const std::vector<ScrivetExprGradient>& gradients) override;

private:
    ProcessorKeySpelling& keySpelling;
};

/** The instance's preference values: the metronome, preview routing, per-note bends and the plug-in format. */
class ProcessorRollPreferences final
    : public RollPreferenceValues
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    int getMetronomeSound() const override;
    void setMetronomeSound (int sound) override;
    float getMetronomeGain() const override;
    void setMetronomeGain (float gain) override;
    void setPreviewRouting (int toMidiOut, bool onChannel16) override;
    bool hasPerNoteBendsRow() const override;
    bool getPerNoteBends() const override;
    bool setPerNoteBends (bool on) override;
    juce::String getPluginFormatName() const override;
};

/** The note-drag flag (kept here) and the processor's performance-trace switch. */
class ProcessorRollActivity final
    : public RollActivity
    , private ProcessorRollPart
{
public:
    using ProcessorRollPart::ProcessorRollPart;

    void setNoteDragActive (bool active) override { noteDragActive.store (active, std::memory_order_relaxed); }
    bool isNoteDragActive() const override { return noteDragActive.load (std::memory_order_relaxed); }
    bool isPerfTraceOn() const override;

private:
    std::atomic<bool> noteDragActive { false };
};

/** The parts of ProcessorRollHost, one per interface of RollHost. A base of the host, so that they are built before
    the RollHost they are handed to.
*/
struct ProcessorRollHostParts
{
    explicit ProcessorRollHostParts (VelmoraAudioProcessor& owner) noexcept
        : transportPart (owner)
        , previewPart (owner)
        , outputPart (owner)
        , recordingPart (owner)
        , triggersPart (owner, keySpelling)
        , stateSwitchesPart (owner)
        , lanesPart (owner)
        , patternsPart (owner)
        , extensionsPart (owner)
        , scrivetListsPart (owner, keySpelling)
        , preferencesPart (owner)
        , activityPart (owner)
    {
    }

    ProcessorKeySpelling keySpelling;
    ProcessorRollTransport transportPart;
    ProcessorRollPreview previewPart;
    ProcessorRollOutput outputPart;
    ProcessorRollRecording recordingPart;
    ProcessorRollTriggers triggersPart;
    ProcessorRollStateSwitches stateSwitchesPart;
    ProcessorRollLanes lanesPart;
    ProcessorRollPatterns patternsPart;
    ProcessorRollExtensions extensionsPart;
    ProcessorRollScrivetLists scrivetListsPart;
    ProcessorRollPreferences preferencesPart;
    ProcessorRollActivity activityPart;
};

/** The processor's side of the piano roll's RollHost: one part per interface, each answering from the
    processor's transport atomics, settings and stores. Owned by the processor.
*/
class ProcessorRollHost final
    : private ProcessorRollHostParts
    , public RollHost
{
public:
    explicit ProcessorRollHost (VelmoraAudioProcessor& owner) noexcept
        : ProcessorRollHostParts (owner)
        , RollHost (transportPart, previewPart, outputPart, recordingPart, triggersPart, stateSwitchesPart, lanesPart,
                    patternsPart, extensionsPart, scrivetListsPart, preferencesPart, activityPart)
    {
    }

    /** The roll's key spelling as last published (read() on another thread, get() on the message thread). */
    const ProcessorKeySpelling& getKeySpelling() const noexcept { return keySpelling; }

    /** The notes held for a pattern's own store while a tool previews into it (the arrangement's writer puts
        them in place of the live ones), or null. Any thread.
    */
    std::shared_ptr<const HeldPatternNotes> getHeldPatternNotes() const { return patternsPart.getHeldPatternNotes(); }
};

} // namespace velmora::processor
