/*
 * Turns prepared notes and automation lanes into timed MIDI events for one export mode, then puts
 * those events in order and serialises them as a Standard MIDI File. The note writers append to a
 * shared ExportEvents in whatever order suits them and leave time stamps as fractional ticks, so
 * nothing is sorted until orderedEventIndices runs. That sort is stable, which makes the order of
 * addEvent calls at equal times meaningful: a bend appended before its note-on stays before it. In
 * the per-note-channel modes, channels are assigned to all notes first, because both the setup
 * messages and the note events read them. Rounding to whole ticks happens last, in MidiFileWriter.
 */
#include "engine/io/MidiExportModes.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace midiexport
{
// With the default rounding mode, 2.5 gives 2 and 3.5 gives 4. NaN and infinities give 0.
int roundEven (double v) noexcept
{
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined behaviour.
    return std::isfinite (v) ? (int) std::nearbyint (std::clamp (v, -1.0e9, 1.0e9)) : 0;
}

// Differs from roundEven only on exact halves: 2.5 gives 3 and -2.5 gives -3.
int roundAway (double v) noexcept { return std::isfinite (v) ? (int) std::round (std::clamp (v, -1.0e9, 1.0e9)) : 0; }

int clampKey (int key) noexcept { return std::clamp (key, 0, 127); }

// The 14-bit wheel rests at 8192, and bendRange semitones span 8192 steps on either side. With a
// range of 48, 12 semitones give 8192 + 2048 = 10240, while the full 48 would reach 16384 and is
// clamped to 16383. A range below 1 counts as 1, which also avoids dividing by zero.
int bendValue (double semitones, int bendRange) noexcept
{
    return std::clamp (8192 + roundEven (semitones / (double) std::max (1, bendRange) * 8192.0), 0, 16383);
}

namespace
{
// The lower bound is 1 because MIDI reads a note-on with velocity 0 as a note-off.
int clampVelocity (int v) noexcept { return std::clamp (v, 1, 127); }
int clamp7 (int v) noexcept { return std::clamp (v, 0, 127); }

/** The beat of the note's own timeline at an export time. */
double noteBeat (const ExportNote& n, double exportTime) noexcept { return exportTime - n.start + n.note->start; }

// Takes times in beats and stores them as fractional ticks. The key must already lie in 0..127.
void addNote (ExportEvents& seq, int channel, int key, int velocity, double on, double off, double ppq)
{
    seq.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) clampVelocity (velocity)), on * ppq);
    seq.addEvent (juce::MidiMessage::noteOff (channel, key, (juce::uint8) 0), off * ppq);
}

// Tells whether a note has pressure worth writing: edited by hand, driven by an expression LFO, or
// shaped by a non-empty layer whose target is 0.
bool hasPressure (const NoteData& n)
{
    if (n.pressureEdited || ! n.exprLfos.empty())
        return true;

    return std::any_of (n.exprLayers.begin(), n.exprLayers.end(),
                        [] (const ExprLayer& l) { return l.target == 0 && ! l.shape.empty(); });
}

//==============================================================================
/** The current values of a note's quantities; -1 = not yet sent. */
struct NoteQuantities
{
    // A slide, pressure or pan that stays at -1 in a sampled set is switched off in the options,
    // and emitQuantities skips it. The bend is filled in by every sample, so it needs no such
    // check.
    int bend = -1, slide = -1, pressure = -1, pan = -1;
};

// Asks the note for each value at this one beat without keeping state, so the beats may come in
// any order, unlike in NoteSampler.
NoteQuantities quantitiesAt (const ExportNote& n, double beat, const MidiExportOptions& o)
{
    NoteQuantities q;
    q.bend = bendValue (n.note->pitchOffsetAt (beat) + n.note->micro, o.bendRange);

    if (o.includeSlide)
        q.slide = clamp7 (roundEven (n.note->slideAt (beat, true) * 127.0));

    if (o.includePressure)
        q.pressure = clamp7 (roundEven (n.note->pressureAt (beat, true) * 127.0));

    if (o.includePan)
        q.pan = clamp7 (roundEven (n.note->panAt (beat, true) * 127.0));

    return q;
}

