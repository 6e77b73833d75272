/*
 * Drives the tuning dialog without opening it on the desktop: the cases call its public methods,
 * or hand it made-up mouse events, and read the resulting state back. The preview cases need no
 * window, since the text is built by a static function from notes, a preset and a root choice. The
 * other cases build a window on a tunings folder of their own, so that one case's saved tunings
 * don't show up in another. Importing a Scala file saves a tuning there and selects it, and the
 * delete cases start from that selection, so the import has to come first.
 */
#include "ui/tuning/TuneDialog.h"
#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "model/tuning/TuningLibrary.h"

#include "support/GuiTestHelpers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace tunedialogtest
{
namespace
{
// The bytes go through CharPointer_UTF8 because a juce::String made from a plain char pointer
// expects ASCII. The same mark opens and closes a root header of the preview, which lets a case
// tell headers from note lines.
const juce::String rule (juce::CharPointer_UTF8 ("\xe2\x94\x80\xe2\x94\x80"));

// Start and length are in beats. Without points the note is a flat one, and that decides whether
// the preview shows root headers. Fields not set here keep the defaults of NoteData.
NoteData note (int id, int pitch, double start, double length, CurvePointList points = {})
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    n.pitchPoints = std::move (points);
    return n;
}

// The time t is a fraction of the note's length, not a beat: 0.5 on a four-beat note that starts
// at beat 0 lies at beat 2.
CurvePoint point (double t, double value)
{
    CurvePoint p;
    p.t = t;
    p.value = value;
    return p;
}

// Finds a built-in by its exact name and returns a copy. ADD_FAILURE is used because the fatal
// ASSERT macros need a function that returns void; a wrong name thus fails the test, which then
// goes on with an empty preset.
TuningPreset builtIn (const juce::String& name)
{
    for (const auto& p : builtInTunings())
        if (p.name == name)
            return p;

    ADD_FAILURE() << "no built-in tuning " << name;
    return {};
}

// Builds one expected note line: the note's name with its octave, three spaces, then the change.
// The spacing is part of what the cases compare.
juce::String label (int pitch, const juce::String& change)
{
    return velmora::engine::noteNameWithOctave (pitch) + "   " + change;
}

// The caller passes the sign within the text: "-13.7" gives the number, the cent sign, two spaces
// and the word. Nothing here checks that the sign and the word agree.
juce::String flatter (const char* cents)
{
    return juce::String (cents) + juce::String (juce::CharPointer_UTF8 ("\xc2\xa2")) + "  (flatter)";
}

juce::String sharper (const char* cents)
{
    return juce::String (cents) + juce::String (juce::CharPointer_UTF8 ("\xc2\xa2")) + "  (sharper)";
}

/** A tunings folder inside the test's private home, so that its files can go to that home's trash. */
struct HomeTunings
{
    // Clears what an aborted run may have left before making the folder, so that the window starts
    // with no user tunings. The folder member has its initialiser, so it is already set when this
    // body runs.
    HomeTunings()
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }
    // Runs also when a failed ASSERT leaves the test early, so the next run doesn't find this
    // one's files.
    ~HomeTunings() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                  .getChildFile ("tune-dialog-test")
                                  .getChildFile ("tunings");
};

/** The line of a note against a fixed root of the 5-limit major tuning. */
juce::String fixedRootLabel (const NoteData& n, int root)
{
    // The expected text comes from the engine's own label function, so the fixed-root case checks
    // that the preview passes the root and the reference on, not the figures themselves.
    return velmora::engine::tuningChangeLabel (n, builtIn ("5-Limit Major"), root, 440.0);
}

// In a Scala file, lines that start with an exclamation mark are comments, the first other line is
// the description and the next is the number of pitches. The first degree, 1/1, is implied and the
// last pitch is the period.
const char* const pythagorean = "! pythagorean.scl\n!\nPythagorean\n 3\n!\n 9/8\n 81/64\n 2/1\n";
} // namespace

