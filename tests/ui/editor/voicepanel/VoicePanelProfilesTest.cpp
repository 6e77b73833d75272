/*
 * Checks how the voice panel's profile list fills its box, reads the profiles folder and saves
 * under a chosen name, and how the CAL page follows a calibration source. The panel tests first
 * put files into the folder or set the current profile's name, then read the outcome from the
 * list, the buttons, the toasts and the disk. The first test calls fillProfileBox on a bare box
 * instead, and the last one paints the panel into an image and reads a single pixel.
 */
#include "engine/settings/AppFolders.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace voicepanelprofilestest
{
struct ProfileList : editortest::EditorFixture
{
    VoiceProfiles& profiles() { return editor->getVoice().profiles; }

    /** The box's entries as "#heading", "-" for a separator, "id:text" for an item. */
    static juce::StringArray entries (juce::ComboBox& box)
    {
        juce::StringArray out;

        for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            out.add (item.isSectionHeader ? "#" + item.text
                     : item.isSeparator   ? juce::String ("-")
                                          : juce::String (item.itemID) + ":" + item.text);
        }

        return out;
    }

    static juce::String typicalEntries()
    {
        return "#Typical voices,1:Adult male,2:Adult female,3:Deep male (bass),4:High female (soprano),5:Child";
    }
};
} // namespace voicepanelprofilestest

using namespace voicepanelprofilestest;

TEST_F (ProfileList, TheBoxListsTypicalVoicesThenCalibratedProfilesAndSelectsTheCurrentName)
{
    juce::ComboBox box;
    VoicePanelProfiles::fillProfileBox (box, {}, "Child");
    EXPECT_EQ (entries (box).joinIntoString (","), typicalEntries()) << "no separator without saved profiles";
    EXPECT_EQ (box.getSelectedId(), 5);

    struct Case
    {
        const char* current;
        int selected;
    };

    const juce::StringArray names { "Alto", "Child", "Voice 2" };

    // Ids are 1 to 5 for the typical voices and 100 plus the index for saved ones. A saved name
    // wins over a typical one, so Child gives 101 and not 5. The match is case sensitive, so alto
    // finds nothing and gives 0.
    for (const auto& c : { Case { "Child", 101 }, Case { "Voice 2", 102 }, Case { "Adult male", 1 },
                           Case { "Nobody", 0 }, Case { "", 0 }, Case { "alto", 0 } })
    {
        // The same box is refilled for each case, so a fill has to replace the old entries; the
        // entry check after the loop would show any left behind.
        VoicePanelProfiles::fillProfileBox (box, names, c.current);
        EXPECT_EQ (box.getSelectedId(), c.selected) << c.current;
    }

    EXPECT_EQ (entries (box).joinIntoString (","), typicalEntries() + ",-,#Calibrated,100:Alto,101:Child,102:Voice 2");
    EXPECT_EQ (box.getText(), "") << "nothing selected shows the placeholder";
}

TEST_F (ProfileList, TheFolderIsListedOnceByNameInNaturalOrder)
{
    const auto folder = getVoiceProfilesFolder();

    // Bass exists with both extensions and must give one entry, and notes.txt is no profile. The
    // mixed case and the numbers 2 and 10 test the order.
    for (const char* file : { "Voice 10.vvc", "Voice 2.xml", "alto.vvc", "Bass.vvc", "Bass.xml", "notes.txt" })
        folder.getChildFile (file).replaceWithText ("<VoiceProfile/>");

    // A folder with a profile's extension must not be listed.
    folder.getChildFile ("Folder.vvc").createDirectory();
    profiles().getCurrent().name = "Voice 10";

    VoiceSettingsComponent panel (*editor);
    auto& list = panel.cal().profileList;
    EXPECT_EQ (list.getProfileNames().joinIntoString ("|"), "alto|Bass|Voice 2|Voice 10");
    // Voice 10 is the fourth name, index 3, so its id is 100 + 3.
    EXPECT_EQ (panel.cal().profileBox.getSelectedId(), 103);
    EXPECT_EQ (list.selectedSavedProfile(), "Voice 10");
    EXPECT_TRUE (panel.cal().profileDeleteButton.isEnabled());
}