/** A note's quantities at rising beats, as quantitiesAt gives them: the curves of a note without LFOs or
    layers are swept (each search goes on from the last), any other note is asked beat by beat.
*/
class NoteSampler
{
public:
    // Keeps references to the note and the options, so both must outlive the sampler.
    NoteSampler (const ExportNote& noteIn, const MidiExportOptions& optionsIn)
        : n (noteIn)
        , o (optionsIn)
        , plain (n.note->lfos.empty() && n.note->exprLfos.empty() && n.note->exprLayers.empty())
        , pitch (n.note->pitchPoints, true)
        , slide (n.note->lanePoints (toIndex (ExprLane::slide)), false)
        , pressure (n.note->lanePoints (toIndex (ExprLane::pressure)), false)
        , pan (n.note->lanePoints (toIndex (ExprLane::pan)), false)
    {
    }

    // For a plain note the beats must not go backwards between calls, because the sweeps resume
    // from where the last search stopped. addPerNoteOn meets this by asking for the start, then
    // the steps, then the end.
    NoteQuantities at (double beat)
    {
        if (! plain)
            return quantitiesAt (n, beat, o);

        const auto& note = *n.note;
        const double t = note.tAtBeat (beat);
        NoteQuantities q;
        // A note shorter than 1e-4 beats takes no offset from its pitch curve, only its micro.
        q.bend = bendValue ((note.length >= 1e-4 ? pitch.at (t) : 0.0) + note.micro, o.bendRange);

        if (o.includeSlide)
            q.slide = laneValue (slide, ExprLane::slide, t, 0.5);

        if (o.includePressure)
            q.pressure = laneValue (pressure, ExprLane::pressure, t, 1.0);

        if (o.includePan)
            q.pan = laneValue (pan, ExprLane::pan, t, 0.5);

        return q;
    }

private:
    // An empty lane gives the fallback instead of a curve value: 0.5 becomes 63.5 and rounds to
    // 64, and 1.0 becomes 127.
    int laneValue (CurveSweep& sweep, ExprLane lane, double t, double fallback) const
    {
        const double v = n.note->lanePoints (toIndex (lane)).empty() ? fallback : sweep.at (t);
        return clamp7 (roundEven (v * 127.0));
    }

    const ExportNote& n;
    const MidiExportOptions& o;
    // Fixed at construction, so the note's curves, LFOs and layers must not change while the
    // sampler is in use.
    const bool plain;
    CurveSweep pitch, slide, pressure, pan;
};

/** Emits each enabled quantity of now that differs from last (all of them with force), and remembers it. */
void emitQuantities (ExportEvents& seq, int channel, const NoteQuantities& now, NoteQuantities& last, double tick,
                     bool force)
{
    if (force || now.bend != last.bend)
        seq.addEvent (juce::MidiMessage::pitchWheel (channel, now.bend), tick);

    if (now.slide >= 0 && (force || now.slide != last.slide))
        seq.addEvent (juce::MidiMessage::controllerEvent (channel, 74, now.slide), tick);

    if (now.pressure >= 0 && (force || now.pressure != last.pressure))
        seq.addEvent (juce::MidiMessage::channelPressureChange (channel, now.pressure), tick);

    if (now.pan >= 0 && (force || now.pan != last.pan))
        seq.addEvent (juce::MidiMessage::controllerEvent (channel, 10, now.pan), tick);

    // Remembers the whole set, sent or not. What was not sent is either equal to the old value or
    // switched off.
    last = now;
}

// Writes a note's starting values, its note-on and its later changes, but not the note-off, which
// addPerNoteChannelEvents adds. The note's channel must already be assigned.
void addPerNoteOn (ExportEvents& seq, const ExportNote& n, const MidiExportOptions& o)
{
    const double ppq = (double) o.ppq;
    const double tick = 1.0 / (double) std::max (1, o.ppq);
    NoteQuantities none;

    NoteSampler sampler (n, o);
    // The starting values go in before the note-on at the same time stamp, so the note sounds with
    // its own bend and expression rather than those left on the channel by an earlier note.
    emitQuantities (seq, n.channel, sampler.at (n.note->start), none, n.start * ppq, true);
    seq.addEvent (
        juce::MidiMessage::noteOn (n.channel, clampKey (n.note->pitch), (juce::uint8) clampVelocity (n.note->velocity)),
        n.start * ppq);

    // Samples across the note, each quantity only when it moved since the last sample.
    NoteQuantities last;
    double lastTime = n.start;
    bool first = true;
    // A step of zero or less would keep the loop from advancing, so a fixed step replaces it.
    const double step = o.curveStepBeats > 0.0 ? o.curveStepBeats : 0.025;

    for (int k = 1;; ++k)
    {
        // Multiplying k by the step, rather than adding the step each time, keeps rounding errors
        // from building up over a long note.
        const double t = n.start + (double) k * step;

        // Written as a negated comparison so that a NaN time ends the loop too.
        if (! (t < n.end()))
            break;

        NoteQuantities now = sampler.at (noteBeat (n, t));
        emitQuantities (seq, n.channel, now, last, t * ppq, first);
        first = false;
        lastTime = t;
    }

    // The curve's end value is sent one tick early, so that it arrives while the note still
    // sounds.
    const double closing = n.end() - tick;

    // Skipped unless it falls more than half a tick after the last sample. A note shorter than one
    // step has no loop samples, so lastTime is still its start and this is its only sample after
    // the note-on.
    if (closing > lastTime + tick * 0.5)
    {
        NoteQuantities now = sampler.at (n.note->start + n.length);
        emitQuantities (seq, n.channel, now, last, closing * ppq, first);
    }
}

