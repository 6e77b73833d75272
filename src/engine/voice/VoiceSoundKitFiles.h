#pragma once

#include "engine/voice/VoiceSoundKit.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The voice-sound kit files (".vlkit", root "VLKit", one "Trig" child a sound). Outside input: read through the
    capped XML reader, every value clamped, at most eight sounds, twelve takes a sound, 32 and 16 list values and
    4 s of take audio; a "VLKit" with "Pad" children is a drum kit of the built-in kit engine and is refused.
*/
namespace voicekit
{
inline constexpr int maxSounds = 8;
inline constexpr juce::int64 maxKitFileBytes = 96 * 1024 * 1024;
inline constexpr int maxNameLength = 64;
inline constexpr int maxPathLength = 4096;
inline constexpr float minGuardMs = 1.0f, maxGuardMs = 1000.0f;

enum class ReadResult
{
    ok,
    unreadable, ///< no file, too large, not XML or not a "VLKit"
    drumKit ///< a kit of the built-in kit engine: "That's a drum kit"
};

/** The "Kits" folder inside a voice profiles folder. */
juce::File kitsFolderIn (const juce::File& voiceProfilesFolder);

/** Appends one "Trig" element a sound (the first eight), in list order, to the end of parent's children; take
    audio is stored from sampleRate.
*/
void writeVoiceKitTriggers (const std::vector<VoiceSoundKit>& sounds, juce::XmlElement& parent, double sampleRate);
/** The framework's default XML text of the kit document (header, 60-column wrap, CR LF). */
juce::String kitText (const std::vector<VoiceSoundKit>& sounds, double sampleRate);

/** Reads the "Trig" children of a "VLKit" element into sounds (replaced only on ok; a kit with none reads as
    one default sound "Kick"); take audio is decoded at max (sampleRate, 8000). A kit with "Sound" children and no
    "Trig" is of the older form: its sounds, settings, takes and take audio are read into the same records.
*/
ReadResult readKitElement (const juce::XmlElement& root, std::vector<VoiceSoundKit>& sounds, double sampleRate);
/** Reads kit text through the capped XML reader. */
ReadResult readKitText (const juce::String& text, std::vector<VoiceSoundKit>& sounds, double sampleRate);
} // namespace voicekit

/** The panel's kit files: the kit last loaded or saved, its title, and the load and save of the sounds. */
class VoiceSoundKitFiles
{
public:
    /** Reads a kit file into sounds (kept as they were unless ok); ok makes it the kit file. */
    voicekit::ReadResult loadVoiceSoundKit (const juce::File& file, std::vector<VoiceSoundKit>& sounds,
                                            double sampleRate);
    /** Writes the sounds to file through a temporary sibling moved over it ("vlkit" extension); true makes it the
        kit file, false leaves the old file as it was.
    */
    bool saveVoiceSoundKit (const juce::File& file, const std::vector<VoiceSoundKit>& sounds, double sampleRate);

    /** The kit last loaded or saved (none at start). */
    juce::File getKitFile() const;
    void setKitFile (const juce::File& file) { kitFilePath = file.getFullPathName(); }
    /** SAVE KIT writes to the kit file while its folder exists; else it asks for a file. */
    bool canSaveInPlace() const;
    /** The kit's file name without its extension; "Unsaved kit" with no kit file or one that no longer exists. */
    juce::String kitTitle() const;

private:
    juce::String kitFilePath;
};

} // namespace velmora::engine
