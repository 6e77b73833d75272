#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/KeySpelling.h"
#include "processor/plugin/midi/MidiLearnSlot.h"
#include "processor/plugin/sides/RollHostPlayback.h"
#include "processor/plugin/state/ScrivetCustomNote.h"
#include "processor/plugin/state/ScrivetDesigns.h"
#include "processor/plugin/triggers/TriggerRecords.h"

#include <juce_core/juce_core.h>

#include <array>

#include <bitset>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace juce
{
class AudioProcessor;
class AudioProcessorParameter;
} // namespace juce

namespace velmora::engine
{
class BuiltInSynthEngine;
} // namespace velmora::engine

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class RollLayerSource;

/** What the roll's lanes map to and learn from: the host's parameters, the controller input and the lane names. */
class RollLanes
{
public:
    virtual ~RollLanes() = default;

    /** The host parameter of mappable slot 0..127 (its text of a value and its value of a text are used);
        null for any other slot or when there is none.
    */
    virtual juce::AudioProcessorParameter* getMappableParameter (int slot) const
    {
        juce::ignoreUnused (slot);
        return nullptr;
    }

    /** The name of the synth parameter mapped to mappable slot 0..127; empty when none is mapped there. */
    virtual juce::String mappedParameterName (int slot) const
    {
        juce::ignoreUnused (slot);
        return {};
    }

    /** The last controller, pitch-wheel or channel-pressure message received (a lane's MIDI learn waits for its
        counter to move); null when there is no input to learn from.
    */
    virtual const MidiLearnSlot* getControllerLearn() const { return nullptr; }

    /** The custom name of note lane 0..3 (velocity, pressure, slide, pan); empty = the default name, also for
        any other lane.
    */
    virtual juce::String getExpressionLaneName (int lane) const
    {
        juce::ignoreUnused (lane);
        return {};
    }

    /** Sets the custom name of note lane 0..3: trimmed, at most 24 characters, empty clears it. */
    virtual void setExpressionLaneName (int lane, const juce::String& name) { juce::ignoreUnused (lane, name); }

    /** The hosted synth plug-in while it is loaded and ready; null otherwise. */
    virtual juce::AudioProcessor* getHostedSynthInstance() const { return nullptr; }

    /** The built-in synth while it is the instrument that plays the roll's notes (no hosted synth is ready and
        the Sound page's source is the synth); null otherwise.
    */
    virtual const BuiltInSynthEngine* getPlayingBuiltInSynth() const { return nullptr; }
};

/** The arrangement's patterns as scripts, the Patterns menu and the Layers card read and change them (the caller
    tells the owner it changed).
*/
class RollPatterns
{
public:
    virtual ~RollPatterns() = default;

    /** One pattern of the arrangement as scripts and the Patterns menu list it. */
    struct PatternSummary
    {
        int id = 0;
        juce::String name;
        double length = 4.0;
        int colour = 0; ///< ARGB, 0 = the default colour
        int channel = 0; ///< 1..15 given to notes on the automatic channel, 0 = none
        bool isTrigger = false; ///< its notes are key presses that fire trigger cues
        bool playsMainSequence = false; ///< it plays the main sequence rather than a store of its own
        int clipCount = 0; ///< its clips over every track
    };

    /** The arrangement's patterns in display order; empty without an arrangement. */
    virtual std::vector<PatternSummary> getPatternSummaries() const { return {}; }

    /** The id of the pattern open in the roll; 0 when none is known. */
    virtual int getOpenPatternId() const { return 0; }

    /** The Layers card's and the ghost notes' view of the processor (RollLayerSource.h); none without one. */
    virtual RollLayerSource* getLayerSource() { return nullptr; }

    /** A copy of the notes of the first pattern with that id, under its store's lock; false when none has it. */
    virtual bool copyPatternNotes (int patternId, NoteSequence::NoteList& notes) const
    {
        juce::ignoreUnused (patternId, notes);
        return false;
    }

    /** Adds an empty pattern ("Pattern " + its id when the name is empty) as one undo step; its id, 0 without an
        arrangement.
    */
    virtual int addPattern (const juce::String& name, double length)
    {
        juce::ignoreUnused (name, length);
        return 0;
    }

