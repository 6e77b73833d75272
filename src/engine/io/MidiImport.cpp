#include "engine/io/MidiImport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
using Samples = std::vector<std::pair<double, double>>;

struct ChannelState
{
    double bend = 0.0;
    double bendRange = -1.0;
    int rpnMsb = 127, rpnLsb = 127;
    bool zoneConfigured = false; ///< an MPE configuration message (registered parameter 6) was sent here
    double pressure = -1.0, slide = -1.0, pan = -1.0;
    double pressureTime = -1.0e9, slideTime = -1.0e9, panTime = -1.0e9;
};

struct PendingNote
{
    int key = 0, velocity = 0, channel = 1, releaseVelocity = 64;
    double start = 0.0, end = 0.0, bendAtStart = 0.0;
    Samples bendSamples, pressureSamples, slideSamples, panSamples;
    double pressureAtStart = -1.0, slideAtStart = -1.0, panAtStart = -1.0;
};

void addSample (Samples& samples, double t, double v)
{
    if ((int) samples.size() < maxSamplesPerNoteCurve)
        samples.emplace_back (t, v);
}

double atStart (double value, double time, double t) { return std::abs (time - t) <= 1.0e-6 ? value : -1.0; }

/** The beat of a time stamp: ticks per quarter, or seconds at one tempo. */
struct TimeBase
{
    double ticksPerQuarter = 0.0; ///< > 0: tick time
    double bpm = 120.0; ///< seconds time

    double beatOf (double stamp) const { return ticksPerQuarter > 0.0 ? stamp / ticksPerQuarter : stamp * bpm / 60.0; }
};

void simplifyTimedCurveInto (double a, double b, double initialValue, const Samples& samples, double tolerance,
                             Samples& out);

CurvePointList toPoints (const Samples& curve, bool clampValues)
{
    CurvePointList points;
    points.reserve (curve.size());

    for (auto& [t, v] : curve)
        points.emplace_back (std::clamp (t, 0.0, 1.0), clampValues ? std::clamp (v, 0.0, 1.0) : v);

    return points;
}

/** The simplified curve in a list the thread keeps (valid until its next call). */
const Samples& simplified (double a, double b, double initialValue, const Samples& samples, double tolerance)
{
    thread_local Samples curve;
    simplifyTimedCurveInto (a, b, initialValue, samples, tolerance, curve);
    return curve;
}

/** A 0..1 curve of a note from its value at the start and its samples. */
CurvePointList expressionCurve (const PendingNote& p, double length, double atStartValue, const Samples& samples,
                                double tolerance)
{
    if (samples.empty() && atStartValue < 0.0)
        return {};

    const double initial = atStartValue >= 0.0 ? atStartValue : samples.front().second;
    return toPoints (simplified (p.start, length, initial, samples, tolerance), true);
}

NoteData convert (PendingNote& p, double range, bool multiChannel, int& bentCount)
{
    NoteData n;
    n.length = p.end - p.start;

    if (! (n.length >= 0.01))
        n.length = 0.25;

    n.start = p.start;
    n.pitch = p.key;
    n.velocity = std::clamp (p.velocity, 1, 127);
    n.releaseVelocity = std::clamp (p.releaseVelocity, 0, 127);

    const bool bent = std::abs (p.bendAtStart) > 1.0e-4
                      || std::any_of (p.bendSamples.begin(), p.bendSamples.end(),
                                      [] (const auto& s) { return std::abs (s.second) > 1.0e-4; });

    if (bent)
    {
        ++bentCount;
        // The pending note is converted once: its bend samples are scaled where they are.
        for (auto& s : p.bendSamples)
            s.second *= range;

        n.pitchPoints = toPoints (simplified (p.start, n.length, range * p.bendAtStart, p.bendSamples, 0.01), false);
    }

    n.pressurePoints = expressionCurve (p, n.length, p.pressureAtStart, p.pressureSamples, 0.006);
    n.slidePoints = expressionCurve (p, n.length, p.slideAtStart, p.slideSamples, 0.006);

    if (multiChannel)
        n.panPoints = expressionCurve (p, n.length, p.panAtStart, p.panSamples, 0.006);

    n.pressureEdited = ! n.pressurePoints.empty();
    n.slideEdited = ! n.slidePoints.empty();
    n.panEdited = ! n.panPoints.empty();
    return n;
}

