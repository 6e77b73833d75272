/*
 * Holds the engine's entry points and the helpers its two output modes share. Setters only record
 * a change; the next renderNotes acts on it, because MIDI can be written only where a buffer is at
 * hand. renderNotes takes the block's settings and note list, settles a mode switch or a stop,
 * then hands over to the MPE or the MonoBend path. Voices live in a pool whose slots stand for
 * MIDI channels, and the release functions differ in whether they keep the pool's release order.
 */
#include "engine/notes/NoteEngine.h"

#include "engine/notes/EngineDebugLog.h"

#include <cmath>
#include <cstdio>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

using namespace noteengine;

namespace
{
int clampRange (int semitones) noexcept { return semitones < 1 ? 1 : (semitones > 96 ? 96 : semitones); }

/** Stores a bend range limited to 1..96 semitones; true when it changed. */
bool setRange (double& range, int semitones) noexcept
{
    // The limited value is what gets compared, so a request for 120 while 96 is stored counts as
    // no change and causes no new set-up.
    const double limited = clampRange (semitones);
    const bool changed = limited != range;
    range = limited;
    return changed;
}
} // namespace

//==============================================================================
bool NoteEngine::OutputSettings::setMemberBendRange (int semitones) noexcept
{
    return setRange (memberRange, semitones);
}

bool NoteEngine::OutputSettings::setMasterBendRange (int semitones) noexcept
{
    return setRange (masterRange, semitones);
}

bool NoteEngine::OutputSettings::setMonoBendRange (int semitones) noexcept { return setRange (monoRange, semitones); }

bool NoteEngine::OutputSettings::setSendMasterRange (bool shouldSend) noexcept
{
    const bool changed = shouldSend != sendMasterRange;
    sendMasterRange = shouldSend;
    return changed;
}

bool NoteEngine::OutputSettings::setConfigPolicy (int newPolicy) noexcept
{
    const bool changed = newPolicy != policy;
    policy = newPolicy;
    return changed;
}

void NoteEngine::OutputSettings::setSampleRate (double newRate) noexcept
{
    // The finite test is there for infinity, which passes the first comparison. A refused rate
    // leaves the previous one in force.
    if (newRate > 0.0 && std::isfinite (newRate))
        rate = newRate;
}

//==============================================================================
NoteEngine::NoteEngine() { clearVoices(); }

void NoteEngine::setMemberBendRange (int semitones) noexcept
{
    if (output.setMemberBendRange (semitones))
        mpeConfigSent = false;
}

void NoteEngine::setMasterBendRange (int semitones) noexcept
{
    if (output.setMasterBendRange (semitones))
        mpeConfigSent = false;
}

void NoteEngine::setMonoBendRange (int semitones) noexcept
{
    if (output.setMonoBendRange (semitones))
        mpeConfigSent = false;
}

void NoteEngine::setSendMasterRange (bool shouldSend) noexcept
{
    if (output.setSendMasterRange (shouldSend))
        mpeConfigSent = false;
}

void NoteEngine::setOutputMode (OutputMode mode) noexcept
{
    // No buffer is at hand here, so the old mode's notes keep sounding until the next renderNotes
    // sees the flag. Switching back before then leaves it set.
    if (mode != outputMode)
        modeChanged = true;

    outputMode = mode;
}

void NoteEngine::setConfigPolicy (int policy) noexcept
{
    // The policy is stored whatever its value, since the setter runs first; only a change to 0 or
    // 1 asks for the set-up again.
    if (output.setConfigPolicy (policy) && (policy == 0 || policy == 1))
        mpeConfigSent = false;
}

void NoteEngine::prepare (double newSampleRate) noexcept
{
    // The trace log's ring is made here, off the audio thread, rather than on the first rendered block.
    EngineDebugLog::instance();
    // Sends no note-offs, so notes that must end audibly have to be released before this call.
    clearVoices();
    output.setSampleRate (newSampleRate);
    mpeConfigSent = false;
    counters.clearBendMessages();
    lastEndBeat = -1.0;
}