//==============================================================================
struct ExpressionEvent
{
    // One end of a note: index points into the notes vector the events were built from, which must
    // therefore keep its order while the events are in use.
    double time = 0.0;
    bool noteOn = false;
    int index = 0;
};

// Gives the starts and ends of all notes in time order. This order drives both the channel
// assignment and the writing of the notes.
std::vector<ExpressionEvent> expressionEvents (const std::vector<ExportNote>& notes)
{
    std::vector<ExpressionEvent> events;
    events.reserve (notes.size() * 2);

    for (int i = 0; i < (int) notes.size(); ++i)
    {
        events.push_back ({ notes[(size_t) i].start, true, i });
        events.push_back ({ notes[(size_t) i].end(), false, i });
    }

    std::stable_sort (events.begin(), events.end(),
                      [] (const ExpressionEvent& a, const ExpressionEvent& b)
                      {
                          // Times within 1e-6 beats count as equal, and then ends go before
                          // starts. When one note ends at beat 4 and another starts there, the
                          // first channel is released before the second note asks for one.
                          if (std::abs (a.time - b.time) > 1.0e-6)
                              return a.time < b.time;

                          return ! a.noteOn && b.noteOn;
                      });
    return events;
}

/** MPE member channels 2..16: a channel is free once every note on it has ended; when all 15 sound,
    the one given out longest ago is shared.
*/
class MemberChannels
{
public:
    // Searches from the slot after the last one given, so a channel just released rests as long as
    // possible while its note may still be ringing out. After 2, 3 and 4 are given and 2 is
    // released, the next is 5, not 2.
    int take()
    {
        for (int i = 0; i < slotCount; ++i)
        {
            const int s = (pointer + i) % slotCount;

            if (sounding[(size_t) s] == 0)
                return give (s);
        }

        // Reached only when every slot sounds, so each givenAt holds a real serial and the
        // smallest marks the channel given out longest ago.
        int oldest = 0;

        for (int s = 1; s < slotCount; ++s)
            if (givenAt[(size_t) s] < givenAt[(size_t) oldest])
                oldest = s;

        return give (oldest);
    }

    // The channel must be one that take returned, since it is turned back into a slot by
    // subtracting 2. A shared channel becomes free only after as many releases as it had takes.
    void release (int channel)
    {
        auto& count = sounding[(size_t) (channel - 2)];
        count = std::max (0, count - 1);
    }

private:
    static constexpr int slotCount = 15;

    // Slot s stands for channel s + 2, which leaves channel 1 out of the rotation.
    int give (int s)
    {
        ++sounding[(size_t) s];
        givenAt[(size_t) s] = ++serial;
        pointer = (s + 1) % slotCount;
        return s + 2;
    }

    std::array<int, slotCount> sounding {};
    std::array<long, slotCount> givenAt {};
    long serial = 0;
    int pointer = 0;
};

/** The multi-channel rotation over low..high; a note's own channel 1..16 is kept. */
class RangeChannels
{
public:
    // The bounds may come in either order, and each is clamped to a real channel: 20 and 3 give
    // 3..16.
    RangeChannels (int a, int b)
        : low (std::clamp (std::min (a, b), 1, 16))
        , high (std::clamp (std::max (a, b), 1, 16))
    {
    }

