/*
 * Connects the roll to the processor through a set of small adapters, each covering one area such
 * as transport, preview, recording, triggers, patterns or saved lists. Most calls go straight to
 * the part of the processor that owns the state, and many settings there are atomics, loaded and
 * stored one at a time. Several values are clamped or refused here before they are stored. Notes
 * held for a save are the exception: holdNotesForSave swaps an immutable record under a mutex and
 * then refreshes the arrangement snapshot, and getHeldPatternNotes shares that record with its
 * reader.
 */
#include "processor/plugin/sides/ProcessorRollHost.h"

#include "model/notes/types/NoteLinks.h"
#include "model/notes/types/TimeSignature.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/block/ProcessorStageCosts.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/InstanceLinks.h"
#include "processor/plugin/shell/MappableParameter.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/midi/HeldInputNotes.h"
#include "processor/plugin/shell/ProcessorMetronome.h"

namespace velmora::processor
{

bool ProcessorRollTransport::isTransportRunning() const
{
    // Either clock is enough: with the host stopped, the processor's own clock alone makes this
    // true. isHostTransportPlaying leaves that second clock out.
    return processor.getTransport().getHostTransport().hostPlaying.load()
           || processor.getTransport().isInternalClockRunning();
}

double ProcessorRollTransport::getLastHostBeat() const
{
    return processor.getTransport().getHostTransport().lastBeat();
}

int ProcessorRollTransport::getHostTimeSignaturePacked() const
{
    return processor.getTransport().getHostTransport().hostTimeSig.load();
}

double ProcessorRollTransport::getCurrentTempo() const
{
    // The block writes the host's tempo here; the application's tempo control writes its own
    const double tempo = (double) processor.getSettings().tempoBpm.load();
    // Zero, negative, infinite and NaN tempos all become 120, so a caller can divide by the
    // result.
    return std::isfinite (tempo) && tempo > 0.0 ? tempo : 120.0;
}

void ProcessorRollTransport::soundCountInBeat (int beatInBar, int beatsPerBar)
{
    processor.getMetronome().requestCountInClick (beatInBar, beatsPerBar);
}

double ProcessorRollTransport::getEngineSampleRate() const { return processor.getSampleRate(); }

int ProcessorRollTransport::getEngineBlockSize() const { return processor.getBlockSize(); }

void ProcessorRollTransport::setPlaybackMode (int mode) { processor.getSettings().playbackMode.store (mode); }

int ProcessorRollTransport::getPlaybackMode() const { return processor.getSettings().playbackMode.load(); }

bool ProcessorRollTransport::isRunningInHost() const
{
    // Every wrapper type but Standalone counts as hosted, including Undefined, which
    // getPluginFormatName reports as CLAP.
    return processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone;
}

bool ProcessorRollTransport::isHostTransportPlaying() const
{
    return processor.getTransport().getHostTransport().hostPlaying.load();
}

int ProcessorRollTransport::getPlaybackOffsetMs() const { return processor.getSettings().playOffsetMs.load(); }

bool ProcessorRollTransport::isTimeSignatureFollowingHost() const
{
    return processor.getSettings().timeSigFollowHost.load();
}

bool ProcessorRollTransport::toggleTimeSignatureFollowsHost()
{
    auto& follow = processor.getSettings().timeSigFollowHost;
    // The new value is kept in a local, so the caller gets the state this call stored and not a
    // later reading of it.
    const bool nowOn = ! follow.load();
    follow.store (nowOn);
    return nowOn;
}

bool ProcessorRollTransport::setStandaloneTempo (double bpm)
{
    // Out-of-range tempos are refused, not clamped: 20 and 999 pass, while 19.9 and 1000 leave the
    // stored tempo alone. NaN needs the isfinite test, since both range comparisons are false for
    // it and would let it through.
    if (isRunningInHost() || ! std::isfinite (bpm) || bpm < 20.0 || bpm > 999.0)
        return false;

    // decltype picks up whatever type the atomic holds, so the conversion from double follows if
    // that type is changed.
    processor.getSettings().tempoBpm.store (static_cast<decltype (processor.getSettings().tempoBpm.load())> (bpm));
    return true;
}

bool ProcessorRollTransport::setTimeSignature (int numerator, int denominator)
{
    // The pair is checked as a whole before either half is stored, so a refused signature changes
    // nothing.
    if (! isValidTimeSignature (numerator, denominator))
        return false;

    auto& settings = processor.getSettings();
    settings.timeSigNum.store (numerator);
    settings.timeSigDen.store (denominator);
    return true;
}

bool ProcessorRollPreview::pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    return processor.getMidiIo().pushUiMidi (juce::MidiMessage (status, data1, data2));
}

