// The window report's lines about the MIDI trigger window: the roll's TRIGGER switch and trigger settings button,
// and, while the window is open, where it is (docked in the roll or popped out), its buttons, its learn row and each
// cue with its note cell and value cells.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Builds the text in one string, each line opened by its own newline so it can follow other report
// lines. The trigger_strip line is written whether or not the trigger window exists; the window,
// cue and route lines need the dialog.
juce::String writeTriggerReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    // The editor arrives const, so the cast is what yields a roll whose accessors can be called
    // here; this function only reads through it.
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();
    const auto& strip = roll.getPointerRouter().getHeaderStripPresses().areas;
    // The strip's areas are in the roll's coordinates. They are rounded to whole pixels and then
    // moved into the main window's space.
    const auto onWindow = [&window, &roll] (juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (&roll, area.toNearestInt())); };

    juce::String lines;
    lines << "\ntrigger_strip mode=" << roll.getPanels().getTriggerCard().getTriggerMode() << " trigger "
          << onWindow (strip.trigger) << " settings " << onWindow (strip.triggerSettings);

    auto* dialog = roll.getTriggers().getTriggerDialog();

    if (dialog == nullptr)
        return lines << "\ntrigger_window open=0";

    // Docked, the places are the main window's; popped out, the screen's
    const bool popped = dialog->poppedOut;
    // A popped-out dialog has no useful position inside the main window, so its places are given
    // on the screen. The coords field written below tells the reader which of the two applies.
    const auto place = [&window, dialog, popped] (juce::Rectangle<float> area)
    {
        const auto r = area.toNearestInt();
        return platform::formatRectangleText (popped ? dialog->localAreaToGlobal (r) : window.getLocalArea (dialog, r));
    };
    // Spaces separate the fields of a line, so a name must not contain one: "Verse 2" is written
    // as Verse_2, and an empty name still fills its field with "-".
    const auto word = [] (const juce::String& text)
    { return text.isEmpty() ? juce::String ("-") : text.replaceCharacter (' ', '_'); };
    const auto& hits = dialog->getHitAreas();
    // Can be null, in which case the title field falls back to a fixed text.
    auto* popout = roll.getTriggers().getTriggerPopout();

    lines << "\ntrigger_window open=1 popped=" << (popped ? 1 : 0) << " coords=" << (popped ? "screen" : "window")
          << " title=" << word (popout != nullptr ? popout->getName() : juce::String ("MIDI Trigger Setup"))
          << " learn=" << dialog->learnRow << " selected=" << dialog->selectedRow
          << " cues=" << (int) dialog->triggers.size() << " bounds " << place (dialog->getLocalBounds().toFloat())
          << " close " << place (hits.close) << " popout " << place (hits.popOut) << " add " << place (hits.addTrigger)
          << " mod " << place (hits.modMatrixHeader);

    for (size_t i = 0; i < dialog->triggers.size(); ++i)
    {
        const auto& cue = dialog->triggers[i];
        lines << "\ntrigger_cue " << (int) i << " note=" << cue.note << " any=" << (cue.anyKey ? 1 : 0)
              << " oct=" << (cue.allOctaves ? 1 : 0) << " on=" << (cue.enabled ? 1 : 0) << " name=" << word (cue.name)
              << " beat=" << juce::String (cue.beat, 2) << " end=" << juce::String (cue.endBeat, 2)
              << " sync=" << cue.sync << " launch=" << cue.launch;

        // The dialog's hit rows can be fewer than its cues. A cue without a row keeps its state
        // fields and just lacks the cell places, and the index stays in range.
        if (i < hits.rows.size())
        {
            const auto& row = hits.rows[i];
            lines << " row " << place (row.row) << " notecell " << place (row.note) << " start " << place (row.start)
                  << " endcell " << place (row.end) << " synccell " << place (row.sync) << " remove "
                  << place (row.remove);
        }
    }

    // Passing place along keeps the route lines in the same coordinate space as the cells above.
    lines << writeTriggerRouteReportLines (*dialog, place);
    return lines;
}

} // namespace velmora::ui
