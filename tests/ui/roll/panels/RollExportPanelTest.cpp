/*
 * Drives the roll's export panel as a user would and checks what it draws, stores and hands over.
 * The first fixture paints a whole roll editor through a glyph recorder, then sends mouse events
 * through the component tree at the control areas that the last paint laid out, so a paint has to
 * come before a press. MIDI options travel through the application settings, audio options through
 * pointers to the fixture's own fields, and finished choices through callbacks that the tests
 * bind. The second fixture builds the panel on its own over a plain component and presses it
 * directly, with a separate roll supplying MIDI export, loop and hint line.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/pointer/RollHover.h"

#include "engine/io/MidiImport.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GlyphAudit.h"
#include "support/RollComponentTree.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/drags/CapturedDrags.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/widgets/Fonts.h"

#include <optional>

using namespace velmora::ui;

namespace
{
using testsupport::GlyphRecorder;

// Builds one event for press, drag and release alike. The press point and the current point are
// separate, and the event counts as dragged exactly when the two differ, so equal points make a
// plain click.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> down, juce::Point<float> pos,
                          juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    // A fixed time serves as both event time and press time, so no event depends on the clock or
    // looks like a long hold.
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, down != pos);
}

// Owns a roll over an empty store, plus the variables that the audio page edits. Tests change a
// setting or variable, paint, press an area and read the value back.
class RollExportPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The roll needs a size before the first paint, because the image is created from its
        // width and height.
        roll.setSize (1046, 760);
        // The order of the pointers is what binds each control to its variable. The panel writes
        // through them, so a press on the audio page shows up directly in the fixture's fields.
        roll.getPanels().getExportPanel().renderSettings = { &sampleRate, &bitDepth, &flac,       &normalise,
                                                             &effects,    &range,    &tailSeconds };
    }

    // The panel saves what it sets; the defaults are saved back
    void TearDown() override
    {
        // These settings are shared by the whole test program rather than owned by the fixture, so
        // a value left here would change what the next test starts from.
        auto& settings = getAppSettings();
        // -1 is none of the card indexes 0 to 4, so no format counts as picked by hand.
        settings.setInt ("exportMidiFormat", -1);
        settings.setInt ("exportMidiRange", 0);
        settings.setInt ("exportBendRange", 48);

        for (const char* key : { "exportIncludePressure", "exportIncludeSlide", "exportIncludePan" })
            settings.setBool (key, true);

        settings.setBool ("exportOneTrackPerChannel", false);
    }

    /** Paints the whole roll; the glyphs it drew. */
    std::unique_ptr<GlyphRecorder> paint()
    {
        // Kept in a member rather than a local, so that a test can read pixels from the last
        // paint. It starts out fully transparent.
        image = juce::Image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        // The recorder lives on the heap because g refers to it while painting and the caller
        // still asks it for text afterwards.
        auto recorder = std::make_unique<GlyphRecorder> (image);
        juce::Graphics g (*recorder);
        roll.paintEntireComponent (g, false);
        return recorder;
    }

    // Presses and releases at one point without repainting, so the areas stay as the last paint
    // left them. Use it for points that are not the centre of an area.
    void click (juce::Point<float> p)
    {
        testsupport::treeMouseDown (roll, mouseAt (roll, p, p));
        testsupport::treeMouseUp (roll, mouseAt (roll, p, p));
    }

    // Takes the area by value, so the repaint at the end cannot change it in mid-press. That
    // repaint refreshes the areas for the next press.
    void clickArea (juce::Rectangle<float> area)
    {
        // An empty area means the control was not laid out. The assertion leaves only this helper:
        // the calling test carries on with its next line.
        ASSERT_FALSE (area.isEmpty());
        click (area.getCentre());
        paint();
    }

    // Returns a reference whose contents follow each paint. A test that needs an area or point
    // from an earlier paint has to copy it first.
    const ExportPanelAreas& areas() { return roll.getPanels().getExportPanel().getAreas(); }

    // Declared before the roll because the roll is built on it and has to be destroyed first.
    NoteSequence store;
    PianoRollEditor roll { store };
    juce::Image image;

    double sampleRate = 48000.0, tailSeconds = 2.0;
    // The range uses the index of its segment on the audio page: All 0, Loop 1, Selection 2.
    int bitDepth = 24, range = 1;
    bool flac = false, normalise = false, effects = true;
};
} // namespace

