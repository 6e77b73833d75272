// The MIDI writer: every mode read back by python3-mido, the MPE zone and its member channels, the header
// events, windows, tracks per channel and the temporary files.

#include "engine/io/MidiExport.h"
#include "engine/io/MidoSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace midiexporttest
{
namespace
{
// Start and length are in beats. Everything else keeps its default, so the note has no curves
// unless a test adds them.
NoteData note (int pitch, double start, double length)
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}

MidiExportOptions optionsFor (MidiExportMode mode)
{
    MidiExportOptions o;
    o.mode = (int) mode;
    return o;
}

/** A note whose pitch rises by semitones over its length, with pressure and slide ramps. */
NoteData expressiveNote (int pitch, double start, double length, double semitones)
{
    // The first number of a curve point is the position within the note, from 0 at its start to 1
    // at its end, whatever the length. A two-beat note reaches half of its rise after one beat.
    auto n = note (pitch, start, length);
    n.pitchPoints = { { 0.0, 0.0 }, { 1.0, semitones } };
    n.pressurePoints = { { 0.0, 0.2 }, { 1.0, 0.9 } };
    n.slidePoints = { { 0.0, 0.5 }, { 1.0, 0.1 } };
    n.pressureEdited = n.slideEdited = true;
    return n;
}

// Owns one exported file and its parsed dump. The destructor deletes the file, so a test that
// leaves early through an ASSERT still cleans up. Pass it by pointer, since destroying a copy
// would delete the file under the other one.
struct WrittenFile
{
    juce::File file;
    juce::var dump;

    ~WrittenFile() { file.deleteFile(); }

    // Needs a dump that was read successfully and an index below trackCount(). The reference
    // points into dump and must not outlive this object.
    juce::Array<juce::var>& track (int i) const { return *dump["tracks"][i].getArray(); }
    int trackCount() const { return dump["tracks"].size(); }
};

// Runs the whole path from notes to a temporary file and back through mido. Returns null when the
// export wrote no file, so callers check the pointer before they touch a track.
std::unique_ptr<WrittenFile> exportAndRead (const std::vector<NoteData>& notes, const MidiExportOptions& o,
                                            const std::vector<CCAutomationLane>& lanes = {})
{
    auto w = std::make_unique<WrittenFile>();
    const auto path = buildExportMidiFile (o, notes, lanes, "Velmora_export");

    if (path.isEmpty())
        return nullptr;

    // The file is stored before it is read, so that the destructor removes it even when mido
    // cannot parse it.
    w->file = juce::File (path);
    w->dump = mido::readFile (w->file);
    return w;
}

bool isType (const juce::var& m, const char* type) { return m["type"].toString() == type; }

/** The notes of a dumped track as (channel, key, on tick, off tick). */
struct DumpedNote
{
    // Channels count from 1 and times are in ticks. off stays -1 when no note-off was found, which
    // makes any check of off > on fail.
    int channel, key, on, off;
};

std::vector<DumpedNote> notesOf (const juce::Array<juce::var>& track)
{
    std::vector<DumpedNote> out;
    // Holds the notes still sounding on each channel and key, oldest first. They are kept as
    // indices into out, because pointers would break when the vector grows.
    std::map<std::pair<int, int>, std::vector<size_t>> open;

    for (auto& m : track)
    {
        const int ch = m["channel"], key = m["note"], tick = m["tick"];
        const bool on = isType (m, "note_on") && (int) m["velocity"] > 0;
        // In MIDI a note-on with velocity 0 ends a note, so both spellings must close it.
        const bool off = isType (m, "note_off") || (isType (m, "note_on") && (int) m["velocity"] == 0);

        if (on)
        {
            open[{ ch, key }].push_back (out.size());
            out.push_back ({ ch, key, tick, -1 });
        }
        else if (off && ! open[{ ch, key }].empty())
        {
            // The oldest open note is closed first. Note-ons at 0 and 480 with note-offs at 960
            // and 1440 on one key give 0 to 960 and 480 to 1440. A note-off without an open note
            // is ignored.
            out[open[{ ch, key }].front()].off = tick;
            open[{ ch, key }].erase (open[{ ch, key }].begin());
        }
    }

    return out;
}

/** The registered parameters a track sets: (channel, parameter) -> value. */
std::map<std::pair<int, int>, int> rpnsOf (const juce::Array<juce::var>& track)
{
    std::map<std::pair<int, int>, int> out;
    // The parameter last selected on each channel, as the pair of CC 101 and CC 100. It is kept
    // per channel because the setup messages of several channels share one track.
    std::map<int, std::pair<int, int>> selected;

    for (auto& m : track)
    {
        if (! isType (m, "control_change"))
            continue;

        const int ch = m["channel"], cc = m["control"], v = m["value"];
        auto& sel = selected[ch];

        // CC 101 and 100 choose the parameter and CC 6 then sets its value, so the order of
        // messages matters. The value 127 for CC 100 means that no parameter is selected, and data
        // sent after it is not counted. A later write to the same parameter replaces the earlier
        // one.
        if (cc == 101)
            sel.first = v;
        else if (cc == 100)
            sel.second = v;
        else if (cc == 6 && sel.first == 0 && sel.second != 127)
            out[{ ch, sel.second }] = v;
    }

    return out;
}
} // namespace

