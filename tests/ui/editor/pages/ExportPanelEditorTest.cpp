/*
 * Opens the roll's export panel from the File menu and works it with simulated clicks, then checks
 * the files written and the options changed. Each click follows a paint, since the areas to hit
 * are read from the panel after it has been drawn. MIDI files are counted by a separate Python
 * program, so the exporter is not checked by its own code. The format chosen is kept in the app
 * settings, which the MIDI test sets at its start and resets at its end.
 */
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "processor/plugin/state/VelmoraDocument.h"
#include "support/RollComponentTree.h"
#include "ui/editor/files/AudioExportState.h"
#include "ui/editor/files/AudioExporter.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/roll/panels/RollExportPanel.h"

using namespace velmora::ui;

using namespace editortest;

using ExportPanelEditor = EditorFixture;

namespace
{
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> p)
{
    // One fixed time serves as both the event's and the press's, and the position is also the
    // press position. With one click and no drag, the event reads as a plain left click.
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

void paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    roll.paintEntireComponent (g, false);
}

void clickOn (PianoRollEditor& roll, juce::Rectangle<float> area)
{
    // An empty rectangle means that the panel has not laid this control out. ASSERT leaves only
    // this helper, so the test itself goes on after the failure.
    ASSERT_FALSE (area.isEmpty());
    testsupport::treeMouseDown (roll, pressAt (roll, area.getCentre()));
    testsupport::treeMouseUp (roll, pressAt (roll, area.getCentre()));
    // Painting again brings the areas up to date for the next click.
    paintRoll (roll);
}

/** Note-ons, note-offs and pitch-wheel messages of a MIDI file as python3-mido reads them ("on off bends"). */
juce::String midoCounts (const juce::File& file)
{
    // A note-on with velocity 0 counts as a note-off, as MIDI defines it. Two plain notes without
    // bends print "2 2 0".
    const char* script = R"PY(
import sys, mido
f = mido.MidiFile(sys.argv[1])
msgs = [m for t in f.tracks for m in t]
on = sum(1 for m in msgs if m.type == 'note_on' and m.velocity > 0)
off = sum(1 for m in msgs if m.type == 'note_off' or (m.type == 'note_on' and m.velocity == 0))
bends = sum(1 for m in msgs if m.type == 'pitchwheel')
print(on, off, bends)
)PY";
    juce::ChildProcess process;

    // The system's python3 carries python3-mido
    const juce::File system ("/usr/bin/python3");
    const auto python = system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");

    if (! process.start (juce::StringArray { python, "-c", script, file.getFullPathName() }))
        return {};

    // Reads until the program closes its output, so it cannot stall on a full pipe before the wait
    // below.
    const auto output = process.readAllProcessOutput().trim();
    // A timeout of 60 seconds or an exit code other than 0 gives an empty string. A Python without
    // mido therefore fails the comparison instead of passing unseen.
    return process.waitForProcessToFinish (60000) && process.getExitCode() == 0 ? output : juce::String();
}

juce::PopupMenu::Item findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    // true makes the iterator go into sub-menus as well.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return it.getItem();

    return {};
}
} // namespace

TEST_F (ExportPanelEditor, FileMenuExportFromTheSoundPageShowsTheRollFirst)
{
    auto& roll = editor->getPianoRoll();
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    ASSERT_FALSE (roll.isVisible());

    editor->getMenus().handleFileMenuResult (23);
    EXPECT_TRUE (roll.isVisible());
    EXPECT_TRUE (roll.getPanels().getExportPanel().exportPanelOpen());
}

