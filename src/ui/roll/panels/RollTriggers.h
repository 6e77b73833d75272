#pragma once

#include "processor/plugin/triggers/TriggerRecords.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class MidiTriggerDialog;
class RollHeaderChrome;
class RollTriggerCard;
struct RollToolWindows;

/** The text of a bar position: beat / beatsPerBar + 1 with two decimals, trailing zeros and then a trailing point
    removed (1, 2.5, 3.25).
*/
juce::String formatBarNumber (double beat, double beatsPerBar);

/** Where the embedded trigger dialog sits in a roll of that size (logical pixels): 400 x s wide at the roll's right,
    leaving a gap of 52 physical pixels, centred vertically. s is the user's UI scale (1.5 at 150 %).
*/
juce::Rectangle<int> triggerDialogBounds (int rollWidth, int rollHeight, int dialogHeight, float uiScale);

/**
    The trigger cues the roll makes without the trigger dialog (a whole pattern, a note's gesture, the time
    selection), the search for a free key, and the hosting of the trigger dialog: opening and closing it at the
    canvas's right, moving it into its own window and back, and copying its edits into the processor.

    Every cue that plays notes switches playback to TRIGGER (the roll's mode first, then the processor's) and says
    so in a toast. None of it records an undo step. Works through the context's processor link (nothing without
    one); the dialog's parent, the header chrome (whose ruler time selection a region cue spans), the trigger card
    and the tool windows must outlive it. Message thread only.
*/
class RollTriggers
{
public:
    static constexpr int maxCues = 16;

    /** Makes the trigger dialog (the real one unless replaced). */
    using DialogMaker = std::function<std::unique_ptr<MidiTriggerDialog>()>;
    /** Makes the pop-out window showing a dialog (not owning it); its close button calls onClose (createTriggerPopoutWindow unless replaced). */
    using PopoutMaker =
        std::function<std::unique_ptr<juce::DocumentWindow> (juce::Component& content, std::function<void()> onClose)>;

    RollTriggers (const RollContext& context, juce::Component& dialogParentToUse,
                  const RollHeaderChrome& headerChromeToUse, RollTriggerCard& triggerCard,
                  RollToolWindows& toolWindows);
    ~RollTriggers();

    //==============================================================================
    /** The key a new pattern cue gets (48..127, the first no cue occupies), or -1. */
    int findFreeTriggerKey() const;
    /** The cues the processor holds (0 without one). */
    int getTriggerCueCount() const;

    /** Appends a cue that plays a whole pattern; its key, or -1 when none was made. */
    int addPatternTrigger (int patternId);

    /** Appends a cue that plays the gesture of one note: on every key (moved with it), or on its own key, or added
        to everything playing (adds).
    */
    void addGestureTrigger (int noteId, bool everyKey, bool adds);

    /** Appends a cue on a key that plays the time selection of the open pattern. */
    void addRegionTrigger (int key);

    //==============================================================================
    void setDialogMaker (DialogMaker maker) { dialogMaker = std::move (maker); }
    void setPopoutMaker (PopoutMaker maker) { popoutMaker = std::move (maker); }

    /** Opens the dialog, or closes it (taking its edits over) when it is open. */
    void toggleMidiTriggerDialog();
    void closeTriggerDialog();
    void applyTriggerDialog();
    void popOutTriggerDialog();
    void dockTriggerDialog();
    void togglePopOutTriggerDialog();

    MidiTriggerDialog* getTriggerDialog() const noexcept;
    juce::DocumentWindow* getTriggerPopout() const noexcept { return triggerPopout.get(); }

    /** The dialog's selection range: the time selection, else the selected notes' span, else (-1, -1). */
    std::pair<double, double> getSelectionRange() const;

private:
    processor::TriggerCue makeDefaultCue (int listSize) const;
    double beatsPerBar() const;
    /** Sets the trigger switch, remembers the roll's mode and sets TRIGGER (roll first); the remembered mode. */
    int switchToTriggerMode (bool setSwitch);
    void setMode (int mode);
    /** Gives an open dialog the processor's list with the last row selected (and its switch set), resized. */
    void refreshOpenDialog (bool setSwitch);
    void takeDialogEdits (MidiTriggerDialog& dialog);
    void placeDialog (MidiTriggerDialog& dialog);
    void repaintAll();
    /** The ruler's time selection (beats), when one is shown. */
    bool getTimeSelection (double& start, double& end) const;

    const RollContext& ctx;
    juce::Component& dialogParent;
    const RollHeaderChrome& headerChrome;
    RollTriggerCard& card;
    RollToolWindows& windows;
    DialogMaker dialogMaker;
    PopoutMaker popoutMaker;
    std::unique_ptr<juce::DocumentWindow> triggerPopout;

    JUCE_DECLARE_NON_COPYABLE (RollTriggers)
};

} // namespace velmora::ui