//==============================================================================
TEST (MidiExport, EveryModeAndTrackLayoutIsReadByMido)
{
    REQUIRE_MIDO();

    // Two bent notes and a straight one: the bends are what lets note steps produce more notes
    // than were put in.
    std::vector<NoteData> notes { expressiveNote (60, 0.0, 2.0, 2.0), expressiveNote (64, 0.5, 1.0, -1.0),
                                  note (67, 1.0, 1.0) };

    for (int mode = 0; mode <= 4; ++mode)
        for (bool split : { false, true })
        {
            auto o = optionsFor ((MidiExportMode) mode);
            o.oneTrackPerChannel = split;
            auto w = exportAndRead (notes, o);
            ASSERT_NE (w, nullptr) << mode;
            // An unreadable file gives a dump that is no object, so this must hold before any
            // track is accessed.
            ASSERT_TRUE (w->dump.isObject()) << "mido could not read mode " << mode;
            EXPECT_EQ ((int) w->dump["ticks"], 480);
            EXPECT_EQ ((int) w->dump["type"], 1);

            // Counted over all tracks, because the split layout spreads the notes over the tracks
            // of their channels.
            size_t count = 0;

            for (int t = 0; t < w->trackCount(); ++t)
                for (auto& n : notesOf (w->track (t)))
                {
                    ++count;
                    EXPECT_GT (n.off, n.on) << "mode " << mode << " key " << n.key;
                }

            // Note steps split the bent notes; the other modes keep one note per note.
            if (mode == 1)
                EXPECT_GT (count, notes.size());
            else
                EXPECT_EQ (count, notes.size()) << mode;
        }
}

TEST (MidiExport, MpeSetsTheZoneAndGivesEachSoundingNoteItsOwnChannel)
{
    REQUIRE_MIDO();

    std::vector<NoteData> notes;

    // The notes start a quarter beat apart and last two beats. The last one starts at 1.25, before
    // the first ends at 2.0, so all six sound together and need six channels.
    for (int i = 0; i < 6; ++i)
        notes.push_back (expressiveNote (60 + i, 0.25 * i, 2.0, 1.0 + i));

    auto o = optionsFor (MidiExportMode::mpe);
    o.bendRange = 48;
    auto w = exportAndRead (notes, o);
    ASSERT_NE (w, nullptr);
    const auto& track = w->track (0);

    const auto rpns = rpnsOf (track);
    // Channel 1 is the zone's master. Parameter 6 announces 15 member channels, 2 to 16, and
    // parameter 0 gives the master its own bend range of 2 semitones, independent of the option's
    // 48.
    EXPECT_EQ (rpns.at ({ 1, 6 }), 15);
    EXPECT_EQ (rpns.at ({ 1, 0 }), 2);

    // All member channels get the range, not only the six that carry a note here.
    for (int ch = 2; ch <= 16; ++ch)
        EXPECT_EQ (rpns.at ({ ch, 0 }), 48) << ch;

    const auto played = notesOf (track);
    ASSERT_EQ (played.size(), notes.size());
    std::set<int> channels;

    for (auto& n : played)
    {
        EXPECT_GE (n.channel, 2);
        channels.insert (n.channel);

        // On the note's channel at its note-on tick: bend, CC 74 and pressure come before the note-on; the
        // curves follow on that channel only.
        bool bendFirst = false, slideFirst = false, pressureFirst = false, sawOn = false;
        int bendsAfter = 0, pressuresAfter = 0, slidesAfter = 0;

        for (auto& m : track)
        {
            // Keeps what happens on the note's channel between its two ends, both ticks included.
            // This belongs to one note only as long as no channel is shared, which the check after
            // the loop confirms.
            if ((int) m["channel"] != n.channel || (int) m["tick"] < n.on || (int) m["tick"] > n.off)
                continue;

            // Until the note-on is seen, each message sets its flag to whether it lies on the
            // note-on tick, so a later one overrides an earlier one. After the note-on they are
            // only counted. The comma and 0 give both branches of the conditional an int.
            if (isType (m, "note_on") && (int) m["velocity"] > 0)
                sawOn = true;
            else if (isType (m, "pitchwheel"))
                (sawOn ? ++bendsAfter : (bendFirst = (int) m["tick"] == n.on, 0));
            else if (isType (m, "aftertouch"))
                (sawOn ? ++pressuresAfter : (pressureFirst = (int) m["tick"] == n.on, 0));
            else if (isType (m, "control_change") && (int) m["control"] == 74)
                (sawOn ? ++slidesAfter : (slideFirst = (int) m["tick"] == n.on, 0));
        }

        EXPECT_TRUE (bendFirst && slideFirst && pressureFirst) << n.key;
        // A lower bound, not an exact count: it shows that the curves are sent as ramps, without
        // tying the test to the sampling step.
        EXPECT_GT (bendsAfter, 10) << n.key;
        EXPECT_GT (pressuresAfter, 10) << n.key;
        EXPECT_GT (slidesAfter, 10) << n.key;
    }

    // The set drops duplicates, so equal sizes mean that no two notes shared a channel.
    EXPECT_EQ (channels.size(), notes.size());
}