bool ProcessorRollPreview::pushUiTriggerMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    // The record-key ring joins the block's input ahead of the trigger keys, as a MIDI input's notes do
    return processor.getMidiIo().pushKeyMidi (juce::MidiMessage (status, data1, data2));
}

void ProcessorRollPreview::requestAllNotesOff() { processor.requestPanic(); }

void ProcessorRollPreview::clearPendingPreviewNotes() { processor.getPreviewControl().clearPendingPreviewNotes(); }

void ProcessorRollPreview::setToolPreviewNotes (const std::vector<NoteData>& notes)
{
    processor.getPreviewControl().setMergedPreviewNotes (notes);
}

bool ProcessorRollPreview::startChordPreview (const std::vector<NoteData>& notes, double startBeat, double lengthBeats,
                                              bool loops)
{
    // The chordToolKind tag marks this preview as the chord tool's. updateChordPreviewNotes and
    // stopChordPreview pass the same tag, so it has to match in all three.
    return processor.getPreviewControl().startPreview (notes, startBeat, lengthBeats, loops,
                                                       ProcessorPreview::chordToolKind);
}

bool ProcessorRollPreview::updateChordPreviewNotes (const std::vector<NoteData>& notes, double startBeat,
                                                    double lengthBeats)
{
    return processor.getPreviewControl().updatePreviewNotes (notes, startBeat, lengthBeats,
                                                             ProcessorPreview::chordToolKind);
}

void ProcessorRollPreview::stopChordPreview()
{
    processor.getPreviewControl().stopPreview (ProcessorPreview::chordToolKind);
}

bool ProcessorRollPreview::isPreviewPlaying() const { return processor.getPreviewControl().isOtherPreviewPlaying(); }

bool ProcessorRollPreview::isOwnPlayerRunning() const { return processor.getTransport().isInternalClockRunning(); }

double ProcessorRollPreview::getOwnPlayerBeat() const { return processor.getTransport().getPreviewPosition(); }

double ProcessorRollPreview::getPreviewLoopStart() const
{
    // The record is copied once, so the active flag and the start come from the same reading. With
    // no active preview the answer is 0, whatever start the record still holds.
    const auto record = processor.getPreviewControl().getRecord();
    return record.previewActive ? record.previewStart : 0.0;
}

void ProcessorRollPreview::togglePreviewPlayback (double beat)
{
    processor.getPreviewControl().togglePreviewPlayback (beat);
}

bool ProcessorRollOutput::isSingleChannelOutput() const { return processor.getSettings().midiOutputMode.load() == 1; }

bool ProcessorRollOutput::routesNotesByChannel() const
{
    // The lock is held until byChan has been copied into the return value. A JUCE critical section
    // can be entered again by the thread that holds it, so a caller already inside the rack lock
    // does not block itself.
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    return processor.getRacks().getRackDocument().byChan;
}

int ProcessorRollOutput::getMpeBendRange() const { return processor.getSettings().mpePitchBendRange.load(); }

int ProcessorRollOutput::getSingleChannelBendRange() const { return processor.getSettings().monoBendRange.load(); }

bool ProcessorRollOutput::isPressureAsPolyAftertouch() const
{
    // Only 1 reads as poly aftertouch; any other stored number gives false.
    // setPressureAsPolyAftertouch writes just 1 or 0.
    return processor.getSettings().pwPressureMode.load() == 1;
}

void ProcessorRollOutput::setPressureAsPolyAftertouch (bool poly)
{
    processor.getSettings().pwPressureMode.store (poly ? 1 : 0);
}

bool ProcessorRollOutput::isOutputEnabled() const { return processor.isOutputEnabled(); }

// Differs from soloChanged only in the flag: false here, true there, with the same count.
void ProcessorRollOutput::setSoloCount (int count) { processor.setSoloCount (count, false); }

void ProcessorRollOutput::soloChanged (int count) { processor.setSoloCount (count, true); }

