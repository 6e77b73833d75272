#pragma once

#include "model/notes/NoteSequence.h"
#include "model/tuning/KeySpelling.h"
#include "processor/plugin/MidiLearnSlot.h"
#include "processor/plugin/ScrivetCustomNote.h"
#include "processor/plugin/ScrivetDesigns.h"
#include "processor/plugin/TriggerRecords.h"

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

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class RollLayerSource;
class TriggerDialogHost;

/**
    What the piano roll asks of the processor that plays its notes: the transport's state, the host's
    beat and time signature, the output's channel mode and bend ranges, and a path for preview MIDI.

    The roll keeps a plain pointer to one (none in a bare roll, which then sounds nothing and assumes an
    MPE output with a 48-semitone bend range). Every call is made on the message thread.
*/
class RollHost
{
public:
    virtual ~RollHost() = default;

    //==============================================================================
    // Transport
    /** True while the host plays or the processor's own clock runs. */
    virtual bool isTransportRunning() const = 0;

    /** The last beat position the host reported, or -1 before the first block with a play head. */
    virtual double getLastHostBeat() const = 0;

    /** The host's last time signature, numerator x 65536 + denominator; 0 when it never reported one. */
    virtual int getHostTimeSignaturePacked() const = 0;

    /** The tempo the roll follows, in beats per minute: the host's last tempo (the application's own tempo
        when it runs alone); 120 when none is known.
    */
    virtual double getCurrentTempo() const { return 120.0; }

    /** The engine's sample rate and block size (0 when not known): the fastest LFO the engine can play. */
    virtual double getEngineSampleRate() const { return 0.0; }
    virtual int getEngineBlockSize() const { return 0; }

    //==============================================================================
    // Preview MIDI
    /** Queues one short message for the next block; false when it is dropped. */
    virtual bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;

