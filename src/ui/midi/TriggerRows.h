#pragma once

#include "processor/plugin/triggers/TriggerRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class MidiTriggerDialog;

/**
    The TRIGGERS list of the trigger window: each cue's row (mute dot, note cell, name, pattern button, delete,
    OCT and the value cells of a phrase or a gesture cue), the presses on it with their menus and entry windows,
    adding, deleting, selecting and renaming cues. Edits change the window's working copy and notify.

    Menus are asynchronous pop-up menus at the mouse; entry windows are alert windows entered modally without
    blocking and deleted after their callback. A result whose window or row is gone changes nothing. Owned by
    the window; message thread.
*/
class TriggerRows
{
public:
    explicit TriggerRows (MidiTriggerDialog& owner);

    /** Draws row i in (14, y, W - 28, 68) and appends its hit entries. playingMask: bit i for a playing cue. */
    void paintRow (juce::Graphics& g, int i, float y, std::uint32_t playingMask);

    /** A press on the rows (the window's dispatch); true when an area of row took it. */
    bool pressRows (const juce::MouseEvent& e);
    /** A press on one row's areas, in their order; true when one acted. */
    bool pressRow (int row, juce::Point<float> p, bool rightButton, bool shift);

    /** "+ ADD TRIGGER": a new cue (ranged from the selection), selected; nothing at 16 cues. */
    void addTrigger();
    /** Removes a cue, moving the learning, selected and just-learned rows with their cues. */
    void deleteTrigger (int row);
    /** The rename entry window for a row. */
    void showRenameWindow (int row);

    /** The menus of a row (item ids as below); results go to the handlers. */
    void showNoteMenu (int row);
    void showSyncMenu (int row);
    void showEndMenu (int row);
    void showLoopBackMenu (int row);
    void showPatternMenu (int row);

    /** The menus those show, as they are built for a row now (empty for a row that is not there). */
    juce::PopupMenu buildNoteMenu (int row) const;
    juce::PopupMenu buildSyncMenu (int row) const;
    juce::PopupMenu buildEndMenu (int row) const;
    juce::PopupMenu buildLoopBackMenu (int row) const;
    juce::PopupMenu buildPatternMenu (int row, const std::vector<std::pair<int, juce::String>>& patterns) const;

    /** Menu results (0 = dismissed, nothing changes). */
    void handleNoteMenuResult (int row, int result);
    void handleEndMenuResult (int row, int result);
    void handleLoopBackMenuResult (int row, int result);
    void handleSyncMenuResult (int row, int result);
    void handlePatternMenuResult (int row, int result, const std::vector<std::pair<int, juce::String>>& patterns);

    /** Entry window results: the typed text of the START, END, LOOP BACK and rename windows. */
    void applyStartText (int row, const juce::String& text);
    void applyEndText (int row, const juce::String& text);
    void applyLoopBackText (int row, const juce::String& text);
    void applyRenameText (int row, const juce::String& text);

    /** The note menu's name of a note (with or without its octave), in the processor's key spelling. */
    juce::String noteName (int note, bool withOctave) const;
    /** The effective end of the LOOP BACK menu: END when after START, else whole bars past the notes' end. */
    double effectiveEnd (const processor::TriggerCue& cue) const;

    /** The alert window left open by the last entry (null when none is open); for the callers that drive it. */
    juce::AlertWindow* getOpenEntryWindow() const noexcept { return entryWindow.getComponent(); }

private:
    bool validRow (int row) const;
    /** Shows the entry window; onOk gets the text when OK was pressed. */
    void showEntryWindow (const juce::String& title, const juce::String& message, const juce::String& field,
                          const juce::String& value, std::function<void (const juce::String&)> onOk);
    void showMenu (juce::PopupMenu& menu, std::function<void (int)> onResult);

    MidiTriggerDialog& dialog;
    juce::Component::SafePointer<juce::AlertWindow> entryWindow;

    JUCE_DECLARE_NON_COPYABLE (TriggerRows)
};

} // namespace velmora::ui
