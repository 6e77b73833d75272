/*
 * Keeps one current voice profile and moves it between named files, the active file and the voice
 * engine. Loading or setting a profile replaces the current one, applies it to the recorder and
 * tracker, then writes the active file. That file also carries the profile's name, which leads the
 * next start back to the named file.
 */
#include "ui/editor/voicepanel/VoiceProfiles.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/settings/AppFolders.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "engine/voice/VowelCalibration.h"
#include "model/platform/Trash.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct BuiltInVoice
{
    const char* name;
    float formants[engine::VoiceProfile::numVowels][2]; ///< F1, F2 of OO, OH, AH, EH, EE
    float lo, hi;
};

// The row order is the id order, starting at id 1. A row added here is reached only when the upper
// limit in builtInVoiceProfile grows with it.
constexpr BuiltInVoice builtInVoices[] {
    { "Adult male", { { 300, 870 }, { 497, 910 }, { 730, 1090 }, { 530, 1840 }, { 270, 2290 } }, 38, 72 },
    { "Adult female", { { 370, 950 }, { 555, 1035 }, { 850, 1220 }, { 610, 2330 }, { 310, 2790 } }, 48, 84 },
    { "Deep male (bass)", { { 280, 800 }, { 460, 840 }, { 670, 1000 }, { 490, 1690 }, { 250, 2100 } }, 33, 64 },
    { "High female (soprano)", { { 400, 1030 }, { 600, 1120 }, { 920, 1320 }, { 660, 2520 }, { 335, 3020 } }, 53, 89 },
    { "Child", { { 430, 1170 }, { 600, 1410 }, { 1030, 1370 }, { 690, 2610 }, { 370, 3200 } }, 55, 86 },
};
} // namespace

VoiceProfiles::VoiceProfiles (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
{
}

juce::File VoiceProfiles::getVoiceProfileFile() { return getVoicePresetsFolder().getChildFile ("VoiceProfile.xml"); }

juce::File VoiceProfiles::resolveVoiceProfileFile (const juce::String& name)
{
    const auto folder = getVoiceProfilesFolder();
    const auto vvc = folder.getChildFile (name + ".vvc");

    if (name.isNotEmpty() && vvc.existsAsFile())
        return vvc;

    if (const auto xml = folder.getChildFile (name + ".xml"); name.isNotEmpty() && xml.existsAsFile())
        return xml;

    // With neither file present, or an empty name, the ".vvc" path is still returned, so callers
    // must expect a file that does not exist.
    return vvc;
}

juce::StringArray VoiceProfiles::listVoiceProfiles()
{
    juce::StringArray names;

    // A profile present as both "Anna.vvc" and "Anna.xml" gives one "Anna".
    for (const char* pattern : { "*.vvc", "*.xml" })
        for (const auto& file : getVoiceProfilesFolder().findChildFiles (juce::File::findFiles, false, pattern))
            names.addIfNotAlreadyThere (file.getFileNameWithoutExtension());

    // Natural order puts "Voice 2" before "Voice 10".
    names.sortNatural();
    return names;
}

juce::String VoiceProfiles::cleanVoiceProfileName (const juce::String& name)
{
    auto clean = name.removeCharacters ("\"#@,;:<>*^|?\\/");

    if (clean.length() > 128)
    {
        // Without a dot this returns the whole text, which is then too long to pass as an
        // extension, so the name is simply cut.
        const auto extension = clean.fromLastOccurrenceOf (".", true, false);

        if (extension.isNotEmpty() && extension.length() < 16)
            clean = clean.substring (0, 128 - extension.length()) + extension;
        else
            clean = clean.substring (0, 128);
    }

    // Trimming last also removes a space left at the cut; a name of spaces alone becomes empty,
    // which saveVoiceProfileAs refuses.
    return clean.trim();
}

bool VoiceProfiles::saveVoiceProfileAs (const juce::String& name)
{
    const auto clean = cleanVoiceProfileName (name);
    return clean.isNotEmpty() && saveVoiceProfileNamed (clean);
}

bool VoiceProfiles::saveVoiceProfileNamed (const juce::String& name)
{
    if (name.isEmpty())
        return false;

    // The name is set before writing so that the saved profile carries it. A failed write puts the
    // old one back, or the next active save would name a profile that was never written.
    const auto previousName = current.name;
    current.name = name;

    // The older ".xml" of the same name goes (to the trash) once the ".vvc" is written
    if (! engine::saveNamedVoiceProfile (current, getVoiceProfilesFolder(), name))
    {
        current.name = previousName;
        return false;
    }

    // The active file now carries the new name for restoreVoiceProfile; the result reports the
    // named file only.
    saveActiveVoiceProfile();
    return true;
}

bool VoiceProfiles::loadVoiceProfile (const juce::String& name)
{
    const auto file = resolveVoiceProfileFile (name);

    if (! engine::loadVoiceProfileFile (file, current))
        return false;

    // A file that holds no name takes the requested one, so the active copy can lead back to it.
    if (current.name.isEmpty())
        current.name = name;

    applyVowelCalibration();
    saveActiveVoiceProfile();
    return true;
}

bool VoiceProfiles::deleteVoiceProfile (const juce::String& name)
{
    const auto file = resolveVoiceProfileFile (name);
    // The existence test is needed because resolving a name gives a path even when no file is
    // there.
    return name.isNotEmpty() && file.existsAsFile() && model::trash::moveToTrash (file);
}

bool VoiceProfiles::saveActiveVoiceProfile() { return engine::writeVoiceProfileFile (current, getVoiceProfileFile()); }

void VoiceProfiles::restoreVoiceProfile()
{
    // Without a readable active file nothing is applied.
    if (! engine::loadVoiceProfileFile (getVoiceProfileFile(), current))
        return;

    // The named file is preferred to the active copy. loadVoiceProfile has already applied and
    // saved it, hence the return; otherwise the profile in current is applied below.
    if (const auto name = current.name.trim();
        name.isNotEmpty() && resolveVoiceProfileFile (name).existsAsFile() && loadVoiceProfile (name))
        return;

    applyVowelCalibration();
}

void VoiceProfiles::setVoiceProfile (const engine::VoiceProfile& profile)
{
    current = profile;
    applyVowelCalibration();
    saveActiveVoiceProfile();
}

// Must follow every change to current. Code that edits the profile through getCurrent has to call
// this itself, and save too, since the reference does neither.
void VoiceProfiles::applyVowelCalibration()
{
    auto& voice = editor.getSide().getVoiceInput();
    engine::applyVowelCalibration (current, voice.getRecorder(), voice.getTracker());
}

engine::VoiceProfile VoiceProfiles::builtInVoiceProfile (int id)
{
    // Id 1 gives row 0, id 0 is raised to row 0, and id 7 is limited from 6 to row 4, "Child".
    const auto& row = builtInVoices[juce::jlimit (0, 4, id - 1)];
    engine::VoiceProfile p;
    p.name = row.name;

    for (int i = 0; i < engine::VoiceProfile::numVowels; ++i)
    {
        // Formants are copied by index, so the table's vowel order must match that of
        // VoiceProfile. The finished profile is only returned; current stays as it was.
        p.vowels[i].f1 = row.formants[i][0];
        p.vowels[i].f2 = row.formants[i][1];
        p.vowels[i].reps = 1;
    }

    p.pitchLoNote = row.lo;
    p.pitchHiNote = row.hi;
    return p;
}

} // namespace velmora::ui
