// Files dragged onto the roll: which files it takes, the dragged notes' preview and where it lands (whole
// octaves, snapped beats, never before 0), the one undo step of a drop, and where Scrivet files, notes files
// and pictures go instead.

#include "support/PianoRollTestSupport.h"

#include "engine/io/GifDecoder.h"
#include "ui/roll/document/RollFileDropPaint.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/PlayheadPicture.h"

#include <juce_audio_formats/juce_audio_formats.h>

using namespace velmora::ui;

namespace
{
// A temporary folder that lives as long as the object: made by the constructor, deleted with its
// contents by the destructor. The helpers that write a file return its full path, the form in
// which a drag hands files over.
struct DropFolder
{
    DropFolder() { folder.createDirectory(); }
    ~DropFolder() { folder.deleteRecursively(); }

    // Only builds the path and creates nothing, so it also serves for files that are meant to be
    // missing.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** A MIDI file of notes (pitch, start beat, length in beats, channel), each with a bend when bend is set. */
    juce::String midi (const juce::String& name, std::initializer_list<std::tuple<int, double, double, int>> notes,
                       bool bend = false) const
    {
        juce::MidiMessageSequence track;

        for (auto [pitch, start, length, channel] : notes)
        {
            // Times are in ticks, 960 to a beat, so a note at beat 4 starts at tick 3840. The
            // factor has to match the ticks per quarter note set on the file below.
            track.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) 100), start * 960.0);

            // The wheel moves halfway through the note, so the bend falls inside it. 12000 lies
            // above the centre of 8192, which makes it an upward bend.
            if (bend)
                track.addEvent (juce::MidiMessage::pitchWheel (channel, 12000), (start + length * 0.5) * 960.0);

            track.addEvent (juce::MidiMessage::noteOff (channel, pitch), (start + length) * 960.0);
        }

        track.updateMatchedPairs();
        juce::MidiFile midiFile;
        midiFile.setTicksPerQuarterNote (960);
        midiFile.addTrack (track);
        const auto f = file (name);
        juce::FileOutputStream out (f);
        // A FileOutputStream opens an existing file at its end. Going back to 0 and truncating
        // keeps older contents from staying in front of or behind the new file.
        out.setPosition (0);
        out.truncate();
        midiFile.writeTo (out);
        return f.getFullPathName();
    }

    juce::String text (const juce::String& name, const juce::String& content) const
    {
        const auto f = file (name);
        f.replaceWithText (content);
        return f.getFullPathName();
    }

    /** A 1 x 1 GIF of one frame per colour index 0..3 given. */
    juce::String gif (const juce::String& name, std::initializer_list<int> frames) const
    {
        juce::MemoryOutputStream out;
        // As the tests read the pictures back, colour index 0 is red, 1 is green and 2 is blue.
        const unsigned char header[] { 'G',  'I', 'F', '8', '9',  'a', 1, 0, 1,    0,    0x81, 0,   0,
                                       0xff, 0,   0,   0,   0xff, 0,   0, 0, 0xff, 0xff, 0xff, 0xff };
        out.write (header, sizeof (header));

        for (int index : frames)
        {
            // Codes of 3 bits: clear (4), the index, end (5)
            const int bits = 4 | (index << 3) | (5 << 6);
            // The three codes take 9 bits, lowest first, and so spill into a second byte. For
            // index 2 bits is 4 + 16 + 320 = 340, written as 0x54 and then 0x01.
            const unsigned char image[] {
                0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, (unsigned char) (bits & 0xff), (unsigned char) (bits >> 8), 0
            };
            out.write (image, sizeof (image));
        }

        out.writeByte (0x3b);
        const auto f = file (name);
        f.replaceWithData (out.getData(), out.getDataSize());
        return f.getFullPathName();
    }

    // The random part of the name gives every object its own folder, so deleting one cannot take
    // away the files of another test that runs at the same time. As a member it is set before the
    // constructor's body creates the directory.
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-drops-" + juce::Uuid().toString()) };
};