//==============================================================================
TEST_F (RollExportPanelTest, TheFrameAndEachPageShowTheirLabels)
{
    // The format setting is still unset here, yet the page is expected to show the MPE
    // description, the bend range and the expression chips.
    roll.getPanels().getExportPanel().open (ExportPage::midi);
    auto midi = paint();

    for (const char* text : { "Export",
                              "MIDI",
                              "AUDIO",
                              "SCRIVET",
                              "Format",
                              "Notes only",
                              "Note steps",
                              "Bend lane",
                              "MPE",
                              "Multi-channel",
                              "RECOMMENDED",
                              "Every note bends and moves on its own.",
                              "Range",
                              "ALL",
                              "LOOP",
                              "SELECTION",
                              "SONG",
                              "Pitch bend range",
                              "48 ST",
                              "Match your synth (MPE synths: usually 48)",
                              "Expression",
                              "PRESSURE",
                              "SLIDE",
                              "PAN",
                              "aftertouch, CC74, CC10",
                              "One track per channel",
                              "Drag to your DAW",
                              "EXPORT TO FILE" })
        EXPECT_TRUE (midi->wrote (text)) << text;

    // Notes only: no bend range, no expression, no one-track row, and only the selected card's description
    getAppSettings().setInt ("exportMidiFormat", 0, false);
    // A changed setting shows only in a new paint; the recorder from the earlier one keeps its old
    // text.
    midi = paint();
    EXPECT_TRUE (midi->wrote ("Just the notes, no bends."));

    for (const char* text :
         { "Pitch bend range", "Expression", "One track per channel", "Every note bends and moves on its own." })
        EXPECT_FALSE (midi->wrote (text)) << text;

    // Format 2 is the bend lane, which has a bend range like MPE but a hint without the usual
    // value of 48.
    getAppSettings().setInt ("exportMidiFormat", 2, false);
    EXPECT_TRUE (paint()->wrote ("Match your synth's bend range"));

    roll.getPanels().getExportPanel().open (ExportPage::audio);
    auto audio = paint();

    for (const char* text : { "Format",
                              "WAV",
                              "FLAC",
                              "Bit depth",
                              "16-bit",
                              "24-bit",
                              "32 float",
                              "Sample rate",
                              "44.1k",
                              "48k",
                              "96k",
                              "Range",
                              "All",
                              "Loop",
                              "Selection",
                              "Tail",
                              "2.0 S",
                              "after the last note, for reverb and delay tails",
                              "Normalize peak to -1 dB",
                              "loudest peak at -1 dBFS",
                              "Include effects and master level",
                              "off: a dry stem at the synth's own level",
                              "RENDER",
                              "Load a synth, the built-in synth or the sampler to render audio." })
        EXPECT_TRUE (audio->wrote (text)) << text;

    // No summary is drawn while none is bound; a bound one is, and an able instrument drops the warning
    roll.getPanels().getExportPanel().renderSummary = [] { return juce::String ("Render summary line"); };
    // Being ready to play is not enough by itself: rendering also needs processor values, so both
    // are bound before the warning is expected to go.
    roll.getPanels().getMidiExport().setProcessorValues ([] { return MidiExportProcessorValues(); });
    roll.getPanels().getExportPanel().instrumentReady = [] { return true; };
    audio = paint();
    EXPECT_TRUE (audio->wrote ("Render summary line"));
    EXPECT_FALSE (audio->wrote ("Load a synth, the built-in synth or the sampler to render audio."));

    roll.getPanels().getExportPanel().open (ExportPage::scrivet);
    auto scrivet = paint();

    for (const char* text : { "Scrivet Export", "Save as .vl (native Velmora format)",
                              "Preserves all notes, pitch curves, expression data,",
                              "colors, gradients, chop settings, and CC automation.", "CANCEL", "SAVE SCRIVET" })
        EXPECT_TRUE (scrivet->wrote (text)) << text;

    // Multi-channel names the processor's channel range
    roll.getPanels().getExportPanel().open (ExportPage::midi);
    getAppSettings().setInt ("exportMidiFormat", 4, false);
    roll.getPanels().getMidiExport().setProcessorValues (
        []
        {
            // The two limits come back in the card's description as "channels 3-9".
            MidiExportProcessorValues v;
            v.multiChLo = 3;
            v.multiChHi = 9;
            return v;
        });
    EXPECT_TRUE (paint()->wrote ("Notes on Auto rotate over channels 3-9; notes with a channel keep it."));
}

