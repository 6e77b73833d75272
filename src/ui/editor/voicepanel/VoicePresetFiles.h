#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The editor's voice presets (".vvp" in the "Voice Presets" folder): everything the voice panel edits, the
    tracker's settings, the recorder's input filters, the panel's view and the twelve response curves, saved
    and loaded as one file (engine/voice/VoicePresetFile). Message thread only.
*/
class VoicePresetFiles
{
public:
    explicit VoicePresetFiles (VelmoraAudioProcessorEditor& editor);

    /** The "Save voice preset" dialog; the chosen file is saved and the open panel rebuilt. */
    void saveVoicePresetAs();
    /** Writes the preset; the toast says whether it was saved. */
    bool saveVoicePreset (const juce::File& file);
    /** Reads and applies a preset, then rebuilds the open panel; false (nothing changed) when the file is not
        a voice preset. A silent load shows no toast and leaves voice input as it is. */
    bool loadVoicePreset (const juce::File& file, bool silent);
    /** A load the panel asks for: posted, so that the panel that asks may be rebuilt by it; nothing when the
        editor is gone by then. */
    void requestVoicePresetLoad (const juce::File& file);
    /** "Default.vvp" of the presets folder, silently, when it exists. */
    void loadDefaultVoicePreset();

private:
    VelmoraAudioProcessorEditor& editor;

    JUCE_DECLARE_NON_COPYABLE (VoicePresetFiles)
};

} // namespace velmora::ui