// The known view: beat b at x 46 + 31.25 b; pitch p's row from y 88 + 20 (72 - p)
int xOfBeat (double beat) { return (int) std::round (46.0 + 31.25 * beat); }
// The last 10 moves from the row's top edge to the middle of its 20 pixels, so rounding cannot
// slip into a neighbouring row. Pitch 60 gives 88 + 240 + 10 = 338.
int yOfPitch (int pitch) { return 88 + 20 * (72 - pitch) + 10; }

// Drops files on a roll whose beats and pitches lie at known pixels, with time snapping on a grid
// of whole beats. The tests name beats and pitches and turn them into pixels with xOfBeat and
// yOfPitch.
class RollFileDropTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        // With whole beats as the grid, a pointer at beat 3.4 lands on 3 and one at 2.2 on 2.
        roll.getSnapping().setGridDivision (1, false, false);
        roll.getSnapping().setTimeSnapEnabled (true);
    }

    // Drops without a drag before it, so there is no preview and the place comes from x and y. The
    // interest is asked first, as a window would. A failed ASSERT leaves only this helper, and the
    // test itself goes on.
    void drop (const juce::StringArray& files, int x, int y)
    {
        ASSERT_TRUE (roll.getCommands().getDropTargets().isInterestedInFileDrag (files));
        roll.getCommands().getDropTargets().filesDropped (files, x, y);
    }

    /** A drag's enter as the window calls it; its preview is read beside the message thread, which runs until
        it has come (at most 5 s).
    */
    void dragIn (const juce::StringArray& files, int x, int y)
    {
        auto& targets = roll.getCommands().getDropTargets();
        targets.fileDragEnter (files, x, y);

        // Up to 500 turns of 10 ms. The message loop has to run here because the preview arrives
        // through it. When the time runs out the loop just ends, so the callers check
        // isPreviewReady themselves.
        for (int i = 0; i < 500 && ! targets.getFileDrop().isPreviewReady(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    // Sorts by start so that a test can index the notes without relying on the store's order.
    // Notes with equal starts would have no fixed order between them, so the callers use distinct
    // starts.
    std::vector<NoteData> sortedNotes() const
    {
        auto notes = store.copyNotes();
        std::sort (notes.begin(), notes.end(), [] (auto& a, auto& b) { return a.start < b.start; });
        return notes;
    }

    DropFolder files;
};
} // namespace

TEST (RollFileDropKinds, FilesAreToldByTheirExtensionsInAnyCase)
{
    // The part after the last dot counts, in lower case: "Song.take.MID" gives ".mid". A relative
    // path gives nothing, even with a known extension.
    EXPECT_EQ (RollFileDrop::extensionOf ("/songs/Song.take.MID"), ".mid");
    EXPECT_EQ (RollFileDrop::extensionOf ("/songs/no extension"), "");
    EXPECT_EQ (RollFileDrop::extensionOf ("relative.mid"), "");

    // One usable file is enough for the whole drag, whatever lies beside it.
    EXPECT_TRUE (RollFileDrop::acceptsAny ({ "/a/notes.txt", "/a/take.Mpe" }, false));
    EXPECT_FALSE (RollFileDrop::acceptsAny ({ "/a/notes.txt", "/a/picture.tiff" }, false));

    for (const char* name : { "/a/s.vl", "/a/n.vlnotes", "/a/x.wav", "/a/x.aif", "/a/x.bmp", "/a/x.gif", "/a/x.midi" })
        EXPECT_TRUE (RollFileDrop::acceptsAny ({ name }, false)) << name;

    // An SVG depends on the second argument, while the kinds above are taken without it.
    EXPECT_FALSE (RollFileDrop::acceptsAny ({ "/a/head.svg" }, false));
    EXPECT_TRUE (RollFileDrop::acceptsAny ({ "/a/head.svg" }, true));
}

TEST (RollFileDropKinds, NotesMoveInWholeOctavesKeepTheirSpacingAndStayPlayable)
{
    // The distance is cut towards zero to whole octaves. 65 - 40 = 25 gives 2 octaves, or 24, and
    // -25 gives -24, where rounding down would give -36. 47 - 36 = 11 gives 0, where rounding to
    // the nearest octave would give 12.
    EXPECT_EQ (RollFileDrop::octaveShiftFor (65, 40), 24);
    EXPECT_EQ (RollFileDrop::octaveShiftFor (40, 65), -24);
    EXPECT_EQ (RollFileDrop::octaveShiftFor (47, 36), 0);

    std::vector<NoteData> notes (4);
    notes[0].pitch = 40, notes[0].start = 2.0, notes[0].length = 1.0;
    notes[1].pitch = 110, notes[1].start = 3.5, notes[1].length = 0.5;
    notes[2].pitch = 60, notes[2].start = -5.0, notes[2].length = 0.0; // no length: dropped, moves nothing
    notes[3].pitch = 61, notes[3].start = std::nan (""), notes[3].length = 1.0;

    // The earliest playable note goes to beat 8 and the others keep their distance: 2.0 moves by 6
    // to 8.0, and 3.5 to 9.5. Had the note at -5 without a length counted, the move would be 13
    // and the first note would land at 15. The note whose start is not a number is left out too.
    // 110 + 24 = 134 is held at 127.
    const auto placed = RollFileDrop::placeNotes (notes, { 8.0, 24 });
    ASSERT_EQ (placed.size(), 2u);
    EXPECT_DOUBLE_EQ (placed[0].start, 8.0);
    EXPECT_EQ (placed[0].pitch, 64);
    EXPECT_DOUBLE_EQ (placed[1].start, 9.5);
    EXPECT_EQ (placed[1].pitch, 127);
}

TEST_F (RollFileDropTest, ADraggedMidiFilePreviewsWhereItLandsAndTheDropIsOneUndoStep)
{
    const auto path = files.midi ("take.mid", { { 40, 4.0, 1.0, 1 }, { 47, 5.0, 1.0, 1 }, { 110, 6.0, 0.5, 1 } });
    // The text file comes first and is never written to disk: a file of an unknown kind is passed
    // over without being opened.
    const juce::StringArray dragged { files.file ("notes.txt").getFullPathName(), path };

    // The pointer's pitch of 65 is 25 above the lowest note, 40, which gives a shift of 24.
    dragIn (dragged, xOfBeat (3.4), yOfPitch (65));
    const auto& drag = roll.getCommands().getDropTargets().getFileDrop();
    ASSERT_TRUE (drag.isActive() && drag.isPreviewReady());
    ASSERT_EQ (drag.getPreviewNotes().size(), 3u);
    // Preview starts count from the first note, so the file's beat 4 reads as 0. The landing beat
    // is kept apart in the placement, and moving the pointer changes only that.
    EXPECT_DOUBLE_EQ (drag.getPreviewNotes()[0].start, 0.0);
    EXPECT_EQ (drag.getPreviewLowestPitch(), 40);
    EXPECT_DOUBLE_EQ (drag.getPlacement().startBeat, 3.0) << "snapped to the beat grid";
    EXPECT_EQ (drag.getPlacement().octaveShift, 24);

    roll.getCommands().getDropTargets().fileDragMove (xOfBeat (-2.0), yOfPitch (65));
    EXPECT_DOUBLE_EQ (drag.getPlacement().startBeat, 0.0) << "never before beat 0";
    roll.getCommands().getDropTargets().fileDragMove (xOfBeat (8.0), yOfPitch (40));
    EXPECT_EQ (drag.getPlacement().octaveShift, 0);

    // The drop takes the preview's place, wherever the pointer is released
    const int undoBefore = store.undoDepth();
    // Beat 1 and pitch 70 would give a start of 1 and a shift of 24. The notes asserted below
    // start at 8 and keep their pitches, which is the last placement shown by the preview.
    roll.getCommands().getDropTargets().filesDropped (dragged, xOfBeat (1.0), yOfPitch (70));
    // drag refers to the live object, so these checks see the state after the drop.
    EXPECT_FALSE (drag.isActive() || drag.isPreviewReady());
    EXPECT_TRUE (drag.getPreviewNotes().empty());

    const auto notes = sortedNotes();
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_DOUBLE_EQ (notes[0].start, 8.0);
    EXPECT_EQ (notes[0].pitch, 40);
    EXPECT_DOUBLE_EQ (notes[1].start, 9.0);
    EXPECT_DOUBLE_EQ (notes[2].start, 10.0);
    EXPECT_EQ (notes[2].pitch, 110);
    // Three notes raise the depth by one, so a single undo takes the whole drop away.
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    EXPECT_EQ (roll.getToast().getTitle(), "") << "no bends, no notice";

    store.undo();
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollFileDropTest, ADropWithoutAPreviewPlacesAtTheDropPointAndClampsPitches)
{
    const auto path = files.midi ("take.midi", { { 40, 8.0, 1.0, 1 }, { 110, 9.0, 1.0, 1 } });
    drop ({ path }, xOfBeat (2.2), yOfPitch (65));

    const auto notes = sortedNotes();
    ASSERT_EQ (notes.size(), 2u);
    // The file's first note stands at beat 8 and still lands on the drop's snapped beat. The
    // pitches move by 24: 40 becomes 64, while 110 would be 134 and stops at 127.
    EXPECT_DOUBLE_EQ (notes[0].start, 2.0);
    EXPECT_EQ (notes[0].pitch, 64);
    EXPECT_EQ (notes[1].pitch, 127);

    // A drag that leaves clears its preview
    roll.getCommands().getDropTargets().fileDragEnter ({ path }, 100, 100);
    // Leaves at once, without waiting for the preview to be read, and the drag has to be empty
    // straight away.
    roll.getCommands().getDropTargets().fileDragExit();
    EXPECT_FALSE (roll.getCommands().getDropTargets().getFileDrop().isActive());
    EXPECT_TRUE (roll.getCommands().getDropTargets().getFileDrop().getPreviewNotes().empty());
}

TEST_F (RollFileDropTest, MpeDocumentsDropTheirPlayableNotesAndEmptyFilesAddNothing)
{
    // The middle note has no length and must not reach the store. The other two keep their gap of
    // 2 beats: beat 4 lands on 1 and beat 6 on 3.
    const auto mpe = files.text ("take.mpe", R"({ "notes": [
        { "noteNumber": 60, "startBeat": 4, "lengthBeats": 1, "velocity": 90 },
        { "noteNumber": 62, "startBeat": 6, "lengthBeats": 0 },
        { "noteNumber": 64, "startBeat": 6, "lengthBeats": 2 } ] })");
    drop ({ mpe }, xOfBeat (1.0), yOfPitch (62));

    auto notes = sortedNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].start, 1.0);
    EXPECT_EQ (notes[0].velocity, 90);
    EXPECT_DOUBLE_EQ (notes[1].start, 3.0);

    // No complete notes, an unreadable file, a missing one: nothing added, no undo step
    const int undoBefore = store.undoDepth();

    // The extensions are accepted, so the drops go through. It is reading that yields no notes,
    // and this must not leave an empty undo step behind.
    for (const auto& path : { files.midi ("empty.mid", {}), files.text ("broken.mid", "not a MIDI file"),
                              files.file ("missing.mpe").getFullPathName() })
        drop ({ path }, 100, 200);

    EXPECT_EQ (store.undoDepth(), undoBefore);
    EXPECT_EQ (store.copyNotes().size(), 2u);
}