    // A note's own channel is used even when it lies outside low..high or already sounds. It is
    // counted like any other, so the rotation passes over it while it is busy.
    int take (const NoteData& note)
    {
        int ch = 0;

        if (note.channel >= 1 && note.channel <= 16)
            ch = note.channel;
        else
        {
            const int n = high - low + 1;

            for (int i = 0; i < n && ch == 0; ++i)
            {
                // The counter is an offset from low, not a channel number. With the range 3..5 and
                // counter 2, the candidates are 5, 3 and 4.
                const int candidate = low + (counter + i) % n;

                if (sounding[(size_t) candidate] == 0)
                {
                    ch = candidate;
                    counter = (counter + i + 1) % n;
                }
            }

            // With every channel of the range busy, the next one in the rotation is shared,
            // whichever was given out first.
            if (ch == 0)
            {
                ch = low + counter % n;
                counter = (counter + 1) % n;
            }
        }

        ++sounding[(size_t) ch];
        return ch;
    }

    void release (int ch) { sounding[(size_t) ch] = std::max (0, sounding[(size_t) ch] - 1); }

private:
    int low, high, counter = 0;
    // Indexed directly by channel 1..16, so entry 0 stays unused.
    std::array<int, 17> sounding {};
};

// Walks the events in time order, so a channel is released before a later note can claim it. The
// channel is stored in the note itself, which is how the note's end finds the channel to release.
template <typename Channels, typename Take>
void assignChannels (std::vector<ExportNote>& notes, const std::vector<ExpressionEvent>& events, Channels& channels,
                     Take take)
{
    for (auto& e : events)
    {
        auto& n = notes[(size_t) e.index];

        if (e.noteOn)
            n.channel = take (channels, n);
        else
            channels.release (n.channel);
    }
}
} // namespace

//==============================================================================
void addPlainNotes (ExportEvents& seq, const std::vector<ExportNote>& notes, double ppq)
{
    for (auto& n : notes)
        addNote (seq, 1, clampKey (n.note->pitch), n.note->velocity, n.start, n.end(), ppq);
}

// Approximates a pitch curve with a chain of notes on channel 1, one for each stretch in which the
// rounded key stays the same. A note at key 60 that glides up 2 semitones sounds 60 until the
// offset reaches 0.5, then 61 until 1.5, then 62.
void addNoteStepEvents (ExportEvents& seq, const std::vector<ExportNote>& notes, const MidiExportOptions& o)
{
    const double ppq = (double) o.ppq;

    // A segment that would round to no tick at all is left out: it would be a note-on and note-off at one tick.
    auto emit = [&] (int key, double from, double to, int velocity)
    {
        if (roundEven (to * ppq) > roundEven (from * ppq))
            addNote (seq, 1, key, velocity, from, to, ppq);
    };

    const double step = o.stepBeats > 0.0 ? o.stepBeats : 0.05;

    for (auto& n : notes)
    {
        if (n.note->pitchPoints.empty())
        {
            // Without a pitch curve the key cannot change, so the note is written as one segment.
            emit (clampKey (roundAway (n.note->exactPitch())), n.start, n.end(), n.note->velocity);
            continue;
        }

        auto keyAt = [&] (double m)
        { return clampKey (n.note->pitch + roundAway (n.note->pitchOffsetAt (noteBeat (n, m)) + n.note->micro)); };

        // The key at the start opens the first segment, so the loop's first sample, taken at the
        // same time, never causes a split.
        int current = keyAt (n.start);
        double segmentStart = n.start;

        for (int k = 0;; ++k)
        {
            const double m = n.start + (double) k * step;

            if (! (m < n.end()))
                break;

            const int key = keyAt (m);

            if (key != current)
            {
                // Closes the old key exactly where the new one begins, so the segments of a note
                // neither overlap nor leave a gap.
                if (m > segmentStart)
                    emit (current, segmentStart, m, n.note->velocity);

                segmentStart = m;
                current = key;
            }
        }

        // The loop closes a segment only when the key changes, so the last one is written here.
        if (segmentStart < n.end())
            emit (current, segmentStart, n.end(), n.note->velocity);
    }
}

