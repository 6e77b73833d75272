#pragma once

#include "engine/voice/InputRecorder.h"
#include "ui/editor/voicepanel/VoicePanelContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoiceSettingsComponent;
class VoicePanelSourceStrip;
class VoicePanelTuneTab;

/** A sung audio file as the panel's voice: dropped on the panel or chosen, decoded on the recorder's background
    worker, then made the input source; its pitch sets the tracker's trusted range. Every callback that outlives
    the call (the decode, the analysis, a retry) holds a safe pointer to the panel and does nothing once it is gone.
*/
class VoicePanelFileInput
{
public:
    /** The extensions a voice file may have (any case). */
    static constexpr const char* audioExtensions = "wav;aif;aiff;mp3;flac;ogg";
    /** Tries of the range analysis while the worker is still busy, and the wait between them. */
    static constexpr int rangeAttempts = 8, rangeRetryMs = 900;

    VoicePanelFileInput (VoicePanelContext& context, VoiceSettingsComponent& panel, VoicePanelSourceStrip& source,
                         VoicePanelTuneTab& tune);

    static bool isAudioFile (const juce::File& file);
    /** True when one of the files is an audio file the panel reads. */
    static bool isInterestedInFileDrag (const juce::StringArray& files);
    /** The first audio file among the dropped ones is loaded; without one nothing happens. */
    void filesDropped (const juce::StringArray& files, int x, int y);

    /** The open chooser "Choose an audio file"; a chosen file goes to loadAudioFile. */
    void chooseAudioFile();
    /** Starts decoding an audio file in the background (another file type is ignored). */
    void loadAudioFile (const juce::File& file);
    /** The decode's answer: the file becomes the input source, or the reason it could not be read is shown. */
    void onAudioFileDecoded (const juce::File& file, bool ok, const juce::String& message);
    /** Asks the worker for the loaded file's pitch frames; attempt counts the tries so far. */
    void requestRangeFromFile (int attempt);
    /** The trusted range from the frames' confident pitches (4 % to 96 %, 3 semitones of margin each side); no
        frames yet (the worker busy) tries again later, up to the eighth attempt.
    */
    void applyRangeFromFile (const InputRecorder::FrameList& frames, int attempt);

private:
    VoicePanelContext& ctx;
    VoiceSettingsComponent& owner;
    VoicePanelSourceStrip& sourceStrip;
    VoicePanelTuneTab& tuneTab;
};

} // namespace velmora::ui