TEST_F (RollFileDropTest, BentMidiNotesAreAnnouncedWithTheirBendRange)
{
    // Three bent notes on channels 2 to 4 are read with a bend range of 48 semitones, the usual
    // one for the note channels of MPE.
    const auto path = files.midi ("bent.mid", { { 60, 0.0, 1.0, 2 }, { 64, 0.0, 1.0, 3 }, { 67, 2.0, 1.0, 4 } }, true);
    drop ({ path }, xOfBeat (0.0), yOfPitch (60));

    ASSERT_EQ (store.copyNotes().size(), 3u);
    EXPECT_EQ (roll.getToast().getTitle(), "3 notes imported, 3 with MPE expression");
    EXPECT_EQ (roll.getToast().getText(), "Pitch bend read at +/-48 st");
}

TEST_F (RollFileDropTest, OneBentMidiNoteIsAnnouncedAsOneNote)
{
    // A single bent note on channel 1 is read with the common range of 2 semitones. The title also
    // has to switch to the singular.
    const auto path = files.midi ("one.mid", { { 60, 0.0, 1.0, 1 } }, true);
    drop ({ path }, xOfBeat (0.0), yOfPitch (60));

    ASSERT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (roll.getToast().getTitle(), "1 note imported, 1 with MPE expression");
    EXPECT_EQ (roll.getToast().getText(), "Pitch bend read at +/-2 st");
}