bool ProcessorRollRecording::pushRecordedNote (const NoteData& note)
{
    return processor.getMidiIo().getLiveRings().pushRecordedNote (note);
}

std::uint32_t ProcessorRollRecording::getDroppedRecordedNoteCount() const
{
    // Relaxed order still gives a whole value, but it orders nothing else: a caller cannot infer
    // from the count which notes have already arrived.
    return processor.getMidiIo().getLiveRings().droppedRecordedNotes.load (std::memory_order_relaxed);
}

RollRecording::InputScaleRemap ProcessorRollRecording::getInputScaleRemap() const
{
    const auto& s = processor.getSettings();
    InputScaleRemap remap;
    // Both switches are needed: with the scale lock on but no key chosen, the remap stays off. The
    // index and root below are filled in either way, so a reader has to test this field first.
    remap.on = s.liveScaleLock.load (std::memory_order_relaxed) && s.scaleKeyChosen.load (std::memory_order_relaxed);
    remap.scaleIndex = s.scaleMode.load (std::memory_order_relaxed);
    remap.root = s.scaleRoot.load (std::memory_order_relaxed);
    return remap;
}

bool ProcessorRollRecording::isRecordArmed() const
{
    return processor.getMidiCapture().getMidiRecorder().isCaptureNotesOn();
}

void ProcessorRollRecording::setRecordNotesArmed (bool on)
{
    processor.getMidiCapture().getMidiRecorder().setNotesArmed (on);
}

void ProcessorRollRecording::setRecordCurveArmed (int curve, bool on)
{
    // The cast to the recorder's enum checks nothing itself, so numbers outside 0 to 3 are dropped
    // here without a report.
    if (curve >= 0 && curve < 4)
        processor.getMidiCapture().getMidiRecorder().setCurveArmed ((MidiNoteRecorder::Curve) curve, on);
}

bool ProcessorRollRecording::isRecordNotesArmed() const
{
    return processor.getMidiCapture().getMidiRecorder().isNotesArmed();
}

bool ProcessorRollRecording::isRecordCurveArmed (int curve) const
{
    // An unknown curve reads as not armed, and the short circuit keeps it from reaching the cast.
    return curve >= 0 && curve < 4
           && processor.getMidiCapture().getMidiRecorder().isCurveArmed ((MidiNoteRecorder::Curve) curve);
}

std::optional<bool> ProcessorRollRecording::isRecordLaneArmed (int controller, int channel) const
{
    // A lane on every channel counts as armed when each channel records its controller
    auto& armed = processor.getMidiCapture().getMidiRecorder().getArmedLanes();
    // A real channel makes a range of one, so 5 gives 5 to 5. Anything outside 1 to 16, such as 0
    // or 17, gives the full range 1 to 16.
    const int first = channel >= 1 && channel <= 16 ? channel : 1;
    const int last = channel >= 1 && channel <= 16 ? channel : 16;

    // The first unarmed channel settles the answer: asked for all channels with 15 of the 16
    // armed, this returns false. The optional holds a value on both paths.
    for (int c = first; c <= last; ++c)
        if (! armed.isLaneArmed ({ controller, c }))
            return false;

    return true;
}

void ProcessorRollRecording::setRecordLaneArmed (int controller, int channel, bool on)
{
    // A lane on every channel (0) records its controller from each of them
    auto& armed = processor.getMidiCapture().getMidiRecorder().getArmedLanes();
    // The range is worked out as in isRecordLaneArmed, so a lane set with channel 0 is asked about
    // with channel 0 as well. Switching off with 0 also reaches lanes that were armed one channel
    // at a time.
    const int first = channel >= 1 && channel <= 16 ? channel : 1;
    const int last = channel >= 1 && channel <= 16 ? channel : 16;

    for (int c = first; c <= last; ++c)
        armed.setLaneArmed ({ controller, c }, on);
}

int ProcessorRollRecording::getRecordBendRangeChoice() const
{
    return processor.getMidiCapture().getMidiRecorder().getRecordBendRangeSetting();
}

void ProcessorRollRecording::setRecordBendRangeChoice (int semitones)
{
    processor.getMidiCapture().getMidiRecorder().setRecordBendRange (semitones);
}

void ProcessorRollRecording::setRecordFineCapture (bool on)
{
    processor.getMidiCapture().getMidiRecorder().setFineCapture (on);
}