//==============================================================================
struct PreviewCase
{
    const char* what;
    std::vector<NoteData> notes;
    const char* tuning;
    bool autoRoot;
    // A pitch class from 0 for C. The first case passes 9 with Auto on and still expects C as the
    // root, which shows that Auto ignores this value.
    int root;
    double refHz;
    // The expected lines without line ends; the loop joins them and adds the one that closes the
    // text.
    juce::StringArray lines;
};

// The notes have no pitch points, so the expected text is one line per note with no root headers.
TEST (TuneDialog, PreviewLinesForThreeNotes)
{
    // The three notes start and end together, so Auto takes the lowest of them, C4, as the root of
    // the whole chord.
    const std::vector<NoteData> chord { note (1, 60, 0, 4), note (2, 64, 0, 4), note (3, 67, 0, 4) };
    // The notes lie at beats 0, 2 and 4 and last one beat each, so none sounds with another. The
    // lines are expected in time order, E4 before the lower C4.
    const std::vector<NoteData> melody { note (1, 64, 0, 1), note (2, 60, 2, 1), note (3, 67, 4, 1) };

    // The figures are differences from equal temperament at 440 Hz. Over C a just third 5/4 is
    // 386.3 cents, 13.7 under 400, and a fifth 3/2 is 701.96, about 2.0 over 700. A reference of
    // 432 Hz shifts everything by 1200 * log2 (432 / 440), about -31.8 cents.
    const PreviewCase cases[] = {
        { "Auto: the chord's bass C is the root",
          chord,
          "5-Limit Major",
          true,
          9,
          440.0,
          { label (60, "no change"), label (64, flatter ("-13.7")), label (67, sharper ("+2.0")) } },
        { "a fixed root D",
          chord,
          "5-Limit Major",
          false,
          2,
          440.0,
          { fixedRootLabel (chord[0], 2), fixedRootLabel (chord[1], 2), fixedRootLabel (chord[2], 2) } },
        { "Auto: each note of a line is its own bass",
          melody,
          "5-Limit Major",
          true,
          0,
          440.0,
          { label (64, "no change"), label (60, "no change"), label (67, "no change") } },
        { "12-EDO at A4 = 432 Hz moves every note alike",
          chord,
          "12-EDO",
          true,
          0,
          432.0,
          { label (60, flatter ("-31.8")), label (64, flatter ("-31.8")), label (67, flatter ("-31.8")) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto text = TuneDialog::previewText (c.notes, builtIn (c.tuning), c.autoRoot, c.root, c.refHz);
        EXPECT_EQ (text, c.lines.joinIntoString ("\n") + "\n");
    }
}

// Once a note has pitch points, the preview goes by moments: each gets a header with its beat and
// root, then the lines of what begins or has a point there.
TEST (TuneDialog, PreviewPerEventWritesARootLineForEachMoment)
{
    // C4 flat and E4 with two flat points at t = 0 and 0.5, both four beats long from beat 0
    const std::vector<NoteData> notes { note (1, 60, 0, 4),
                                        note (2, 64, 0, 4, { point (0.0, 0.0), point (0.5, 0.0) }) };
    const auto text = TuneDialog::previewText (notes, builtIn ("5-Limit Major"), true, 0, 440.0);
    // At beat 0 both notes are listed. At beat 2 only E4 has a point, so C4 isn't listed again,
    // yet it still sounds and so remains the root: E4 keeps its -13.7 cents.
    const juce::StringArray expected { rule + " Beat 0.0: Root C " + rule, label (60, "no change"),
                                       label (64, flatter ("-13.7")), rule + " Beat 2.0: Root C " + rule,
                                       label (64, flatter ("-13.7")) };
    EXPECT_EQ (text, expected.joinIntoString ("\n") + "\n");

    // Events 0.005 beat apart share a header; 0.02 apart each get one
    for (const auto& [gap, headers] : { std::pair { 0.005, 1 }, { 0.02, 2 } })
    {
        // The point at t = 0 moves with the second note's start, so the gap is the distance in
        // beats between the two events.
        const std::vector<NoteData> two { note (1, 60, 0, 4), note (2, 64, gap, 4, { point (0.0, 0.0) }) };
        const auto lines = juce::StringArray::fromLines (
            TuneDialog::previewText (two, builtIn ("5-Limit Major"), true, 0, 440.0).trimEnd());
        // Only headers start with the rule, while note lines start with a note name, so counting
        // that prefix counts the moments.
        int count = 0;

        for (const auto& line : lines)
            count += line.startsWith (rule) ? 1 : 0;

        EXPECT_EQ (count, headers) << gap;
    }
}

// Covers what the window takes in: notes set the root shown, and a typed reference is brought into
// range when it is committed.
TEST (TuneDialog, NotesSetTheRootBoxAndTheReferenceIsClamped)
{
    testsupport::TemporaryFolder tunings;
    TuneDialog window (tunings.folder);
    window.setSize (TuneDialog::baseWidth, TuneDialog::baseHeight);
    // The notes are given with the higher one first and come back with the lower one at the front.
    // The root follows that lowest note: 62 % 12 = 2, which is D, and Auto stays on.
    window.setNotes ({ note (1, 67, 0, 1), note (2, 62, 0, 1) });
    EXPECT_EQ (window.getNotes().front().pitch, 62);
    EXPECT_EQ (window.getRootPitchClass(), 2);
    EXPECT_TRUE (window.isAutoRoot());

    // The range is 200 to 600 Hz, and both the field's text and the stored value have to end
    // inside it. An empty field ends at the lower limit, just as 50 does.
    for (const auto& [typed, shown, hz] : { std::tuple { "1000", "600.0", 600.0 },
                                            { "", "200.0", 200.0 },
                                            { "50", "200.0", 200.0 },
                                            { "432.5", "432.5", 432.5 } })
    {
        // With false as its second argument setText sends no change message, so the value is taken
        // over by the explicit commit on the next line.
        window.getReferenceField().setText (typed, false);
        window.commitReference();
        EXPECT_EQ (window.getReferenceField().getText(), shown);
        EXPECT_DOUBLE_EQ (window.getReferenceHz(), hz);
    }

    // The field takes six characters at most, digits and the point only
    window.getReferenceField().setText ({}, false);
    // Inserting at the caret goes through the field's input filter, as typing does, whereas
    // setText bypasses it. Here the "a" is dropped, which leaves 440.123, and the limit of six
    // characters cuts that to 440.12.
    window.getReferenceField().insertTextAtCaret ("44a0.123");
    EXPECT_EQ (window.getReferenceField().getText(), "440.12");
}

// Follows one tuning from Scala text to preset, tab and saved file, then imports it again, imports
// another scale of the same name and tries one that has to be refused.
TEST (TuneDialog, PythagoreanScalaFileImportsAsACustomTuning)
{
    testsupport::TemporaryFolder files, tunings;
    const auto scale = files.folder.getChildFile ("pythagorean.scl");
    ASSERT_TRUE (scale.replaceWithText (pythagorean));

    TuneDialog window (tunings.folder);
    juce::StringArray messages;
    // Gathers the messages by reference, so the list can be cleared later to look at one import
    // alone.
    window.onStatusMessage = [&messages] (const juce::String& m, int) { messages.add (m); };
    window.importScalaFile (scale);

    const auto* chosen = window.getChosenTuning();
    // The checks below read through this pointer, so a failed import has to end the test here.
    ASSERT_NE (chosen, nullptr);
    EXPECT_EQ (chosen->name, "Pythagorean");
    EXPECT_EQ (chosen->category, "Custom");
    EXPECT_FALSE (chosen->builtIn);
    // The file names three pitches and the preset has three degrees, but not the same ones: the
    // implied 0 comes in at the front, while 2/1 leaves the list and becomes the period of 1200
    // cents. 9/8 gives 203.91 and 81/64 gives 407.82.
    ASSERT_EQ (chosen->scaleCents.size(), 3u);

    for (const auto& [i, cents] : { std::pair { 0, 0.0 }, { 1, 203.91 }, { 2, 407.82 } })
        EXPECT_NEAR (chosen->scaleCents[(size_t) i], cents, 0.005) << i;

    EXPECT_DOUBLE_EQ (chosen->periodCents, 1200.0);
    EXPECT_EQ (window.getCategories()[window.getCurrentCategory()], "Custom");
    // The saved file is named after the tuning, not after the imported file, which is why two
    // scales with one description can meet.
    EXPECT_TRUE (tunings.folder.getChildFile ("Pythagorean.vltune").existsAsFile());

    // The same file again replaces its tuning; another file of that name is saved beside it, never over it
    window.importScalaFile (scale);
    const auto other = files.folder.getChildFile ("other.scl");
    // Only the description matches the first file; the scale itself has a single pitch. The new
    // tuning therefore gets a 2 after its name.
    ASSERT_TRUE (other.replaceWithText ("Pythagorean\n 1\n 2/1\n"));
    window.importScalaFile (other);
    EXPECT_EQ (window.getChosenTuning()->name, "Pythagorean 2");
    // Three imports leave two tunings: the repeated one took the place of its earlier copy.
    EXPECT_EQ (loadUserTunings (tunings.folder).size(), 2u);

    // A file without pitches is refused with its message and changes nothing
    const auto empty = files.folder.getChildFile ("empty.scl");
    ASSERT_TRUE (empty.replaceWithText ("Nothing\n 0\n"));
    // Earlier imports may have sent messages too, so the list is emptied to count the refusal's
    // message alone.
    messages.clear();
    window.importScalaFile (empty);
    EXPECT_EQ (loadUserTunings (tunings.folder).size(), 2u);
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].startsWith ("Not a readable Scala file: ")) << messages[0];
}

