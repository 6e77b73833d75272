/*
 * Gives the piano roll a concrete RollHost, so roll code can query and steer the processor through
 * an interface that doesn't name the processor's type. Nearly all of the interface is declared
 * here and defined elsewhere; what is inline either hands out an owned helper or touches one
 * atomic flag. The roll calls in on the message thread, while the note-drag flag, the published
 * key spelling and the held-notes snapshot can also be read from other threads, each with its own
 * means of sharing. Changes to trigger cues come in two steps: the setters store, then
 * publishTriggerState passes the result to playback.
 */
#pragma once

#include "model/arrangement/ArrangementXml.h"
#include "processor/plugin/ProcessorKeySpelling.h"
#include "processor/plugin/ProcessorLayerSource.h"
#include "processor/plugin/ProcessorTriggerDialogHost.h"
#include "processor/plugin/RollHost.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

// A forward declaration is enough because this header only binds references to the processor; an
// inline member that called into it would need the full class here.
class VelmoraAudioProcessor;

/** How many clips over every track play the pattern. */
int countPatternClips (const Arrangement& arrangement, int patternId) noexcept;

/** The processor's side of the piano roll's RollHost: answers from its transport atomics and settings,
    and queues preview MIDI on its UI MIDI ring. Owned by the processor.
*/
class ProcessorRollHost final : public RollHost
{
public:
    // Members are built in their declaration order, not in the order of this list, so keySpelling
    // already exists when it is passed to triggerDialogHost. Being noexcept, an exception from any
    // member's constructor would end the program.
    explicit ProcessorRollHost (VelmoraAudioProcessor& owner) noexcept
        : processor (owner)
        , layerSource (owner)
        , triggerDialogHost (owner, keySpelling)
    {
    }

    bool isTransportRunning() const override;
    double getLastHostBeat() const override;
    // For example, 6/8 packs as 6 x 65536 + 8 = 393224. Check for 0 before unpacking, since it
    // would yield a denominator of 0.
    int getHostTimeSignaturePacked() const override;
    // tempoFollowedBy turns a non-finite, zero or negative answer into 120, so callers that divide
    // by the tempo should go through it.
    double getCurrentTempo() const override;
    double getEngineSampleRate() const override;
    int getEngineBlockSize() const override;

    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool pushUiTriggerMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
    bool pushRecordedNote (const NoteData& note) override;
    // Because the count is never reset, a caller finds new drops by comparing with the value it
    // read before; unsigned subtraction keeps that difference right even across a wrap.
    std::uint32_t getDroppedRecordedNoteCount() const override;
    InputScaleRemap getInputScaleRemap() const override;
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

    bool isSingleChannelOutput() const override;
    int getMpeBendRange() const override;
    int getSingleChannelBendRange() const override;
    bool isPressureAsPolyAftertouch() const override;
    void setPressureAsPolyAftertouch (bool poly) override;

    void setPlaybackMode (int mode) override;
    bool isRunningInHost() const override;
    bool isHostTransportPlaying() const override;
    bool isOutputEnabled() const override;
    bool isRecordArmed() const override;
    void setRecordNotesArmed (bool on) override;
    void setRecordCurveArmed (int curve, bool on) override;
    bool isRecordNotesArmed() const override;
    bool isRecordCurveArmed (int curve) const override;
    // Three answers are possible, so test for a value first: an optional holding false still
    // converts to true in a condition.
    std::optional<bool> isRecordLaneArmed (int controller, int channel) const override;
    void setRecordLaneArmed (int controller, int channel, bool on) override;
    // recordBendRangeOf uses a positive choice as it is and otherwise falls back to the output's
    // range. With choice 0 and an MPE range of 24 it gives 24, with an output range of 0 it gives
    // 48, and a choice of 96 wins over both.
    int getRecordBendRangeChoice() const override;
    void setRecordBendRangeChoice (int semitones) override;
    void setRecordFineCapture (bool on) override;
    void setRecordOffsetMs (int ms) override;
    juce::StringArray getEnabledMidiInputNames() const override;
    int getMillisSinceMidiInput() const override;
    bool isHostMidiIgnored() const override;
    bool hasPlacedTriggerCue() const override;
    int getSoundingTriggerCueCount() const override;
    std::vector<TriggerCue> copyTriggerCues() const override;
    // Not complete on its own: playback gets the new list when the caller follows up with
    // publishTriggerState, so cues and switches can be set together and published once.
    void setTriggerCues (const std::vector<TriggerCue>& cues) override;
    TriggerSwitches getTriggerSwitches() const override;
    void setTriggerSwitches (const TriggerSwitches& switches) override;
    int getTriggerPolyMode() const override;
    void setTriggerPolyMode (int mode) override;
    int getTriggerPreviewCue() const override;
    void setTriggerPreviewCue (int index) override;
    void publishTriggerState() override;
    // Points into this object, so it is never null here, unlike the base's default, and must not
    // be kept beyond this object's life.
    TriggerDialogHost* getTriggerDialogHost() override { return &triggerDialogHost; }
    bool isRecording() const override;
    int getStateSwitchTiming() const override;
    void setStateSwitchTiming (int timing) override;
    float getStateParameterValue() const override;
    bool isArrangementOrPreviewPlaying() const override;
    void clearArmedStateSwitch() override;
    // Reading consumes the flag, so a caller must act on a true answer; asking again gives false
    // until the audio thread raises it anew.
    bool takeStateSwitchDue() override;
    bool isEditingLinkedNotes() const override;
    // The function may capture the roll, which is why an empty one has to replace it before the
    // roll is destroyed.
    void setStateSwitchBlocker (std::function<juce::String()> blocker) override;
    int getPlaybackOffsetMs() const override;