// Puts all notes on channel 1 with a single shared pitch wheel, so at each moment one note decides
// the bend. The notes must not be empty, because the first one is read to find the time span.
void addBendLaneEvents (ExportEvents& seq, const std::vector<ExportNote>& notes, const MidiExportOptions& o)
{
    const double ppq = (double) o.ppq;
    const double tick = 1.0 / (double) std::max (1, o.ppq);

    // RPN 0 sets the receiver's bend range, which must match the range bendValue divides by for
    // the pitches to come out right.
    addRpn (seq, 1, 0, o.bendRange, 0.0);
    seq.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 0.0);

    double first = notes.front().start, last = notes.front().end();

    for (auto& n : notes)
    {
        first = std::min (first, n.start);
        last = std::max (last, n.end());
    }

    std::vector<double> times;
    const double step = o.bendLaneStepBeats > 0.0 ? o.bendLaneStepBeats : 0.0125;

    for (int k = 0;; ++k)
    {
        const double t = first + (double) k * step;

        if (! (t < last))
            break;

        times.push_back (t);
    }

    for (auto& n : notes)
    {
        // Each note's start and its last tick are sampled besides the regular grid, so that a note
        // falling between two grid points still starts on its own bend. The max keeps the second
        // time from landing before the start of a note shorter than a tick.
        times.push_back (n.start);
        times.push_back (std::max (n.start, n.end() - tick));
    }

    std::sort (times.begin(), times.end());

    // Matches the centred wheel sent at time 0, so no bend is written until one differs from it.
    int lastBend = 8192;
    double kept = -1.0e300;

    for (double h : times)
    {
        // The sorted list may hold a grid point and a note boundary at practically the same time.
        // Only the first of them is used.
        if (h - kept <= 1.0e-9)
            continue;

        kept = h;
        const ExportNote* cover = nullptr;

        for (auto& n : notes)
        {
            if (! (n.start <= h && h < n.end()))
                continue;

            if (cover == nullptr)
            {
                cover = &n;
                continue;
            }

            const bool bent = ! n.note->pitchPoints.empty(), coverBent = ! cover->note->pitchPoints.empty();

            // A note with a pitch curve wins over one without. Between two of the same kind the
            // later start wins, and at equal starts the later one in the list. A held bent note
            // thus keeps the wheel when a straight note starts over it.
            if (bent != coverBent ? bent : n.start >= cover->start)
                cover = &n;
        }

        // In a gap between notes the wheel stays where it is.
        if (cover == nullptr)
            continue;

        const int bend =
            bendValue (cover->note->pitchOffsetAt (noteBeat (*cover, h)) + cover->note->micro, o.bendRange);

        if (bend != lastBend)
        {
            seq.addEvent (juce::MidiMessage::pitchWheel (1, bend), h * ppq);
            lastBend = bend;
        }
    }

    // The notes are appended after the bends, so a bend at the same time stamp as a note-on comes
    // first.
    for (auto& n : notes)
        addNote (seq, 1, clampKey (n.note->pitch), n.note->velocity, n.start, n.end(), ppq);

    // All notes share one channel here, so pressure is written per key as polyphonic aftertouch,
    // and only when that kind is chosen.
    if (o.includePressure && o.polyAftertouch)
    {
        const double pressureStep = o.curveStepBeats > 0.0 ? o.curveStepBeats : 0.025;

        for (auto& n : notes)
        {
            if (! hasPressure (*n.note))
                continue;

            int lastValue = -1;

            for (int k = 0;; ++k)
            {
                const double t = n.start + (double) k * pressureStep;

                if (! (t < n.end()))
                    break;

                const double p = n.note->pressureAt (noteBeat (n, t), true) * 127.0;
                // Truncates where the per-note modes round: a pressure of 0.999 gives 126.873 and
                // is sent as 126. The inner clamp keeps the cast within the range of int.
                const int value = clamp7 (std::isfinite (p) ? (int) std::clamp (p, -1.0, 128.0) : 0);

                if (value != lastValue)
                {
                    seq.addEvent (juce::MidiMessage::aftertouchChange (1, clampKey (n.note->pitch), value), t * ppq);
                    lastValue = value;
                }
            }
        }
    }

    // Centres the wheel at the end of the last note, so the bend does not carry over into what
    // follows.
    seq.addEvent (juce::MidiMessage::pitchWheel (1, 8192), last * ppq);
}