/** Whether the import reads the event, with its beat: a channel message whose data bytes are below 128 (a key
    above 127 in a damaged file would reach another channel's notes) at a finite beat.
*/
inline bool readableAt (const MidiFileEvent& e, const TimeBase& base, double& t)
{
    // An event's bytes past its size are 0.
    if (! e.isChannelMessage() || ((e.data[1] | e.data[2]) & 0x80) != 0)
        return false;

    t = base.beatOf (e.time);
    return std::isfinite (t);
}

/** Follows the controllers of registered parameter 0 (101, 100, data entry 6: the bend range; 99 or 98 selects a
    non-registered parameter, so data entry no longer sets RPN 0); false for any other controller.
*/
bool followRegisteredParameter (ChannelState& state, int number, int value)
{
    if (number == 101)
        state.rpnMsb = value;
    else if (number == 100)
        state.rpnLsb = value;
    else if (number == 99 || number == 98)
        state.rpnMsb = state.rpnLsb = 127;
    else if (number == 6)
    {
        if (state.rpnMsb == 0 && state.rpnLsb == 0)
            state.bendRange = value;
        else if (state.rpnMsb == 0 && state.rpnLsb == 6)
            state.zoneConfigured = true;
    }
    else
        return false;

    return true;
}

/** The file's events in time order: its tracks one after another when that is their order, else merged by time
    with the order of the tracks and within them kept for events of one time.
*/
struct TimeOrder
{
    explicit TimeOrder (const MidiFileEvents& f)
        : file (f)
    {
        double last = -std::numeric_limits<double>::infinity();
        size_t count = 0;

        for (const auto& track : file.tracks)
            for (const auto& e : track)
            {
                inOrder = inOrder && ! (e.time < last);
                last = e.time;
                ++count;
            }

        if (inOrder)
            return;

        merged.reserve (count);

        for (const auto& track : file.tracks)
            for (const auto& e : track)
                merged.push_back (&e);

        std::stable_sort (merged.begin(), merged.end(), [] (auto* a, auto* b) { return a->time < b->time; });
    }

    template <typename Visit>
    void forEach (Visit&& visit) const
    {
        if (inOrder)
        {
            for (const auto& track : file.tracks)
                for (const auto& e : track)
                    visit (e);
        }
        else
            for (const auto* e : merged)
                visit (*e);
    }

    const MidiFileEvents& file;
    bool inOrder = true;
    std::vector<const MidiFileEvent*> merged;
};

/** What the first pass learns of the channels: each one's bend range as the file leaves it (its last RPN 0, else
    -1), whether notes start on it and whether two of its notes ever sound at once.
*/
struct ChannelScan
{
    std::array<ChannelState, 17> channels {};
    std::array<bool, 17> noteChannels {};
    std::array<bool, 17> chords {};
    size_t noteOns = 0;

    /** A file written as MPE writes one: an MPE configuration message on a zone's manager channel (1 or 16), or
        notes on two channels or more, each of which plays one note at a time. A file that plays two notes at once
        on one channel is a plain multi-channel file.
    */
    bool isMpe() const noexcept
    {
        if (channels[1].zoneConfigured || channels[16].zoneConfigured)
            return true;

        int noteChannelCount = 0;

        for (int ch = 1; ch <= 16; ++ch)
        {
            if (! noteChannels[(size_t) ch])
                continue;

            if (chords[(size_t) ch])
                return false;

            ++noteChannelCount;
        }

        return noteChannelCount >= 2;
    }
};

ChannelScan scanChannels (const TimeOrder& events, const TimeBase& base)
{
    ChannelScan scan;
    // Each channel's notes, (start, end) by the same last-in first-out pairing as the event pass
    std::array<std::vector<std::pair<double, double>>, 17> spans;
    std::vector<std::vector<double>> starts (17 * 128);

    events.forEach (
        [&] (const MidiFileEvent& e)
        {
            double t = 0.0;

            if (! readableAt (e, base, t))
                return;

            const int ch = (e.data[0] & 0x0f) + 1;

            if ((e.data[0] & 0xf0) == 0xb0)
                followRegisteredParameter (scan.channels[(size_t) ch], e.data[1], e.data[2]);
            else if (e.isNoteOn())
            {
                scan.noteChannels[(size_t) ch] = true;
                ++scan.noteOns;
                starts[(size_t) (ch * 128 + e.data[1])].push_back (t);
            }
            else if (e.isNoteOff())
            {
                auto& stack = starts[(size_t) (ch * 128 + e.data[1])];

                if (! stack.empty())
                {
                    spans[(size_t) ch].emplace_back (stack.back(), t);
                    stack.pop_back();
                }
            }
        });

    // A note left sounding to the end lasts to the end
    for (int ch = 1; ch <= 16; ++ch)
        for (int key = 0; key < 128; ++key)
            for (const double start : starts[(size_t) (ch * 128 + key)])
                spans[(size_t) ch].emplace_back (start, std::numeric_limits<double>::infinity());

    // Two notes sound at once when one starts before another has ended (a note that starts as another ends, on the
    // same beat, follows it)
    constexpr double sameBeat = 1.0e-6;

    for (int ch = 1; ch <= 16; ++ch)
    {
        auto& list = spans[(size_t) ch];
        std::sort (list.begin(), list.end());
        double end = -std::numeric_limits<double>::infinity();

        for (const auto& [start, stop] : list)
        {
            if (start < end - sameBeat)
            {
                scan.chords[(size_t) ch] = true;
                break;
            }

            end = std::max (end, stop);
        }
    }

    return scan;
}

