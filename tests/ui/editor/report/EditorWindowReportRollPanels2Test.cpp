/*
 * Paints a real editor window into an image and checks the text lines that
 * writeRollPanels2ReportLines gives for the piano roll's panels. The fixture puts the window on
 * the desktop, since the report depends on the roll showing. Each paint lays the controls out, so
 * a test changes a panel's state, paints, and then reads lines by their opening words. The last
 * test skips the paint, because a hidden roll has to give no lines at all.
 */
#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct RecordReportWindow : editortest::EditorFixture
{
    // The base SetUp comes first because it provides the editor used here. isShowing() needs a
    // native window as well as the visible flag, so without addToDesktop the roll would count as
    // not showing and the report would be empty.
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->setSize (1400, 850);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    PianoRollEditor& roll() { return editor->getPianoRoll(); }

    /** The report's lines after a paint of the whole window (the panels lay their controls out as they paint). */
    juce::StringArray reportAfterPaint()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        return juce::StringArray::fromLines (writeRollPanels2ReportLines (*editor, *editor));
    }

    // Returns the matching lines in report order, and an empty array when none match. Callers end
    // the prefix with a space so that a longer word with the same beginning does not match.
    static juce::StringArray startingWith (const juce::StringArray& lines, const juce::String& start)
    {
        juce::StringArray found;

        for (const auto& line : lines)
            if (line.startsWith (start))
                found.add (line);

        return found;
    }
};

TEST_F (RecordReportWindow, TheRecordingCardsControlsAreListedOnlyWhileItIsOpen)
{
    ASSERT_TRUE (roll().isShowing());
    auto lines = reportAfterPaint();
    ASSERT_EQ (startingWith (lines, "roll_record ").size(), 1) << lines.joinIntoString ("\n");
    EXPECT_TRUE (startingWith (lines, "roll_record ")[0].startsWith ("roll_record armed=0 recording=0 arm_card=0"));
    EXPECT_TRUE (startingWith (lines, "roll_panel_area recording ").isEmpty());

    roll().getPanels().getRecordCards().openMpeRecordModal();
    lines = reportAfterPaint();

    // The " at " closes the control's name, so "close" cannot match a longer name. A size of
    // exactly 1 catches a control listed twice as well as one left out.
    for (const auto* control : { "close", "done", "count_in", "offset_minus", "offset_plus", "simplify_0" })
        EXPECT_EQ (startingWith (lines, juce::String ("roll_panel_area recording ") + control + " at ").size(), 1)
            << control << "\n"
            << lines.joinIntoString ("\n");

    // The places are the window's: inside it, and the count-in row below the title strip
    const auto countIn = startingWith (lines, "roll_panel_area recording count_in at ")[0];
    // Reads the numbers after the last " at ": a place beginning "612,120 " gives x 612 from the
    // text before the comma and y 120 from the text between the comma and the next space.
    const auto place = countIn.fromLastOccurrenceOf (" at ", false, false);
    const int x = place.upToFirstOccurrenceOf (",", false, false).getIntValue();
    const int y =
        place.fromFirstOccurrenceOf (",", false, false).upToFirstOccurrenceOf (" ", false, false).getIntValue();
    EXPECT_GT (x, 0);
    EXPECT_LT (x, editor->getWidth());
    EXPECT_GT (y, 46);
    EXPECT_LT (y, editor->getHeight());

    roll().getPanels().getRecordCards().closeMpeRecordModal();
    lines = reportAfterPaint();
    EXPECT_TRUE (startingWith (lines, "roll_panel_area recording ").isEmpty()) << lines.joinIntoString ("\n");
}

TEST_F (RecordReportWindow, TheComputerKeyboardWindowIsListedWithItsSwitchAndButtons)
{
    EXPECT_TRUE (startingWith (reportAfterPaint(), "roll_keyboard_window ").isEmpty());

    roll().showComputerKeyboardDialog();
    const auto lines = reportAfterPaint();
    ASSERT_EQ (startingWith (lines, "roll_keyboard_window ").size(), 1) << lines.joinIntoString ("\n");
    EXPECT_TRUE (
        startingWith (lines, "roll_keyboard_window ")[0].startsWith ("roll_keyboard_window on=0 octave=3 at "));

    for (const auto* control : { "on_off", "octave_down", "octave_up", "close" })
        EXPECT_EQ (startingWith (lines, juce::String ("roll_panel_area keyboard ") + control + " at ").size(), 1)
            << control;
}

TEST_F (RecordReportWindow, NothingIsListedWhileTheRollIsNotShowing)
{
    // The editor stays on the desktop and only its visible flag changes, which is enough to make
    // the roll inside it stop showing.
    editor->setVisible (false);
    EXPECT_TRUE (writeRollPanels2ReportLines (*editor, *editor).isEmpty());
}
} // namespace