namespace
{
/** (channel, on beat, off beat) of every note of the built tracks. */
std::vector<std::tuple<int, double, double>> builtNotes (const std::vector<NoteData>& notes, const MidiExportOptions& o)
{
    // Reads the sequences in memory, so the tests that use it need neither a file nor mido. Ticks
    // are divided by ppq to give beats. A note-on without a linked note-off is left out, which the
    // callers notice through the size of the result.
    std::vector<std::tuple<int, double, double>> out;

    for (auto& track : buildExportTracks (notes, {}, o))
        for (auto* h : track)
            if (h->message.isNoteOn() && h->noteOffObject != nullptr)
                out.emplace_back (h->message.getChannel(), h->message.getTimeStamp() / o.ppq,
                                  h->noteOffObject->message.getTimeStamp() / o.ppq);

    return out;
}
} // namespace

TEST (MidiExport, MpeChordOfSixteenSharesOnlyTheOldestChannel)
{
    std::vector<NoteData> notes;

    // One note more than the fifteen member channels can hold, all at the same beat.
    for (int i = 0; i < 16; ++i)
        notes.push_back (note (40 + i, 0.0, 1.0));

    const auto built = builtNotes (notes, optionsFor (MidiExportMode::mpe));
    ASSERT_EQ (built.size(), 16u);
    std::map<int, int> perChannel;

    for (auto& [ch, on, off] : built)
        ++perChannel[ch];

    // Fourteen channels with one note each and channel 2 with two add up to 16. A channel that was
    // passed over would read as 0 and fail.
    for (int ch = 3; ch <= 16; ++ch)
        EXPECT_EQ (perChannel[ch], 1);

    EXPECT_EQ (perChannel[2], 2);
}

TEST (MidiExport, MpeMemberChannelStaysBusyWhileASharedNoteStillSounds)
{
    // Fifteen notes fill the zone; a sixteenth shares channel 2. When the first note on channel 2 ends, channel 2
    // still sounds the sixteenth, so a later note must take a channel that is really free.
    std::vector<NoteData> notes;

    for (int i = 0; i < 15; ++i)
        notes.push_back (note (40 + i, 0.0, 1.0));

    notes.push_back (note (70, 0.5, 9.5)); // shares channel 2 until beat 10
    notes.push_back (note (71, 2.0, 1.0)); // the first of fourteen more, ends at beat 3

    // Together with key 71 these are fourteen notes, which fill the channels 3 to 16 that became
    // free at beat 1.
    for (int i = 1; i < 14; ++i)
        notes.push_back (note (71 + i, 2.0, 8.0));

    // At beat 4 key 70 and the thirteen notes from 72 to 84 still sound, so fourteen channels are
    // busy. Only the one left by key 71 at beat 3 is free, and this note has to find it.
    notes.push_back (note (90, 4.0, 1.0));

    const auto built = builtNotes (notes, optionsFor (MidiExportMode::mpe));
    ASSERT_EQ (built.size(), notes.size());

    // No two notes overlap on one channel unless more than fifteen sound at that moment.
    for (size_t i = 0; i < built.size(); ++i)
        for (size_t j = i + 1; j < built.size(); ++j)
        {
            const auto& [chA, onA, offA] = built[i];
            const auto& [chB, onB, offB] = built[j];

            // Ends are exclusive: a note that starts exactly where another ends does not overlap
            // it and may reuse its channel.
            if (chA != chB || ! (onA < offB && onB < offA))
                continue;

            // The later of the two starts is the moment at which the channel becomes shared, so
            // the sounding notes are counted there. At beat 0.5 there are 16, which permits
            // sharing; at beat 4 there are 15, which does not.
            const double at = std::max (onA, onB);
            int sounding = 0;

            for (auto& [ch, on, off] : built)
                sounding += (on <= at && at < off) ? 1 : 0;

            EXPECT_GT (sounding, 15) << "channel " << chA << " shared at beat " << at;
        }
}