// Stores a channel in each note, then writes setup messages and notes. The returned set is filled
// only in multi-channel mode and stays empty for MPE.
std::set<int> addPerNoteChannelEvents (ExportEvents& seq, std::vector<ExportNote>& notes, const MidiExportOptions& o)
{
    const auto events = expressionEvents (notes);
    std::set<int> used;

    if (o.mode == (int) MidiExportMode::mpe)
    {
        // RPN 6 on channel 1 announces an MPE zone with 15 member channels. It precedes the bend
        // ranges because a receiver resets those to their defaults when it gets the zone message.
        addRpn (seq, 1, 6, 15, 0.0);
        addRpn (seq, 1, 0, 2, 0.0);

        for (int ch = 2; ch <= 16; ++ch)
            addRpn (seq, ch, 0, o.bendRange, 0.0);

        MemberChannels channels;
        assignChannels (notes, events, channels, [] (MemberChannels& c, const ExportNote&) { return c.take(); });
    }
    else
    {
        RangeChannels channels (o.channelLow, o.channelHigh);
        assignChannels (notes, events, channels,
                        [] (RangeChannels& c, const ExportNote& n) { return c.take (*n.note); });

        for (auto& n : notes)
            used.insert (n.channel);

        for (int ch : used)
            addRpn (seq, ch, 0, o.bendRange, 0.0);
    }

    const double ppq = (double) o.ppq;

    // Follows the sorted events, so at a shared time the old note's note-off is appended before
    // the next note's starting values and note-on.
    for (auto& e : events)
    {
        const auto& n = notes[(size_t) e.index];

        if (e.noteOn)
            addPerNoteOn (seq, n, o);
        else
            seq.addEvent (juce::MidiMessage::noteOff (n.channel, clampKey (n.note->pitch),
                                                      (juce::uint8) clamp7 (n.note->releaseVelocity)),
                          n.end() * ppq);
    }

    return used;
}

std::vector<std::uint32_t> orderedEventIndices (const ExportEvents& events)
{
    const auto& list = events.list;
    const size_t n = list.size();

    // A stable sort by tick in linear time: buckets of whole ticks, counted, then each bucket put in order of its
    // exact times by insertion (a bucket holds the few events of one tick).
    double last = 0.0;
    bool finite = true;

    for (auto& m : list)
    {
        const double t = m.getTimeStamp();
        // Negative or non-finite times cannot serve as bucket numbers, so one such event sends the
        // whole list to the comparison sort below.
        finite = finite && std::isfinite (t) && t >= 0.0;
        last = std::max (last, t);
    }

    std::vector<std::uint32_t> order (n);

    // The table has an entry for every tick up to the last event, so this limit also bounds its
    // memory.
    if (finite && last < 1.0e8)
    {
        const auto buckets = (size_t) last + 2;
        // Counts go one place to the right, so that after the running sum start[b] is the number
        // of events before tick b. Events at ticks 0, 2 and 0 give the sums 0, 2, 2, 3, 3 and the
        // order 0, 2, 1.
        std::vector<std::uint32_t> start (buckets + 1, 0);

        for (auto& m : list)
            ++start[(size_t) m.getTimeStamp() + 1];

        for (size_t b = 1; b <= buckets; ++b)
            start[b] += start[b - 1];

        // The copy advances as events are placed, while start keeps the bucket bounds for the
        // insertion pass.
        auto fill = start;

        for (size_t i = 0; i < n; ++i)
            order[fill[(size_t) list[i].getTimeStamp()]++] = (std::uint32_t) i;

        // Events of one tick may differ in their fractions, such as 10.2 and 10.7. The strict
        // comparison leaves equal times in the order they were added.
        for (size_t b = 0; b < buckets; ++b)
            for (auto i = start[b] + 1; i < start[b + 1]; ++i)
                for (auto j = i; j > start[b] && list[order[j]].getTimeStamp() < list[order[j - 1]].getTimeStamp(); --j)
                    std::swap (order[j], order[j - 1]);
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            order[i] = (std::uint32_t) i;

        std::stable_sort (order.begin(), order.end(),
                          [&] (auto a, auto b) { return list[a].getTimeStamp() < list[b].getTimeStamp(); });
    }

    return order;
}

namespace
{
/** Calls emit with each event in the given order, a note-off (velocity 0) first before each note-on whose key
    still sounds on its channel.
*/
template <typename Emit>
void forEachOrderedEvent (const ExportEvents& events, const std::vector<std::uint32_t>& order, Emit&& emit)
{
    // One flag per channel and key, not a count, so a single note-off clears it however many
    // note-ons came before.
    std::array<bool, 16 * 128> sounding {};

    for (auto index : order)
    {
        const auto& m = events.list[index];

        if (m.isNoteOnOrOff())
        {
            auto& on = sounding[(size_t) ((m.getChannel() - 1) * 128 + m.getNoteNumber())];

            if (m.isNoteOn())
            {
                // The inserted note-off takes the time of the new note-on and is emitted just
                // before it.
                if (on)
                    emit (juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber())
                              .withTimeStamp (m.getTimeStamp()));

                on = true;
            }
            else
                on = false;
        }

        emit (m);
    }
}