//==============================================================================
void NoteEngine::renderNotes (juce::MidiBuffer& out, notestore::NoteListView notes, double startBeat, double endBeat,
                              int numSamples, bool isPlaying, const BlockSettings& settings) noexcept
{
    block = settings;
    // Only a view of the caller's notes is kept. Both ways out of this function empty it again, so
    // that no later call reads a list that may be gone.
    curNotes = notes;
    curNumNotes = (int) notes.size();
    numSamples = numSamples > 0 ? numSamples : 0;
    const bool isMono = outputMode == OutputMode::monoBend;

    noteChannelMask = 0;

    // Collects the member channels that notes ask for by themselves: notes on channels 3 and 5
    // give 0x28. Channels 1 and 16 are no member channels and set no bit.
    if (block.useNoteChannels && ! isMono)
    {
        for (int i = 0; i < curNumNotes; ++i)
        {
            const int channel = channelOf (curNotes[(size_t) i]);

            if (channel >= 2 && channel <= 15)
                noteChannelMask |= 1u << channel;
        }
    }

    // outputMode already holds the new mode, so both paths are silenced here. This stands before
    // the stop test so that a switch takes effect while stopped too, and clearing wasPlaying keeps
    // that test from releasing a second time.
    if (modeChanged)
    {
        modeChanged = false;
        monoAllOff (out);
        silenceVoices (out);
        wasPlaying = false;
        mpeConfigSent = false;
        lastEndBeat = -1.0;
    }

    // A beat that is not finite is handled as a stop, which keeps it out of the passes' position
    // arithmetic.
    if (! isPlaying || ! std::isfinite (startBeat) || ! std::isfinite (endBeat))
    {
        // The release happens once, on the first render after playing; later stopped blocks skip
        // it.
        if (wasPlaying)
        {
            if (isMono)
                monoAllOff (out);
            else
                releaseHeldChannels (out);

            wasPlaying = false;
            lastEndBeat = -1.0;

            if (! isMono && block.resendRangesAfterStop)
                rangesSent = false;

            mono.restartStopCount();
        }

        // Runs in every stopped MonoBend block, because the wait before the lanes return to rest
        // is counted in samples.
        if (isMono)
            mono.stopTick (out, numSamples, output.sampleRate());

        curNotes = {};
        curNumNotes = 0;
        return;
    }

    counters.tracePath (isMono);

    if (isMono)
        renderMonoBend (out, startBeat, endBeat, numSamples);
    else
        renderMpe (out, startBeat, endBeat, numSamples);

    curNotes = {};
    curNumNotes = 0;
}

void NoteEngine::reset (juce::MidiBuffer& out) noexcept
{
    if (outputMode == OutputMode::monoBend)
        monoAllOff (out);
    else
        silenceVoices (out);

    rangesSent = false;
    lastEndBeat = -1.0;
    wasPlaying = false;
}

// Unlike silenceVoices, this frees slot by slot, so the release stamps and the round-robin
// position survive and the next notes can avoid the channels released last.
void NoteEngine::releaseHeldChannels (juce::MidiBuffer& out) noexcept
{
    for (int k = 0; k < numMemberSlots; ++k)
    {
        if (! voices[k].active)
            continue;

        send3 (out, 0x80 + slotNibble (k), voices[k].note, 0, 0);
        voices.free (k);
    }

    counters.setActiveVoices (0);
}

int NoteEngine::releaseTriggerSlotVoices (juce::MidiBuffer& out, int triggerSlot, int samplePos) noexcept
{
    int stopped = 0;

    for (int k = 0; k < numMemberSlots; ++k)
    {
        auto& v = voices[k];

        // The slot number sits in bits 20 to 22 of the id: 0x300005 belongs to slot 3. Negative
        // ids must be ruled out first, since -1 shifted and masked would read as slot 7.
        if (! v.active || v.noteId < 0 || ((v.noteId >> 20) & 7) != (triggerSlot & 7))
            continue;

        send3 (out, 0x80 + slotNibble (k), v.note, 0, juce::jmax (0, samplePos));
        voices.free (k);
        ++stopped;
    }

    // The count is lowered by hand and held at 0 or above, so readers on other threads never see a
    // negative number.
    if (stopped > 0)
        counters.setActiveVoices (juce::jmax (0, counters.activeVoices() - stopped));

    return stopped;
}

void NoteEngine::silenceVoices (juce::MidiBuffer& out) noexcept
{
    for (int k = 0; k < numMemberSlots; ++k)
        if (voices[k].active)
            send3 (out, 0x80 + slotNibble (k), voices[k].note, 0, 0);

    clearVoices();
}