    /** Queues one short message for the processor's trigger input (what TRIGGER mode plays from, as if it came
        from a MIDI input); false when it is dropped (the 32-slot queue is full).
    */
    virtual bool pushUiTriggerMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        juce::ignoreUnused (status, data1, data2);
        return false;
    }

    /** Hands a note the roll recorded (its computer keyboard) to the processor's recorded notes, counted as a
        recorded note; false when the 256-slot queue is full (the processor counts the drop) or nothing takes it.
    */
    virtual bool pushRecordedNote (const NoteData& note)
    {
        juce::ignoreUnused (note);
        return false;
    }

    /** How many recorded notes the processor dropped because its queue was full (counts up, never reset). */
    virtual std::uint32_t getDroppedRecordedNoteCount() const { return 0; }

    /** The processor's remap of its input to a scale: whether it is on, the scale's index into the 12-entry
        scale table and the key root.
    */
    struct InputScaleRemap
    {
        bool on = false;
        int scaleIndex = 0;
        int root = 0;
    };
    virtual InputScaleRemap getInputScaleRemap() const { return {}; }

    /** Asks the next block to silence everything (all notes off on every channel). */
    virtual void requestAllNotesOff() {}
    /** Drops the preview notes still queued for the audio side (the roll closes). */
    virtual void clearPendingPreviewNotes() {}
    /** Lays a tool window's live result over the pattern that plays, until clearPendingPreviewNotes. */
    virtual void setToolPreviewNotes (const std::vector<NoteData>& notes) { juce::ignoreUnused (notes); }

    //==============================================================================
    // The chord tool's preview: the processor's preview player, played as the chord tool's own kind
    /** Plays a copy of the notes from startBeat for lengthBeats (at least 0.25), looping when asked; false when the
        list is empty or the host's transport plays (nothing plays then).
    */
    virtual bool startChordPreview (const std::vector<NoteData>& notes, double startBeat, double lengthBeats,
                                    bool loops)
    {
        juce::ignoreUnused (notes, startBeat, lengthBeats, loops);
        return false;
    }
    /** Replaces the running chord preview's notes and range without restarting it; false when none runs. */
    virtual bool updateChordPreviewNotes (const std::vector<NoteData>& notes, double startBeat, double lengthBeats)
    {
        juce::ignoreUnused (notes, startBeat, lengthBeats);
        return false;
    }
    /** Stops the running preview when it is the chord tool's (another owner's preview plays on). */
    virtual void stopChordPreview() {}
    /** A preview of an owner other than the editor (the chord tool, an extension) plays on the processor's own clock. */
    virtual bool isPreviewPlaying() const { return false; }
    /** The processor's own clock (its player of the song and of previews) runs. */
    virtual bool isOwnPlayerRunning() const { return false; }
    /** The own clock's play position in beats, and the running preview's loop start (0 when none runs). */
    virtual double getOwnPlayerBeat() const { return 0.0; }
    virtual double getPreviewLoopStart() const { return 0.0; }
    /** Stops the own clock when it runs (ending any preview), else starts it at the beat. */
    virtual void togglePreviewPlayback (double beat) { juce::ignoreUnused (beat); }

    //==============================================================================
    // Output
    /** True when the output plays on one MIDI channel rather than one channel per note (MPE). */
    virtual bool isSingleChannelOutput() const = 0;

    /** The MPE pitch-bend range in semitones, as set (not limited). */
    virtual int getMpeBendRange() const = 0;

    /** The single-channel pitch-bend range in semitones, as set (not limited). */
    virtual int getSingleChannelBendRange() const = 0;

    /** In single-channel output: true when pressure goes out as polyphonic aftertouch on each note's own key,
        false when as channel aftertouch taken from the lead note.
    */
    virtual bool isPressureAsPolyAftertouch() const { return true; }

    /** Chooses how pressure goes out in single-channel output (see isPressureAsPolyAftertouch). */
    virtual void setPressureAsPolyAftertouch (bool poly) { juce::ignoreUnused (poly); }

    //==============================================================================
    // Playback settings the roll changes
    /** How the pattern plays: 0 with the transport, 1 when its trigger note arrives. */
    virtual void setPlaybackMode (int mode) = 0;

    /** The notes held at the MIDI input on any channel after the last block, bit n for note n (the status
        line's MIDI-input hint and live chord readout, the key strip's input markers); none without a processor.
    */
    virtual std::bitset<128> getHeldInputNotes() const { return {}; }

    /** True when the processor runs inside a host (not the standalone application). */
    virtual bool isRunningInHost() const { return false; }

    /** The host's own transport plays (isTransportRunning also counts the processor's own clock). */
    virtual bool isHostTransportPlaying() const { return false; }
    /** The processor's output switch is on. */
    virtual bool isOutputEnabled() const { return true; }
    /** The processor records what plays once its playback runs. */
    virtual bool isRecordArmed() const { return false; }

    /** The recorder's arms and capture settings, which the Recording and record-arm cards write (message thread;
        the audio thread reads them as atomics). Curves: 0 pitch, 1 pressure, 2 slide, 3 pan. */
    virtual void setRecordNotesArmed (bool on) { juce::ignoreUnused (on); }
    virtual void setRecordCurveArmed (int curve, bool on) { juce::ignoreUnused (curve, on); }
    /** The arms as the recorder holds them, which a card made later (the editor opened again) starts from. */
    virtual bool isRecordNotesArmed() const { return true; }
    virtual bool isRecordCurveArmed (int curve) const { return curve >= 0 && curve < 3; }
    /** Arms or disarms the recording of a lane's controller (CC 0..127, -1 wheel, -2 pressure) on its channel,
        0 = every channel. */
    /** Whether the recorder records that lane's controller (every channel for 0); empty when the host keeps no
        lane arms of its own. */
    virtual std::optional<bool> isRecordLaneArmed (int controller, int channel) const
    {
        juce::ignoreUnused (controller, channel);
        return std::nullopt;
    }
    virtual void setRecordLaneArmed (int controller, int channel, bool on)
    {
        juce::ignoreUnused (controller, channel, on);
    }
    /** The chosen record bend range: 0 Auto, 24, 48 or 96. */
    virtual int getRecordBendRangeChoice() const { return 0; }
    virtual void setRecordBendRangeChoice (int semitones) { juce::ignoreUnused (semitones); }
    /** "High sample" capture and the record timing offset (clamped to -150..150 ms). */
    virtual void setRecordFineCapture (bool on) { juce::ignoreUnused (on); }
    virtual void setRecordOffsetMs (int ms) { juce::ignoreUnused (ms); }
    /** The enabled MIDI inputs, the milliseconds since the newest message of one of them (-1 never) and whether
        the host's MIDI is ignored. */
    virtual juce::StringArray getEnabledMidiInputNames() const { return {}; }
    virtual int getMillisSinceMidiInput() const { return -1; }
    virtual bool isHostMidiIgnored() const { return false; }
    /** A trigger cue was placed on the timeline: one starts after beat 0 or has an end. */
    virtual bool hasPlacedTriggerCue() const { return false; }
    /** How many trigger cues sound now (their keys held). */
    virtual int getSoundingTriggerCueCount() const { return 0; }

    /** The trigger switches the processor saves: "triggerEnabled", "triggerLoopWhileHeld", "triggerTieAtLoop". */
    struct TriggerSwitches
    {
        bool enabled = false, loopWhileHeld = true, tieAtLoop = false;
    };

    /** A copy of the processor's trigger cue list (at most 16 cues); empty without one. */
    virtual std::vector<TriggerCue> copyTriggerCues() const { return {}; }
    /** Replaces the trigger cue list (cut to 16 cues); the caller publishes. */
    virtual void setTriggerCues (const std::vector<TriggerCue>& cues) { juce::ignoreUnused (cues); }
    virtual TriggerSwitches getTriggerSwitches() const { return {}; }
    virtual void setTriggerSwitches (const TriggerSwitches& switches) { juce::ignoreUnused (switches); }
    /** "triggerPolyMode": 0 mono, 1 poly (each key plays its own stretch). */
    virtual int getTriggerPolyMode() const { return 0; }
    virtual void setTriggerPolyMode (int mode) { juce::ignoreUnused (mode); }
    /** The cue the trigger dialog sounds (-1 none), written under its sequence counter. */
    virtual int getTriggerPreviewCue() const { return -1; }
    virtual void setTriggerPreviewCue (int index) { juce::ignoreUnused (index); }
    /** Publishes the cue list and its switches to playback. */
    virtual void publishTriggerState() {}
    /** What the MIDI trigger window reads and writes besides the cue list; null when there is nothing to learn
        from or play.
    */
    virtual TriggerDialogHost* getTriggerDialogHost() { return nullptr; }
    /** The processor records now (armed and its playback runs). */
    virtual bool isRecording() const { return false; }

    /** Named-state switches: when a switch from the host's "State" parameter lands (0 at once, 1 on the next bar
        line, 2 at the next loop; the saved "stateAutoTiming"), the parameter's value (0..1), whether the
        arrangement or a preview plays (a clicked switch then lands at once), the marker of a timed switch the
        audio thread keeps (cleared before the roll queues one), and the flag the audio thread raises when a queued
        switch should be applied now (taken: read and cleared at once).
    */
    virtual int getStateSwitchTiming() const { return 0; }
    virtual void setStateSwitchTiming (int timing) { juce::ignoreUnused (timing); }
    virtual float getStateParameterValue() const { return 0.0f; }
    virtual bool isArrangementOrPreviewPlaying() const { return false; }
    virtual void clearArmedStateSwitch() {}
    virtual bool takeStateSwitchDue() { return false; }
    /** True while this instance edits the notes of a linked instance (named states are per instance). */
    virtual bool isEditingLinkedNotes() const { return false; }
    /** Installs what tells the processor why a named-state switch cannot happen now (empty text: nothing blocks);
        an empty function removes it. The roll installs its own and removes it before it goes.
    */
    virtual void setStateSwitchBlocker (std::function<juce::String()> blocker) { juce::ignoreUnused (blocker); }

    /** The processor's playback offset in milliseconds ("playOffsetMs", -250..250; 0: none), which the roll's
        offset badge shows.
    */
    virtual int getPlaybackOffsetMs() const { return 0; }

    /** True while the time signature follows the host's. */
    virtual bool isTimeSignatureFollowingHost() const { return false; }

    /** Switches whether the time signature follows the host; returns the new state. */
    virtual bool toggleTimeSignatureFollowsHost() = 0;

    //==============================================================================
    // Lanes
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

    //==============================================================================
    // What extension scripts read and keep
    /** The instrument as scripts see it. engine is "hosted", "kit", "sampler", "sf2", "none" or "synth". */
    struct SynthSummary
    {
        bool hosted = false;
        juce::String name, filePath, engine { "synth" };
        int paramCount = 0;
    };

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

    /** The most UTF-8 bytes the open Scrivet keeps for all extensions' data together. */
    static constexpr size_t maxExtensionDataBytes = 2097152;

    virtual SynthSummary getSynthSummary() const { return {}; }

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

    //==============================================================================
    // What the Patterns menu changes in the arrangement (the caller tells the owner it changed)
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

    /** While a tool previews into store, saved states hold the notes and CC lanes it found there; called again
        with no notes and lanes when the preview has been put back (held is false). Stores the processor does not
        save directly are left to their pattern's own save.
    */
    virtual void holdNotesForSave (const NoteSequence& store, bool held, const NoteSequence::NoteList& notes,
                                   const std::vector<CCAutomationLane>& lanes)
    {
        juce::ignoreUnused (store, held, notes, lanes);
    }

    //==============================================================================
    // What extension results change
    /** Sets the application's own tempo; false inside a host (the host sets it) or outside 20..999 BPM. */
    virtual bool setStandaloneTempo (double bpm)
    {
        juce::ignoreUnused (bpm);
        return false;
    }

    /** Writes the time signature the processor plays by; false when it cannot. */
    virtual bool setTimeSignature (int numerator, int denominator)
    {
        juce::ignoreUnused (numerator, denominator);
        return false;
    }

    /** Adds a pattern of that name and length holding the notes (given fresh link groups) to the arrangement and
        marks the arrangement changed; the new pattern's id, 0 without an arrangement. The caller rebuilds playback.
    */
    virtual int addPatternWithNotes (const juce::String& name, double length, const NoteSequence::NoteList& notes)
    {
        juce::ignoreUnused (name, length, notes);
        return 0;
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

    //==============================================================================
    // Timeline length and key naming
    /** How the pattern plays, as set with setPlaybackMode: 0 with the transport, 1 when its trigger note arrives. */
    virtual int getPlaybackMode() const { return 0; }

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

    //==============================================================================
    // Solo
    /** Tells the note engine how many notes are soloed (from 1 on, only soloed notes play). */
    virtual void setSoloCount (int) {}

    //==============================================================================
    // The values the User Preferences window shows of this instance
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

    //==============================================================================
    // Note drags
    /** The note-drag flag: set by the roll while one of its notes is moved or resized, clear otherwise (any
        thread may read it; only the roll writes it).
    */
    virtual void setNoteDragActive (bool active) { juce::ignoreUnused (active); }
    virtual bool isNoteDragActive() const { return false; }

    //==============================================================================
    // Diagnostics
    /** The processor's performance-trace switch: on while the editor's performance trace runs (the audio thread
        then times its stages, the roll its input and timer steps).
    */
    virtual bool isPerfTraceOn() const { return false; }
};

/** The bend range in semitones that the host's output uses now: the single-channel one or the MPE one; 48 without
    a host.
*/
inline double activeBendRangeOf (const RollHost* host)
{
    if (host == nullptr)
        return 48.0;

    return host->isSingleChannelOutput() ? host->getSingleChannelBendRange() : host->getMpeBendRange();
}

/** The bend range recorded bends are read with: the chosen one, else the output's (48 when that is not positive,
    and without a host). */
inline int recordBendRangeOf (const RollHost* host)
{
    if (host != nullptr && host->getRecordBendRangeChoice() > 0)
        return host->getRecordBendRangeChoice();

    const int output = (int) std::lround (activeBendRangeOf (host));
    return output > 0 ? output : 48;
}

/** The tempo a roll with that host follows: the host's current tempo, 120 without a host or when its answer
    is no tempo (not finite, 0 or less).
*/
inline double tempoFollowedBy (const RollHost* host)
{
    const double tempo = host != nullptr ? host->getCurrentTempo() : 120.0;
    return std::isfinite (tempo) && tempo > 0.0 ? tempo : 120.0;
}

} // namespace velmora::processor