TEST (MidiExport, MultiChannelRotatesOverItsRangeAndKeepsOwnChannels)
{
    auto o = optionsFor (MidiExportMode::multiChannel);
    // The limits are given in reverse on purpose: they must be read as the range 3 to 5.
    o.channelLow = 5;
    o.channelHigh = 3;
    std::vector<NoteData> notes { note (60, 0, 1), note (61, 1, 1), note (62, 2, 1), note (63, 3, 1), note (64, 4, 1) };
    // This note brings its own channel, outside the range, and must keep it.
    notes[4].channel = 9;

    const auto built = builtNotes (notes, o);
    ASSERT_EQ (built.size(), 5u);
    // The rotation gives 3, 4 and 5 and then wraps to 3, although the earlier note on channel 3
    // has long ended by then. The fifth note stays on 9.
    EXPECT_EQ (std::get<0> (built[0]), 3);
    EXPECT_EQ (std::get<0> (built[1]), 4);
    EXPECT_EQ (std::get<0> (built[2]), 5);
    EXPECT_EQ (std::get<0> (built[3]), 3);
    EXPECT_EQ (std::get<0> (built[4]), 9);

    // Every channel that carries a note gets the bend range; there is no zone message.
    std::set<int> ranged;
    bool zone = false;
    const auto tracks = buildExportTracks (notes, {}, o);

    // Slides a window of three neighbouring events over the track, looking for the sequence CC
    // 101, CC 100, CC 6. The bound i + 2 keeps the last of them inside the track.
    for (int i = 0; i + 2 < tracks[0].getNumEvents(); ++i)
    {
        const auto& a = tracks[0].getEventPointer (i)->message;
        const auto& b = tracks[0].getEventPointer (i + 1)->message;
        const auto& c = tracks[0].getEventPointer (i + 2)->message;

        if (a.isControllerOfType (101) && a.getControllerValue() == 0 && b.isControllerOfType (100)
            && c.isControllerOfType (6))
        {
            if (b.getControllerValue() == 0)
                ranged.insert (a.getChannel());
            // Parameter 0 is the bend range and parameter 6 the MPE zone. One hit is enough for
            // the flag to stay set.
            zone = zone || b.getControllerValue() == 6;
        }
    }

    EXPECT_EQ (ranged, (std::set<int> { 3, 4, 5, 9 }));
    EXPECT_FALSE (zone);
}

TEST (MidiExport, HeaderCarriesClampedTempoSignatureAndName)
{
    REQUIRE_MIDO();

    struct Case
    {
        double bpm;
        // The tempo is written as microseconds per quarter note, 60000000 / bpm. The value 3000000
        // belongs to 20 bpm and 60060 to 999 bpm, the limits to which 10 and 1000 are clamped.
        int micros, num, den, writtenDen;
    };

    // A MIDI file stores the denominator as a power of two, so 3 is written as 4, while 8 fits as
    // it is. A signature of 0/0 becomes 1/1.
    for (const auto& c :
         { Case { 10.0, 3000000, 5, 3, 4 }, Case { 1000.0, 60060, 7, 8, 8 }, Case { 120.0, 500000, 0, 0, 1 } })
    {
        auto o = optionsFor (MidiExportMode::notesOnly);
        o.tempoBpm = c.bpm;
        o.timeSigNumerator = c.num;
        o.timeSigDenominator = c.den;
        o.trackName = "Song.take";
        auto w = exportAndRead ({ note (60, 0, 1) }, o);
        ASSERT_NE (w, nullptr);
        const auto& track = w->track (0);
        // The three header events are then read by position, so their order of tempo, signature
        // and name is part of the check.
        ASSERT_GE (track.size(), 3);
        EXPECT_EQ (track[0]["type"].toString(), "set_tempo");
        EXPECT_EQ ((int) track[0]["tempo"], c.micros) << c.bpm;
        EXPECT_EQ (track[1]["type"].toString(), "time_signature");
        EXPECT_EQ ((int) track[1]["data"][0], std::max (1, c.num));
        EXPECT_EQ ((int) track[1]["data"][1], c.writtenDen);
        // The standard values: 24 MIDI clocks per metronome click and 8 thirty-second notes per
        // quarter note.
        EXPECT_EQ ((int) track[1]["data"][2], 24);
        EXPECT_EQ ((int) track[1]["data"][3], 8);
        EXPECT_EQ (track[2]["type"].toString(), "track_name");
        EXPECT_EQ (track[2]["name"].toString(), "Song.take");
    }
}

TEST (MidiExport, NotesOnlyEndsAnOverlappedKeyBeforeItsRepeat)
{
    // The same key sounds from tick 0 to 960 and again from 480 to 1440.
    const auto tracks =
        buildExportTracks ({ note (60, 0, 2), note (60, 1, 2) }, {}, optionsFor (MidiExportMode::notesOnly));
    ASSERT_EQ (tracks.size(), 1u);
    std::vector<std::pair<double, bool>> events;

    for (auto* h : tracks[0])
        if (h->message.isNoteOnOrOff())
            events.emplace_back (h->message.getTimeStamp(), h->message.isNoteOn());

    // The added note-off at 480 has to precede the note-on at that tick, or it would silence the
    // repeat at once. The two notes' own note-offs at 960 and 1440 remain in the list.
    const std::vector<std::pair<double, bool>> expected { { 0, true },
                                                          { 480, false },
                                                          { 480, true },
                                                          { 960, false },
                                                          { 1440, false } };
    EXPECT_EQ (events, expected);
}