void ProcessorRollRecording::setRecordOffsetMs (int ms)
{
    // The offset may go either way from zero: 200 is stored as 150 and -400 as -150.
    processor.getMidiCapture().getMidiRecorder().setCaptureLatencyMs (juce::jlimit (-150, 150, ms));
}

juce::StringArray ProcessorRollRecording::getEnabledMidiInputs() const
{
    return processor.getMidiIo().getInputs().getEnabledMidiInputs();
}

int ProcessorRollRecording::getMillisSinceMidiInput() const
{
    const auto& inputs = processor.getMidiIo().getInputs();
    // Read once before the loop, so the ages of all inputs are measured against the same moment
    // and can be compared.
    const auto now = juce::Time::getMillisecondCounter();
    // Here -1 means that nothing has been heard, which is also the answer when no input is
    // enabled. Ages of 900, -1 and 250 take this through 900, 900 and 250: negative ages are
    // skipped and the smallest of the others wins.
    int newest = -1;

    for (const auto& name : inputs.getEnabledMidiInputs())
        if (const int since = inputs.millisSince (name, ProcessorMidiInputs::Activity::anyMessage, now); since >= 0)
            newest = newest < 0 ? since : juce::jmin (newest, since);

    return newest;
}

bool ProcessorRollRecording::isHostMidiIgnored() const
{
    return processor.getScrivetState().settings.midiInIgnoreHost.load();
}

bool ProcessorRollRecording::isRecording() const { return processor.getMidiCapture().getMidiRecorder().isRecording(); }

RecordingPreview* ProcessorRollRecording::getRecordingPreview() const
{
    // The pointer is never null, and the caller does not own what it points to.
    return &processor.getMidiCapture().getRecordingPreview();
}

std::bitset<128> ProcessorRollRecording::getHeldInputNotes() const { return processor.getHeldInputNotes().getMask(); }

bool ProcessorRollTriggers::hasPlacedTriggerCue() const
{
    const auto& cues = processor.getTriggers().getTriggerCues().getCues();
    // A cue counts as placed when it starts past beat 0, beyond a small rounding tolerance, or
    // when its end is not negative. A cue at beat 0 with an end of -1 does not count; the same cue
    // with an end of 4 does. An empty list gives false.
    return std::any_of (cues.begin(), cues.end(),
                        [] (const TriggerCue& cue) { return cue.beat > 1.0e-6 || cue.endBeat >= 0.0; });
}

int ProcessorRollTriggers::getSoundingTriggerCueCount() const
{
    return processor.getTriggers().getTriggerEngine().getHeldCount();
}

std::vector<TriggerCue> ProcessorRollTriggers::copyTriggerCues() const
{
    // The caller gets its own vector, so later changes to the live list do not reach it, and
    // changing it has no effect until it goes back through setTriggerCues.
    return processor.getTriggers().getTriggerCues().getCues();
}

void ProcessorRollTriggers::setTriggerCues (const std::vector<TriggerCue>& cues)
{
    auto& list = processor.getTriggers().getTriggerCues().getCues();
    // Cues beyond maxCues are cut from the end, and taking the smaller count keeps the end
    // iterator inside the source. The argument must not be the live list itself, because assign
    // cannot take iterators into the vector it is filling. Publishing is a separate call,
    // publishTriggerState.
    list.assign (cues.begin(),
                 cues.begin() + (std::ptrdiff_t) std::min (cues.size(), (size_t) ProcessorTriggerCues::maxCues));
}

RollTriggerCues::TriggerSwitches ProcessorRollTriggers::getTriggerSwitches() const
{
    const auto& s = processor.getSettings();
    // The fields are filled by position, so this order has to follow the declaration of
    // TriggerSwitches; swapping two fields of the same type there would still compile.
    return { s.triggerEnabled.load(), s.triggerLoopWhileHeld.load(), s.triggerTieAtLoop.load() };
}

void ProcessorRollTriggers::setTriggerSwitches (const TriggerSwitches& switches)
{
    auto& s = processor.getSettings();
    s.triggerEnabled.exchange (switches.enabled);
    s.triggerLoopWhileHeld.exchange (switches.loopWhileHeld);
    s.triggerTieAtLoop.exchange (switches.tieAtLoop);
}