TEST_F (RollFileDropTest, ScrivetAndNotesFilesGoToTheirCallbacksBeforeAnythingElse)
{
    const auto midi = files.midi ("take.mid", { { 60, 0.0, 1.0, 1 } });
    // The contents do not matter here, since the handlers get the file itself and the drop adds
    // nothing from it.
    const auto scrivet = files.text ("Song.take.vl", "<x/>");
    const auto notesFile = files.text ("Riff.vlnotes", "<x/>");

    // Without the callbacks the drop does nothing, even with a MIDI file beside it
    drop ({ midi, scrivet }, 100, 200);
    EXPECT_TRUE (store.copyNotes().empty());

    juce::StringArray opened;
    roll.getCommands().getDropTargets().setScrivetFileHandler ([&] (const juce::File& f)
                                                               { opened.add ("scrivet " + f.getFileName()); });
    roll.getCommands().getDropTargets().setNotesFileHandler ([&] (const juce::File& f)
                                                             { opened.add ("notes " + f.getFileName()); });
    drop ({ midi, scrivet }, 100, 200);
    drop ({ notesFile, scrivet }, 100, 200);
    // One callback runs per drop. The first drop passes over the MIDI file that precedes the
    // Scrivet file in the list, and the second opens the notes file and not the Scrivet file
    // beside it.
    EXPECT_EQ (opened, (juce::StringArray { "scrivet Song.take.vl", "notes Riff.vlnotes" }));
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollFileDropTest, PicturesBecomeTheImageOverlayAnimatedGifsKeepTheirFrames)
{
    juce::Image picture (juce::Image::ARGB, 6, 4, true);
    picture.setPixelAt (1, 1, juce::Colours::red);
    const auto png = files.file ("face.png");
    {
        // The inner scope closes the stream, so the picture is completely on disk before it is
        // dropped.
        juce::FileOutputStream out (png);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }

    const auto wav = files.text ("voice.wav", "RIFF");
    const auto broken = files.text ("broken.jpg", "not a picture");
    // Neither neighbour may stop the picture: the JPG cannot be decoded, and the audio is passed
    // over because this roll has no scan layers.
    drop ({ broken, png.getFullPathName(), wav }, 300, 300);

    // A reference to the roll's one overlay, so the checks after the later drops see the new
    // picture through it.
    auto& overlay = roll.getCommands().getDropTargets().getImageOverlay();
    ASSERT_TRUE (overlay.shown);
    EXPECT_EQ (overlay.image.getWidth(), 6);
    EXPECT_TRUE (overlay.frames.empty());
    EXPECT_FLOAT_EQ (overlay.opacity, 0.5f);
    EXPECT_FLOAT_EQ (overlay.pitch, 60.0f);
    EXPECT_FLOAT_EQ (overlay.beat, 0.0f) << "the beat at the roll's left edge";
    EXPECT_FLOAT_EQ (overlay.zoomX, roll.getViewport().getZoomX());

    drop ({ files.gif ("moving.gif", { 0, 1, 2 }) }, 300, 300);
    ASSERT_EQ (overlay.frames.size(), 3u);
    EXPECT_EQ (overlay.frames[1].first.getPixelAt (0, 0), juce::Colour (0xff00ff00));
    EXPECT_EQ (overlay.frames[1].second, 100);
    EXPECT_EQ (overlay.frameIndex, 0);
    // The still image of the overlay starts out as the first frame, which matches frameIndex 0.
    EXPECT_EQ (overlay.image.getPixelAt (0, 0), juce::Colour (0xffff0000));

    // A GIF of one frame is a still picture
    drop ({ files.gif ("still.gif", { 2 }) }, 300, 300);
    // The three frames of the previous GIF have to go as well, or the overlay would go on
    // animating the old picture.
    EXPECT_TRUE (overlay.frames.empty());
    EXPECT_EQ (overlay.image.getPixelAt (0, 0), juce::Colour (0xff0000ff));
}