TEST (MidiExport, NoteStepsFollowTheCurveAndLeaveOutSegmentsShorterThanATick)
{
    auto o = optionsFor (MidiExportMode::noteSteps);

    // Rises from key 60 to 62 within a beat. The nearest key changes at 0.5 and 1.5 semitones,
    // which gives the three steps 60, 61 and 62.
    auto rising = note (60, 0, 1);
    rising.pitchPoints = { { 0.0, 0.0 }, { 1.0, 2.0 } };
    // Half a semitone above 60 with no curve: a single step, rounded up to key 61.
    auto micro = note (60, 2, 1);
    micro.micro = 0.5;

    const auto steps = builtNotes ({ rising, micro }, o);
    ASSERT_EQ (steps.size(), 4u);
    // Each step ends exactly where the next begins, and the last ends with the note, so the split
    // leaves neither gaps nor overlaps.
    EXPECT_DOUBLE_EQ (std::get<2> (steps[0]), std::get<1> (steps[1]));
    EXPECT_DOUBLE_EQ (std::get<2> (steps[1]), std::get<1> (steps[2]));
    EXPECT_DOUBLE_EQ (std::get<2> (steps[2]), 1.0);

    std::vector<int> keys;

    for (auto& track : buildExportTracks ({ rising, micro }, {}, o))
        for (auto* h : track)
            if (h->message.isNoteOn())
                keys.push_back (h->message.getNoteNumber());

    EXPECT_EQ (keys, (std::vector<int> { 60, 61, 62, 61 }));

    // A blip of the curve narrower than a tick would become a note-on and note-off at one tick: it is left out.
    o.stepBeats = 0.0005;
    auto blip = note (60, 0, 1);
    // The bump lasts from 0.5002 to 0.5009 of a one-beat note, about 0.0007 x 480 = 0.34 ticks.
    // The fine step of 0.0005 beats makes the sampling dense enough to meet it.
    blip.pitchPoints = { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.5002, 1.0 }, { 0.5008, 1.0 }, { 0.5009, 0.0 }, { 1.0, 0.0 } };

    for (auto& track : buildExportTracks ({ blip }, {}, o))
        for (auto* h : track)
            if (h->message.isNoteOn())
            {
                ASSERT_NE (h->noteOffObject, nullptr);
                // Compared after rounding to whole ticks, since a file cannot store fractions: a
                // step from 240.1 to 240.4 would have no length there.
                EXPECT_GT (juce::roundToInt (h->noteOffObject->message.getTimeStamp()),
                           juce::roundToInt (h->message.getTimeStamp()));
            }
}

TEST (MidiExport, BendLaneSetsItsRangeAndEndsCentred)
{
    auto o = optionsFor (MidiExportMode::bendLane);
    o.bendRange = 12;
    const auto tracks = buildExportTracks ({ expressiveNote (60, 0, 1, 3.0), note (64, 2, 1) }, {}, o);
    ASSERT_EQ (tracks.size(), 1u);

    // Starts at the centre value, so a track without any upward bend fails the comparison with the
    // expected peak.
    int top = 8192;
    const juce::MidiMessage* last = nullptr;

    for (auto* h : tracks[0])
        if (h->message.isPitchWheel())
        {
            top = std::max (top, h->message.getPitchWheelValue());
            last = &h->message;
        }

    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->getPitchWheelValue(), 8192);
    // The closing centre sits at the end of the last note, 2 + 1 = 3 beats, and not at the end of
    // the bent one.
    EXPECT_DOUBLE_EQ (last->getTimeStamp(), 3.0 * 480);
    // Three semitones of a range of twelve are a quarter of 8192, so the peak is near 8192 + 2048
    // = 10240. The ramp climbs about 4.3 per tick, so the tolerance of 40 covers a last sample
    // some 9 ticks before the end.
    EXPECT_NEAR (top, 8192 + 3.0 / 12.0 * 8192, 40.0);
}

TEST (MidiExport, WindowCutsNotesAndShiftsLanes)
{
    auto o = optionsFor (MidiExportMode::notesOnly);
    o.rangeStart = 4.0;
    o.rangeEnd = 8.0;

    CCAutomationLane lane;
    lane.cc = 1;
    lane.channel = 1;
    // A straight ramp without a point at beat 4, so the value at the window's start has to be
    // interpolated.
    lane.points = { { 0.0, 0.0 }, { 10.0, 1.0 } };

    // Key 60 starts before the window and is dropped, although it sounds until 4.5. Key 62 runs
    // from 7 to 9 and is cut at 8. The notes are not given in time order.
    const auto tracks = buildExportTracks ({ note (60, 3.5, 1), note (62, 7, 2), note (64, 5, 1) }, { lane }, o);
    ASSERT_EQ (tracks.size(), 1u);
    std::vector<std::tuple<int, double, double>> notes;
    double firstLaneTick = -1.0;
    int firstLaneValue = -1;

    for (auto* h : tracks[0])
    {
        if (h->message.isNoteOn())
            notes.emplace_back (h->message.getNoteNumber(), h->message.getTimeStamp() / 480.0,
                                h->noteOffObject->message.getTimeStamp() / 480.0);
        if (h->message.isControllerOfType (1) && firstLaneTick < 0)
        {
            firstLaneTick = h->message.getTimeStamp();
            firstLaneValue = h->message.getControllerValue();
        }
    }

    ASSERT_EQ (notes.size(), 2u);
    // Beats count from the window's start: 5 to 6 becomes 1 to 2, and the cut note 7 to 8 becomes
    // 3 to 4.
    EXPECT_EQ (notes[0], std::make_tuple (64, 1.0, 2.0));
    EXPECT_EQ (notes[1], std::make_tuple (62, 3.0, 4.0));
    EXPECT_DOUBLE_EQ (firstLaneTick, 0.0);
    EXPECT_EQ (firstLaneValue, 51); // the lane at beat 4: 0.4 x 127 + 0.5
}