// Follows one panel through a chain of openings and closings. Each step relies on the page that
// the step before left behind, so the order of the blocks matters.
TEST_F (RollExportPanelTest, OpeningClosingAndWhatAPressOutsideDoes)
{
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (roll.getPanels().getExportPanel().exportPage(), ExportPage::midi);

    // The drag tile's click opens the MIDI page
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    // The roll works on its own copy of the notes, so a note added straight to the store has to be
    // synced before the roll knows of it.
    roll.getWorkingCopy().syncNotesFromStore();
    // Leaves the audio page as the remembered one. The tile's click must then choose the MIDI page
    // itself, since merely reopening would show audio.
    roll.getPanels().getExportPanel().open (ExportPage::audio);
    roll.getPanels().getExportPanel().close();
    paint();
    const auto tile = roll.getPainters().getDragOutButton().getBounds().getCentre();
    // Without this check, an undrawn tile would send the click to the centre of an empty rectangle
    // and the failure would point at the wrong cause.
    ASSERT_FALSE (roll.getPainters().getDragOutButton().getBounds().isEmpty());
    click (tile);
    EXPECT_TRUE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (roll.getPanels().getExportPanel().exportPage(), ExportPage::midi);
    EXPECT_TRUE (roll.getPanels().getOpenPanels().isOverlayOpen());

    // Tabs switch pages; a press outside closes and touches no note
    paint();
    clickArea (areas().tabs[2]);
    EXPECT_EQ (roll.getPanels().getExportPanel().exportPage(), ExportPage::scrivet);
    // Counted before the press outside, because the same press on an open canvas could edit notes.
    // An equal count afterwards shows that the panel took it.
    const auto notesBefore = store.copyNotes().size();
    const auto panel = roll.getPanels().getExportPanel().getExportPanelBounds();
    // Twenty pixels left of the panel's edge at mid height, which is still over the roll.
    click ({ panel.getX() - 20.0f, panel.getCentreY() });
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (store.copyNotes().size(), notesBefore);

    // Reopening shows the page it was closed on; the close cross and Escape close it
    roll.getPanels().getExportPanel().open();
    EXPECT_EQ (roll.getPanels().getExportPanel().exportPage(), ExportPage::scrivet);
    paint();
    clickArea (areas().close);
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    roll.getPanels().getExportPanel().open();
    // Called through the Component base, where keyPressed is public. A result of true means the
    // roll consumed the key.
    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());

    // Ctrl+S with no save bound opens the SCRIVET page
    roll.getPanels().getExportPanel().open (ExportPage::midi);
    // Closing on the MIDI page makes it the remembered one, so finding SCRIVET after Ctrl+S proves
    // that the shortcut picks the page.
    roll.getPanels().getExportPanel().close();
    EXPECT_TRUE (
        static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('S', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (roll.getPanels().getExportPanel().exportPage(), ExportPage::scrivet);

    // CANCEL closes; SAVE SCRIVET closes and then saves
    int saves = 0;
    roll.getPanels().getExportPanel().onSaveScrivetAs = [&]
    {
        // Checked inside the callback because only there can the order be seen: the panel has to
        // be closed already when saving begins.
        EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
        ++saves;
    };
    // Ctrl+S opened the panel without a paint, so the CANCEL and SAVE areas are laid out only now.
    paint();
    clickArea (areas().cancelButton);
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (saves, 0);
    // Opening without a page returns to SCRIVET, where CANCEL closed it, so the save button is
    // there to press.
    roll.getPanels().getExportPanel().open();
    paint();
    clickArea (areas().saveButton);
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (saves, 1);
}

// Checks each MIDI control against the setting it writes. The chips are expected to start switched
// on and the one-track row switched off, which are the values that TearDown puts back.
TEST_F (RollExportPanelTest, MidiOptionsFollowTheirControls)
{
    auto& settings = getAppSettings();
    roll.getPanels().getExportPanel().open (ExportPage::midi);
    paint();

    // A card makes the format explicit
    clickArea (areas().formatCards[4]);
    // The index of the card is the stored value, and an explicit choice is also the mode that the
    // export uses.
    EXPECT_EQ (settings.getInt ("exportMidiFormat"), 4);
    EXPECT_EQ (roll.getPanels().getMidiExport().exportMode(), 4);

    // LOOP with no loop keeps the stored range and shows why
    clickArea (areas().rangeSegments[1]);
    EXPECT_EQ (settings.getInt ("exportMidiRange"), 0);
    // The hint is the index of the range segment that was refused, here 1 for LOOP, and -1 when
    // there is none.
    EXPECT_EQ (roll.getPanels().getExportPanel().getMidiRangeHint(), 1);
    EXPECT_TRUE (paint()->wrote ("Set a loop first: drag on the ruler."));

    // A loop from 0 to 8 removes the reason for refusing, so the same press on LOOP is now stored.
    roll.getPlayback().setLoop (true, 0.0, 8.0);
    EXPECT_FALSE (paint()->wrote ("Set a loop first: drag on the ruler.")) << "the hint goes once a loop exists";
    clickArea (areas().rangeSegments[1]);
    EXPECT_EQ (settings.getInt ("exportMidiRange"), 1);
    EXPECT_EQ (roll.getPanels().getExportPanel().getMidiRangeHint(), -1);

    // The bend stepper stops at 1 and at 96
    settings.setInt ("exportBendRange", 95, false);
    // Starting at 95, the first press on plus gives 96 and the second leaves it there. Below, 2
    // goes to 1 and stays at 1.
    paint();
    clickArea (areas().bendPlus);
    clickArea (areas().bendPlus);
    EXPECT_EQ (settings.getInt ("exportBendRange"), 96);
    settings.setInt ("exportBendRange", 2, false);
    clickArea (areas().bendMinus);
    clickArea (areas().bendMinus);
    EXPECT_EQ (settings.getInt ("exportBendRange"), 1);
    EXPECT_TRUE (paint()->wrote ("1 ST"));

    // Pairs each chip's position with its own setting, so a chip wired to the wrong key fails with
    // that key in the message.
    const struct
    {
        int chip;
        const char* key;
    } chips[] = { { 0, "exportIncludePressure" }, { 1, "exportIncludeSlide" }, { 2, "exportIncludePan" } };

    for (const auto& c : chips)
    {
        // Two presses switch the option off and on again, so each chip ends as it began.
        clickArea (areas().expressionChips[(size_t) c.chip]);
        EXPECT_FALSE (settings.getBool (c.key)) << c.key;
        clickArea (areas().expressionChips[(size_t) c.chip]);
        EXPECT_TRUE (settings.getBool (c.key)) << c.key;
    }

    // The whole one-track row toggles, its right end included
    const auto row = areas().oneTrackRow;
    // Two pixels inside the right edge, far from the centre that clickArea would use, so the row
    // itself has to react and not just its box.
    click ({ row.getRight() - 2.0f, row.getCentreY() });
    EXPECT_TRUE (settings.getBool ("exportOneTrackPerChannel"));

    // Areas of controls a format does not show cannot be hit
    settings.setInt ("exportMidiFormat", 0, false);
    paint();
    // The paint for format 0 has to clear areas that an earlier format filled in. A stale
    // rectangle would leave an invisible control that still reacts.
    EXPECT_TRUE (areas().bendPlus.isEmpty());
    EXPECT_TRUE (areas().oneTrackRow.isEmpty());
    EXPECT_TRUE (roll.getPanels().getExportPanel().exportPanelOpen());
}

// The format reaches the callback as an argument, after the panel has closed.
TEST_F (RollExportPanelTest, ExportToFileClosesAndHandsOverTheFormat)
{
    getAppSettings().setInt ("exportMidiFormat", 1, false);
    // Stays empty unless the callback runs. An empty optional never equals 1, so the last check
    // fails both for a missing call and for a wrong format.
    std::optional<int> asked;
    roll.getPanels().getExportPanel().onExportMidiFile = [&] (int format)
    {
        EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
        asked = format;
    };
    roll.getPanels().getExportPanel().open (ExportPage::midi);
    paint();
    clickArea (areas().exportButton);
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (asked, 1);
}

// Builds the summary line from format, range, selection and loop without painting. The panel need
// not be open for it.
TEST_F (RollExportPanelTest, TheChipSummaryCountsWhatTheOptionsChoose)
{
    auto& settings = getAppSettings();
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    NoteEdits::addNoteAt (store, 62, 4.0, 1.0);
    // The ghosted note is in the store but not in the count: three notes are added and the summary
    // says two.
    const int ghost = NoteEdits::addNoteAt (store, 64, 5.0, 1.0);
    NoteEdits::setNoteGhosted (store, ghost, true);
    roll.getWorkingCopy().syncNotesFromStore();
    // 0xb7 is the middle dot and, below, 0xb1 is the plus-minus sign. Character codes keep the
    // expected text independent of the source file's encoding.
    const juce::String dot = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0xb7) + " ";
    const juce::String pm = juce::String::charToString ((juce::juce_wchar) 0xb1);

    settings.setInt ("exportMidiFormat", 3, false);
    // A width of 1000 leaves room for every part. The 48 is the stored bend range.
    EXPECT_EQ (roll.getPanels().getExportPanel().dragChipSummary (1000.0f),
               "2 notes" + dot + "MPE " + pm + "48" + dot + "whole scrivet");

    // A stored selection range without a selection counts every note
    settings.setInt ("exportMidiRange", 2, false);
    settings.setInt ("exportMidiFormat", 0, false);
    EXPECT_EQ (roll.getPanels().getExportPanel().dragChipSummary (1000.0f),
               "2 notes" + dot + "notes only" + dot + "whole scrivet");
    // The stored range is still 2, so selecting one note is enough to turn "whole scrivet" into
    // "selection" and the count into 1.
    roll.getSelection().setNoteIds ({ a });
    EXPECT_EQ (roll.getPanels().getExportPanel().dragChipSummary (1000.0f),
               "1 note" + dot + "notes only" + dot + "selection");

    settings.setInt ("exportMidiRange", 1, false);
    // The loop from 3 to 8 leaves out the note at 0 and takes in the one at 4. The note at 5 is
    // inside too but ghosted, which leaves one. The selection made above no longer matters.
    roll.getPlayback().setLoop (true, 3.0, 8.0);
    settings.setInt ("exportMidiFormat", 2, false);
    settings.setInt ("exportBendRange", 12, false);
    EXPECT_EQ (roll.getPanels().getExportPanel().dragChipSummary (1000.0f),
               "1 note" + dot + "bend lane " + pm + "12" + dot + "loop");

    // Narrow: the count goes first, then the range word
    const auto font = makeUiFont (10.0f);
    const juce::String noCount = "bend lane " + pm + "12" + dot + "loop";
    // The width is that of the text without its count plus one pixel, so this form just fits and
    // the longer one with "1 note" does not.
    EXPECT_EQ (roll.getPanels().getExportPanel().dragChipSummary (font.getStringWidthFloat (noCount) + 1.0f), noCount);
    // Ten pixels are too few even for the format and bend range, yet these are returned whole: the
    // summary never gets shorter than that.
    EXPECT_EQ (roll.getPanels().getExportPanel().dragChipSummary (10.0f), "bend lane " + pm + "12");
}

