// The MIDI Settings value entry card through the real editor: what it applies reaches the processor through the
// editor's callbacks, and the window report's midi_* lines place the dialog's controls where the dialog draws them,
// also before it opens.

#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "support/GuiTestHelpers.h"
#include "ui/midi/RoutingDialog.h"
#include "ui/platform/HostVisibleArea.h"

using namespace velmora::ui;

using namespace editortest;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace midientrycardeditortest
{
namespace
{
void typeInto (RoutingDialog& dialog, const juce::String& keys)
{
    for (auto ch : keys)
        dialog.keyPressed (ch == '\n' ? juce::KeyPress (juce::KeyPress::returnKey)
                                      : (ch == '\b' ? juce::KeyPress (juce::KeyPress::backspaceKey)
                                                    : juce::KeyPress ((int) ch, {}, ch)));
}

/** The line of the report that starts with the name and a blank, without them. */
juce::String reportLine (const juce::String& report, const juce::String& name)
{
    for (const auto& line : juce::StringArray::fromLines (report))
        if (line.startsWith (name + " "))
            return line.fromFirstOccurrenceOf (name + " ", false, false);

    return {};
}

struct MidiEntryCardEditor : EditorFixture
{
    RoutingDialog* openDialog (int tab)
    {
        editor->setSize (1400, 900);
        editor->getMidiSettings().showMidiSettings (tab);
        auto* dialog = editor->getMidiSettings().getMidiSettingsDialog();

        if (dialog != nullptr)
        {
            // The panel settles on its tab's height with the second paint
            testsupport::paintComponent (*dialog);
            testsupport::paintComponent (*dialog);
        }

        return dialog;
    }

    juce::String place (const RoutingDialog& dialog, RoutingDialog::Area area) const
    {
        return velmora::ui::platform::formatRectangleText (editor->getLocalArea (&dialog, area.toNearestInt()));
    }
};
} // namespace

TEST_F (MidiEntryCardEditor, TheCardsValuesReachTheProcessor)
{
    auto& settings = processor.getSettings();
    auto* dialog = openDialog (0);
    ASSERT_NE (dialog, nullptr);

    dialog->mouseDown (testsupport::mouseEventAt (*dialog, dialog->getHitAreas().chips[0][4].getCentre()));
    ASSERT_EQ (dialog->editKind, RoutingDialog::perNoteEntry);
    typeInto (*dialog, "\b\b123\n");
    EXPECT_EQ (settings.mpePitchBendRange.load(), 12);

    dialog->openRangeEdit (RoutingDialog::pitchWheelEntry);
    typeInto (*dialog, "\b\b97\n");
    EXPECT_EQ (settings.monoBendRange.load(), 96);

    dialog->openRangeEdit (RoutingDialog::globalEntry);
    typeInto (*dialog, "\b0\n"); // "0" changes nothing
    EXPECT_EQ (settings.mpeManagerBendRange.load(), 2);

    dialog->openRangeEdit (RoutingDialog::offsetEntry);
    typeInto (*dialog, "300\n");
    EXPECT_EQ (settings.playOffsetMs.load(), 250);
    dialog->openRangeEdit (RoutingDialog::offsetEntry);
    EXPECT_EQ (dialog->editText, "250");
    typeInto (*dialog, "\b\b\b-11\n");
    EXPECT_EQ (settings.playOffsetMs.load(), -11);
}

TEST_F (MidiEntryCardEditor, TheReportPlacesTheDialogsControlsBeforeAndWhileItIsOpen)
{
    editor->setSize (1400, 900);
    processor.getSettings().playOffsetMs.store (-11);
    const auto before = writeMidiEntryReportLines (*editor, *editor);
    EXPECT_EQ (reportLine (before, "midi_values"), "per_note=48 global=2 wheel=12 mode=0 offset=-11");
    EXPECT_EQ (reportLine (before, "midi_settings"), "open=0 tab=0 entry=-1 text=-");
    const auto predictedChips = reportLine (before, "midi_settings_chips 0");
    const auto predictedTabs = reportLine (before, "midi_settings_tabs");
    const auto predictedBox = reportLine (before, "midi_settings_offset_box");
    EXPECT_EQ (juce::StringArray::fromTokens (predictedChips, " ", "").size(), 10) << predictedChips;

    // The dialog opened now draws them where the report said, the offset box once MIDI OUT shows after MPE & PITCH
    auto* dialog = openDialog (0);
    ASSERT_NE (dialog, nullptr);
    juce::StringArray chips, tabs;

    for (auto& chip : dialog->getHitAreas().chips[0])
        chips.add (place (*dialog, chip));

    for (auto& tab : dialog->getHitAreas().tabs)
        tabs.add (place (*dialog, tab));

    EXPECT_EQ (chips.joinIntoString (" "), predictedChips);
    EXPECT_EQ (tabs.joinIntoString (" "), predictedTabs);

    dialog->mouseDown (testsupport::mouseEventAt (*dialog, dialog->getHitAreas().tabs[2].getCentre()));
    testsupport::paintComponent (*dialog);
    testsupport::paintComponent (*dialog);
    EXPECT_EQ (place (*dialog, dialog->getHitAreas().offsetValue), predictedBox);

    // Open, with its card: the open dialog's own areas and the card's
    dialog->mouseDown (testsupport::mouseEventAt (*dialog, dialog->getHitAreas().offsetValue.getCentre()));
    testsupport::paintComponent (*dialog);
    const auto open = writeMidiEntryReportLines (*editor, *editor);
    EXPECT_EQ (reportLine (open, "midi_settings"), "open=1 tab=2 entry=3 text=-11");
    EXPECT_EQ (reportLine (open, "midi_settings_offset_box"), predictedBox);
    EXPECT_EQ (reportLine (open, "midi_settings_card"), place (*dialog, dialog->getHitAreas().card) + " apply "
                                                            + place (*dialog, dialog->getHitAreas().cardApply)
                                                            + " cancel "
                                                            + place (*dialog, dialog->getHitAreas().cardCancel));
    EXPECT_TRUE (reportLine (open, "midi_settings_chips 0").isEmpty()); // not on this tab
}

} // namespace midientrycardeditortest