TEST (MidiExport, OneTrackPerChannelPutsMetaFirstThenNamedChannelTracks)
{
    REQUIRE_MIDO();

    auto o = optionsFor (MidiExportMode::mpe);
    o.oneTrackPerChannel = true;
    o.trackName = "Velmora";
    auto w = exportAndRead ({ note (60, 0, 1), note (64, 0, 1) }, o);
    ASSERT_NE (w, nullptr);

    // meta, channel 1 (the zone), the two member channels, and the other member channels' bend ranges
    ASSERT_EQ (w->trackCount(), 17);

    // Only messages sent on a channel have this property, so its absence shows that the first
    // track holds nothing but meta events.
    for (auto& m : w->track (0))
        EXPECT_FALSE (m.hasProperty ("channel"));

    // With the meta track at index 0, the track index equals the channel number it carries.
    for (int t = 1; t < w->trackCount(); ++t)
    {
        juce::String name;

        for (auto& m : w->track (t))
            if (isType (m, "track_name"))
                name = m["name"].toString();

        EXPECT_EQ (name, "Ch " + juce::String (t));
    }
}

TEST (MidiExport, NothingToExportWritesNoFile)
{
    // A controller lane alone is not worth a file: without a playable note nothing is written,
    // even though the lane has points.
    CCAutomationLane lane;
    lane.cc = 7;
    lane.points = { { 0.0, 0.2 }, { 4.0, 0.8 } };

    auto ghost = note (60, 0, 1);
    ghost.ghosted = true;
    // 0.001 beats are 0.48 ticks, less than one tick, so the note counts as nothing.
    const auto tiny = note (62, 0, 0.001);

    for (int mode = 0; mode <= 4; ++mode)
        EXPECT_TRUE (
            buildExportMidiFile (optionsFor ((MidiExportMode) mode), { ghost, tiny }, { lane }, "Velmora_export")
                .isEmpty());
}

TEST (MidiExport, TemporaryFilesOlderThanAWeekAreCleanedUp)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The random part keeps parallel or repeated runs apart, and the name has the form that the
    // cleanup looks for.
    const auto old = temp.getChildFile ("Velmora_export_" + juce::Uuid().toString() + ".mid");
    const auto recent = temp.getChildFile ("Velmora_export_" + juce::Uuid().toString() + ".mid");
    ASSERT_TRUE (old.replaceWithText ("x") && recent.replaceWithText ("x"));
    const auto now = juce::Time::getCurrentTime();
    // Eight and six days lie on either side of the limit of one week, far enough from it that the
    // running time of the test does not matter.
    old.setLastModificationTime (now - juce::RelativeTime::days (8));
    recent.setLastModificationTime (now - juce::RelativeTime::days (6));

    // Asking for a new name is what triggers the cleanup, so the older file must be gone
    // afterwards.
    const auto fresh = makeTempExportFile ("Velmora_export");
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (recent.exists());
    EXPECT_EQ (fresh.getParentDirectory(), temp);
    // The 32 question marks stand for the 32 hex digits of a Uuid without dashes.
    EXPECT_TRUE (fresh.getFileName().matchesWildcard ("Velmora_export_????????????????????????????????.mid", false));
    // Only the name is made; the file appears when the export writes it.
    EXPECT_FALSE (fresh.exists());
    recent.deleteFile();
}

TEST (MidiExport, AFailedWriteLeavesNoFile)
{
    juce::MidiFile file;
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    file.addTrack (seq);

    // The parent folder does not exist, so the output cannot be opened. The writer must report
    // this and not create the folder.
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("velmora-no-such-folder-" + juce::Uuid().toString())
                             .getChildFile ("x.mid");
    EXPECT_FALSE (writeMidiFile (file, missing));
    EXPECT_FALSE (missing.exists());
}