TEST_F (RollFileDropTest, TheOverlayShowsTheDraggedNotesWhereTheyWouldLand)
{
    // Paints the overlay alone on a transparent image, so a pixel with any alpha was drawn by the
    // overlay and by nothing else in the roll.
    auto paintOverlay = [this]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        drawFileDropOverlay (g, roll.getContext(), roll.getCommands().getDropTargets().getFileDrop());
        return image;
    };

    EXPECT_EQ (paintOverlay().getPixelAt (500, 300).getAlpha(), 0) << "no drag, no overlay";

    // A picture: the tinted note area and its hint, no notes
    roll.getCommands().getDropTargets().fileDragEnter ({ files.file ("face.png").getFullPathName() }, 300, 300);
    // The PNG was never written: entering with a picture goes by its name, so the hint shows
    // without the file being read.
    const auto hint = paintOverlay();
    EXPECT_GT (hint.getPixelAt (100, 150).getAlpha(), 0);

    // Notes: their boxes at the landing place, clear of the rest of the area
    const auto path = files.midi ("take.mid", { { 60, 0.0, 2.0, 1 } });
    // The note is 2 beats long and lands on beat 4, so its box reaches to beat 6 and beat 5 lies
    // in its middle. The pointer is on the note's own pitch, so the shift is 0.
    dragIn ({ path }, xOfBeat (4.0), yOfPitch (60));
    ASSERT_TRUE (roll.getCommands().getDropTargets().getFileDrop().isPreviewReady());
    const auto notes = paintOverlay();
    const auto inBox = notes.getPixelAt (xOfBeat (5.0), yOfPitch (60));
    // The same beat six rows higher, where there is only the tint of the area to compare with.
    const auto outside = notes.getPixelAt (xOfBeat (5.0), yOfPitch (66));
    EXPECT_GT (inBox.getAlpha(), outside.getAlpha());
    EXPECT_GT (inBox.getGreen(), inBox.getRed()) << "the preview is cyan";

    roll.getCommands().getDropTargets().fileDragExit();
    EXPECT_EQ (paintOverlay().getPixelAt (xOfBeat (5.0), yOfPitch (60)).getAlpha(), 0);
}