// Writes the lowest bytes of v, most significant first: 960 in two bytes becomes 03 C0.
void writeBigEndian (std::vector<std::uint8_t>& out, std::uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back ((std::uint8_t) ((v >> (8 * i)) & 0xff));
}

void writeBytes (std::vector<std::uint8_t>& out, const void* data, size_t size)
{
    const auto* p = static_cast<const std::uint8_t*> (data);
    out.insert (out.end(), p, p + size);
}

/** Lays out a format 1 Standard MIDI File as the framework's writer does, one track after another. */
class MidiFileWriter
{
public:
    // The file header is written at once, so trackCount must equal the number of beginTrack and
    // endTrack pairs that follow. The event count only sizes the reservation.
    MidiFileWriter (size_t trackCount, size_t eventCount, int ppq)
    {
        out.reserve (32 + trackCount * 16 + eventCount * 4);
        writeBytes (out, "MThd", 4);
        writeBigEndian (out, 6, 4);
        writeBigEndian (out, 1, 2);
        writeBigEndian (out, (std::uint32_t) trackCount, 2);
        // The division stays below 0x8000 because a set top bit would mean SMPTE time instead of
        // ticks per quarter note.
        writeBigEndian (out, (std::uint32_t) std::clamp (ppq, 1, 0x7fff), 2);
    }

    // Leaves four zero bytes for the length, which endTrack fills in. Delta times and running
    // status start afresh because they do not carry over between tracks.
    void beginTrack()
    {
        writeBytes (out, "MTrk", 4);
        lengthAt = out.size();
        writeBigEndian (out, 0, 4);
        lastTick = 0;
        lastStatus = 0;
        ended = false;
        first = true;
    }

    // Events must arrive in time order, since a step backwards is written as a delta of 0.
    void add (const juce::MidiMessage& m)
    {
        ended = ended || m.isEndOfTrackMetaEvent();

        // The absolute time is rounded and the delta taken from the rounded ticks, so errors do
        // not add up: 0.6, 1.2 and 1.8 become ticks 1, 1, 2 and deltas 1, 0, 1.
        const int tick = juce::roundToInt (m.getTimeStamp());
        writeVariableLength ((std::uint32_t) std::max (0, tick - lastTick));
        lastTick = tick;

        const auto* data = m.getRawData();
        auto size = m.getRawDataSize();
        const auto status = data[0];

        // Running status for channel messages; system exclusive carries its length.
        if (status == lastStatus && (status & 0xf0) != 0xf0 && size > 1 && ! first)
        {
            ++data;
            --size;
        }
        else if (status == 0xf0)
        {
            out.push_back (status);
            ++data;
            --size;
            writeVariableLength ((std::uint32_t) size);
        }

        for (int i = 0; i < size; ++i)
            out.push_back (data[i]);

        // A meta or system exclusive status is stored as well, so the next channel message writes
        // its status byte in full.
        lastStatus = status;
        first = false;
    }

    void endTrack()
    {
        // Adds an end-of-track event with delta 0 unless the track already contained one, so it is
        // not written twice.
        if (! ended)
        {
            const std::uint8_t end[] { 0, 0xff, 0x2f, 0 };
            writeBytes (out, end, sizeof (end));
        }

        // The length covers only what follows the length field itself, hence the 4.
        const auto length = (std::uint32_t) (out.size() - lengthAt - 4);

        for (int i = 0; i < 4; ++i)
            out[lengthAt + (size_t) i] = (std::uint8_t) ((length >> (8 * (3 - i))) & 0xff);
    }

    juce::MemoryBlock bytes() const { return juce::MemoryBlock (out.data(), out.size()); }

private:
    // Collects groups of 7 bits from the lowest up, then writes them in reverse. Every byte but
    // the last has its top bit set: 200 becomes 81 48. Five bytes are enough for any 32-bit value.
    void writeVariableLength (std::uint32_t v)
    {
        std::uint8_t bytes[5];
        int n = 0;
        bytes[n++] = (std::uint8_t) (v & 0x7f);

        while ((v >>= 7) != 0)
            bytes[n++] = (std::uint8_t) ((v & 0x7f) | 0x80);

        while (n > 0)
            out.push_back (bytes[--n]);
    }

    std::vector<std::uint8_t> out;
    size_t lengthAt = 0;
    int lastTick = 0;
    std::uint8_t lastStatus = 0;
    bool ended = false, first = true;
};
} // namespace