TEST (MidiExport, OrderingMatchesTheFrameworksSortAndNoteOffMatching)
{
    // Random events on a few keys and channels, many sharing ticks: the export's own ordering must give what
    // the framework's stable sort and note-off matching give.
    juce::Random random (2026);
    ExportEvents events;
    juce::MidiMessageSequence reference;

    for (int i = 0; i < 4000; ++i)
    {
        // Three channels and four keys make repeated and overlapping notes frequent, which is
        // where the matching of note-offs is hard.
        const int ch = 1 + random.nextInt (3), key = 60 + random.nextInt (4);
        // 4000 events over 400 ticks put about ten on each tick, so the order among equal times is
        // tested heavily. The quarter fractions add times that differ by less than a tick.
        const double tick = random.nextInt (400) + (random.nextBool() ? 0.0 : random.nextInt (4) * 0.25);
        const auto m = random.nextInt (3) == 0 ? juce::MidiMessage::controllerEvent (ch, key, random.nextInt (128))
                       : random.nextBool()
                           ? juce::MidiMessage::noteOn (ch, key, (juce::uint8) (1 + random.nextInt (127)))
                           : juce::MidiMessage::noteOff (ch, key, (juce::uint8) 0);
        events.addEvent (m, tick);
        reference.addEvent (m, tick);
    }

    // Matching walks the events in order, so the sort has to come first. It may also insert
    // note-offs before repeated keys.
    reference.sort();
    reference.updateMatchedPairs();
    const auto ours = events.toSequence();

    // The counts include the note-offs inserted by the matching, so one missing or extra insertion
    // shows up here before the events are compared.
    ASSERT_EQ (ours.getNumEvents(), reference.getNumEvents());

    for (int i = 0; i < ours.getNumEvents(); ++i)
    {
        const auto& a = ours.getEventPointer (i)->message;
        const auto& b = reference.getEventPointer (i)->message;
        // The times are compared exactly: both sides received the same doubles, so there is no
        // rounding to allow for.
        ASSERT_EQ (a.getTimeStamp(), b.getTimeStamp()) << i;
        ASSERT_EQ (a.getDescription(), b.getDescription()) << i;
    }
}

TEST (MidiExport, FileBytesAreWhatTheFrameworksWriterWrites)
{
    // Two notes on key 60 overlap, so the bytes also cover the case of a repeated key.
    std::vector<NoteData> notes { expressiveNote (60, 0.0, 2.0, 2.0), expressiveNote (60, 1.0, 1.0, -1.0),
                                  note (67, 1.0, 1.0) };
    CCAutomationLane lane;
    lane.cc = 11;
    lane.points = { { 0.0, 0.1 }, { 3.0, 0.9 } };

    for (int mode = 0; mode <= 4; ++mode)
        for (bool split : { false, true })
        {
            auto o = optionsFor ((MidiExportMode) mode);
            o.oneTrackPerChannel = split;
            o.trackName = "Take";

            juce::MidiFile file;
            // Must equal the resolution of the export, or the file headers would differ before the
            // first event.
            file.setTicksPerQuarterNote (480);

            for (auto& track : buildExportTracks (notes, { lane }, o))
                file.addTrack (track);

            juce::MemoryOutputStream framework;
            ASSERT_TRUE (file.writeTo (framework, 1));
            // Compares whole files, so header, track lengths, delta times and any shortening of
            // repeated status bytes must all agree.
            EXPECT_EQ (exportMidiFileBytes (notes, { lane }, o), framework.getMemoryBlock()) << mode << split;
        }
}

namespace
{
/** The events of one channel of a dumped track as "tick type value" lines, the bend-range writes left out. */
juce::StringArray channelEvents (const juce::Array<juce::var>& track, int channel)
{
    juce::StringArray out;

    for (auto& m : track)
    {
        // Meta events have no channel and are passed over.
        if (! m.hasProperty ("channel") || (int) m["channel"] != channel)
            continue;

        const auto type = m["type"].toString();
        const int cc = m["control"];

        // These four controllers carry the parameter writes of the setup, which would otherwise
        // clutter every expected list. The type is tested as well, because cc reads as 0 for other
        // messages.
        if (type == "control_change" && (cc == 101 || cc == 100 || cc == 6 || cc == 38))
            continue;

        juce::String value;

        // mido counts the bend from -8192 to 8191. Adding 8192 gives the framework's scale, with
        // 8192 as the centre.
        if (type == "pitchwheel")
            value = juce::String ((int) m["pitch"] + 8192);
        else if (type == "control_change")
            value = "cc" + juce::String (cc) + "=" + m["value"].toString();
        else if (type == "note_on" || type == "note_off")
            value = m["note"].toString() + "/" + m["velocity"].toString();
        else if (type == "polytouch")
            value = m["note"].toString() + "=" + m["value"].toString();
        else
            value = m["value"].toString();

        out.add (m["tick"].toString() + " " + type + " " + value);
    }

    return out;
}
} // namespace

TEST (MidiExport, MpeNoteSendsItsFlatCurvesOnceAndClosesOnlyWhatChanged)
{
    REQUIRE_MIDO();

    // Flat slide and pan, pressure flat until it jumps to full at the very end, no pitch curve
    auto n = note (60, 0, 1);
    n.velocity = 90;
    n.releaseVelocity = 33;
    // The jump lies in the last hundredth of the note, from tick 475.2 on, so the regular samples
    // miss it and only the closing one can bring it.
    n.pressurePoints = { { 0.0, 0.5 }, { 0.99, 0.5 }, { 1.0, 1.0 } };
    n.slidePoints = { { 0.0, 0.5 }, { 1.0, 0.5 } };
    n.panPoints = { { 0.0, 0.25 }, { 1.0, 0.25 } };
    n.pressureEdited = n.slideEdited = n.panEdited = true;

    auto o = optionsFor (MidiExportMode::mpe);
    auto w = exportAndRead ({ n }, o);
    ASSERT_NE (w, nullptr);

    // At the note-on: bend, slide, pressure, pan, then the note; the first sample (one curve step on) sends
    // every quantity again; the closing sample one tick before the end sends only the pressure that moved
    const juce::StringArray expected { "0 pitchwheel 8192",         "0 control_change cc74=64",
                                       "0 aftertouch 64",           "0 control_change cc10=32",
                                       "0 note_on 60/90",           "12 pitchwheel 8192",
                                       "12 control_change cc74=64", "12 aftertouch 64",
                                       "12 control_change cc10=32", "479 aftertouch 127",
                                       "480 note_off 60/33" };
    // Channel 2 is the first member channel. 0.5 x 127 = 63.5 is rounded to 64 and 0.25 x 127 =
    // 31.75 to 32. The 127 at tick 479 is the curve's end value, sent a tick early so that it
    // still precedes the note-off.
    EXPECT_EQ (channelEvents (w->track (0), 2).joinIntoString (" | "), expected.joinIntoString (" | "));
}

