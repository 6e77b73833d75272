#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/triggers/TriggerRecords.h"

#include <juce_core/juce_core.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class TriggerDialogHost;

// The parts of RollHost (RollHost.h) that deal with playback: what plays, what goes out and what is recorded.

/** The host's transport and time as the roll follows them, and the playback settings that go with them. */
class RollTransport
{
public:
    virtual ~RollTransport() = default;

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

    /** Sounds one click of a count-in now, beat beatInBar (0 the accented first) of beatsPerBar, whether the
        metronome is on or not.
    */
    virtual void soundCountInBeat (int beatInBar, int beatsPerBar) { juce::ignoreUnused (beatInBar, beatsPerBar); }

    /** The engine's sample rate and block size (0 when not known): the fastest LFO the engine can play. */
    virtual double getEngineSampleRate() const { return 0.0; }
    virtual int getEngineBlockSize() const { return 0; }

    /** True when the processor runs inside a host (not the standalone application). */
    virtual bool isRunningInHost() const { return false; }

    /** The host's own transport plays (isTransportRunning also counts the processor's own clock). */
    virtual bool isHostTransportPlaying() const { return false; }

    /** How the pattern plays: 0 with the transport, 1 when its trigger note arrives. */
    virtual void setPlaybackMode (int mode) = 0;

    /** How the pattern plays, as set with setPlaybackMode: 0 with the transport, 1 when its trigger note arrives. */
    virtual int getPlaybackMode() const { return 0; }

    /** The processor's playback offset in milliseconds ("playOffsetMs", -250..250; 0: none), which the roll's
        offset badge shows.
    */
    virtual int getPlaybackOffsetMs() const { return 0; }

    /** True while the time signature follows the host's. */
    virtual bool isTimeSignatureFollowingHost() const { return false; }

    /** Switches whether the time signature follows the host; returns the new state. */
    virtual bool toggleTimeSignatureFollowsHost() = 0;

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
};

/** The path for preview MIDI and the processor's preview player, which the chord tool plays as its own kind. */
class RollPreviewPlayer
{
public:
    virtual ~RollPreviewPlayer() = default;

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

    /** Asks the next block to silence everything (all notes off on every channel). */
    virtual void requestAllNotesOff() {}
    /** Drops the preview notes still queued for the audio side (the roll closes). */
    virtual void clearPendingPreviewNotes() {}
    /** Lays a tool window's live result over the pattern that plays, until clearPendingPreviewNotes. */
    virtual void setToolPreviewNotes (const std::vector<NoteData>& notes) { juce::ignoreUnused (notes); }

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
};

/** The output's channel mode, bend ranges and pressure form, and the switches that gate what goes out. */
class RollOutput
{
public:
    virtual ~RollOutput() = default;

    /** True when the output plays on one MIDI channel rather than one channel per note (MPE). */
    virtual bool isSingleChannelOutput() const = 0;

    /** True when the rack picks the instruments of each note by its MIDI channel (NOTES: PER CHANNEL). */
    virtual bool routesNotesByChannel() const { return false; }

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

    /** The processor's output switch is on. */
    virtual bool isOutputEnabled() const { return true; }

    /** Tells the note engine how many notes are soloed (from 1 on, only soloed notes play). */
    virtual void setSoloCount (int) {}

    /** A solo or an unsolo: the count as setSoloCount takes it, and the engine looks again at which notes sound, so a
        note the change lets through sounds from there on rather than from its next start. */
    virtual void soloChanged (int count) { setSoloCount (count); }
};

class RecordingPreview;

/** The recorder's arms and capture settings, and the MIDI input it records from. */
class RollRecording
{
public:
    virtual ~RollRecording() = default;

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

    /** The notes held at the MIDI input on any channel after the last block, bit n for note n (the status
        line's MIDI-input hint and live chord readout, the key strip's input markers); none without a processor.
    */
    virtual std::bitset<128> getHeldInputNotes() const { return {}; }

    /** The processor records what plays once its playback runs. */
    virtual bool isRecordArmed() const { return false; }
    /** The processor records now (armed and its playback runs). */
    virtual bool isRecording() const { return false; }

    /** The notes being recorded, which the processor hands over each block: the roll reads them on the message
        thread and draws them until they end. Null without a processor. */
    virtual RecordingPreview* getRecordingPreview() const { return nullptr; }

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
    virtual juce::StringArray getEnabledMidiInputs() const { return {}; }
    virtual int getMillisSinceMidiInput() const { return -1; }
    virtual bool isHostMidiIgnored() const { return false; }
};

/** The processor's trigger cues and the switches they play by. */
class RollTriggerCues
{
public:
    virtual ~RollTriggerCues() = default;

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
};

/** Named-state switches: when a switch from the host's "State" parameter lands (0 at once, 1 on the next bar
    line, 2 at the next loop; the saved "stateAutoTiming"), the parameter's value (0..1), whether the
    arrangement or a preview plays (a clicked switch then lands at once), the marker of a timed switch the
    audio thread keeps (cleared before the roll queues one), and the flag the audio thread raises when a queued
    switch should be applied now (taken: read and cleared at once).
*/
class RollStateSwitches
{
public:
    virtual ~RollStateSwitches() = default;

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
};

} // namespace velmora::processor