bool timeBaseOf (MidiFileEvents& file, TimeBase& base)
{
    const int format = file.timeFormat;

    if (format > 0)
    {
        base.ticksPerQuarter = (double) format;
        return true;
    }

    // SMPTE time: frames per second in the high byte (negated), subframes in the low byte; either being 0 gives
    // no time at all. Times become seconds as the framework converts them.
    const int framesPerSecond = -(format >> 8), subframes = format & 0xff;

    if (format == 0 || framesPerSecond <= 0 || subframes <= 0)
        return false;

    const int ticksPerSecond = framesPerSecond * subframes;

    for (auto& track : file.tracks)
        for (auto& e : track)
            e.time = e.time / ticksPerSecond;

    for (const auto& track : file.tracks)
        for (const auto& e : track)
            if (e.isTempo)
            {
                const double perQuarter = e.secondsPerQuarter();

                if (! (perQuarter > 0.0) || ! std::isfinite (perQuarter))
                    return false;

                base.bpm = 60.0 / perQuarter;
                return true;
            }

    base.bpm = 120.0;
    return true;
}
} // namespace

//==============================================================================
ImportedMidi importMidiFile (const juce::MidiFile& source) { return importMidiEvents (midiFileEventsOf (source)); }

ImportedMidi importMidiEvents (MidiFileEvents file)
{
    ImportedMidi result;
    TimeBase base;

    if (! timeBaseOf (file, base))
        return result;

    // One track (or tracks that follow each other) is in order already.
    const TimeOrder events (file);

    // A note is converted at its note-off with its channel's bend range as the file leaves it, so a first pass
    // finds those ranges and the channels with notes.
    const auto scan = scanChannels (events, base);
    const auto& ranges = scan.channels;
    const int channelCount = (int) std::count (scan.noteChannels.begin(), scan.noteChannels.end(), true);
    // Without a bend range of its own a channel bends by the MPE default in an MPE file, else by the General MIDI
    // default
    const double defaultRange = scan.isMpe() ? 48.0 : 2.0;
    const auto rangeOf = [&] (int ch)
    { return ranges[(size_t) ch].bendRange >= 0.0 ? ranges[(size_t) ch].bendRange : defaultRange; };

    result.notes.reserve (scan.noteOns);

    std::array<ChannelState, 17> channels {};
    std::vector<PendingNote> pending; // a converted note's place, with its sample lists kept, is taken again
    std::vector<int> freeSlots;
    std::vector<std::vector<int>> stacks (17 * 128); // (channel, key) -> pending indices, newest last
    std::array<std::vector<int>, 17> sounding; // channel -> pending indices

    auto forChannel = [&] (int ch, auto&& fn)
    {
        for (int index : sounding[(size_t) ch])
            fn (pending[(size_t) index]);
    };

    events.forEach (
        [&] (const MidiFileEvent& e)
        {
            double t = 0.0;

            if (! readableAt (e, base, t))
                return;

            const auto* raw = e.data;
            const int ch = (raw[0] & 0x0f) + 1;
            auto& state = channels[(size_t) ch];
            const int type = raw[0] & 0xf0;

            if (type == 0xb0)
            {
                const int number = raw[1];
                const double value = raw[2] / 127.0;

                if (followRegisteredParameter (state, number, raw[2]))
                    return;

                if (number == 74)
                {
                    state.slide = value;
                    state.slideTime = t;
                    forChannel (ch, [&] (PendingNote& p) { addSample (p.slideSamples, t, value); });
                }
                else if (number == 10)
                {
                    state.pan = value;
                    state.panTime = t;
                    forChannel (ch, [&] (PendingNote& p) { addSample (p.panSamples, t, value); });
                }
            }
            else if (type == 0xe0)
            {
                state.bend = ((raw[1] | (raw[2] << 7)) - 8192) / 8192.0;
                forChannel (ch, [&] (PendingNote& p) { addSample (p.bendSamples, t, state.bend); });
            }
            else if (type == 0xd0)
            {
                state.pressure = raw[1] / 127.0;
                state.pressureTime = t;
                forChannel (ch, [&] (PendingNote& p) { addSample (p.pressureSamples, t, state.pressure); });
            }
            else if (type == 0xa0)
            {
                auto& stack = stacks[(size_t) (ch * 128 + raw[1])];

                if (! stack.empty())
                    addSample (pending[(size_t) stack.back()].pressureSamples, t, raw[2] / 127.0);
            }
            else if (e.isNoteOn())
            {
                PendingNote p;
                p.key = raw[1];
                p.velocity = raw[2];
                p.channel = ch;
                p.start = t;
                p.bendAtStart = state.bend;
                p.pressureAtStart = atStart (state.pressure, state.pressureTime, t);
                p.slideAtStart = atStart (state.slide, state.slideTime, t);
                p.panAtStart = atStart (state.pan, state.panTime, t);

                int index = (int) pending.size();

                if (! freeSlots.empty())
                {
                    index = freeSlots.back();
                    freeSlots.pop_back();
                    auto& slot = pending[(size_t) index];
                    p.bendSamples = std::move (slot.bendSamples);
                    p.pressureSamples = std::move (slot.pressureSamples);
                    p.slideSamples = std::move (slot.slideSamples);
                    p.panSamples = std::move (slot.panSamples);
                    slot = std::move (p);
                }
                else
                    pending.push_back (std::move (p));

                stacks[(size_t) (ch * 128 + raw[1])].push_back (index);
                sounding[(size_t) ch].push_back (index);
            }
            else if (e.isNoteOff())
            {
                auto& stack = stacks[(size_t) (ch * 128 + raw[1])];

                if (stack.empty())
                    return;

                const int index = stack.back();
                stack.pop_back();

                auto& list = sounding[(size_t) ch];
                list.erase (std::find (list.begin(), list.end(), index));

                auto& p = pending[(size_t) index];
                p.end = t;
                p.releaseVelocity = type == 0x90 ? 64 : raw[2];
                result.bendRange = rangeOf (p.channel);
                result.notes.push_back (convert (p, result.bendRange, channelCount >= 2, result.bentNoteCount));

                for (auto* samples : { &p.bendSamples, &p.pressureSamples, &p.slideSamples, &p.panSamples })
                    samples->clear();

                freeSlots.push_back (index);
            }
        });

    return result;
}

