// Which notes and options an export takes: the mode from the settings or the processor's output, the loop,
// selection and song scopes and their fall-backs, and the document's name.

#include "engine/io/MidiExportScope.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

namespace
{
// Only the start, in beats, and the ghost flag matter to these tests; pitch, length and the rest
// stay at the defaults of NoteData.
NoteData note (double start, bool ghosted = false)
{
    NoteData n;
    n.start = start;
    n.ghosted = ghosted;
    return n;
}

// Gives the sources a default set of processor values, so that a test can change single fields
// through s.processor. A plain MidiExportSources stands for an export with no processor.
MidiExportSources withProcessor()
{
    MidiExportSources s;
    s.processor = MidiExportProcessorValues();
    return s;
}

/** The note-on beats of a written export (deleted afterwards); empty for no file. */
std::vector<double> writtenStarts (const juce::String& path)
{
    std::vector<double> starts;

    // An empty path means that the export wrote nothing. Leaving here keeps the code below from
    // opening or deleting a file that has no name.
    if (path.isEmpty())
        return starts;

    const juce::File file (path);
    juce::FileInputStream in (file);
    juce::MidiFile midi;

    // A file that cannot be opened or parsed gives an empty list too. Time stamps are in ticks,
    // and dividing them by the file's ticks per quarter note gives beats: 960 / 480 = 2.0.
    if (in.openedOk() && midi.readFrom (in))
        for (int t = 0; t < midi.getNumTracks(); ++t)
            for (auto* h : *midi.getTrack (t))
                if (h->message.isNoteOn())
                    starts.push_back (h->message.getTimeStamp() / midi.getTimeFormat());

    file.deleteFile();
    return starts;
}

// Wraps each list in a callback that holds its own copy, so the result outlives the arguments and
// can be used for several exports. Lists that are left out come back empty.
MidiExportNotes from (std::vector<NoteData> pattern, std::vector<NoteData> selected = {},
                      std::vector<NoteData> song = {})
{
    MidiExportNotes n;
    n.pattern = [pattern] { return pattern; };
    n.selected = [selected] { return selected; };
    n.song = [song] { return song; };
    return n;
}
} // namespace

TEST (MidiExportScope, ModeFollowsTheSettingElseTheProcessorOutput)
{
    MidiExportSettings settings;
    MidiExportSources none;
    EXPECT_EQ (exportModeFor (settings, none), 3);

    auto s = withProcessor();
    EXPECT_EQ (exportModeFor (settings, s), 3);
    s.processor->multiChannelOut = true;
    EXPECT_EQ (exportModeFor (settings, s), 4);
    // multiChannelOut is still true here, so the answer 2 also shows that midiOutputMode takes
    // precedence over it.
    s.processor->midiOutputMode = 1;
    EXPECT_EQ (exportModeFor (settings, s), 2);

    // The processor still asks for mode 2. Each explicit format from 0 to 4 must win over it,
    // including 0, which is a real choice and not an unset value.
    for (int format = 0; format <= 4; ++format)
    {
        settings.format = format;
        EXPECT_EQ (exportModeFor (settings, s), format);
    }

    EXPECT_EQ (exportModeName (2), "Bend lane");
    // A mode beyond the last one takes the last name instead of failing.
    EXPECT_EQ (exportModeName (9), "Multi-channel");
}

TEST (MidiExportScope, OptionsCarryTheProcessorValuesAndTheDocumentName)
{
    MidiExportSettings settings;
    settings.bendRange = 12;
    settings.includePan = false;

    auto s = withProcessor();
    s.processor->tempoBpm = 93.0;
    s.processor->pwPressureMode = 1;
    s.processor->multiChLo = 3;
    s.processor->multiChHi = 6;
    // Only the last extension is dropped, so the dot inside the name survives. The file is never
    // created, as the name comes from the path alone.
    s.processor->scrivetFile =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("x/Song.take.vl");
    s.timeSigNumerator = 7;
    s.timeSigDenominator = 8;

    const auto o = makeExportOptions (settings, s);
    EXPECT_EQ (o.trackName, "Song.take");
    EXPECT_EQ (o.tempoBpm, 93.0);
    EXPECT_TRUE (o.polyAftertouch);
    EXPECT_FALSE (o.includePan);
    EXPECT_EQ (o.bendRange, 12);
    EXPECT_EQ (o.channelLow, 3);
    EXPECT_EQ (o.channelHigh, 6);
    EXPECT_EQ (o.timeSigNumerator, 7);
    EXPECT_FALSE (o.hasWindow());

    // A processor without a document file falls back to a fixed name, while sources without a
    // processor give no name at all.
    s.processor->scrivetFile = juce::File();
    EXPECT_EQ (makeExportOptions (settings, s).trackName, "Velmora");
    EXPECT_EQ (makeExportOptions (settings, MidiExportSources()).trackName, "");
}

TEST (MidiExportScope, LoopScopeWritesFromTheLoopStartWhenTheLoopIsBounded)
{
    MidiExportSettings settings;
    settings.range = (int) MidiExportScope::loop;
    auto s = withProcessor();
    s.loopStart = 8.0;
    s.effectiveSongLength = 16.0;

    // The window opens at the loop start, so the note at beat 10 is written at 10 - 8 = 2.
    EXPECT_EQ (
        writtenStarts (writeExportMidiFile (MidiExportRequest::followScope, settings, s, from ({ note (10.0) }))),
        std::vector<double> { 2.0 });

    // This length marks a loop without a bound. The loop scope is then unavailable, and the whole
    // pattern is written unshifted, so the note stays at beat 10.
    s.effectiveSongLength = 999999.0;
    EXPECT_FALSE (isExportRangeAvailable (MidiExportScope::loop, s));
    EXPECT_EQ (
        writtenStarts (writeExportMidiFile (MidiExportRequest::followScope, settings, s, from ({ note (10.0) }))),
        std::vector<double> { 10.0 });
}