void NoteEngine::clearVoices() noexcept
{
    voices.clear();
    counters.setActiveVoices (0);
}

//==============================================================================
void NoteEngine::MpeVoicePool::clear() noexcept
{
    // The slots' own stamps go back to 0 while the pool's two counters run on, so later stamps are
    // still higher than any given before.
    for (auto& v : voices)
        v = MpeVoice();

    rrNext = 0;
}

// The pitch, the times and the last sent values stay in the slot; only its identity and activity
// are dropped. The first stamp is 1, which ranks a released slot after one never used since clear,
// whose stamp is 0.
void NoteEngine::MpeVoicePool::free (int slot) noexcept
{
    auto& v = voices[slot];
    v.noteOffSample = -1;
    v.active = false;
    v.noteId = -1;
    v.releaseSeq = ++releaseCounter;
}

int NoteEngine::MpeVoicePool::countActive() const noexcept
{
    int n = 0;

    for (const auto& v : voices)
        n += v.active ? 1 : 0;

    return n;
}

std::uint32_t NoteEngine::MpeVoicePool::channelMask() const noexcept
{
    std::uint32_t mask = 0;

    for (int k = 0; k < numMemberSlots; ++k)
        if (voices[k].active)
            mask |= 1u << (k + 2);

    return mask;
}

void NoteEngine::MpeVoicePool::finishRender (int numSamples) noexcept
{
    for (auto& v : voices)
    {
        // Carries a re-send that lies beyond this render into the next one's samples: 700 after a
        // render of 512 becomes 188. Values of 0 and -1 stay as they are.
        if (v.refreshAt > 0)
            v.refreshAt = std::max (v.refreshAt - numSamples, 0);

        v.noteOnSample = -1;
    }
}

//==============================================================================
bool NoteEngine::plays (const NoteData& note) const noexcept
{
    // A ghosted note stays silent even when it is soloed. The relaxed load suffices because the
    // count stands alone and guards no other data.
    return ! note.ghosted && (soloCount.load (std::memory_order_relaxed) < 1 || note.solo);
}

int NoteEngine::channelOf (const NoteData& note) const noexcept
{
    return note.channel < 1 && block.defaultChannel >= 1 ? block.defaultChannel : note.channel;
}

const NoteData* NoteEngine::findPlayingNote (int id, double start, int& indexHint) const noexcept
{
    // Ids are unique in a list but for the pieces a chopped note plays as, which share its id and stand one
    // after another. Of the run of notes with the id, the one that starts at start (else the nearest) is the
    // voice's; the place the note was last found is checked first.
    int found = indexHint >= 0 && indexHint < curNumNotes && curNotes[(size_t) indexHint].id == id ? indexHint : -1;

    for (int i = 0; found < 0 && i < curNumNotes; ++i)
        if (curNotes[(size_t) i].id == id)
            found = i;

    if (found < 0)
        return nullptr;

    // With pieces of one id at beats 0, 0.5 and 1, a hint at the first and a start of 0.5, the run
    // widens to all three and the second wins with distance 0. Distance rather than equality lets
    // a voice keep its note after the start was moved.
    if (curNotes[(size_t) found].start != start)
    {
        int first = found, last = found;

        while (first > 0 && curNotes[(size_t) first - 1].id == id)
            --first;

        while (last + 1 < curNumNotes && curNotes[(size_t) last + 1].id == id)
            ++last;

        for (int i = first; i <= last; ++i)
            if (std::abs (curNotes[(size_t) i].start - start) < std::abs (curNotes[(size_t) found].start - start))
                found = i;
    }

    // The hint is stored even when the note does not play, so a muted note still gets null without
    // a new search each time.
    indexHint = found;
    return plays (curNotes[(size_t) found]) ? &curNotes[(size_t) found] : nullptr;
}

const RouteTargets& NoteEngine::velocityRoutesFor (const NoteData& note) const noexcept
{
    // The mask keeps the index within 0 to 7, which matches the eight cueRoutes entries for any
    // id.
    return block.perCueRoutes ? block.cueRoutes[(note.id >> 20) & 7] : block.globalRoutes;
}