    std::bitset<128> getHeldInputNotes() const override;
    bool isTimeSignatureFollowingHost() const override;
    bool toggleTimeSignatureFollowsHost() override;
    void setSoloCount (int count) override;
    int getMetronomeSound() const override;
    void setMetronomeSound (int sound) override;
    float getMetronomeGain() const override;
    void setMetronomeGain (float gain) override;
    void setPreviewRouting (int toMidiOut, bool onChannel16) override;
    bool hasPerNoteBendsRow() const override;
    bool getPerNoteBends() const override;
    bool setPerNoteBends (bool on) override;
    juce::String getPluginFormatName() const override;
    // Relaxed order is enough because the flag guards no other data: a reader may see a change
    // slightly late, but must not infer from it that the notes themselves are up to date.
    void setNoteDragActive (bool active) override { noteDragActive.store (active, std::memory_order_relaxed); }
    bool isNoteDragActive() const override { return noteDragActive.load (std::memory_order_relaxed); }
    bool isPerfTraceOn() const override;
    juce::AudioProcessor* getHostedSynthInstance() const override;

    SynthSummary getSynthSummary() const override;
    std::vector<PatternSummary> getPatternSummaries() const override;
    int getOpenPatternId() const override;
    bool copyPatternNotes (int patternId, NoteSequence::NoteList& notes) const override;
    int addPattern (const juce::String& name, double length) override;
    int duplicatePattern (int patternId, const juce::String& name) override;
    bool renamePattern (int patternId, const juce::String& name) override;
    bool setPatternChannel (int patternId, int channel) override;
    std::set<int> getGhostHiddenPatterns() const override;
    void setGhostHiddenPatterns (const std::set<int>& ids) override;
    juce::String readExtensionData (const juce::String& extensionId) const override;
    bool writeExtensionData (const juce::String& extensionId, const juce::String& json) override;
    // Calls come in pairs around a tool's preview. Without the closing call with held false, later
    // saves would keep writing the notes from before the preview.
    void holdNotesForSave (const NoteSequence& store, bool held, const NoteSequence::NoteList& notes,
                           const std::vector<CCAutomationLane>& lanes) override;
    bool setStandaloneTempo (double bpm) override;
    bool setTimeSignature (int numerator, int denominator) override;
    int addPatternWithNotes (const juce::String& name, double length, const NoteSequence::NoteList& notes) override;
    std::vector<PinnedMacro> getPinnedMacros() const override;
    int pinSynthMacro (const juce::String& name, const juce::String& extensionId, const std::vector<MacroBind>& binds,
                       float value) override;

    juce::AudioProcessorParameter* getMappableParameter (int slot) const override;
    juce::String mappedParameterName (int slot) const override;
    const MidiLearnSlot* getControllerLearn() const override;
    juce::String getExpressionLaneName (int lane) const override;
    void setExpressionLaneName (int lane, const juce::String& name) override;

    RollLayerSource* getLayerSource() override { return &layerSource; }

    int getPlaybackMode() const override;
    void publishKeySpelling (const KeySpelling& spelling) override;
    void setCustomNoteSettings (const std::map<int, ScrivetCustomNote>& rows) override;
    std::vector<ScrivetDesign> copySavedDesigns() const override;
    void setSavedDesigns (const std::vector<ScrivetDesign>& designs) override;
    std::vector<ScrivetExprGradient> copySavedExprGradients() const override;
    void setSavedExprGradients (const std::vector<ScrivetExprGradient>& gradients) override;

    /** The roll's key spelling as last published (read() on another thread, get() on the message thread). */
    const ProcessorKeySpelling& getKeySpelling() const noexcept { return keySpelling; }

    /** The notes held for a pattern's own store while a tool previews into it (the arrangement's writer puts
        them in place of the live ones), or null. Any thread.
    */
    std::shared_ptr<const HeldPatternNotes> getHeldPatternNotes() const;

private:
    // A reference, so the processor must outlive this object, and the object can't be reassigned
    // to another one.
    VelmoraAudioProcessor& processor;
    // Mutable so that the const getHeldPatternNotes can lock it.
    mutable std::mutex heldPatternLock;
    // The lock covers the pointer, since copying a shared_ptr while another thread assigns it is a
    // data race. The notes behind it are const, so a reader that has taken its copy can go on
    // using them unlocked, even after this pointer is replaced or cleared.
    std::shared_ptr<const HeldPatternNotes> heldPattern; // under heldPatternLock

    std::atomic<bool> noteDragActive { false };

    // Keep this declared before triggerDialogHost, whose constructor receives it; the same order
    // also destroys it after that member.
    ProcessorKeySpelling keySpelling;
    ProcessorLayerSource layerSource;
    ProcessorTriggerDialogHost triggerDialogHost;
};

} // namespace velmora::processor
