/*
 * Turns notes and controller lanes into MIDI tracks or file bytes. Notes are first filtered and
 * cut to the window, then written as tick-stamped events in the way the mode selects, with the
 * lanes added last. The events are put in order and, on request, split into one track per channel.
 * The track and byte builders share this path, and an export without notes travels through it as
 * an empty result, so no file is written for it.
 */
#include "engine/io/MidiExport.h"

#include "engine/io/MidiExportModes.h"
#include "model/notes/sequence/ChopExpansion.h"
#include "model/platform/SafeFileCopy.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

// The result points into notes or pieces, so both must stay alive and unchanged while it is used.
// Without a chopped note, pieces is not touched.
std::vector<ExportNote> collectExportNotes (const std::vector<NoteData>& notes, const MidiExportOptions& o,
                                            std::vector<NoteData>& pieces)
{
    std::vector<ExportNote> out;
    // One tick in beats, 1/480 by default; a ppq below 1 counts as 1 here.
    const double tick = 1.0 / (double) std::max (1, o.ppq);
    const bool window = o.hasWindow();

    // Only chopped notes need their pieces; the others are taken as they are.
    const bool chopped = std::any_of (notes.begin(), notes.end(), [] (const NoteData& n) { return n.hasChop; });

    if (chopped)
        pieces = expandChoppedNotes (notes);

    out.reserve (chopped ? pieces.size() : notes.size());

    // Both choices are existing vectors, so the loop makes no copy and the address taken of each
    // note stays valid after it.
    for (auto& note : chopped ? pieces : notes)
    {
        // Written as a negated comparison so that a NaN length is dropped too.
        if (note.ghosted || ! (note.length > 0.0) || ! std::isfinite (note.start) || ! std::isfinite (note.length))
            continue;

        double end = note.start + note.length;

        // gateEnd is a beat position, not a length; it can only shorten the note, and 0 or less
        // means no gate.
        if (note.gateEnd > 0.0)
            end = std::min (end, note.gateEnd);

        if (note.start + 1.0e-9 >= end)
            continue;

        ExportNote e;
        e.note = &note;
        e.start = note.start;
        e.length = end - note.start;

        if (window)
        {
            // A note that starts before the window is left out even if it still sounds inside it.
            // With a window of 4 to 8, a note at 6 of length 4 is exported at 2 with length 2.
            if (note.start < o.rangeStart || note.start >= o.rangeEnd)
                continue;

            e.length = std::min (o.rangeEnd, end) - note.start;
            e.start = note.start - o.rangeStart;
        }

        // Tested after the cuts, since gate or window may have left less than a tick.
        if (e.length < tick)
            continue;

        out.push_back (std::move (e));
    }

    // Stable, so notes starting together, such as a chord, keep their input order.
    std::stable_sort (out.begin(), out.end(),
                      [] (const ExportNote& a, const ExportNote& b) { return a.start < b.start; });
    return out;
}

void addRpn (ExportEvents& seq, int channel, int parameter, int value, double tick)
{
    const int ch = std::clamp (channel, 1, 16);
    // All six events share one tick, so only the order of adding them makes the parameter
    // selection come before its value.
    seq.addEvent (juce::MidiMessage::controllerEvent (ch, 101, 0), tick);
    seq.addEvent (juce::MidiMessage::controllerEvent (ch, 100, parameter & 0x7f), tick);
    seq.addEvent (juce::MidiMessage::controllerEvent (ch, 6, std::clamp (value, 0, 127)), tick);
    seq.addEvent (juce::MidiMessage::controllerEvent (ch, 38, 0), tick);
    // Selecting the null parameter keeps later data-entry controllers from changing the one just
    // set.
    seq.addEvent (juce::MidiMessage::controllerEvent (ch, 101, 127), tick);
    seq.addEvent (juce::MidiMessage::controllerEvent (ch, 100, 127), tick);
}

juce::MidiMessage exportTimeSignatureEvent (int numerator, int denominator)
{
    int power = 0;

    // The event stores the denominator as a power of two: 8 gives 3. Other values round up, so 6
    // also gives 3, and 0 or less gives 0.
    for (int n = 1; n < std::max (1, denominator) && power < 30; n <<= 1)
        ++power;

    // 24 MIDI clocks per metronome click, 8 notated thirty-second notes per quarter note.
    return juce::MidiMessage (0xff, 0x58, 0x04, std::clamp (numerator, 1, 255), power, 24, 8);
}