TEST_F (RollFileDropTest, AudioOpensTheScanAudioCardOnlyWhenTheRollHasItsLayers)
{
    const auto wav = files.file ("groove 96bpm.wav");
    {
        juce::AudioBuffer<float> tone (1, 4800);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.5f * std::sin (i * 0.06f));

        // The writer takes over the stream. Both have to be gone before the drop, because the WAV
        // header is completed when the writer is destroyed, and so the inner scope is needed.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (wav), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    const auto midi = files.midi ("take.mid", { { 60, 0.0, 1.0, 1 } });

    // Without scan layers the audio is passed over and the MIDI file beside it is imported
    drop ({ wav.getFullPathName(), midi }, xOfBeat (2.0), yOfPitch (60));
    EXPECT_EQ (store.copyNotes().size(), 1u);
    EXPECT_FALSE (roll.getPanels().getScanConfirm().isOpen());

    velmora::engine::spectral::ScanLayerList layers;
    // From here on the roll has somewhere to put a scan, which is the only difference between the
    // two drops of the same files.
    roll.getTools().getScan().setScanLayerList (&layers);
    drop ({ wav.getFullPathName(), midi }, xOfBeat (2.0), yOfPitch (60));
    // The count is still the 1 of the first drop, so the MIDI file beside the audio was not
    // imported a second time.
    EXPECT_EQ (store.copyNotes().size(), 1u) << "the audio ends the drop";
    EXPECT_TRUE (roll.getPanels().getScanConfirm().isOpen());
    EXPECT_EQ (roll.getPanels().getScanConfirm().scanConfirmPath, wav.getFullPathName());
    EXPECT_TRUE (layers.getLayers().empty()) << "the card adds the layer on Scan";

    roll.getPanels().getScanConfirm().closeScanConfirm (false);
    // The list is a local of this test and the roll lives longer, so the pointer has to be taken
    // back before the list is destroyed.
    roll.getTools().getScan().setScanLayerList (nullptr);
}