TEST (MidiExportScope, SelectionStartsAtBeatZeroAndFallsBackToThePattern)
{
    MidiExportSettings settings;
    auto s = withProcessor();
    const std::vector<NoteData> selected { note (5.0), note (6.0), note (9.0) };
    const std::vector<NoteData> pattern { note (1.0), note (5.0), note (6.0), note (9.0) };

    // A request for the selection takes it whatever the scope.
    EXPECT_EQ (
        writtenStarts (writeExportMidiFile (MidiExportRequest::selection, settings, s, from (pattern, selected))),
        (std::vector<double> { 0.0, 1.0, 4.0 }));

    // A drag with nothing selected and the selection scope exports the whole pattern without a window.
    settings.range = (int) MidiExportScope::selection;
    // The sources still report a selection from beat 5 to 10, so the next check shows that a
    // noSelection request overrules both them and the scope.
    s.hasSelection = true;
    s.selectionStart = 5.0;
    s.selectionEnd = 10.0;
    EXPECT_EQ (
        writtenStarts (writeExportMidiFile (MidiExportRequest::noSelection, settings, s, from (pattern, selected))),
        (std::vector<double> { 1.0, 5.0, 6.0, 9.0 }));

    // With the same sources and scope, followScope does take the selection: beats 5, 6 and 9
    // become 0, 1 and 4.
    EXPECT_EQ (
        writtenStarts (writeExportMidiFile (MidiExportRequest::followScope, settings, s, from (pattern, selected))),
        (std::vector<double> { 0.0, 1.0, 4.0 }));

    // Ghosts alone give nothing.
    EXPECT_TRUE (writeExportMidiFile (MidiExportRequest::selection, settings, s, from (pattern, { note (2.0, true) }))
                     .isEmpty());
}

TEST (MidiExportScope, SongScopeOnlyInSongMode)
{
    MidiExportSettings settings;
    settings.range = (int) MidiExportScope::song;
    auto s = withProcessor();
    // Pattern and song share no beat, so the written starts tell which list was used.
    const auto notes = from ({ note (1.0) }, {}, { note (3.0), note (4.0) });

    EXPECT_EQ (writtenStarts (writeExportMidiFile (MidiExportRequest::followScope, settings, s, notes)),
               std::vector<double> { 1.0 });

    // Outside song mode the song scope fell back to the pattern. With song mode on, the song's
    // notes are written at their own beats, without a shift to zero.
    s.processor->songMode = true;
    EXPECT_EQ (writtenStarts (writeExportMidiFile (MidiExportRequest::followScope, settings, s, notes)),
               (std::vector<double> { 3.0, 4.0 }));
}

TEST (MidiExportScope, DragTileTextNamesWhatADragCarries)
{
    const juce::String plusMinus = juce::String::fromUTF8 ("\xc2\xb1");
    const juce::String tail = "  |  Click: export options";
    MidiExportSettings settings;
    auto s = withProcessor();

    // With nothing to export the count of 3 is ignored, and neither range nor mode is named.
    EXPECT_EQ (dragTileTextFor (false, 3, settings, s),
               "DRAG MIDI  |  Nothing to export yet  |  Click: export options");

    settings.format = 3;
    settings.bendRange = 48;
    EXPECT_EQ (dragTileTextFor (true, 2, settings, s),
               "Drag into your DAW: 2 selected notes, MPE " + plusMinus + "48" + tail);

    struct Case
    {
        int range, format, selected;
        bool boundedLoop, songMode;
        // The text between the common prefix and the bend range. It ends in a space where a range
        // follows, that is for formats 2 to 4.
        const char* expected;
    };

    settings.bendRange = 12;

    // A selected note comes before the scope, as the first case shows. Loop (1) without a bound,
    // song (3) outside song mode and selection (2) with nothing selected all read as the whole
    // document.
    for (auto c : { Case { 0, 0, 1, true, true, "1 selected note, notes only" },
                    Case { 0, 1, 0, true, true, "the whole scrivet, note steps" },
                    Case { 1, 2, 0, true, false, "the loop, bend lane " },
                    Case { 1, 2, 0, false, false, "the whole scrivet, bend lane " },
                    Case { 3, 4, 0, false, true, "the song, multi-channel " },
                    Case { 3, 4, 0, false, false, "the whole scrivet, multi-channel " },
                    Case { 2, 3, 0, true, true, "the whole scrivet, MPE " } })
    {
        settings.range = c.range;
        settings.format = c.format;
        s.loopStart = 0.0;
        s.effectiveSongLength = c.boundedLoop ? 16.0 : 999999.0;
        s.processor->songMode = c.songMode;
        // Notes only (0) and note steps (1) show no bend range; the other three formats do.
        const juce::String range = c.format >= 2 ? plusMinus + "12" : juce::String();
        EXPECT_EQ (dragTileTextFor (true, c.selected, settings, s),
                   "Drag into your DAW: " + juce::String (c.expected) + range + tail)
            << c.range << " " << c.format;
    }
}