// Follows a drag from the chip to the file it hands out, then reads the file back to see which
// notes it holds.
TEST_F (RollExportPanelTest, DraggingTheChipCarriesTheChosenNotesOutOncePerPress)
{
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    NoteEdits::addNoteAt (store, 67, 2.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    getAppSettings().setInt ("exportMidiFormat", 0, false);
    roll.getPanels().getExportPanel().open (ExportPage::midi);
    paint();
    // Collects the paths of the files dragged out, so the test can count the drags and open the
    // result. It has to exist before the first drag.
    CapturedDrags drags;

    // Copied as a point, because the same spot is used again below after the audio page has been
    // painted.
    const auto chip = areas().dragChip.getCentre();
    // Each move is an offset from the press point, not from the move before: 6, 20, 40 means 40
    // pixels away at the end. The release comes back at the press point.
    auto dragFrom = [&] (juce::Point<float> from, std::initializer_list<float> moves)
    {
        testsupport::treeMouseDown (roll, mouseAt (roll, from, from));

        for (const float dx : moves)
            testsupport::treeMouseDrag (roll, mouseAt (roll, from, from.translated (dx, 0.0f)));

        testsupport::treeMouseUp (roll, mouseAt (roll, from, from));
    };

    // Five pixels is still a press; past it one drag-out starts, however long the drag goes on
    dragFrom (chip, { 3.0f, 5.0f });
    EXPECT_TRUE (drags.dragged.isEmpty());
    dragFrom (chip, { 6.0f, 20.0f, 40.0f });
    // Stops the test here if nothing was dragged, since the first entry is read next.
    ASSERT_EQ (drags.dragged.size(), 1);
    EXPECT_TRUE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_FALSE (roll.getPanels().getExportPanel().isDragOutStarted()) << "the release ends it";

    const juce::File file (drags.dragged[0]);
    EXPECT_TRUE (file.getFileName().startsWith ("Velmora_export"));
    juce::MidiFile midi;
    // Importing the written file checks the whole path from the roll's notes to MIDI and back. The
    // pitches 60 and 67 are expected in order of time.
    ASSERT_TRUE (readMidiFileFrom (file, midi, true));
    const auto back = importMidiFile (midi);
    ASSERT_EQ (back.notes.size(), 2u);
    EXPECT_EQ (back.notes[0].pitch, 60);
    EXPECT_EQ (back.notes[1].pitch, 67);

    // A drag from elsewhere in the panel, or on another page, carries nothing
    const auto formats = areas().formatCards[0].getCentre();
    // One move of 30 pixels is well past the threshold, so only the place of the press can keep
    // this drag from starting.
    dragFrom (formats, { 30.0f });
    roll.getPanels().getExportPanel().open (ExportPage::audio);
    paint();
    // Same spot as the chip, but on the audio page. The count stays at the one drag from before.
    dragFrom (chip, { 30.0f });
    EXPECT_EQ (drags.dragged.size(), 1);
}

// Checks each audio control against the variable behind its pointer, including choices that change
// or refuse one another.
TEST_F (RollExportPanelTest, AudioOptionsFollowTheirControls)
{
    roll.getPanels().getExportPanel().open (ExportPage::audio);
    paint();
    // The segments lie in one array, three places to a row: format 0, bit depth 1, sample rate 2,
    // range 3. Selection is row 3, place 2, so index 3 * 3 + 2 = 11. The areas are read at each
    // call and so come from the latest paint.
    const auto segment = [this] (int row, int j) { return areas().audioSegments[(size_t) (3 * row + j)]; };

    // FLAC with 32-bit float falls back to 24-bit; 32 float cannot be chosen with FLAC; WAV keeps 24-bit
    bitDepth = 32;
    clickArea (segment (0, 1));
    EXPECT_TRUE (flac);
    EXPECT_EQ (bitDepth, 24);
    // With FLAC still on, the press on 32 float is refused and the depth stays at 24.
    clickArea (segment (1, 2));
    EXPECT_EQ (bitDepth, 24);
    // Going back to WAV does not bring back the 32 that FLAC replaced; it has to be chosen again.
    clickArea (segment (0, 0));
    EXPECT_FALSE (flac);
    EXPECT_EQ (bitDepth, 24);
    clickArea (segment (1, 2));
    EXPECT_EQ (bitDepth, 32);
    clickArea (segment (1, 0));
    EXPECT_EQ (bitDepth, 16);

    const double rates[] = { 44100.0, 48000.0, 96000.0 };

    for (int j = 0; j < 3; ++j)
    {
        clickArea (segment (2, j));
        EXPECT_EQ (sampleRate, rates[j]);
    }

    // The tail steps by a half and stops at 0 and 10
    tailSeconds = 9.5;
    // From 9.5 the first press gives 10 and the second changes nothing. Halves are exact in a
    // double, so comparing for equality holds.
    clickArea (areas().tailPlus);
    clickArea (areas().tailPlus);
    EXPECT_EQ (tailSeconds, 10.0);
    EXPECT_TRUE (paint()->wrote ("10.0 S"));
    tailSeconds = 0.5;
    // The same at the lower end: 0.5 goes to 0, and a further press does not make the tail
    // negative.
    clickArea (areas().tailMinus);
    clickArea (areas().tailMinus);
    EXPECT_EQ (tailSeconds, 0.0);

    // Whole rows toggle
    const auto normaliseRow = areas().normaliseRow;
    // Three pixels inside the right edge, so the press lands away from the row's centre.
    click ({ normaliseRow.getRight() - 3.0f, normaliseRow.getCentreY() });
    EXPECT_TRUE (normalise);
    // This option starts switched on, unlike normalising, so one press switches it off.
    clickArea (areas().effectsRow);
    EXPECT_FALSE (effects);

    // Selection with nothing selected keeps the range and says why
    range = 0;
    paint();
    clickArea (segment (3, 2));
    EXPECT_EQ (range, 0);
    // The audio page gives its reason in the roll's hint line, whereas the MIDI page keeps a hint
    // of its own.
    EXPECT_EQ (roll.getHover().getDragHintText(), "Select some notes first");
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    // The selection names a note by id, so the roll has to learn of the note before it can be
    // selected.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ id });
    paint();
    clickArea (segment (3, 2));
    EXPECT_EQ (range, 2);
}

// RENDER first does nothing, then closes the panel and calls back once an instrument is there, and
// finally works without any bound options.
TEST_F (RollExportPanelTest, RenderRunsOnlyWhenAnInstrumentCanPlay)
{
    int renders = 0;
    roll.getPanels().getExportPanel().onRenderAudio = [&]
    {
        EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
        ++renders;
    };
    roll.getPanels().getExportPanel().open (ExportPage::audio);
    paint();
    // Neither processor values nor a ready instrument are bound yet. The refused press leaves the
    // panel open, so the user can still read the warning.
    clickArea (areas().renderButton);
    EXPECT_TRUE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (renders, 0);

    roll.getPanels().getMidiExport().setProcessorValues ([] { return MidiExportProcessorValues(); });
    roll.getPanels().getExportPanel().instrumentReady = [] { return true; };
    paint();
    clickArea (areas().renderButton);
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (renders, 1);

    // Unbound settings: the page shows no options, and RENDER still works
    roll.getPanels().getExportPanel().renderSettings = {};
    // Rendering closed the panel on the audio page, so opening without a page comes back to it,
    // this time with every settings pointer null.
    roll.getPanels().getExportPanel().open();
    paint();
    EXPECT_FALSE (paint()->wrote ("Bit depth"));
    clickArea (areas().renderButton);
    EXPECT_EQ (renders, 2);
}

//==============================================================================
// The steppers' number boxes (the bend range of the MIDI page, the tail of the audio page) and their minus and plus
// are written in a colour that reads on the box under them in every theme: the text's strongest pixels differ from
// the box by at least 0.3 in brightness, as the theme's contrast rule asks
TEST_F (RollExportPanelTest, StepperNumbersReadOnTheirBoxesInEveryTheme)
{
    auto& themes = getThemeManager();
    // The theme belongs to the shared manager, not to the fixture, so it has to be put back for
    // later tests.
    const int previousTheme = themes.getCurrentThemeIndex();

    // How far the text inside a box stands out from the box's own colour at its left edge
    const auto contrastIn = [this] (juce::Rectangle<float> box)
    {
        // Taking three pixels off each side keeps the frame of the box out of the measurement, as
        // its contrast would hide faint text.
        const auto r = box.toNearestInt().reduced (3);
        const float field = image.getPixelAt (r.getX(), r.getCentreY()).getBrightness();
        // The largest difference counts because smoothed glyph edges are weaker than the strokes.
        // It is absolute, so a box at 0.2 with text at 0.6 and a box at 0.9 with text at 0.5 both
        // give 0.4 and pass. A box with no text stays near 0 and fails.
        float strongest = 0.0f;

        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                strongest = std::max (strongest, std::abs (image.getPixelAt (x, y).getBrightness() - field));

        return strongest;
    };

    // The number has no area of its own, so its box is the gap between the buttons. With minus
    // ending at 120 and plus starting at 160, it runs from 120 to 160 at the height of minus.
    const auto between = [] (juce::Rectangle<float> minus, juce::Rectangle<float> plus) {
        return juce::Rectangle<float>::leftTopRightBottom (minus.getRight(), minus.getY(), plus.getX(),
                                                           minus.getBottom());
    };

    for (int theme = 0; theme < themes.getNumThemes(); ++theme)
    {
        // Set before opening and painting, because the contrast is read from the pixels of the
        // latest paint.
        themes.setCurrentThemeIndex (theme);
        // Adds the theme's name to each failure in this round of the loop.
        SCOPED_TRACE (themes.getCurrentThemeName());

        roll.getPanels().getExportPanel().open (ExportPage::midi);
        paint();
        ASSERT_FALSE (areas().bendMinus.isEmpty());
        EXPECT_GE (contrastIn (between (areas().bendMinus, areas().bendPlus)), 0.3f) << "bend range";
        EXPECT_GE (contrastIn (areas().bendMinus), 0.3f) << "bend minus";
        EXPECT_GE (contrastIn (areas().bendPlus), 0.3f) << "bend plus";

        roll.getPanels().getExportPanel().open (ExportPage::audio);
        paint();
        ASSERT_FALSE (areas().tailMinus.isEmpty());
        EXPECT_GE (contrastIn (between (areas().tailMinus, areas().tailPlus)), 0.3f) << "tail";
    }

    themes.setCurrentThemeIndex (previousTheme);
}

//==============================================================================
namespace
{
/** The export panel on a context, over a plain component to cover, with a real roll's MIDI export (its format,
    ranges and processor), loop and hint line.
*/
class ExportPanelOnAContext : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        // The base sets up first, so that the steps below work on a finished context.
        RollContextFixture::SetUp();
        exportSurface.setSize (1046, 760);
        // An explicit format, so the export at the end of the test has a known value of 3 to hand
        // over.
        getAppSettings().setInt ("exportMidiFormat", 3, false);
        // Linked from the start, because without a processor the panel refuses to render. A test
        // unlinks it to see that.
        linkProcessor (true);
    }

    /** A processor linked to the roll's MIDI export, or none. */
    void linkProcessor (bool linked)
    {
        // The link lives in the roll's MIDI export, which the panel holds, so a change here
        // affects the panel's next press.
        auto& midiExport = roll.getPanels().getMidiExport();

        if (linked)
            midiExport.setProcessorValues ([] { return MidiExportProcessorValues {}; });
        else
            midiExport.setProcessorValues (nullptr);
    }

    /** A note from beat 1 to 3 selected, on the context and on the roll whose MIDI export the panel asks. */
    void selectANote()
    {
        // Starts at beat 1 with a length of 2, hence an end at 3.
        const int id = NoteEdits::addNoteAt (store, 72, 1.0, 2.0);
        document.syncNotesFromStore();
        selection.setNoteIds ({ id });

        // The roll has a store of its own, so the note is added again and selected there under the
        // id that store gives.
        const int rollId = NoteEdits::addNoteAt (rollStore, 72, 1.0, 2.0);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ rollId });
    }

    void TearDown() override
    {
        auto& settings = getAppSettings();
        settings.setInt ("exportMidiFormat", -1);
        settings.setInt ("exportMidiRange", 0);
    }

    /** Paints the panel as the canvas does, so that its controls' areas are where a press finds them. */
    void paint()
    {
        // The picture itself is thrown away; what counts is that drawing lays out the control
        // areas.
        juce::Image image (juce::Image::ARGB, 1046, 760, true);
        juce::Graphics g (image);
        panel.drawExportModal (g);
    }

    void press (juce::Rectangle<float> area)
    {
        ASSERT_FALSE (area.isEmpty());
        // Goes straight to the panel without mouse events or a component tree. The repaint
        // afterwards brings the areas up to date for the next press.
        panel.press (area.getCentre());
        paint();
    }

    juce::Component exportSurface;
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    // Declared last because it is built from the surface and from parts of the roll, so it is also
    // destroyed before them.
    RollExportPanel panel { context, exportSurface, roll.getPanels().getMidiExport(), roll.getCommands().getLoop(),
                            roll.getHover() };
};
} // namespace

