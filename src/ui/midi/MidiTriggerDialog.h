#pragma once

#include "processor/plugin/TriggerRecords.h"
#include "ui/widgets/PlaceholderPanel.h"

#include <functional>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

/** The MIDI trigger window, a child of the piano-roll canvas. Its content is not built yet (see PlaceholderPanel);
    what the roll hands it and reads back from it is: the working copy of the trigger list with its three switches,
    the cue it previews, where it lives, the timeline it shows and the six callbacks below.
*/
class MidiTriggerDialog : public PlaceholderPanel
{
public:
    std::vector<processor::TriggerCue> cues; ///< the working copy; the processor's list changes only through the roll
    bool triggerEnabled = false, triggerLoopWhileHeld = true, triggerTieAtLoop = false;
    int previewCueIndex = -1; ///< the cue the dialog sounds, -1 none
    int selectedRow = -1;
    bool poppedOut = false;
    double songLengthBeats = 0.0, playStartBeat = 0.0;
    processor::RollHost* processor = nullptr;

    std::function<std::vector<std::pair<int, juce::String>>()> getPatterns; ///< (id, name) in the arrangement's order
    std::function<int()> getCurrentPatternId;
    std::function<std::pair<double, double>()> getSelectionRange; ///< (start, end) beats, (-1, -1) none
    std::function<void()> onCloseRequest, onPopOutRequest, onChange;

    /** The dialog's height for its rows at a width (its size rule). */
    virtual int getHeightForRows (int width) const
    {
        juce::ignoreUnused (width);
        return 120 + 28 * (int) cues.size();
    }
};

} // namespace velmora::ui
