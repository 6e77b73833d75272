#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoicePanelContext;

/** The CAL page's profile box and SAVE AS. The box lists the five typical voices (ids 1..5) under "Typical
    voices" and, under "Calibrated", every profile of the profiles folder (entry j has id 100 + j) in natural
    order; it selects the entry named like the editor's current profile. SAVE AS proposes the current name (or
    "Voice " and the date and time) in the profiles folder and saves the chosen name there.
*/
class VoicePanelProfiles
{
public:
    static constexpr int firstSavedProfileId = 100;
    static constexpr int numTypicalVoices = 5;

    VoicePanelProfiles (VoicePanelContext& context, juce::ComboBox& box);

    /** Lists the profiles folder again, rebuilds the box and selects the current profile's entry. */
    void rescanProfiles();
    /** The box's entries for the saved profile names, selecting the entry named currentName (id 0 for none). */
    static void fillProfileBox (juce::ComboBox& box, const juce::StringArray& names, const juce::String& currentName);

    /** The "Save calibration" dialog, proposing proposedProfileFile(). */
    void saveProfileAs();
    /** The dialog's answer: the chosen file's name is saved in the profiles folder; nothing chosen says so. */
    void finishSaveVoiceProfileAs (const juce::File& file);
    /** The current profile's name plus ".vvc" in the profiles folder, or "Voice " and clock()'s date and time. */
    juce::File proposedProfileFile() const;
    /** "Voice " followed by the time as "%Y-%m-%d %H%M". */
    static juce::String defaultProfileName (juce::Time time);

    /** The saved profile the box shows; empty for a typical voice or none. */
    juce::String selectedSavedProfile() const;
    const juce::StringArray& getProfileNames() const noexcept { return profileNames; }

    /** Told after every rescan (the selection may have changed). */
    std::function<void()> onRescanned;
    /** The time the proposed name is made from (tests set their own). */
    std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };

private:
    VoicePanelContext& ctx;
    juce::ComboBox& profileBox;
    juce::StringArray profileNames;
};

} // namespace velmora::ui
