#pragma once

#include "engine/voice/VoiceProfile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The editor's current voice calibration and its files: named profiles (the name plus ".vvc", older saves
    ".xml") in the "Voice Profiles" folder, and the active profile "VoiceProfile.xml" in the "Voice Presets"
    folder. Whenever a profile becomes current, applyVowelCalibration hands it to the analyser and the tracker.
    Message thread only; failures are reported by the results.
*/
class VoiceProfiles
{
public:
    explicit VoiceProfiles (VelmoraAudioProcessorEditor& editor);

    engine::VoiceProfile& getCurrent() noexcept { return current; }

    /** "VoiceProfile.xml" in the "Voice Presets" folder. */
    static juce::File getVoiceProfileFile();
    /** The name plus ".vvc" in the profiles folder, or the older ".xml" when only that exists. */
    static juce::File resolveVoiceProfileFile (const juce::String& name);
    /** The profiles of the folder by name (".vvc", then ".xml"), each once, in natural order. */
    static juce::StringArray listVoiceProfiles();
    /** A profile name without the characters a file name cannot safely hold, at most 128 characters. */
    static juce::String cleanVoiceProfileName (const juce::String& name);

    /** Names the current profile and saves it; false when the cleaned name is empty or the write failed. */
    bool saveVoiceProfileAs (const juce::String& name);
    /** Saves the current profile under the name as it is (the save dialog's choice). */
    bool saveVoiceProfileNamed (const juce::String& name);
    bool loadVoiceProfile (const juce::String& name);
    /** Moves the named profile's file to the trash; the current profile stays. */
    bool deleteVoiceProfile (const juce::String& name);
    bool saveActiveVoiceProfile();
    /** The editor's start: the active file, or the named profile it names. */
    void restoreVoiceProfile();
    /** Makes the profile current, applies it and saves it as the active profile. */
    void setVoiceProfile (const engine::VoiceProfile& profile);
    void applyVowelCalibration();

    /** The built-in average voices, by id 1..99 (above 5: the last, "Child"). */
    static engine::VoiceProfile builtInVoiceProfile (int id);

private:
    VelmoraAudioProcessorEditor& editor;
    engine::VoiceProfile current;

    JUCE_DECLARE_NON_COPYABLE (VoiceProfiles)
};

} // namespace velmora::ui
