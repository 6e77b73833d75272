/*
 * Supplies chop rhythms, lists of start and end beats with a length, from a built-in table and
 * from MIDI files in a user folder, and writes such spans back as MIDI. Reading funnels into
 * rhythmFromMidiFile, which pairs note-ons with note-offs and turns times into beats; the last
 * built-in rhythm takes the same path from bytes in memory. Writing builds the whole file in
 * memory and swaps it in through a temporary one. Unusable user files are skipped, so one bad file
 * doesn't hide the others.
 */
#include "engine/io/ChopRhythmLibrary.h"

#include "engine/settings/AppFolders.h"
#include "model/platform/DesktopOpen.h"
#include "model/platform/SafeFileCopy.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** The ninth built-in rhythm as a standard MIDI file: type 1, one track, 480 ticks per quarter note, no tempo
    event, nine notes of note 36 at velocity 100.
*/
constexpr std::array<std::uint8_t, 101> skipRhythmMidiBytes {
    0x4d, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x01, 0xe0, 0x4d, 0x54, 0x72,
    0x6b, 0x00, 0x00, 0x00, 0x4f, 0x00, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x81, 0x34, 0x90, 0x24,
    0x64, 0x78, 0x80, 0x24, 0x00, 0x3c, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x81, 0x34, 0x90, 0x24,
    0x64, 0x78, 0x80, 0x24, 0x00, 0x3c, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x81, 0x34, 0x90, 0x24,
    0x64, 0x78, 0x80, 0x24, 0x00, 0x3c, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x1e, 0x90, 0x24, 0x64,
    0x5a, 0x80, 0x24, 0x00, 0x3c, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x00, 0xff, 0x2f, 0x00
};

// 0.75 beats become tick 720.
constexpr int rhythmFileTicksPerQuarter = 960;

/** The last tick a rhythm file holds: a MIDI file's variable-length delta carries 28 bits. */
constexpr int maxRhythmFileTick = 0x0fffffff;

ChopRhythm rhythmOfSteps (const std::vector<double>& steps, double share, double length)
{
    ChopRhythm rhythm;
    rhythm.length = length;
    double start = 0.0;

    for (size_t i = 0; start < length; ++i)
    {
        const auto step = steps[i % steps.size()];
        rhythm.slices.emplace_back (start, std::min (length, start + step * share));
        start += step;
    }

    return rhythm;
}

ChopRhythm rhythmOfPieces (double length, std::vector<ChopRhythm::Piece> pieces)
{
    ChopRhythm rhythm;
    rhythm.length = length;
    rhythm.slices = std::move (pieces);
    return rhythm;
}

std::vector<NamedChopRhythm> makeBuiltInChopRhythms()
{
    std::vector<NamedChopRhythm> list;
    list.push_back ({ "Dotted 8th", rhythmOfSteps ({ 0.75, 0.25 }, 0.85, 4.0) });

    // Swing, Off-Beat and Euclidean set no length and keep the one a new ChopRhythm has.
    ChopRhythm swing;
    ChopRhythm offBeat;

    for (int i = 0; i < 4; ++i)
    {
        swing.slices.emplace_back (i, i + 0.58);
        swing.slices.emplace_back (i + 0.667, i + 0.9);
        offBeat.slices.emplace_back (i + 0.5, i + 0.9);
    }

    list.push_back ({ "Swing", swing });
    list.push_back ({ "Off-Beat", offBeat });
    list.push_back (
        { "Tresillo",
          rhythmOfPieces (4.0, { { 0, 0.7 }, { 0.75, 1.45 }, { 1.5, 2 }, { 2, 2.7 }, { 2.75, 3.45 }, { 3.5, 4 } }) });
    list.push_back (
        { "Clave", rhythmOfPieces (4.0, { { 0, 0.2 }, { 0.75, 0.95 }, { 1.5, 1.7 }, { 2, 2.2 }, { 3, 3.2 } }) });
    list.push_back ({ "Trap", rhythmOfPieces (4.0, { { 0, 0.18 },
                                                     { 0.5, 0.56 },
                                                     { 0.625, 0.685 },
                                                     { 1, 1.18 },
                                                     { 1.5, 1.68 },
                                                     { 1.75, 1.93 },
                                                     { 2, 2.18 },
                                                     { 2.5, 2.56 },
                                                     { 2.625, 2.685 },
                                                     { 2.75, 2.93 },
                                                     { 3, 3.18 },
                                                     { 3.5, 3.68 },
                                                     { 3.75, 3.93 } }) });
    list.push_back ({ "Waltz", rhythmOfPieces (3.0, { { 0, 0.85 }, { 1, 1.6 }, { 2, 2.6 } }) });

    ChopRhythm euclidean;

    // Steps are half a beat, so the pieces start at 0, 0.5, 1.5, 2 and 3, each sounding for 85% of
    // its step.
    for (const int step : { 0, 1, 3, 4, 6 })
        euclidean.slices.emplace_back (step * 0.5, step * 0.5 + 0.425);

    list.push_back ({ "Euclidean", euclidean });

    // The stream reads the constant array in place (false means no copy), which holds because the
    // array outlives it.
    juce::MemoryInputStream in (skipRhythmMidiBytes.data(), skipRhythmMidiBytes.size(), false);
    juce::MidiFile skip;

    // If the bytes gave no notes, the list would simply end after the eight rhythms above.
    if (skip.readFrom (in, false))
        if (auto rhythm = rhythmFromMidiFile (skip); ! rhythm.slices.empty())
            list.push_back ({ "Skip", std::move (rhythm) });

    return list;
}