TEST (MidiExport, BendLanePolyPressureNeedsBothSwitchesAndHoldsTheBendBetweenNotes)
{
    REQUIRE_MIDO();

    auto bent = note (60, 0, 1);
    bent.pitchPoints = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    bent.pressurePoints = { { 0.0, 0.7 }, { 1.0, 0.7 } };
    bent.pressureEdited = true;
    const auto plain = note (64, 2, 1);

    struct Case
    {
        bool pressure, poly;
        const char* polytouch;
    };

    // Only the first case has both switches on. The other two turn one off each, and either is
    // enough to suppress the messages.
    for (const auto& c :
         { Case { true, true, "0 polytouch 60=88" }, Case { true, false, "" }, Case { false, true, "" } })
    {
        auto o = optionsFor (MidiExportMode::bendLane);
        o.bendRange = 2;
        o.includePressure = c.pressure;
        o.polyAftertouch = c.poly;
        auto w = exportAndRead ({ bent, plain }, o);
        ASSERT_NE (w, nullptr);
        // The bend lane writes its notes on channel 1, so the list holds both notes.
        const auto events = channelEvents (w->track (0), 1);

        // 0.7 x 127 = 88.9 is cut to 88, sent once for the flat curve; the plain note sends none
        juce::StringArray touches;
        for (auto& e : events)
            if (e.contains ("polytouch"))
                touches.add (e);
        EXPECT_EQ (touches.joinIntoString (" | "), juce::String (c.polytouch)) << c.pressure << c.poly;

        // Between the notes no bend is sent; the plain note recentres it at its start and the track ends centred
        juce::StringArray bends;
        for (auto& e : events)
            if (e.contains ("pitchwheel") && e.getIntValue() > 480)
                bends.add (e);
        // getIntValue() reads the tick at the start of each line, and the filter drops the bends
        // of the first note, which ends at 480. What remains is the start of the plain note at
        // beat 2 and its end at beat 3.
        EXPECT_EQ (bends.joinIntoString (" | "), "960 pitchwheel 8192 | 1440 pitchwheel 8192");
    }
}

TEST (MidiExport, MultiChannelSendsAChannellessControllerLaneToEveryNoteChannel)
{
    REQUIRE_MIDO();

    CCAutomationLane controller;
    controller.cc = 1;
    // Zero means that the lane names no channel of its own.
    controller.channel = 0;
    controller.points = { { 0.0, 0.5 }, { 1.0, 0.5 } };
    // Copied after the points and channel are set, so all three lanes share the flat value 0.5.
    // For a bend lane that is the centre, 8192.
    CCAutomationLane bend = controller;
    bend.cc = lanecc::pitchBend;
    CCAutomationLane own = controller;
    own.cc = 7;
    own.channel = 20;

    auto o = optionsFor (MidiExportMode::multiChannel);
    // Two notes that sound together over a range of two channels, so that 3 and 4 both carry a
    // note.
    o.channelLow = 3;
    o.channelHigh = 4;
    auto w = exportAndRead ({ note (60, 0, 2), note (62, 0, 2) }, o, { controller, bend, own });
    ASSERT_NE (w, nullptr);

    std::map<int, juce::StringArray> lanes;
    // Searches all sixteen channels, so a lane that lands on the wrong one shows up if that
    // channel is checked below. Bends are kept for channel 1 only, because the notes send bends of
    // their own on 3 and 4.
    for (int ch = 1; ch <= 16; ++ch)
        for (auto& e : channelEvents (w->track (0), ch))
            if (e.contains ("cc1=") || e.contains ("cc7=") || (e.contains ("pitchwheel") && ch == 1))
                lanes[ch].add (e);

    // 0.5 x 127 is rounded to 64. The lane is flat, so the value is sent once and not repeated
    // along the curve.
    EXPECT_EQ (lanes[3].joinIntoString (" | "), "0 control_change cc1=64");
    EXPECT_EQ (lanes[4].joinIntoString (" | "), "0 control_change cc1=64");
    EXPECT_EQ (lanes[1].joinIntoString (" | "), "0 pitchwheel 8192") << "a bend lane goes to channel 1";
    EXPECT_EQ (lanes[16].joinIntoString (" | "), "0 control_change cc7=64") << "a lane's own channel is capped at 16";
}
} // namespace midiexporttest