int ProcessorRollTriggers::getTriggerPolyMode() const { return processor.getSettings().triggerPolyMode.load(); }

void ProcessorRollTriggers::setTriggerPolyMode (int mode) { processor.getSettings().triggerPolyMode.exchange (mode); }

int ProcessorRollTriggers::getTriggerPreviewCue() const
{
    return processor.getTriggers().getTriggerCues().readPreviewCue();
}

void ProcessorRollTriggers::setTriggerPreviewCue (int index)
{
    processor.getTriggers().getTriggerCues().writePreviewCue (index);
}

void ProcessorRollTriggers::publishTriggerState() { processor.getTriggers().publishTriggerState(); }

int ProcessorRollStateSwitches::getStateSwitchTiming() const
{
    // Clamped here too, not just in the setter, because the setting may have been written by
    // another route: a stored 7 reads as 2.
    return juce::jlimit (0, 2, processor.getSettings().stateAutoTiming.load());
}

void ProcessorRollStateSwitches::setStateSwitchTiming (int timing)
{
    processor.getSettings().stateAutoTiming.exchange (juce::jlimit (0, 2, timing));
}

float ProcessorRollStateSwitches::getStateParameterValue() const
{
    const auto* parameter = processor.getHostParameters().getStateParameter();
    // Without a state parameter the value is 0, which a caller cannot tell from a parameter that
    // stands at 0.
    return parameter != nullptr ? parameter->get() : 0.0f;
}

bool ProcessorRollStateSwitches::isArrangementOrPreviewPlaying() const
{
    // The host's transport is not asked, so a playing host alone does not make this true;
    // isTransportRunning covers that case.
    return processor.getTransport().getArrangementPlayback().arrangementPlaybackActive.load()
           || processor.getPreviewControl().isPreviewActive();
}

void ProcessorRollStateSwitches::clearArmedStateSwitch()
{
    // Null means that no switch is waiting. stateLandedFlag is left alone, so a switch that has
    // already landed is still reported by takeStateSwitchDue.
    processor.getTriggers().getStateSwitch().pendingStateTag.store (nullptr);
}

bool ProcessorRollStateSwitches::takeStateSwitchDue()
{
    // Reading and clearing are one atomic step, so each landing is handed out once and one flagged
    // just afterwards waits for the next call.
    return processor.getTriggers().getStateSwitch().stateLandedFlag.exchange (false);
}

bool ProcessorRollStateSwitches::isEditingLinkedNotes() const
{
    return processor.getInstanceLinks().getNotesLinkSource() != nullptr;
}

void ProcessorRollStateSwitches::setStateSwitchBlocker (std::function<juce::String()> blocker)
{
    // This replaces any earlier callback. Whatever the new one captures has to stay alive until it
    // is replaced in turn, for instance by an empty function.
    processor.getDocument().getPlaybackLinks().stateSwitchBlocker = std::move (blocker);
}

juce::AudioProcessorParameter* ProcessorRollLanes::getMappableParameter (int slot) const
{
    return processor.getHostParameters().getMappableParameter (slot);
}

juce::String ProcessorRollLanes::mappedParameterName (int slot) const
{
    return processor.getHostParameters().getParameterMapping().mappedParameterName (slot);
}

const MidiLearnSlot* ProcessorRollLanes::getControllerLearn() const { return &processor.getControllerLearn(); }

juce::String ProcessorRollLanes::getExpressionLaneName (int lane) const { return processor.getLaneName (lane); }

void ProcessorRollLanes::setExpressionLaneName (int lane, const juce::String& name)
{
    processor.setLaneName (lane, name);
}

juce::AudioProcessor* ProcessorRollLanes::getHostedSynthInstance() const
{
    auto& synth = processor.getSoundSources().getSynthHost();
    // The instance is asked for only once the synth host reports ready, so null covers every state
    // before that.
    return synth.isPluginReady() ? synth.getPluginInstance() : nullptr;
}

const BuiltInSynthEngine* ProcessorRollLanes::getPlayingBuiltInSynth() const
{
    auto& sources = processor.getSoundSources();

    // A ready hosted plugin outranks the selected source, so the built-in synth is returned only
    // when it is selected and no plugin is ready. getSynthSummary puts the hosted plugin first in
    // the same way.
    if (sources.getSynthHost().isPluginReady()
        || sources.getInstrumentSource() != VelmoraAudioProcessor::InstrumentSource::builtInSynth)
        return nullptr;

    return &sources.getBuiltInSynth();
}