    /** Adds a copy of a pattern under that name as one undo step; its id, 0 when the pattern is missing. */
    virtual int duplicatePattern (int patternId, const juce::String& name)
    {
        juce::ignoreUnused (patternId, name);
        return 0;
    }

    /** Names a pattern, and its clips named as it was or not at all, as one undo step; false when nothing changed. */
    virtual bool renamePattern (int patternId, const juce::String& name)
    {
        juce::ignoreUnused (patternId, name);
        return false;
    }

    /** Gives a pattern's notes on the automatic channel that channel (0 none, 1..15), with no undo step; false
        when nothing changed.
    */
    virtual bool setPatternChannel (int patternId, int channel)
    {
        juce::ignoreUnused (patternId, channel);
        return false;
    }

    /** The ids of the patterns whose notes the roll does not show as ghost notes (saved with the Scrivet). */
    virtual std::set<int> getGhostHiddenPatterns() const { return {}; }
    virtual void setGhostHiddenPatterns (const std::set<int>& ids) { juce::ignoreUnused (ids); }

    /** Adds a pattern of that name and length holding the notes (given fresh link groups) to the arrangement and
        marks the arrangement changed; the new pattern's id, 0 without an arrangement. The caller rebuilds playback.
    */
    virtual int addPatternWithNotes (const juce::String& name, double length, const NoteSequence::NoteList& notes)
    {
        juce::ignoreUnused (name, length, notes);
        return 0;
    }

    /** While a tool previews into store, saved states hold the notes and CC lanes it found there; called again
        with no notes and lanes when the preview has been put back (held is false). Stores the processor does not
        save directly are left to their pattern's own save.
    */
    virtual void holdNotesForSave (const NoteSequence& store, bool held, const NoteSequence::NoteList& notes,
                                   const std::vector<CCAutomationLane>& lanes)
    {
        juce::ignoreUnused (store, held, notes, lanes);
    }
};

/** What extension scripts read and keep: the instrument, their own data in the Scrivet and the synth macros they
    pin.
*/
class RollExtensionStore
{
public:
    virtual ~RollExtensionStore() = default;

    /** The instrument as scripts see it. engine is "hosted", "kit", "sampler", "sf2", "none" or "synth". */
    struct SynthSummary
    {
        bool hosted = false;
        juce::String name, filePath, engine { "synth" };
        int paramCount = 0;
    };

    /** The most UTF-8 bytes the open Scrivet keeps for all extensions' data together. */
    static constexpr size_t maxExtensionDataBytes = 2097152;

    virtual SynthSummary getSynthSummary() const { return {}; }

    /** The open Scrivet's data text of one extension; empty when it has none. */
    virtual juce::String readExtensionData (const juce::String& extensionId) const
    {
        juce::ignoreUnused (extensionId);
        return {};
    }

    /** Stores one extension's data text unless the Scrivet's data of all extensions would pass 2 MB (UTF-8);
        false when refused or when there is no Scrivet to keep it.
    */
    virtual bool writeExtensionData (const juce::String& extensionId, const juce::String& json)
    {
        juce::ignoreUnused (extensionId, json);
        return false;
    }

    /** One setting a pinned synth macro drives. curve is "in", "out", "s" or anything else for linear. */
    struct MacroBind
    {
        juce::String parameterId, parameterName;
        float from = 0.0f, to = 1.0f;
        juce::String curve;
    };

    /** A macro in use: its name, the id of the extension that pinned it, its slot's value and its binds. */
    struct PinnedMacro
    {
        juce::String name, extensionId;
        float value = 0.0f;
        std::vector<MacroBind> binds;
    };

    /** The macros in use, in slot order. */
    virtual std::vector<PinnedMacro> getPinnedMacros() const { return {}; }

    /** Pins a synth macro in the lowest free macro slot, driven by the highest free host parameter slot, and sets
        it to value; the macro slot, or -1 when no slot is free.
    */
    virtual int pinSynthMacro (const juce::String& name, const juce::String& extensionId,
                               const std::vector<MacroBind>& binds, float value)
    {
        juce::ignoreUnused (name, extensionId, binds, value);
        return -1;
    }
};

/** What the roll keeps in the Scrivet's lists and hands the processor whole: its key spelling, custom rows, note
    designs and expression gradients.
*/
class RollScrivetLists
{
public:
    virtual ~RollScrivetLists() = default;