std::vector<juce::MidiMessage> orderedEvents (const ExportEvents& events)
{
    const auto order = orderedEventIndices (events);
    std::vector<juce::MidiMessage> out;
    // The extra sixteenth leaves room for inserted note-offs. It is an estimate, and the vector
    // grows if it falls short.
    out.reserve (order.size() + order.size() / 16);
    forEachOrderedEvent (events, order, [&] (const juce::MidiMessage& m) { out.push_back (m); });
    return out;
}

// Each track must already be in time order, as orderedEvents gives it, because nothing is sorted
// here.
juce::MemoryBlock midiFileBytes (const std::vector<std::vector<juce::MidiMessage>>& tracks, int ppq)
{
    size_t events = 0;

    for (auto& t : tracks)
        events += t.size();

    MidiFileWriter writer (tracks.size(), events, ppq);

    for (auto& track : tracks)
    {
        writer.beginTrack();

        for (auto& m : track)
            writer.add (m);

        writer.endTrack();
    }

    return writer.bytes();
}

juce::MemoryBlock midiFileBytesOfOneTrack (const ExportEvents& events, int ppq)
{
    const auto order = orderedEventIndices (events);
    MidiFileWriter writer (1, order.size(), ppq);
    writer.beginTrack();
    forEachOrderedEvent (events, order, [&] (const juce::MidiMessage& m) { writer.add (m); });
    writer.endTrack();
    return writer.bytes();
}

// Samples each automation lane at fixed steps and writes a value only when it changes. Lanes that
// are empty, or whose number is no pitch bend, channel pressure or MIDI controller, are skipped.
void addLaneEvents (ExportEvents& seq, const std::vector<CCAutomationLane>& lanes, const MidiExportOptions& o,
                    const std::set<int>& noteChannels)
{
    const double ppq = (double) o.ppq;
    const double step = o.stepBeats > 0.0 ? o.stepBeats : 0.05;
    // With an export window, times are shifted so that its start becomes tick 0: in a window from
    // beat 4, beat 6 lands 2 beats into the file.
    const double offset = o.hasWindow() ? o.rangeStart : 0.0;

    for (auto& lane : lanes)
    {
        const bool bend = lane.cc == lanecc::pitchBend, pressure = lane.cc == lanecc::channelPressure;

        if (lane.points.empty() || ! (bend || pressure || lanecc::isMidiCC (lane.cc)))
            continue;

        // The first and last points bound the lane, which relies on the points being in time
        // order.
        double from = lane.points.front().t, to = lane.points.back().t;

        if (o.hasWindow())
        {
            from = std::max (from, o.rangeStart);
            to = std::min (to, o.rangeEnd);
        }

        if (! std::isfinite (from) || ! std::isfinite (to) || from > to)
            continue;

        std::vector<int> channels;

        // A lane's own channel comes first. Without one, a controller lane in multi-channel mode
        // goes to every channel that has notes, while bend and pressure lanes stay on channel 1.
        if (lane.channel > 0)
            channels.push_back (std::min (lane.channel, 16));
        else if (! bend && ! pressure && o.mode == (int) MidiExportMode::multiChannel && ! noteChannels.empty())
            channels.assign (noteChannels.begin(), noteChannels.end());
        else
            channels.push_back (1);

        int lastValue = -1;

        for (int k = 0;; ++k)
        {
            const double beat = from + (double) k * step;

            // The small tolerance keeps the sample at the end itself when k * step overshoots it
            // by a rounding error.
            if (! (beat <= to + 1.0e-9))
                break;

            const double v = lane.valueAt (beat);
            // Adding 0.5 before the truncating cast rounds to the nearest value. A bend of 0.5
            // gives 8191.5 + 0.5 = 8192, the exact centre of the wheel.
            const double scaled = (std::isfinite (v) ? v : 0.0) * (bend ? 16383.0 : 127.0) + 0.5;
            const int value = std::clamp ((int) std::clamp (scaled, -1.0, 20000.0), 0, bend ? 16383 : 127);

            if (value == lastValue)
                continue;

            lastValue = value;

            for (int ch : channels)
            {
                const auto m = bend       ? juce::MidiMessage::pitchWheel (ch, value)
                               : pressure ? juce::MidiMessage::channelPressureChange (ch, value)
                                          : juce::MidiMessage::controllerEvent (ch, lane.cc, value);
                seq.addEvent (m, (beat - offset) * ppq);
            }
        }
    }
}
} // namespace midiexport

} // namespace velmora::engine