std::vector<RollPatterns::PatternSummary> ProcessorRollPatterns::getPatternSummaries() const
{
    std::vector<PatternSummary> summaries;

    const auto& arrangement = processor.getDocument().getArrangement();

    for (const auto& pattern : arrangement.patterns)
    {
        if (pattern == nullptr)
            continue;

        // The first three fields are filled by position, so they depend on the declaration order
        // in PatternSummary; the others are set by name.
        PatternSummary summary { pattern->id, pattern->name, pattern->length };
        summary.colour = pattern->colour;
        summary.channel = pattern->channel;
        summary.isTrigger = pattern->isTrigger;
        // A pattern with no sequence of its own plays the main one, hence the negation.
        summary.playsMainSequence = ! pattern->ownsSequence();
        summary.clipCount = countPatternClips (arrangement, pattern->id);
        summaries.push_back (summary);
    }

    return summaries;
}

int ProcessorRollPatterns::getOpenPatternId() const { return processor.getDocument().getCurrentPatternId(); }

bool ProcessorRollPatterns::copyPatternNotes (int patternId, NoteSequence::NoteList& notes) const
{
    const auto* pattern = processor.getDocument().getArrangement().findPattern (patternId);

    // False covers both an unknown id and a pattern without a sequence. In either case the
    // caller's list keeps what it held.
    if (pattern == nullptr || pattern->sequence == nullptr)
        return false;

    notes = pattern->sequence->copyNotes();
    return true;
}

void ProcessorRollPatterns::holdNotesForSave (const NoteSequence& store, bool held, const NoteSequence::NoteList& notes,
                                              const std::vector<CCAutomationLane>& lanes)
{
    // The store is recognised by its address, not its contents. The main sequence has its own hold
    // in the Scrivet state, so this branch touches neither heldPattern nor the arrangement
    // snapshot.
    if (&store == &processor.getDocument().getMainSequence())
    {
        if (held)
            processor.getScrivetState().holdMainNotes (notes, lanes);
        else
            processor.getScrivetState().releaseMainNotes();

        return;
    }

    // A pattern's own store is saved inside the arrangement: its writer takes these in place of the live notes
    std::shared_ptr<const HeldPatternNotes> next, old;

    // The notes and lanes are copied before the lock is taken, so the mutex covers only pointer
    // work. For a release, next stays null.
    if (held)
        next = std::make_shared<HeldPatternNotes> (HeldPatternNotes { &store, notes, lanes });

    {
        const std::lock_guard<std::mutex> guard (heldPatternLock);

        // A release counts only when it comes from the store held now. If A was held and then B
        // replaced it, a late release for A stops here and B's notes stay held.
        if (! held && (heldPattern == nullptr || heldPattern->sequence != &store))
            return;

        // The replaced record moves out through old, which is declared outside the guarded block.
        // If that was the last reference, its lists are freed after the lock has been let go.
        old = std::exchange (heldPattern, std::move (next));
    }

    // Comes after the swap, so the new snapshot sees the change, and outside the lock, because a
    // writer that calls getHeldPatternNotes on this thread would otherwise lock a std::mutex the
    // thread already holds.
    processor.getDocument().refreshArrangementSnapshot (true);
}

std::shared_ptr<const HeldPatternNotes> ProcessorRollPatterns::getHeldPatternNotes() const
{
    const std::lock_guard<std::mutex> guard (heldPatternLock);
    // The reader shares ownership, so its record stays alive and unchanged even if the hold is
    // released or replaced straight afterwards.
    return heldPattern;
}

int ProcessorRollPatterns::addPatternWithNotes (const juce::String& name, double length,
                                                const NoteSequence::NoteList& notes)
{
    auto& arrangement = processor.getDocument().getArrangement();
    auto& pattern = arrangement.addPattern (name, length);

    // With no store to put the notes in, 0 is returned in place of a pattern id.
    if (pattern.sequence == nullptr)
        return 0;

    NoteRemapContext links;
    // One context serves the whole list, so what the remap keeps from one note is there for the
    // next; a new context per note would lose it. The remap works on a copy because the caller's
    // notes are const.
    links.store = pattern.sequence;
    links.fromOtherStore = true;
    auto placed = notes;

    for (auto& note : placed)
        remapNoteLinkIds (links, note);

    // The links are remapped before this step, so the store never receives the ids the notes came
    // with.
    pattern.sequence->replaceAllNotes (std::move (placed));
    arrangement.changed = true;
    return pattern.id;
}

