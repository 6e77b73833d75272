/*
 * Feeds files from a temporary folder to the Scala importer, as if they had been picked in its
 * file chooser, and checks what reaches the fake host. A scale file becomes a new tuning that the
 * host is told to select; a keyboard map first asks the host for the tuning to build on. Refused
 * input must neither select anything nor leave a file in the tunings folder.
 */
#include "ui/tuning/ScalaImportChooser.h"
#include "model/tuning/TuningLibrary.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace scalaimportchoosertest
{
namespace
{
struct FakeHost : ScalaImportChooser::Host
{
    int baseAsked = 0;
    std::vector<int> selected;
    juce::StringArray messages;

    TuningPreset getImportBaseTuning() override
    {
        // Counted because only a keyboard map may ask for the base tuning; a scale file is
        // complete in itself.
        ++baseAsked;
        return makeEdoTuning (12);
    }
    void showStatusMessage (const juce::String& m, int) override { messages.add (m); }
    void selectImportedTuning (int index) override { selected.push_back (index); }
    void repaintRoll() override {}
};
} // namespace

TEST (ScalaImportChooser, ImportsAndSelectsTheTuning)
{
    testsupport::TemporaryFolder files, tunings;
    FakeHost host;
    juce::Component roll;
    ScalaImportChooser chooser (host, roll, tunings.folder);

    const auto scale = files.folder.getChildFile ("Pelog.scl");
    // Lines starting with ! are comments and the empty line is the description, so the name Pelog
    // in the message comes from the file name. After the note count, a value with a point is in
    // cents and 2/1 is a ratio.
    scale.replaceWithText ("! pelog\n\n 3\n!\n 120.0\n 540.\n 2/1\n");
    chooser.importChosenFile (scale);
    // Imported tunings follow the built-in ones, so the first has the index numBuiltInTunings.
    EXPECT_EQ (host.selected, std::vector<int> { numBuiltInTunings });
    EXPECT_EQ (host.messages, juce::StringArray ("Tuning Snap: Pelog  (3 notes)"));
    EXPECT_EQ (host.baseAsked, 0);

    // a keyboard map, its extension in capitals, is applied to the roll's tuning
    const auto map = files.folder.getChildFile ("Shift.KBM");
    // In order: map size 0 for a linear mapping, first and last key, the key 62 that carries 1/1,
    // the reference key 69 with its 432 Hz, and the octave degree.
    map.replaceWithText ("0\n0\n127\n62\n69\n432.0\n0\n");
    chooser.importChosenFile (map);
    EXPECT_EQ (host.baseAsked, 1);
    ASSERT_EQ (host.selected.size(), 2u);
    EXPECT_TRUE (host.messages[1].startsWith ("Keyboard map: 1/1 on ")) << host.messages[1];
}

TEST (ScalaImportChooser, RefusedFilesAndCancelsChangeNothing)
{
    testsupport::TemporaryFolder files, tunings;
    FakeHost host;
    juce::Component roll;
    ScalaImportChooser chooser (host, roll, tunings.folder);

    // An empty file, which stands for a cancelled chooser, a folder and a path that does not exist
    // are all dropped without a message. Only an existing file that can't be read, like the junk
    // below, is reported.
    chooser.importChosenFile ({});
    chooser.importChosenFile (files.folder);
    chooser.importChosenFile (files.folder.getChildFile ("missing.scl"));
    EXPECT_TRUE (host.messages.isEmpty());

    const auto junk = files.folder.getChildFile ("junk.scl");
    junk.replaceWithText ("junk\n");
    chooser.importChosenFile (junk);
    ASSERT_EQ (host.messages.size(), 1);
    EXPECT_TRUE (host.messages[0].startsWith ("Not a readable Scala file: junk.scl")) << host.messages[0];
    EXPECT_TRUE (host.selected.empty());
    EXPECT_EQ (tunings.folder.getNumberOfChildFiles (juce::File::findFiles), 0);
}
} // namespace scalaimportchoosertest