// Deleting is expected to move the file to the trash without asking; the question about permanent
// deletion is for when that can't be done.
TEST (TuneDialog, DeletePutsTheTuningFileInTheTrash)
{
    HomeTunings home;
    testsupport::TemporaryFolder files;
    const auto scale = files.folder.getChildFile ("pythagorean.scl");
    ASSERT_TRUE (scale.replaceWithText (pythagorean));

    TuneDialog window (home.folder);
    window.setSize (TuneDialog::baseWidth, TuneDialog::baseHeight);
    int asked = 0;
    // The comma operator counts the question and then answers no. A count of 0 at the end shows
    // that the file went to the trash without the question being put.
    window.askPermanentDelete = [&asked] (const juce::File&) { return ++asked, false; };
    juce::StringArray messages;
    window.onStatusMessage = [&messages] (const juce::String& m, int) { messages.add (m); };
    window.importScalaFile (scale);
    const auto file = home.folder.getChildFile ("Pythagorean.vltune");
    ASSERT_TRUE (file.existsAsFile());

    // A built-in cannot be deleted
    window.deleteUserTuning (0);
    EXPECT_TRUE (file.existsAsFile());

    // The import left the new tuning selected, so the selected index is the one to delete.
    window.deleteUserTuning (window.getSelectedPreset());
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (asked, 0);
    EXPECT_TRUE (testsupport::listDesktopTrash().contains ("Pythagorean.vltune"));
    EXPECT_EQ (messages[messages.size() - 1], "Moved the tuning \"Pythagorean\" to the trash");

    // The last user tuning gone, so is its tab; the tab now at its place is shown and its first tuning chosen
    EXPECT_FALSE (window.getCategories().contains ("Custom"));
    // Rows carry an index into the full preset list. The selection is compared with the index of
    // the first row, as a row's place in its tab is a different number.
    const auto& items = window.currentCategoryItems();
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (window.getSelectedPreset(), items.front().index);
}