RollExtensionStore::SynthSummary ProcessorRollExtensions::getSynthSummary() const
{
    SynthSummary summary;
    auto& synth = processor.getSoundSources().getSynthHost();
    auto* instance = synth.isPluginReady() ? synth.getPluginInstance() : nullptr;
    summary.hosted = instance != nullptr;

    if (summary.hosted)
    {
        summary.name = synth.getPluginName();
        summary.filePath = synth.getPluginFilePath();
        summary.paramCount = instance->getParameters().size();
        summary.engine = "hosted";
        return summary;
    }

    using Source = VelmoraAudioProcessor::InstrumentSource;

    // Reached only when no hosted plugin is ready, so just the engine is set and the name, path
    // and parameter count keep their defaults.
    switch (processor.getSoundSources().getInstrumentSource())
    {
        case Source::kit:
            summary.engine = "kit";
            break;
        case Source::sampler:
            summary.engine = "sampler";
            break;
        case Source::soundFont:
            summary.engine = "sf2";
            break;
        case Source::hostedPlugin:
            // The source asks for a hosted plugin, but the check above found none ready, so there
            // is no engine to name.
            summary.engine = "none";
            break;
        case Source::builtInSynth:
        default:
            summary.engine = "synth";
            break;
    }

    return summary;
}

juce::String ProcessorRollExtensions::readExtensionData (const juce::String& extensionId) const
{
    return processor.getScrivetState().findExtensionData (extensionId);
}

bool ProcessorRollExtensions::writeExtensionData (const juce::String& extensionId, const juce::String& json)
{
    return processor.getScrivetState().storeExtensionDataWithin (extensionId, json, maxExtensionDataBytes);
}

int ProcessorRollExtensions::pinSynthMacro (const juce::String& name, const juce::String& extensionId,
                                            const std::vector<MacroBind>& binds, float value)
{
    std::vector<MacroTarget> targets;

    // The roll's side carries the curve as text, which becomes the mapping's own type here;
    // getPinnedMacros turns it back with macroCurveToText. No binds gives an empty target list,
    // and the macro is still assigned.
    for (const auto& bind : binds)
        targets.push_back (
            { bind.parameterId, bind.parameterName, bind.from, bind.to, macroCurveFromText (bind.curve) });

    return processor.getHostParameters().getParameterMapping().assignSynthMacro (name, extensionId, targets, value);
}

std::vector<RollExtensionStore::PinnedMacro> ProcessorRollExtensions::getPinnedMacros() const
{
    std::vector<PinnedMacro> pinned;
    auto& mapping = processor.getHostParameters().getParameterMapping();

    for (int m = 0; m < ProcessorParameterMapping::numMacros; ++m)
    {
        const auto macro = mapping.getMacro (m);

        // A negative host slot marks a macro that is not pinned. Because such macros are skipped,
        // an entry's place in the result is not its macro number: with only 0 and 3 pinned, macro
        // 3 comes second.
        if (macro.hostSlot < 0)
            continue;

        // The value is asked of the mapping by macro number, while the name and extension come
        // from the copy taken above. The empty braces are the binds, filled in the loop below.
        PinnedMacro entry { macro.name, macro.ext, mapping.getSynthMacroValue (m), {} };

        for (const auto& target : macro.targets)
            entry.binds.push_back (
                { target.parameterId, target.parameterName, target.from, target.to, macroCurveToText (target.curve) });

        pinned.push_back (std::move (entry));
    }

    return pinned;
}

// The publisher allows a single writer, so this belongs on the message thread. A reader on another
// thread gets either the old spelling or the new one, whole.
void ProcessorRollScrivetLists::publishKeySpelling (const KeySpelling& spelling) { keySpelling.publish (spelling); }

void ProcessorRollScrivetLists::setCustomNoteSettings (const std::map<int, ScrivetCustomNote>& rows)
{
    auto& state = processor.getScrivetState();
    // The lists are copied, one member is replaced and the set is stored again, so the designs and
    // gradients survive. Unlike the other two setters, this one stores even when the rows are
    // unchanged.
    auto lists = state.getLists();
    lists.customNotes = rows;
    state.setLists (std::move (lists));
}