void ExportEvents::addEvent (const juce::MidiMessage& message, double tick)
{
    list.push_back (message);
    list.back().setTimeStamp (tick);
}

juce::MidiMessageSequence ExportEvents::toSequence() const
{
    juce::MidiMessageSequence seq;

    for (auto& m : midiexport::orderedEvents (*this))
        seq.addEvent (m);

    // Done once all events are in, because a note-on is matched with a note-off that comes after
    // it.
    seq.updateMatchedPairs();
    return seq;
}

namespace
{
juce::MidiMessage tempoEvent (double bpm)
{
    // 120 BPM gives 500,000 microseconds per quarter note. The lower limit of 20 gives 3,000,000,
    // which fits the event's three bytes; a non-finite tempo becomes 120.
    const double clamped = std::clamp (std::isfinite (bpm) ? bpm : 120.0, 20.0, 999.0);
    return juce::MidiMessage::tempoMetaEvent ((int) std::round (60000000.0 / clamped));
}

juce::MidiMessage nameEvent (const juce::String& name) { return juce::MidiMessage::textMetaEvent (3, name); }
} // namespace

namespace
{
using OrderedTrack = std::vector<juce::MidiMessage>;

/** The unordered events of an export; false when no note is exported. */
bool collectExportEvents (const std::vector<NoteData>& input, const std::vector<CCAutomationLane>& lanes,
                          const MidiExportOptions& o, ExportEvents& events)
{
    // Must live until the events are added, since notes may point into it.
    std::vector<NoteData> pieces;
    auto notes = collectExportNotes (input, o, pieces);

    // Lanes alone do not make an export: without notes nothing is written.
    if (notes.empty())
        return false;

    events.list.reserve (notes.size() * 128 + 64);
    // Added first, so that they stay ahead of other events at tick 0 under the stable ordering by
    // tick.
    events.addEvent (tempoEvent (o.tempoBpm), 0.0);
    events.addEvent (exportTimeSignatureEvent (o.timeSigNumerator, o.timeSigDenominator), 0.0);

    if (o.trackName.isNotEmpty())
        events.addEvent (nameEvent (o.trackName), 0.0);

    // Channel 1 is what the first three modes play on; the per-note modes replace the set with the
    // channels they return, and the lanes are then written with it.
    std::set<int> noteChannels { 1 };

    // Out-of-range modes fall to the nearest end: below 0 is plain notes, above 4 is treated as 4.
    // Modes 3 and 4 share the default branch.
    switch (std::clamp (o.mode, 0, 4))
    {
        case 0:
            midiexport::addPlainNotes (events, notes, (double) o.ppq);
            break;
        case 1:
            midiexport::addNoteStepEvents (events, notes, o);
            break;
        case 2:
            midiexport::addBendLaneEvents (events, notes, o);
            break;
        default:
            noteChannels = midiexport::addPerNoteChannelEvents (events, notes, o);
            break;
    }

    midiexport::addLaneEvents (events, lanes, o, noteChannels);
    return true;
}

/** The tracks of an export, each sorted with its note-offs matched; empty when no note is exported. */
std::vector<OrderedTrack> orderedExportTracks (const std::vector<NoteData>& input,
                                               const std::vector<CCAutomationLane>& lanes, const MidiExportOptions& o)
{
    ExportEvents events;

    if (! collectExportEvents (input, lanes, o, events))
        return {};

    std::vector<OrderedTrack> tracks;
    tracks.push_back (midiexport::orderedEvents (events));

    if (! o.oneTrackPerChannel)
        return tracks;

    // A first track of the meta events, then one per channel in ascending order, named at tick 0 after the
    // track's other events of tick 0.
    std::array<OrderedTrack, 17> byChannel;
    OrderedTrack meta;

    for (auto& m : tracks.front())
    {
        // Walking the ordered list keeps each new track ordered by tick as well. Messages that are
        // neither meta events nor on a channel, such as system exclusive, are left out of the
        // split.
        if (m.isMetaEvent())
            meta.push_back (m);
        else if (m.getChannel() >= 1 && m.getChannel() <= 16)
            byChannel[(size_t) m.getChannel()].push_back (m);
    }

    tracks.clear();
    tracks.push_back (std::move (meta));

    // Channels count from 1 and index the array directly, so slot 0 stays empty. A channel without
    // events gets no track.
    for (int ch = 1; ch <= 16; ++ch)
    {
        auto& track = byChannel[(size_t) ch];

        if (track.empty())
            continue;

        // Inserting before the first later event keeps the track sorted; if all events are at tick
        // 0, the name goes last.
        const auto firstLater = std::find_if (track.begin(), track.end(),
                                              [] (const juce::MidiMessage& m) { return m.getTimeStamp() > 0.0; });
        track.insert (firstLater, nameEvent ("Ch " + juce::String (ch)).withTimeStamp (0.0));
        tracks.push_back (std::move (track));
    }

    return tracks;
}
} // namespace