TEST_F (ExportPanelEditor, FileMenuExportOpensThePanelAndItExportsTheChosenFormat)
{
    EXPECT_TRUE (findItem (editor->getMenus().buildFileMenu(), "Export...").isEnabled);

    auto& roll = editor->getPianoRoll();

    // The panel needs room for its controls, so a roll that is too small gets a size at which they
    // can be clicked.
    if (roll.getWidth() < 600 || roll.getHeight() < 500)
        roll.setSize (1046, 760);

    editor->getMenus().handleFileMenuResult (23);
    ASSERT_TRUE (roll.getPanels().getExportPanel().exportPanelOpen());

    // Bent notes written as Notes only carry no pitch wheel
    NoteData bent;
    bent.pitch = 60;
    bent.length = 1.0;
    // The pitch curve rises from 0 to 5 over the note, so there is a bend that one format has to
    // leave out and the other has to write.
    bent.pitchPoints = { { 0.0, 0.0 }, { 1.0, 5.0 } };
    processor.getDocument().getMainSequence().addNote (bent);
    bent.pitch = 64;
    bent.start = 1.0;
    processor.getDocument().getMainSequence().addNote (bent);
    getAppSettings().setInt ("exportMidiFormat", 0);

    paintRoll (roll);
    nextChoice = documents.getChildFile ("panel.mid");
    clickOn (roll, roll.getPanels().getExportPanel().getAreas().exportButton);
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Export MIDI File (Notes only)");
    // The export has to be finished before the file is looked for.
    finishFileWork();
    ASSERT_TRUE (nextChoice.existsAsFile());
    // Two note-ons, two note-offs and no pitch wheel, although both notes are bent.
    EXPECT_EQ (midoCounts (nextChoice), "2 2 0");

    // As MPE the same notes bend
    roll.getPanels().getExportPanel().open (ExportPage::midi);
    paintRoll (roll);
    clickOn (roll, roll.getPanels().getExportPanel().getAreas().formatCards[3]);
    EXPECT_EQ (getAppSettings().getInt ("exportMidiFormat"), 3);
    clickOn (roll, roll.getPanels().getExportPanel().getAreas().exportButton);
    EXPECT_EQ (choosers.back().title, "Export MIDI File (MPE)");
    finishFileWork();
    const auto counts = juce::StringArray::fromTokens (midoCounts (nextChoice), " ", "");
    ASSERT_EQ (counts.size(), 3);
    EXPECT_EQ (counts[0], "2");
    // The number of bend messages is left open; there only has to be one or more where the first
    // export had none.
    EXPECT_GT (counts[2].getIntValue(), 0);

    // Ctrl+S on the roll is the plain save (a chooser for a Scrivet never saved), not the panel
    const auto before = choosers.size();
    nextChoice = juce::File();
    // The call goes through juce::Component, where keyPressed is public. A result of true means
    // that the roll has used the key itself.
    EXPECT_TRUE (
        static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress ('S', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (roll.getPanels().getExportPanel().exportPanelOpen());
    EXPECT_EQ (choosers.size(), before + 1);

    // Replaces the 3 that the click on the MPE card stored, so that choice does not stay behind in
    // the settings.
    getAppSettings().setInt ("exportMidiFormat", -1);
}

TEST_F (ExportPanelEditor, TheAudioPageEditsTheEditorsRenderOptions)
{
    auto& roll = editor->getPianoRoll();

    if (roll.getWidth() < 600 || roll.getHeight() < 500)
        roll.setSize (1046, 760);

    // A reference to the exporter's own options, so each click has to show here without anything
    // being copied back.
    auto& options = editor->getAudioExporter().getAudioExport().options;
    ASSERT_TRUE (roll.getPanels().getExportPanel().renderSettings.isBound());
    ASSERT_NE (roll.getPanels().getExportPanel().renderSummary, nullptr);

    roll.getPanels().getExportPanel().open (ExportPage::audio);
    paintRoll (roll);
    // Also a reference: clickOn repaints after each click, and the next line then reads the
    // current rectangles.
    const auto& areas = roll.getPanels().getExportPanel().getAreas();
    clickOn (roll, areas.audioSegments[1]);
    EXPECT_TRUE (options.flac);
    clickOn (roll, areas.audioSegments[8]);
    EXPECT_EQ (options.sampleRate, 96000.0);
    clickOn (roll, areas.tailPlus);
    EXPECT_EQ (options.tailSeconds, 2.5);
    clickOn (roll, areas.normaliseRow);
    EXPECT_TRUE (options.normalise);
    // After four edits the panel's summary has to equal the exporter's own estimate, so both work
    // from the same options.
    EXPECT_EQ (roll.getPanels().getExportPanel().renderSummary(), editor->getAudioExporter().estimateAudioExport());
}
