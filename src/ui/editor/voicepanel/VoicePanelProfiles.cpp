// The CAL page's profile box: the typical voices and the saved profiles, and SAVE AS into the profiles folder.

#include "ui/editor/voicepanel/VoicePanelProfiles.h"

#include "engine/settings/AppFolders.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Both references are kept, so the context and the box must outlive this object. Nothing is listed
// here: profileNames stays empty until the first rescanProfiles().
VoicePanelProfiles::VoicePanelProfiles (VoicePanelContext& context, juce::ComboBox& box)
    : ctx (context)
    , profileBox (box)
{
}

void VoicePanelProfiles::fillProfileBox (juce::ComboBox& box, const juce::StringArray& names,
                                         const juce::String& currentName)
{
    // Clearing and selecting both go without notification, so a rebuild is not taken for a choice
    // by the user.
    box.clear (juce::dontSendNotification);
    box.addSectionHeading ("Typical voices");

    for (int id = 1; id <= numTypicalVoices; ++id)
        box.addItem (VoiceProfiles::builtInVoiceProfile (id).name, id);

    if (! names.isEmpty())
    {
        box.addSeparator();
        box.addSectionHeading ("Calibrated");

        // An empty name gets no entry but still uses up its position, so an id always leads back
        // to the right name: with "A", "", "B" the ids are 100 and 102.
        for (int j = 0; j < names.size(); ++j)
            if (names[j].isNotEmpty())
                box.addItem (names[j], firstSavedProfileId + j);
    }

    // The saved profile of the current name first, then the typical voice of that name, else nothing
    int selected = 0;

    if (currentName.isNotEmpty())
    {
        // A saved profile that shares its name with a typical voice wins, because the typical
        // voices are searched only when indexOf finds nothing.
        if (const int j = names.indexOf (currentName); j >= 0)
            selected = firstSavedProfileId + j;
        else
            for (int id = 1; id <= numTypicalVoices && selected == 0; ++id)
                if (VoiceProfiles::builtInVoiceProfile (id).name == currentName)
                    selected = id;
    }

    box.setSelectedId (selected, juce::dontSendNotification);
}

void VoicePanelProfiles::rescanProfiles()
{
    // The list is replaced together with the box, since selectedSavedProfile() turns the box's ids
    // into positions in this list.
    profileNames = VoiceProfiles::listVoiceProfiles();
    fillProfileBox (profileBox, profileNames, ctx.editor().getVoice().profiles.getCurrent().name);

    if (onRescanned)
        onRescanned();
}

juce::String VoicePanelProfiles::selectedSavedProfile() const
{
    const int index = profileBox.getSelectedId() - firstSavedProfileId;
    // Id 102 gives index 2. The typical voices' ids 1 to 5 give -99 to -95 and no selection gives
    // -100, so the range check turns them all away.
    return juce::isPositiveAndBelow (index, profileNames.size()) ? profileNames[index] : juce::String();
}

juce::String VoicePanelProfiles::defaultProfileName (juce::Time time)
{
    return getCalibrationProposal ({}, time).getFileNameWithoutExtension();
}

juce::File VoicePanelProfiles::proposedProfileFile() const
{
    return getCalibrationProposal (ctx.editor().getVoice().profiles.getCurrent().name, clock());
}

void VoicePanelProfiles::saveProfileAs()
{
    // Keeping a listed name overwrites that profile, so the dialog does not warn about it
    const auto request =
        getChooserRequest (ChooserKind::voiceSaveCalibration,
                           { ctx.editor().getVoice().profiles.getCurrent().name, juce::File(), clock() });

    ctx.editor().getServices().launchChooser (
        request,
        [this, safe = juce::Component::SafePointer<juce::Component> (&profileBox)] (const juce::File& file)
        {
            // This object is not a component, so the box's SafePointer stands in for its lifetime:
            // an answer that comes after the box is gone is dropped. That holds only while this
            // object lives as long as the box.
            if (safe != nullptr)
                finishSaveVoiceProfileAs (file);
        });
}

void VoicePanelProfiles::finishSaveVoiceProfileAs (const juce::File& file)
{
    auto& editor = ctx.editor();

    // A default File means nothing was chosen; it is caught before the name checks, which would
    // report a bad name instead.
    if (file == juce::File())
    {
        editor.getServices().showToast ("Not saved",
                                        "SAVE at the bottom keeps this calibration as a profile whenever you want.");
        return;
    }

    // The name ends at the last dot; profiles always go to the profiles folder, whichever folder the dialog
    // ended in. A failed write keeps the profile's old name.
    const auto chosen = file.getFileNameWithoutExtension();
    // A file called "Deep.v2" arrives here as "Deep". The uncleaned name is kept for the message
    // below.
    const auto clean = VoiceProfiles::cleanVoiceProfileName (chosen);

    if (clean.isEmpty())
    {
        editor.getServices().showToast ("Not saved", "\"" + chosen
                                                         + "\" has nothing a file name can hold - "
                                                           "choose a name with letters or digits.");
        return;
    }

    if (! editor.getVoice().profiles.saveVoiceProfileAs (clean))
    {
        editor.getServices().showToast ("Not saved", "Could not write " + clean + ".vvc in "
                                                         + getVoiceProfilesFolder().getFullPathName()
                                                         + " - check that the folder can be written.");
        return;
    }

    // Listing comes after the write, so that the folder already holds the new file.
    rescanProfiles();
    editor.getServices().showToast ("Profile saved", clean);
}

} // namespace velmora::ui