TEST (TuneDialog, DeletingATuningWhoseFileWentSaysSo)
{
    testsupport::TemporaryFolder files, tunings;
    const auto scale = files.folder.getChildFile ("pythagorean.scl");
    ASSERT_TRUE (scale.replaceWithText (pythagorean));
    TuneDialog window (tunings.folder);
    juce::StringArray messages;
    window.onStatusMessage = [&messages] (const juce::String& m, int) { messages.add (m); };
    window.importScalaFile (scale);
    // Removes the file behind the window's back. The window still lists the tuning, so the delete
    // below meets an entry without a file.
    ASSERT_TRUE (tunings.folder.getChildFile ("Pythagorean.vltune").deleteFile());

    window.deleteUserTuning (window.getSelectedPreset());
    EXPECT_EQ (messages[messages.size() - 1],
               "Could not delete the tuning \"Pythagorean\": its file is not in the tunings folder");
    // The entry goes from the list although the delete reports a failure, and the tab goes with it
    // as its last tuning.
    EXPECT_FALSE (window.getCategories().contains ("Custom"));
}

TEST (TuneDialog, WheelScrollsOnlyALongListAndARightClickOutsideCustomSelects)
{
    testsupport::TemporaryFolder tunings;
    TuneDialog window (tunings.folder);
    window.setSize (TuneDialog::baseWidth, TuneDialog::baseHeight);
    const auto inList = window.getLayout().list.getCentre();
    // The braces set every field to zero first, so that deltaY is the one movement in the event. A
    // negative value scrolls towards the list's end.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;

    // The first tab's list is longer than the list area: the wheel scrolls it, never past its end
    const int rows = (int) window.currentCategoryItems().size();
    // The checks below mean something only if the rows overflow the 90-pixel list area.
    ASSERT_GT (rows * window.rowHeight(), 90);
    window.mouseWheelMove (testsupport::mouseEventAt (window, inList), wheel);
    // One wheel step is 60 pixels and a row is 24 high. The end is the height of the rows less the
    // 90 in view plus 4: ten rows would give 240 - 90 + 4 = 154, so the first step reaches 60,
    // while five rows would stop it at 34.
    EXPECT_FLOAT_EQ (window.getScrollOffset(), std::min (60.0f, (float) (rows * 24 - 90 + 4)));

    // Twenty steps ask for 1200 pixels, more than the end of a list of up to 53 rows, so the
    // offset has to stop at that end.
    for (int i = 0; i < 20; ++i)
        window.mouseWheelMove (testsupport::mouseEventAt (window, inList), wheel);

    EXPECT_FLOAT_EQ (window.getScrollOffset(), (float) (rows * 24 - 90 + 4));

    // Outside the list the wheel does nothing; choosing another tab scrolls back to its top
    window.selectCategory (window.getCategories().size() - 1);
    EXPECT_FLOAT_EQ (window.getScrollOffset(), 0.0f);

    // A right-click on a row of a built-in tab only selects it
    window.selectCategory (0);
    const auto row = window.rowArea (1).getCentre();
    const int before = (int) window.getPresets().size();
    const auto now = juce::Time::getCurrentTime();
    // Built by hand to carry the right-button modifier. The press and the event share one position
    // and one time, with a click count of 1 and no drag.
    window.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), row,
                                        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &window, &window, now, row, now, 1, false));
    // The same number of presets means that the right-click deleted nothing.
    EXPECT_EQ ((int) window.getPresets().size(), before);
    EXPECT_EQ (window.getSelectedPreset(), window.currentCategoryItems()[1].index);
}