//==============================================================================
bool readMidiFileFrom (const juce::File& source, juce::MidiFile& result, bool createMatchingNoteOffs)
{
    if (! source.existsAsFile() || source.getSize() > maxMidiFileBytes)
        return false;

    juce::FileInputStream in (source);
    return in.openedOk() && result.readFrom (in, createMatchingNoteOffs);
}

bool importMidiFileAt (const juce::File& source, ImportedMidi& result)
{
    result = ImportedMidi {};
    juce::MemoryBlock bytes;
    MidiFileEvents events;

    if (! source.existsAsFile() || source.getSize() > maxMidiFileBytes || ! source.loadFileAsData (bytes)
        || ! readMidiFileEvents (bytes.getData(), bytes.getSize(), events))
        return false;

    result = importMidiEvents (std::move (events));
    return true;
}

std::pair<double, bool> readMidiFileTempo (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return { 0.0, false };

    const juce::File file (path);
    juce::MidiFile midi;

    if (! (file.hasFileExtension ("mid") || file.hasFileExtension ("midi")) || ! readMidiFileFrom (file, midi, true)
        || midi.getNumTracks() == 0)
        return { 0.0, false };

    for (auto* holder : *midi.getTrack (0))
    {
        if (! holder->message.isTempoMetaEvent())
            continue;

        const auto* data = holder->message.getMetaEventData();
        const int size = holder->message.getMetaEventLength();
        const int micros = size >= 3 ? (data[0] << 16) | (data[1] << 8) | data[2] : 0;

        if (micros <= 0)
            return { 0.0, false };

        return { std::clamp (60000000.0 / micros, 20.0, 999.0), true };
    }

    return { 0.0, false };
}

