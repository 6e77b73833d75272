#pragma once

#include "engine/voice/InputRecorder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** "PRINT to notes": the audio file loaded on the voice panel, analysed in the background as if it were sung live,
    becomes notes at the playhead (pitch curves, velocities, the pressure, slide and pan of the routes sending to
    them) and a CC lane for each switched-on route that sends to a controller, in one undo step. Message thread.
*/
class VoiceAudioPrint
{
public:
    /** The hop of the print's analysis, in samples. */
    static constexpr int printHop = 128;

    explicit VoiceAudioPrint (VelmoraAudioProcessorEditor& editor);

    /** Starts the print of the loaded file: a toast when none is loaded, else the background analysis, whose
        answer comes back to finishAudioPrint on the message thread (nothing once the editor is gone).
    */
    void printVoiceFile();

    /** Places the analysed frames (null: the recorder was busy) at the playhead and reports the result. */
    void finishAudioPrint (const InputRecorder::FrameList& frames);

    /** Where a print lands: the playhead while playing, else the roll's play cursor (beats). */
    double printStartBeat();

private:
    VelmoraAudioProcessorEditor& editor;

    JUCE_DECLARE_NON_COPYABLE (VoiceAudioPrint)
};

} // namespace velmora::ui