TEST_F (ProfileList, SaveAsProposesTheDatedNameThenTheChosenOneAndSavesIntoTheProfilesFolder)
{
    const auto folder = getVoiceProfilesFolder();
    VoiceSettingsComponent panel (*editor);
    auto& list = panel.cal().profileList;
    // juce::Time counts months from 0, so the 2 is March. A fixed clock makes the dated name
    // predictable.
    list.clock = [] { return juce::Time (2026, 2, 5, 14, 7); };

    // Without a current name the proposal falls back to the clock.
    profiles().getCurrent().name = {};
    EXPECT_EQ (list.proposedProfileFile(), folder.getChildFile ("Voice 2026-03-05 1407.vvc"));

    // Alto.xml chosen: Alto.vvc lands in the profiles folder and the older Alto.xml goes
    folder.getChildFile ("Alto.xml").replaceWithText ("<VoiceProfile/>");
    list.finishSaveVoiceProfileAs (folder.getChildFile ("Alto.xml"));
    EXPECT_TRUE (folder.getChildFile ("Alto.vvc").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Alto.xml").exists());
    EXPECT_EQ (toasts.strings.getLast(), "Profile saved|Alto");
    EXPECT_EQ (list.selectedSavedProfile(), "Alto");
    EXPECT_EQ (list.proposedProfileFile(), folder.getChildFile ("Alto.vvc")) << "the second SAVE AS keeps the name";

    // The name ends at the last dot
    list.finishSaveVoiceProfileAs (temp.folder.getChildFile ("Alto.final.xml"));
    // Only .xml was cut from the name, and the file went to the profiles folder although the
    // chosen path was in the temp folder.
    EXPECT_TRUE (folder.getChildFile ("Alto.final.vvc").existsAsFile());
    // Here .final is itself the last extension, so the name is cut to Tenor.
    list.finishSaveVoiceProfileAs (temp.folder.getChildFile ("Tenor.final"));
    EXPECT_TRUE (folder.getChildFile ("Tenor.vvc").existsAsFile());
    EXPECT_EQ (profiles().getCurrent().name, "Tenor");
}

TEST_F (ProfileList, AFailedSaveKeepsTheOldNameAndSaysWhy)
{
    const auto folder = getVoiceProfilesFolder();
    VoiceSettingsComponent panel (*editor);
    auto& list = panel.cal().profileList;
    profiles().getCurrent().name = "Alto";
    // A file cannot replace a directory of the same name, which forces the write to fail.
    ASSERT_TRUE (folder.getChildFile ("Blocked.vvc").createDirectory());

    struct Case
    {
        const char* chosen;
        const char* toastStart;
    };

    // The first name is valid but cannot be written; the second consists of characters a file name
    // cannot hold, so nothing is left to save under.
    for (const auto& c : { Case { "Blocked.vvc", "Not saved|Could not write Blocked.vvc in " },
                           Case { "::.vvc", "Not saved|\"::\" has nothing a file name can hold" } })
    {
        list.finishSaveVoiceProfileAs (folder.getChildFile (c.chosen));
        EXPECT_TRUE (toasts.strings.getLast().startsWith (c.toastStart)) << toasts.strings.getLast();
        EXPECT_EQ (profiles().getCurrent().name, "Alto") << c.chosen;
    }

    // The failed save must not delete what stood in its way.
    EXPECT_TRUE (folder.getChildFile ("Blocked.vvc").isDirectory());
}

namespace voicepanelprofilestest
{
/** A calibrator stand-in: VOLUME done, PITCH open on its second take, whose REDO may be pressed. */
struct ScriptedCalibration : GuidedSetupViewSource
{
    void fillGuidedSetupView (GuidedSetupViewState& state) const override
    {
        state.cards[0].progress = 1.0f;
        state.currentMeasurement = 1;
        // Two takes with REDO on the second only, so the test can tell that the buttons follow the
        // takes by index and that a button without a take stays off.
        state.cards[1].takes.resize (2);
        state.cards[1].takes[1].redoEnabled = true;
    }
};
} // namespace voicepanelprofilestest

TEST_F (ProfileList, TheCalPagePaintsAndFollowsTheGuidedViewsSource)
{
    VoiceSettingsComponent panel (*editor);
    panel.setSize (480, 850);
    ASSERT_EQ (panel.getCurrentTab(), VoiceSettingsComponent::calTab);
    auto& cal = panel.cal();
    const auto card = panel.getGeometry().measurementCardBounds[0];
    ASSERT_FALSE (card.isEmpty());

    // Paints the whole panel afresh on each call and reads the pixel 15 right of and 18 below the
    // first card's corner, where its badge is.
    const auto badgeCentre = [&panel, card]
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        return image.getPixelAt (card.getX() + 15, card.getY() + 18);
    };

    EXPECT_LT (badgeCentre().getGreen(), 60) << "no calibrator: no progress";

    ScriptedCalibration calibration;
    cal.guidedView.setSource (&calibration);
    cal.refreshGuidedView();
    EXPECT_FALSE (cal.vowelRedoButtons[0].isEnabled());
    EXPECT_TRUE (cal.vowelRedoButtons[1].isEnabled());
    EXPECT_FALSE (cal.vowelRedoButtons[2].isEnabled());
    const auto green = badgeCentre();
    EXPECT_TRUE (green.getGreen() > 180 && green.getRed() < 60) << "VOLUME's badge is green: " << green.toString();
    // calibration is declared after panel and so is destroyed before it; the view has to let go of
    // the pointer here.
    cal.guidedView.setSource (nullptr);
}