std::vector<NoteData> readMidiFileNotes (const juce::File& file)
{
    ImportedMidi imported;

    if (! importMidiFileAt (file, imported))
        return {};

    auto notes = std::move (imported.notes);
    shiftNotesToBeatZero (notes);
    return notes;
}

void shiftNotesToBeatZero (std::vector<NoteData>& notes)
{
    if (notes.empty())
        return;

    double first = notes.front().start;

    for (auto& n : notes)
        first = std::min (first, n.start);

    for (auto& n : notes)
        n.start -= first;
}

//==============================================================================
std::vector<std::pair<double, double>> simplifyTimedCurve (double a, double b, double initialValue,
                                                           const std::vector<std::pair<double, double>>& samples,
                                                           double tolerance)
{
    Samples out;
    simplifyTimedCurveInto (a, b, initialValue, samples, tolerance, out);
    return out;
}

namespace
{
void simplifyTimedCurveInto (double a, double b, double initialValue, const Samples& samples, double tolerance,
                             Samples& out)
{
    out.clear();

    if (! (b > 0.0) || ! std::isfinite (a) || ! std::isfinite (b))
    {
        out.assign ({ { 0.0, initialValue }, { 1.0, initialValue } });
        return;
    }

    // The working lists are kept by the thread between curves: an import simplifies three curves per note.
    thread_local std::vector<double> gaps;
    thread_local Samples points;
    thread_local std::vector<bool> keep;
    thread_local std::vector<std::pair<size_t, size_t>> spans;
    gaps.clear();

    for (size_t i = 1; i < samples.size(); ++i)
        if (const double d = samples[i].first - samples[i - 1].first; d > 1.0e-6)
            gaps.push_back (d);

    double e = 1.0 / 480.0;

    if (! gaps.empty())
    {
        std::nth_element (gaps.begin(), gaps.begin() + (std::ptrdiff_t) (gaps.size() / 2), gaps.end());
        e = gaps[gaps.size() / 2];
    }

    points.assign (1, { 0.0, initialValue });
    double h = a, prev = initialValue;

    for (auto& [x, y] : samples)
    {
        const double m = (x - a) / b;

        if (m >= 1.0)
            break;

        if (m <= 0.0)
        {
            points.front().second = y;
            prev = y;
            continue;
        }

        // A repeat is no change: the beat of the last change stays, so a later jump starts from a hold.
        if (std::abs (y - prev) <= 1.0e-9)
            continue;

        if (x - h > 1.5 * e)
        {
            const double tHold = (x - e - a) / b;

            if (tHold > points.back().first + 1.0e-9)
                points.emplace_back (tHold, prev);
        }

        points.emplace_back (m, y);
        h = x;
        prev = y;
    }

    // The curve holds the last value sent up to the note's end; a change right at the end becomes the end value.
    double c = prev;

    if (points.size() >= 2 && std::abs (a + points.back().first * b - h) <= 1.0e-9
        && a + b - h <= std::min (e / 2.0, 0.01))
    {
        c = points.back().second;
        points.pop_back();
    }

    points.emplace_back (1.0, c);

    // Ramer-Douglas-Peucker, without recursion.
    keep.assign (points.size(), false);
    keep.front() = keep.back() = true;
    spans.assign (1, { 0, points.size() - 1 });

    while (! spans.empty())
    {
        const auto [i, j] = spans.back();
        spans.pop_back();

        if (j <= i + 1)
            continue;

        const auto& [ti, vi] = points[i];
        const auto& [tj, vj] = points[j];
        double largest = -1.0;
        size_t at = i;

        for (size_t k = i + 1; k < j; ++k)
        {
            const double line =
                std::abs (tj - ti) <= 1.0e-12 ? vi : vi + (vj - vi) * (points[k].first - ti) / (tj - ti);
            const double d = std::abs (points[k].second - line);

            if (d > largest)
            {
                largest = d;
                at = k;
            }
        }

        if (largest > tolerance)
        {
            keep[at] = true;
            spans.push_back ({ at, j });
            spans.push_back ({ i, at });
        }
    }

    for (size_t k = 0; k < points.size(); ++k)
        if (keep[k])
            out.push_back (points[k]);
}
} // namespace

} // namespace velmora::engine