TEST_F (RollFileDropTest, APictureDroppedOnTheDesignPictureBoxBecomesThePlayhead)
{
    // Lies inside the drop folder, so whatever is stored there is deleted together with it.
    PrivateFolders folders (files.file ("home"));
    juce::Image picture (juce::Image::ARGB, 8, 8, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    const auto png = files.file ("head shape.png");
    {
        juce::FileOutputStream out (png);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }

    const auto svg = files.text ("arrow.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                              "<path d=\"M0 0 L10 0 L5 10 Z\"/></svg>");
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    // The box covers 200 up to 292 on both axes, so the drops at 240 hit it and the one at 100
    // misses.
    roll.getCommands().getDropTargets().setPlayheadPictureDropArea ({ 200, 200, 92, 92 });

    // Outside the picture box an SVG does nothing
    drop ({ svg }, 100, 100);
    // drop() has already checked that the roll takes the SVG. That question carries no position,
    // so where the file lands is decided only at the drop itself.
    EXPECT_FALSE (roll.getPainters().getPlayheadPicture().isValid());
    EXPECT_FALSE (roll.getCommands().getDropTargets().getImageOverlay().shown);

    drop ({ svg, png.getFullPathName() }, 240, 240);
    const auto folder = getAppSettings().paths().getPlayheadFolder();
    EXPECT_TRUE (roll.getPainters().getPlayheadPicture().isValid());
    // The stored file is always called head and keeps its extension: arrow.svg becomes head.svg.
    // Of the two files dropped, the SVG is used, which comes first.
    EXPECT_TRUE (folder.getChildFile ("head.svg").existsAsFile());
    EXPECT_EQ (getAppSettings().paths().getPlayheadImageFile(), folder.getChildFile ("head.svg"));
    // Tinting follows the kind of picture: it is switched on by the SVG and off by the bitmap
    // below.
    EXPECT_TRUE (getAppSettings().getBool ("playheadImageTint"));

    // A bitmap replaces it, and the old picture leaves the folder
    drop ({ png.getFullPathName() }, 240, 240);
    EXPECT_EQ (getAppSettings().paths().getPlayheadImageFile(), folder.getChildFile ("head.png"));
    // Since the extension differs, head.png does not overwrite head.svg, so the old file has to be
    // deleted separately.
    EXPECT_FALSE (folder.getChildFile ("head.svg").existsAsFile());
    EXPECT_FALSE (getAppSettings().getBool ("playheadImageTint"));
    EXPECT_FALSE (roll.getCommands().getDropTargets().didPlayheadPictureLoadFail());
    EXPECT_FALSE (roll.getCommands().getDropTargets().getImageOverlay().shown);

    // A picture that cannot be read raises the failure flag and leaves the setting on the previous
    // file.
    drop ({ files.text ("broken.png", "not a picture") }, 240, 240);
    EXPECT_TRUE (roll.getCommands().getDropTargets().didPlayheadPictureLoadFail());
    EXPECT_EQ (getAppSettings().paths().getPlayheadImageFile(), folder.getChildFile ("head.png"));
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
}
