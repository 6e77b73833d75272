// The window report's lines about the roll's recording: whether the roll's host is armed and recording, the REC ARMED
// pill, the controls of the "Recording" card while it is open, and the Computer Keyboard window that plays notes into
// a take (its switch, octave and buttons), in the window's coordinates while the roll shows in it.

#include "ui/editor/report/EditorWindowReport.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/midi/KeyboardMidiDialog.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Appends report text to one string, each line starting with its own newline so that blocks can be
// joined in any number. The writer stops early unless the roll shows in the given window, then
// writes the roll_record line, the card's controls and the keyboard window, in that order. Places
// go through recordReportPlace, which needs the component whose coordinates the rectangle is in;
// recordReportArea adds the line's name and drops empty rectangles.
juce::String recordReportPlace (const juce::Component& window, const juce::Component& from, juce::Rectangle<float> area)
{
    return platform::formatRectangleText (window.getLocalArea (&from, area.toNearestInt()));
}

// An empty rectangle writes no line, so a control without a laid-out area is absent from the
// report instead of appearing with a zero size.
void recordReportArea (juce::String& lines, const juce::Component& window, const juce::Component& from,
                       const char* panel, const juce::String& name, juce::Rectangle<float> area)
{
    if (! area.isEmpty())
        lines << "\nroll_panel_area " << panel << " " << name << " at " << recordReportPlace (window, from, area);
}
} // namespace

juce::String writeRollPanels2ReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    juce::String lines;
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();

    // An empty result means the roll is hidden or sits in another top-level window, where places
    // relative to this window would mean nothing.
    if (! roll.isShowing() || roll.getTopLevelComponent() != &window)
        return lines;

    auto& panels = roll.getPanels();
    // The host may be null; armed and recording then both read 0, the same as for a host that is
    // idle.
    const auto* host = roll.getContext().rollHost;
    auto& arms = panels.getRecordArmPanel();

    lines << "\nroll_record armed=" << (host != nullptr && host->recording().isRecordArmed() ? 1 : 0)
          << " recording=" << (host != nullptr && host->recording().isRecording() ? 1 : 0)
          << " arm_card=" << (arms.recArmPanelOpen ? 1 : 0);

    // This continues the roll_record line, having no newline of its own, so nothing that starts a
    // new line may come between the two.
    if (! arms.getPillBounds().isEmpty())
        lines << " pill at " << recordReportPlace (window, roll, arms.getPillBounds());

    auto& recording = panels.getRecordPanel();

    if (recording.isMpeRecordModalOpen())
    {
        const auto& a = recording.getAreas();
        recordReportArea (lines, window, roll, "recording", "close", a.close);
        recordReportArea (lines, window, roll, "recording", "done", a.done);
        recordReportArea (lines, window, roll, "recording", "count_in", a.countIn);
        recordReportArea (lines, window, roll, "recording", "offset_minus", a.minus);
        recordReportArea (lines, window, roll, "recording", "offset_plus", a.plus);

        // The number is the cell's index, not a running count: if cell 1 is empty, the lines are
        // simplify_0 and simplify_2.
        for (size_t i = 0; i < a.simplifyCells.size(); ++i)
            recordReportArea (lines, window, roll, "recording", "simplify_" + juce::String ((int) i),
                              a.simplifyCells[i]);
    }

    if (auto* keys = roll.getToolWindows().keyboardMidiDialog.get(); keys != nullptr && keys->isShowing())
    {
        // Switch and octave are read through pointers: without a switch the line says on=0,
        // without an octave it says 3.
        lines << "\nroll_keyboard_window on=" << (keys->keyboardMidiOn != nullptr && *keys->keyboardMidiOn ? 1 : 0)
              << " octave=" << (keys->octave != nullptr ? *keys->octave : 3) << " at "
              << recordReportPlace (window, *keys->getParentComponent(), keys->getBounds().toFloat());
        // These rectangles are relative to the keyboard window itself, so it is passed as the
        // source, where the card's areas above pass the roll.
        recordReportArea (lines, window, *keys, "keyboard", "on_off", keys->getOnOffBounds());
        recordReportArea (lines, window, *keys, "keyboard", "octave_down", keys->getOctaveDownBounds());
        recordReportArea (lines, window, *keys, "keyboard", "octave_up", keys->getOctaveUpBounds());
        recordReportArea (lines, window, *keys, "keyboard", "close", keys->getCloseBounds());
    }

    return lines;
}

} // namespace velmora::ui