    /** Hands the processor the roll's key spelling as a whole: readers on other threads see the spelling before
        or after, never a mix.
    */
    virtual void publishKeySpelling (const KeySpelling& spelling) { juce::ignoreUnused (spelling); }

    /** Replaces the custom row settings (name, colour) the processor saves with the Scrivet, by MIDI note. */
    virtual void setCustomNoteSettings (const std::map<int, ScrivetCustomNote>& rows) { juce::ignoreUnused (rows); }

    /** The Scrivet's saved note designs and expression gradients (empty without a processor), and their
        replacement as a whole.
    */
    virtual std::vector<ScrivetDesign> copySavedDesigns() const { return {}; }
    virtual void setSavedDesigns (const std::vector<ScrivetDesign>& designs) { juce::ignoreUnused (designs); }
    virtual std::vector<ScrivetExprGradient> copySavedExprGradients() const { return {}; }
    virtual void setSavedExprGradients (const std::vector<ScrivetExprGradient>& gradients)
    {
        juce::ignoreUnused (gradients);
    }
};

/** The values the User Preferences window shows of this instance. */
class RollPreferenceValues
{
public:
    virtual ~RollPreferenceValues() = default;

    /** The metronome's sound (0 click, 1 tone, 2 MIDI note), saved with the project; -1 when there is none. */
    virtual int getMetronomeSound() const { return -1; }
    virtual void setMetronomeSound (int sound) { juce::ignoreUnused (sound); }

    /** The metronome's gain (1 = 100 %), saved with the project. */
    virtual float getMetronomeGain() const { return 1.0f; }
    virtual void setMetronomeGain (float gain) { juce::ignoreUnused (gain); }

    /** The audio thread's copies of "previewsToMidiOut" (0..2) and "previewsOnCh16". */
    virtual void setPreviewRouting (int toMidiOut, bool onChannel16) { juce::ignoreUnused (toMidiOut, onChannel16); }

    /** The CLAP build's per-note bends ("Bitwig devices: per-note"): whether the row applies (the CLAP build inside
        Bitwig Studio), the flag, how many notes left with per-note expressions, and the switch, which answers true
        when it also switched the program's own synth.
    */
    virtual bool hasPerNoteBendsRow() const { return false; }
    virtual bool getPerNoteBends() const { return false; }
    virtual int getPerNoteNotesSent() const { return 0; }
    virtual bool setPerNoteBends (bool on)
    {
        juce::ignoreUnused (on);
        return false;
    }

    /** The plug-in format this instance runs in ("VST3", "AU", "AAX", "Standalone", "CLAP"); empty when unknown. */
    virtual juce::String getPluginFormatName() const { return {}; }
};

/** The flags the roll and the processor share about the editing under way: note drags and the performance trace. */
class RollActivity
{
public:
    virtual ~RollActivity() = default;

    /** The note-drag flag: set by the roll while one of its notes is moved or resized, clear otherwise (any
        thread may read it; only the roll writes it).
    */
    virtual void setNoteDragActive (bool active) { juce::ignoreUnused (active); }
    virtual bool isNoteDragActive() const { return false; }

    /** The processor's performance-trace switch: on while the editor's performance trace runs (the audio thread
        then times its stages, the roll its input and timer steps).
    */
    virtual bool isPerfTraceOn() const { return false; }
};

/**
    What the piano roll asks of the processor that plays its notes, handed out as one narrow interface per
    concern: the transport's state, the host's beat and time signature, the output's channel mode and bend
    ranges, a path for preview MIDI, and so on.

    The roll keeps a plain pointer to one (none in a bare roll, which then sounds nothing and assumes an
    MPE output with a 48-semitone bend range). Every call is made on the message thread. An implementation
    hands its parts to the constructor; they must live as long as it does.
*/
class RollHost
{
public:
    virtual ~RollHost() = default;

    RollTransport& transport() noexcept { return transportHanded; }
    const RollTransport& transport() const noexcept { return transportHanded; }

    RollPreviewPlayer& preview() noexcept { return previewHanded; }
    const RollPreviewPlayer& preview() const noexcept { return previewHanded; }

    RollOutput& output() noexcept { return outputHanded; }
    const RollOutput& output() const noexcept { return outputHanded; }