// The positions are plain numbers at scale 1, so a changed margin, width or row height in the
// dialog has to be changed here too.
TEST (TuneDialog, PaintedWindowAndItsLayout)
{
    testsupport::TemporaryFolder tunings;
    TuneDialog window (tunings.folder);
    window.setSize (TuneDialog::baseWidth, TuneDialog::baseHeight);
    window.setNotes ({ note (1, 60, 0, 4), note (2, 64, 0, 4) });

    // At UI scale 1: the list under the tabs, the root row, the preview between the separators and the buttons
    const auto& layout = window.getLayout();
    EXPECT_EQ (layout.list, juce::Rectangle<float> (12, 76, 436, 90));
    EXPECT_EQ (layout.separator1, 170);
    EXPECT_EQ (layout.separator2, 210);
    ASSERT_FALSE (layout.tabs.empty());
    EXPECT_EQ (layout.tabs.front().getPosition(), juce::Point<float> (12, 48));
    // Apply ends at 342 and Cancel starts 6 pixels on; Cancel ends at 448, the right edge of the
    // list (12 + 436).
    EXPECT_EQ (window.getApplyButton().getBounds(), juce::Rectangle<int> (242, 434, 100, 32));
    EXPECT_EQ (window.getCancelButton().getBounds(), juce::Rectangle<int> (348, 434, 100, 32));
    EXPECT_EQ (layout.importButton.getY(), 437.0f);

    // The first built-in is root dependent: Root and Auto show, the root box only with Auto off
    ASSERT_TRUE (window.getChosenTuning()->rootDependent);
    EXPECT_EQ (layout.autoToggle, juce::Rectangle<float> (50, 178, 50, 22));
    EXPECT_FALSE (window.getRootBox().isVisible());
    window.toggleAutoRoot();
    EXPECT_TRUE (window.getRootBox().isVisible());
    EXPECT_EQ (window.getRootBox().getBounds(), juce::Rectangle<int> (104, 178, 70, 26));
    // The reference field follows the controls before it: x is 210 with the root box shown, 138
    // with Auto on, and 44 when the root controls are hidden.
    EXPECT_EQ (window.getReferenceField().getX(), 12 + 38 + 74 + 54 + 32);
    window.toggleAutoRoot();
    EXPECT_EQ (window.getReferenceField().getX(), 12 + 38 + 56 + 32);

    // The image starts transparent, so a colour found in it was painted by the window.
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    {
        // The inner block ends the Graphics object before pixels are read, so that its drawing is
        // complete by then.
        juce::Graphics g (image);
        window.paintEntireComponent (g, false);
    }

    // Allows 3 steps per colour channel for rounding in blends; alpha isn't compared.
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
               && std::abs (a.getBlue() - b.getBlue()) <= 3;
    };

    // The window's face, the list's face (an even row of the EDO tab, none chosen, has no fill) and the title's ink
    EXPECT_TRUE (near (image.getPixelAt (6, 200), juce::Colour (0xff101828u))) << image.getPixelAt (6, 200).toString();
    EXPECT_TRUE (near (image.getPixelAt (440, 79), juce::Colour (0xff0f172au)))
        << image.getPixelAt (440, 79).toString();
    // Counts bright pixels in the title's 128 by 22 area. A threshold, not an exact picture, keeps
    // the check free of the font's precise shapes.
    int white = 0;

    for (int x = 12; x < 140; ++x)
        for (int y = 8; y < 30; ++y)
            white += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;

    EXPECT_GT (white, 40);

    // A tuning that is not root dependent hides the root controls; Ref moves to the margin
    const auto& presets = window.getPresets();
    // The choice goes by the property and not by a name or index, so it holds when the order of
    // the built-ins changes.
    const auto fixed = std::find_if (presets.begin(), presets.end(), [] (const auto& p) { return ! p.rootDependent; });
    ASSERT_NE (fixed, presets.end());
    window.selectPreset ((int) std::distance (presets.begin(), fixed));
    EXPECT_TRUE (window.getLayout().autoToggle.isEmpty());
    EXPECT_EQ (window.getReferenceField().getX(), 12 + 32);

    // A tab press chooses its category's first tuning
    const int last = (int) window.getLayout().tabs.size() - 1;
    // The point is copied before the press, as the press may lay the window out again.
    const auto tab = window.getLayout().tabs.back().getCentre();
    window.mouseDown (testsupport::mouseEventAt (window, tab));
    EXPECT_EQ (window.getCurrentCategory(), last);
    EXPECT_EQ (window.getSelectedPreset(), window.currentCategoryItems().front().index);
}

} // namespace tunedialogtest