bool chopRhythmFileOrder (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
}
} // namespace

//==============================================================================
juce::File getRhythmsFolder()
{
    // An empty data folder is passed on as an empty File, which openRhythmsFolder and
    // readUserRhythms test for, instead of a path made from "Rhythms" alone.
    const auto folder = getAppDataFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("Rhythms");
}

bool openRhythmsFolder()
{
    const auto folder = getRhythmsFolder();

    // A missing folder is created first, so the desktop is only asked to open one that exists.
    if (folder == juce::File() || ! (folder.isDirectory() || folder.createDirectory().wasOk()))
        return false;

    return platform::openWithDesktop (folder);
}

juce::File getChopPresetsFolder()
{
    const auto folder = getUserDocumentsFolder().getChildFile ("Chop Presets");
    folder.createDirectory();
    return folder;
}

// Pieces are measured in beats of one tempo for the whole file. Times go from ticks to seconds to
// beats: at 960 ticks per quarter and 120 bpm, tick 720 is 0.375 s, and times 2 beats per second
// is 0.75 beats.
ChopRhythm rhythmFromMidiFile (const juce::MidiFile& source)
{
    // The conversion changes time stamps in place, so it works on a copy of the caller's file.
    juce::MidiFile file (source);
    file.convertTimestampTicksToSeconds();

    // Also the tempo the framework assumes for a file without a tempo event, so such a file's
    // beats still match its quarter notes.
    double bpm = 120.0;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);

        for (const auto* holder : *track)
        {
            if (! holder->message.isTempoMetaEvent())
                continue;

            // A tempo of 0 microseconds per quarter would give an infinite tempo: that track has none.
            const auto secondsPerQuarter = holder->message.getTempoSecondsPerQuarterNote();

            if (secondsPerQuarter > 0.0 && std::isfinite (secondsPerQuarter))
                bpm = 60.0 / secondsPerQuarter;

            // Only a track's first tempo event is looked at; when several tracks have a usable
            // one, the last such track decides.
            break;
        }
    }

    const auto beatsPerSecond = bpm / 60.0;
    // One slot per note number, shared by channels and tracks: a note-on waits here until a
    // note-off with the same number closes it.
    std::array<double, 128> pendingStart;
    pendingStart.fill (-1.0);
    std::array<bool, 128> pending {};

    ChopRhythm rhythm;
    double latestEnd = 0.0;

    for (int t = 0; t < file.getNumTracks() && rhythm.slices.size() < maxChopRhythmPieces; ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& m = holder->message;
            const auto beat = m.getTimeStamp() * beatsPerSecond;

            // A note-on with velocity 0 is not a start; the note-off test below takes it as an
            // end. A second note-on before the end replaces the waiting start, so the first one
            // yields no piece.
            if (m.isNoteOn (false))
            {
                const auto note = m.getNoteNumber() & 0x7f;
                pending[(size_t) note] = true;
                pendingStart[(size_t) note] = beat;
            }
            else if (m.isNoteOff (true))
            {
                const auto note = (size_t) (m.getNoteNumber() & 0x7f);

                // A note-off with no waiting note-on has no start to pair with.
                if (! pending[note])
                    continue;

                pending[note] = false;
                const auto start = pendingStart[note];

                // Values that are not finite would break the ordering std::sort relies on and
                // spoil the length.
                if (! std::isfinite (start) || ! std::isfinite (beat))
                    continue;

                rhythm.slices.emplace_back (start, beat);
                latestEnd = std::max (latestEnd, beat);

                // Leaves this track only; the outer loop's condition then stops the remaining
                // tracks.
                if (rhythm.slices.size() >= maxChopRhythmPieces)
                    break;
            }
        }
    }

    // Pieces were added as their notes ended, track by track, so they are not yet in order.
    std::sort (rhythm.slices.begin(), rhythm.slices.end());
    rhythm.length = chopRhythmLengthFor (latestEnd);
    return rhythm;
}