    RollRecording& recording() noexcept { return recordingHanded; }
    const RollRecording& recording() const noexcept { return recordingHanded; }

    RollTriggerCues& triggers() noexcept { return triggersHanded; }
    const RollTriggerCues& triggers() const noexcept { return triggersHanded; }

    RollStateSwitches& stateSwitches() noexcept { return stateSwitchesHanded; }
    const RollStateSwitches& stateSwitches() const noexcept { return stateSwitchesHanded; }

    RollLanes& lanes() noexcept { return lanesHanded; }
    const RollLanes& lanes() const noexcept { return lanesHanded; }

    RollPatterns& patterns() noexcept { return patternsHanded; }
    const RollPatterns& patterns() const noexcept { return patternsHanded; }

    RollExtensionStore& extensions() noexcept { return extensionsHanded; }
    const RollExtensionStore& extensions() const noexcept { return extensionsHanded; }

    RollScrivetLists& scrivetLists() noexcept { return scrivetListsHanded; }
    const RollScrivetLists& scrivetLists() const noexcept { return scrivetListsHanded; }

    RollPreferenceValues& preferences() noexcept { return preferencesHanded; }
    const RollPreferenceValues& preferences() const noexcept { return preferencesHanded; }

    RollActivity& activity() noexcept { return activityHanded; }
    const RollActivity& activity() const noexcept { return activityHanded; }

protected:
    RollHost (RollTransport& transportGiven, RollPreviewPlayer& previewGiven, RollOutput& outputGiven,
              RollRecording& recordingGiven, RollTriggerCues& triggersGiven, RollStateSwitches& stateSwitchesGiven,
              RollLanes& lanesGiven, RollPatterns& patternsGiven, RollExtensionStore& extensionsGiven,
              RollScrivetLists& scrivetListsGiven, RollPreferenceValues& preferencesGiven,
              RollActivity& activityGiven) noexcept
        : transportHanded (transportGiven)
        , previewHanded (previewGiven)
        , outputHanded (outputGiven)
        , recordingHanded (recordingGiven)
        , triggersHanded (triggersGiven)
        , stateSwitchesHanded (stateSwitchesGiven)
        , lanesHanded (lanesGiven)
        , patternsHanded (patternsGiven)
        , extensionsHanded (extensionsGiven)
        , scrivetListsHanded (scrivetListsGiven)
        , preferencesHanded (preferencesGiven)
        , activityHanded (activityGiven)
    {
    }

private:
    RollTransport& transportHanded;
    RollPreviewPlayer& previewHanded;
    RollOutput& outputHanded;
    RollRecording& recordingHanded;
    RollTriggerCues& triggersHanded;
    RollStateSwitches& stateSwitchesHanded;
    RollLanes& lanesHanded;
    RollPatterns& patternsHanded;
    RollExtensionStore& extensionsHanded;
    RollScrivetLists& scrivetListsHanded;
    RollPreferenceValues& preferencesHanded;
    RollActivity& activityHanded;

    JUCE_DECLARE_NON_COPYABLE (RollHost)
};

/** The bend range in semitones that the host's output uses now: the single-channel one or the MPE one; 48 without
    a host.
*/
inline double activeBendRangeOf (const RollHost* host)
{
    if (host == nullptr)
        return 48.0;

    return host->output().isSingleChannelOutput() ? host->output().getSingleChannelBendRange()
                                                  : host->output().getMpeBendRange();
}

/** The bend range recorded bends are read with: the chosen one, else the output's (48 when that is not positive,
    and without a host). */
inline int recordBendRangeOf (const RollHost* host)
{
    if (host != nullptr && host->recording().getRecordBendRangeChoice() > 0)
        return host->recording().getRecordBendRangeChoice();

    const int output = (int) std::lround (activeBendRangeOf (host));
    return output > 0 ? output : 48;
}

/** The tempo a roll with that host follows: the host's current tempo, 120 without a host or when its answer
    is no tempo (not finite, 0 or less).
*/
inline double tempoFollowedBy (const RollHost* host)
{
    const double tempo = host != nullptr ? host->transport().getCurrentTempo() : 120.0;
    return std::isfinite (tempo) && tempo > 0.0 ? tempo : 120.0;
}

} // namespace velmora::processor