std::vector<ScrivetDesign> ProcessorRollScrivetLists::copySavedDesigns() const
{
    return processor.getScrivetState().getLists().designs;
}

void ProcessorRollScrivetLists::setSavedDesigns (const std::vector<ScrivetDesign>& designs)
{
    auto& state = processor.getScrivetState();
    auto lists = state.getLists();

    // Designs equal to the saved ones end here, so setLists is called only for a real change.
    if (lists.designs == designs)
        return;

    lists.designs = designs;
    state.setLists (std::move (lists));
}

std::vector<ScrivetExprGradient> ProcessorRollScrivetLists::copySavedExprGradients() const
{
    return processor.getScrivetState().getLists().exprGradients;
}

void ProcessorRollScrivetLists::setSavedExprGradients (const std::vector<ScrivetExprGradient>& gradients)
{
    auto& state = processor.getScrivetState();
    auto lists = state.getLists();

    // Vector equality minds the order, so the same gradients in a new order count as a change and
    // are stored.
    if (lists.exprGradients == gradients)
        return;

    lists.exprGradients = gradients;
    state.setLists (std::move (lists));
}

int ProcessorRollPreferences::getMetronomeSound() const { return processor.getSettings().metroSound.load(); }

void ProcessorRollPreferences::setMetronomeSound (int sound)
{
    processor.getSettings().metroSound.store (juce::jlimit (0, 2, sound));
}

float ProcessorRollPreferences::getMetronomeGain() const { return processor.getSettings().metroVol.load(); }

void ProcessorRollPreferences::setMetronomeGain (float gain)
{
    // NaN and infinity are ignored and the old gain stays. Clamping would not do for NaN, since
    // every ordering comparison with it is false. Finite values are clamped, so 3.0 is stored as
    // 2.0.
    if (std::isfinite (gain))
        processor.getSettings().metroVol.store (juce::jlimit (0.0f, 2.0f, gain));
}

void ProcessorRollPreferences::setPreviewRouting (int toMidiOut, bool onChannel16)
{
    auto& copies = processor.getOutputCopies();
    copies.previewsToMidiOut.store (juce::jlimit (0, 2, toMidiOut));
    copies.previewsOnCh16.store (onChannel16);
}

bool ProcessorRollPreferences::hasPerNoteBendsRow() const
{
    // Undefined is the wrapper type that getPluginFormatName reports as CLAP, so the row shows
    // only for that format and only in Bitwig.
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Undefined
           && VelmoraAudioProcessor::isBitwigHost();
}

bool ProcessorRollPreferences::getPerNoteBends() const { return processor.getSettings().bitwigPerNote.load(); }

bool ProcessorRollPreferences::setPerNoteBends (bool on)
{
    processor.getSettings().bitwigPerNote.store (on);
    // The setting above keeps the choice in any host, while the live flag also needs Bitwig.
    // Switched on elsewhere, the setting is true and this flag false.
    processor.getOutputCopies().livePerNoteExpression.store (on && VelmoraAudioProcessor::isBitwigHost());
    return false; // the own synth is left as it is
}

juce::String ProcessorRollPreferences::getPluginFormatName() const
{
    using W = juce::AudioProcessor::WrapperType;

    // There is no default label, so a compiler that checks enum switches can warn when JUCE gains
    // a wrapper type. Formats without a name here give an empty string, as does a value outside
    // the enum, through the last return.
    switch (processor.wrapperType)
    {
        case W::wrapperType_Undefined:
            return "CLAP";
        case W::wrapperType_VST3:
            return "VST3";
        case W::wrapperType_AudioUnit:
            return "AU";
        case W::wrapperType_AAX:
            return "AAX";
        case W::wrapperType_Standalone:
            return "Standalone";
        case W::wrapperType_VST:
        case W::wrapperType_AudioUnitv3:
        case W::wrapperType_Unity:
        case W::wrapperType_LV2:
            return {};
    }

    return {};
}

bool ProcessorRollActivity::isPerfTraceOn() const { return processor.getEditorSide().getStageCosts().enabled.load(); }

} // namespace velmora::processor