// The size limit is checked before anything is parsed. rhythm is assigned only on success, and
// success can still mean no pieces, which the caller has to check.
bool readChopRhythmFile (const juce::File& file, ChopRhythm& rhythm)
{
    if (! file.existsAsFile() || file.getSize() > maxChopRhythmFileBytes)
        return false;

    juce::FileInputStream in (file);
    juce::MidiFile midi;

    if (! in.openedOk() || ! midi.readFrom (in, false))
        return false;

    rhythm = rhythmFromMidiFile (midi);
    return true;
}

bool writeRhythmMidiFile (const juce::File& target, const std::vector<ChopRhythm::Piece>& spans)
{
    const auto notes = rhythmFileNotes (spans);

    // An empty list or unusable target is refused before the disk is touched.
    if (notes.empty() || target == juce::File() || target.isDirectory())
        return false;

    juce::MidiMessageSequence track;
    // 500000 microseconds per quarter are 120 bpm. It fixes only the file's playing speed:
    // rhythmFromMidiFile divides the tempo out again and gets the same beats.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    int written = 0;

    for (const auto& [start, end] : notes)
    {
        // A file's times start at tick 0 and a delta holds 28 bits: notes outside that are left out.
        const auto on = std::max (0.0, std::round (start * rhythmFileTicksPerQuarter));
        // A span from 0.75 to 1.45 becomes ticks 720 to 1392. A start below 0 moves to tick 0, and
        // a span that ends there or rounds to no ticks is dropped by the test below.
        const auto off = std::round (end * rhythmFileTicksPerQuarter);

        if (off <= on || off > (double) maxRhythmFileTick)
            continue;

        track.addEvent (juce::MidiMessage::noteOn (1, 60, (std::uint8_t) 100), on);
        track.addEvent (juce::MidiMessage::noteOff (1, 60, (std::uint8_t) 0), off);
        ++written;
    }

    if (written == 0)
        return false;

    // Links each note-on with its note-off; where the next note-on of the same note comes first,
    // the framework ends the earlier note there.
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (rhythmFileTicksPerQuarter);
    midi.addTrack (track);

    juce::MemoryOutputStream bytes;

    // Encoded in memory first, so a failure here leaves both folder and target as they were.
    if (! midi.writeTo (bytes, 1))
        return false;

    const auto folder = target.getParentDirectory();

    if (folder.createDirectory().failed())
        return false;

    // Lies beside the target and is deleted by its destructor if still there, so the early return
    // below needs no cleanup.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    if (! writeFileChecked (temporary.getFile(), bytes.getData(), bytes.getDataSize()))
        return false;

    // The framework's move tries 5 times, 100 ms apart, before it gives up.
    return temporary.overwriteTargetFileWithTemporary();
}

const std::vector<NamedChopRhythm>& builtInChopRhythms()
{
    // Built on the first call, which C++ makes thread-safe for a local static; the returned
    // reference stays valid until the program ends.
    static const auto list = makeBuiltInChopRhythms();
    return list;
}

std::vector<NamedChopRhythm> readUserRhythms (const juce::File& folder)
{
    std::vector<NamedChopRhythm> rhythms;

    if (folder == juce::File())
        return rhythms;

    if (! folder.isDirectory())
    {
        // Made ready for the user to fill; a new folder has nothing to read yet.
        folder.createDirectory();
        return rhythms;
    }

    // Files from other systems often say ".MID": the extensions match in any case.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return ! f.hasFileExtension ("mid;midi"); });
    // The order of a directory listing is not fixed, so sorting keeps the rhythms in the same
    // order from one read to the next.
    std::sort (files.begin(), files.end(), chopRhythmFileOrder);

    for (const auto& file : files)
    {
        ChopRhythm rhythm;

        // A file that can't be read, is too large or holds no complete note is passed over without
        // an error.
        if (readChopRhythmFile (file, rhythm) && ! rhythm.slices.empty())
            rhythms.push_back ({ file.getFileNameWithoutExtension(), std::move (rhythm) });
    }

    return rhythms;
}

} // namespace velmora::engine