// Runs the audio page from its options to the render, then the MIDI page, all without a canvas
// painting or passing on presses.
TEST_F (ExportPanelOnAContext, TheAudioChoicesSetTheRenderAndRenderHandsItOverWithoutACanvas)
{
    double sampleRate = 44100.0, tailSeconds = 1.0;
    int bitDepth = 32, range = 0;
    bool flac = false, normalise = false, effects = true;
    panel.renderSettings = { &sampleRate, &bitDepth, &flac, &normalise, &effects, &range, &tailSeconds };
    int renders = 0;
    panel.onRenderAudio = [&renders] { ++renders; };
    panel.instrumentReady = [] { return true; };

    panel.open (ExportPage::audio);
    // Opening puts the panel on the surface it covers and asks for a repaint through the context's
    // services.
    EXPECT_EQ (panel.getParentComponent(), &exportSurface);
    EXPECT_GT (services.repaints, 0);
    paint();

    // FLAC takes 32-bit float down to 24-bit; 96k; a longer tail; normalised
    const auto& areas = panel.getAreas();
    // The areas are held by reference, so the repaint inside each press refreshes them. Index 1 is
    // FLAC, in the first row of three.
    press (areas.audioSegments[1]);
    EXPECT_TRUE (flac);
    EXPECT_EQ (bitDepth, 24);
    press (areas.audioSegments[3 * 2 + 2]);
    EXPECT_DOUBLE_EQ (sampleRate, 96000.0);
    press (areas.tailPlus);
    EXPECT_DOUBLE_EQ (tailSeconds, 1.5);
    press (areas.normaliseRow);
    EXPECT_TRUE (normalise);

    // The selection range needs a selection: a hint first, the range once there is one
    press (areas.audioSegments[3 * 3 + 2]);
    EXPECT_EQ (range, 0);
    EXPECT_EQ (roll.getHover().getDragHintText(), "Select some notes first");
    // The note is selected on the context and on the roll alike, so the choice is accepted
    // whichever of the two the panel asks.
    selectANote();
    press (areas.audioSegments[3 * 3 + 2]);
    EXPECT_EQ (range, 2);

    // Render: only with a processor; then the panel closes and leaves the surface
    linkProcessor (false);
    // The instrument still reports that it is ready, so the missing processor alone blocks the
    // render.
    press (areas.renderButton);
    EXPECT_EQ (renders, 0);
    EXPECT_TRUE (panel.exportPanelOpen());
    linkProcessor (true);
    press (areas.renderButton);
    EXPECT_EQ (renders, 1);
    EXPECT_FALSE (panel.exportPanelOpen());
    // Closing detaches the panel from the surface instead of only hiding it.
    EXPECT_EQ (panel.getParentComponent(), nullptr);

    // The MIDI page counts the context's selected notes and exports in the canvas's format
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    NoteEdits::addNoteAt (store, 62, 1.0, 1.0);
    const int c = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
    document.syncNotesFromStore();
    selection.setNoteIds ({ a, c });
    // The context has two notes selected but the roll only one, so a summary starting with "2
    // notes" shows that the count follows the context.
    getAppSettings().setInt ("exportMidiRange", 2, false);
    EXPECT_TRUE (panel.dragChipSummary (1000.0f).startsWith ("2 notes"));

    int exported = -1;
    panel.onExportMidiFile = [&exported] (int format) { exported = format; };
    panel.open (ExportPage::midi);
    // Until this paint the areas are still those of the audio page, where the export button has no
    // place.
    paint();
    press (areas.exportButton);
    EXPECT_EQ (exported, 3);
    EXPECT_FALSE (panel.exportPanelOpen());
}