int NoteEngine::velocityFor (const NoteData& note) const noexcept
{
    const auto& routes = velocityRoutesFor (note);
    const double v = routes.velocityFixed ? truncate (routes.velocityValue)
                                          : truncate (routes.velocityOffset) + (double) note.velocity;
    // The lower limit is 1 because a note-on with velocity 0 means note-off in MIDI. Velocity 100
    // with an offset of 40 ends at 127.
    return clampToInt (v, 1, 127);
}

void NoteEngine::appendNoteOn (const NoteData& note, int outChannel) noexcept
{
    // A null list means nothing is recorded. Each entry holds the channel the note counts as on,
    // with the default applied, beside the one it is sent on.
    if (auto* noteOnTable = output.playedNoteList())
        noteOnTable->append (note.pitch, channelOf (note), static_cast<int> (NoteOnTable::Source::engine), outChannel,
                             0);
}

//==============================================================================
void noteengine::send3 (juce::MidiBuffer& out, int status, int data1, int data2, int sample) noexcept
{
    // Masking keeps data bytes below 0x80, where a receiver would take them for a status byte. It
    // wraps rather than limits, so callers must bring values into range first.
    const juce::uint8 bytes[3] = { (juce::uint8) status, (juce::uint8) (data1 & 0x7f), (juce::uint8) (data2 & 0x7f) };
    out.addEvent (bytes, 3, sample > 0 ? sample : 0);
}

void noteengine::send2 (juce::MidiBuffer& out, int status, int data1, int sample) noexcept
{
    const juce::uint8 bytes[2] = { (juce::uint8) status, (juce::uint8) (data1 & 0x7f) };
    out.addEvent (bytes, 2, sample > 0 ? sample : 0);
}

void noteengine::sendBend (juce::MidiBuffer& out, int channelNibble, int value, int sample) noexcept
{
    // Limited before the split into two 7-bit halves, low half first: the centre 8192 goes out as
    // 0 and 64.
    value = value < 0 ? 0 : (value > 16383 ? 16383 : value);
    send3 (out, 0xE0 + channelNibble, value & 0x7f, (value >> 7) & 0x7f, sample);
}

// Selects registered parameter 0, the bend range, then sets semitones and cents. All six share
// sample 0 and rely on the buffer keeping the order in which they are added. The closing 127 pair
// deselects the parameter, so a later data entry message cannot alter the range.
void noteengine::sendRpnRange (juce::MidiBuffer& out, int channelNibble, int range) noexcept
{
    const int status = 0xB0 + channelNibble;
    send3 (out, status, 101, 0, 0);
    send3 (out, status, 100, 0, 0);
    send3 (out, status, 6, range & 0x7f, 0);
    send3 (out, status, 38, 0, 0);
    send3 (out, status, 101, 127, 0);
    send3 (out, status, 100, 127, 0);
}

//==============================================================================
void NoteEngine::Counters::tracePath (bool monoPath) noexcept
{
    // Each path renews its stamp at most once a second and writes its line only while the log is on.
    auto& stamp = monoPath ? lastMonoTraceMs : lastMpeTraceMs;
    const auto now = juce::Time::getMillisecondCounter();

    // Unsigned subtraction keeps the interval right when the millisecond counter wraps to 0.
    if (now - stamp <= 1000u)
        return;

    // Renewed even while the log is off, so a line may come up to a second after it is switched
    // on.
    stamp = now;
    auto& log = EngineDebugLog::instance();

    if (log.isEnabled())
        log.write (monoPath ? "ENG path=MonoBend" : "ENG path=MPE");
}

void NoteEngine::Counters::traceNoteOn (const NoteData& note, int channel, int sample, double startBeat,
                                        double endBeat) noexcept
{
    auto& log = EngineDebugLog::instance();

    // Tested before the text is built, so a note-on costs no formatting while the log is off.
    if (! log.isEnabled())
        return;

    char line[200];
    // snprintf cuts a line that is too long and still terminates it, so the buffer cannot overrun.
    std::snprintf (line, sizeof (line), "ENG note-on id=%d note=%d ch=%d smp=%d startBeat=%.4f block=[%.4f,%.4f)",
                   note.id, note.pitch, channel, sample, note.start, startBeat, endBeat);
    log.write (line);
}

} // namespace velmora::engine