std::vector<juce::MidiMessageSequence> buildExportTracks (const std::vector<NoteData>& input,
                                                          const std::vector<CCAutomationLane>& lanes,
                                                          const MidiExportOptions& o)
{
    std::vector<juce::MidiMessageSequence> out;

    for (auto& track : orderedExportTracks (input, lanes, o))
    {
        juce::MidiMessageSequence seq;

        for (auto& m : track)
            seq.addEvent (m);

        seq.updateMatchedPairs();
        out.push_back (std::move (seq));
    }

    return out;
}

juce::File makeTempExportFile (const juce::String& baseName)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto now = juce::Time::currentTimeMillis();
    // Seven days in milliseconds: 7 x 24 x 3600 x 1000.
    constexpr juce::int64 week = 604800000;

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "Velmora_*export*.mid", juce::File::findFiles))
    {
        const auto modified = entry.getModificationTime().toMilliseconds();

        // A modification time of 0 or less, as for one that cannot be read, counts as old.
        if (modified <= 0 || now - modified > week)
            entry.getFile().deleteFile();
    }

    // Only the name is made here, not the file. The clean-up above finds the file in later calls
    // only if baseName fits its pattern.
    return folder.getChildFile (baseName + "_" + juce::Uuid().toString() + ".mid");
}

bool writeMidiFile (const juce::MidiFile& file, const juce::File& destination)
{
    juce::MemoryOutputStream bytes (16384);
    // The file is built in memory first, so a failure there writes nothing to the destination.
    const bool ok = file.writeTo (bytes, 1) && writeFileChecked (destination, bytes.getData(), bytes.getDataSize());

    // Either failure removes whatever is at the destination, including a file that was there
    // before the call.
    if (! ok)
        destination.deleteFile();

    return ok;
}

juce::MemoryBlock exportMidiFileBytes (const std::vector<NoteData>& notes, const std::vector<CCAutomationLane>& lanes,
                                       const MidiExportOptions& options)
{
    // A single track goes to the writer as unordered events; only the split by channel needs
    // ordered tracks first.
    if (! options.oneTrackPerChannel)
    {
        ExportEvents events;

        if (! collectExportEvents (notes, lanes, options, events))
            return {};

        return midiexport::midiFileBytesOfOneTrack (events, options.ppq);
    }

    const auto tracks = orderedExportTracks (notes, lanes, options);
    return tracks.empty() ? juce::MemoryBlock() : midiexport::midiFileBytes (tracks, options.ppq);
}

juce::String buildExportMidiFile (const MidiExportOptions& options, const std::vector<NoteData>& notes,
                                  const std::vector<CCAutomationLane>& lanes, const juce::String& baseName)
{
    const auto bytes = exportMidiFileBytes (notes, lanes, options);

    // Checked before a name is made, so an empty export neither runs the clean-up nor leaves a
    // file.
    if (bytes.isEmpty())
        return {};

    const auto destination = makeTempExportFile (baseName);

    if (! writeFileChecked (destination, bytes.getData(), bytes.getSize()))
    {
        // Removes what a failed write may have left, so an empty path always means no usable
        // export.
        destination.deleteFile();
        return {};
    }

    return destination.getFullPathName();
}

} // namespace velmora::engine
