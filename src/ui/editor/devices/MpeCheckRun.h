#pragma once

#include "processor/hosting/MpeCheckCopy.h"
#include "ui/midi/MpeCheckDialog.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The hosted synth's MPE check as the user runs it ("Check MPE"): one run at a time on a hidden copy of the synth
    (processor::MpeCheckCopy), its progress and its verdicts in the window's one MpeCheckDialog, and the dialog's
    buttons (adopt the synth's bend range, check again, switch to one pitch wheel). The editor forwards its
    checkHostedSynth, showMpeCheckDialog, showMpeCheckResults and usePitchWheelOutput here. Message thread.
*/
class MpeCheckRun
{
public:
    explicit MpeCheckRun (VelmoraAudioProcessorEditor& editor);
    ~MpeCheckRun();

    /** Starts a run unless one runs or no synth is loaded; the results arrive later on the message thread. */
    void checkHostedSynth();
    /** Makes sure the dialog covers the window (the hosted synth's own window hides while it shows). */
    void showMpeCheckDialog();
    /** The result as the dialog's rows and buttons. */
    void showMpeCheckResults (const processor::MpeCheckResult& result, const juce::String& synthName);
    /** The output switch to one pitch wheel for all notes: the setting, the synth's MPE zone, the status line. */
    void usePitchWheelOutput();

    bool isRunning() const noexcept { return mpeCheckRunning; }
    MpeCheckDialog* getDialog() const noexcept;

    /** The catalogue note of the loaded synth, its parts separated by U+001F (empty when none is known). */
    std::function<juce::String()> hostedSynthNote;

    /** How the runs start their thread (tests replace it; empty: a new std::thread). */
    processor::MpeCheckCopy::ThreadStarter startThread;

    /** What the dialog shows for a result. */
    struct Content
    {
        juce::String title;
        std::vector<MpeCheckLine> rows;
        juce::StringArray buttons;
        int matchRange = 0; ///< what "Match bend range" sets
    };

    static Content describe (const processor::MpeCheckResult& result, const juce::String& synthName,
                             const juce::String& synthNote, int midiOutputMode);

private:
    void finishRun (const processor::MpeCheckResult& result, bool threadFailed, const juce::String& synthName);
    void pressed (juce::StringArray labels, int matchRange, int index);
    void showStatus (const juce::String& text);

    VelmoraAudioProcessorEditor& editor;
    bool mpeCheckRunning = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MpeCheckRun)
    JUCE_DECLARE_NON_COPYABLE (MpeCheckRun)
};

} // namespace velmora::ui
