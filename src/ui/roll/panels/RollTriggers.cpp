/*
 * Builds trigger cues from a pattern, a note's gesture or the ruler's time selection, and hosts
 * the dialog that edits the same list. Each way of adding copies the host's cues, appends one,
 * writes the whole list back, publishes it and then brings an open dialog up to date. The dialog
 * works on its own copy, which goes back to the host on a change and on closing. The tool windows
 * own the dialog; this class owns only the pop-out window around it, so the dialog must be taken
 * out before that window goes.
 */
#include "ui/roll/panels/RollTriggers.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/TriggerDialogHost.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/widgets/DeferredDelete.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using processor::TriggerCue;

// Beats count from 0 and bars from 1: with 4 beats to the bar, beat 6 is 2.50 and becomes "2.5",
// beat 8 becomes "3". A bar length of zero or less gives "1".
juce::String formatBarNumber (double beat, double beatsPerBar)
{
    const double bar = beatsPerBar > 0.0 ? beat / beatsPerBar + 1.0 : 1.0;
    auto text = juce::String (bar, 2);

    // Zeros are trimmed before the point, so "10.00" stops at "10." and ends as "10". Trimming a
    // text without a point would eat the zeros of the whole number.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text;
}

// A roll of 1200 x 800 at scale 1.5 with a dialog 300 high gives x = 1200 - 400 - 34.67, rounded
// to 765, and y = 250. A scale of zero or less counts as 1. A dialog taller than the roll gets a
// negative y.
juce::Rectangle<int> triggerDialogBounds (int rollWidth, int rollHeight, int dialogHeight, float uiScale)
{
    const float s = uiScale > 0.0f ? uiScale : 1.0f;
    // The roll is drawn inside the user's scale: the width scales with it, the gap keeps its physical size
    const int width = 400;
    const int x = juce::roundToInt ((float) rollWidth - (float) width - 52.0f / s);
    return { x, (rollHeight - dialogHeight) / 2, width, dialogHeight };
}

//==============================================================================
RollTriggers::RollTriggers (const RollContext& context, juce::Component& dialogParentToUse,
                            const RollHeaderChrome& headerChromeToUse, RollTriggerCard& triggerCard,
                            RollToolWindows& toolWindows)
    : ctx (context)
    , dialogParent (dialogParentToUse)
    , headerChrome (headerChromeToUse)
    , card (triggerCard)
    , windows (toolWindows)
    , dialogMaker ([] { return std::make_unique<MidiTriggerDialog>(); })
    , popoutMaker ([] (juce::Component& content, std::function<void()> onClose) -> std::unique_ptr<juce::DocumentWindow>
                   { return createTriggerPopoutWindow (content, std::move (onClose)); })
{
}

// The window shows the dialog without owning it, so it lets go of it before it is destroyed.
RollTriggers::~RollTriggers()
{
    if (triggerPopout != nullptr)
        triggerPopout->clearContentComponent();
}

// Null means the dialog is closed; the methods here use this as the open state, docked or popped
// out.
MidiTriggerDialog* RollTriggers::getTriggerDialog() const noexcept { return windows.midiTriggerDialog.get(); }

TriggerCue RollTriggers::makeDefaultCue (int listSize) const
{
    TriggerCue cue;
    // Colours repeat after eight cues: the ninth, made at list size 8, gets index 0 again.
    cue.colorIndex = listSize % 8;
    return cue;
}

// Falls back to 4 so that callers can divide and multiply by a positive bar length.
double RollTriggers::beatsPerBar() const
{
    const double perBar = ctx.snapping.getBeatsPerBar();
    return perBar > 0.0 ? perBar : 4.0;
}

//==============================================================================
int RollTriggers::findFreeTriggerKey() const
{
    auto* host = ctx.rollHost;

    if (host == nullptr)
        return -1;

    const auto cues = host->triggers().copyTriggerCues();

    if (cues.empty())
        return 48;

    for (int key = 48; key <= 127; ++key)
    {
        // A cue holds its own key even when disabled, but blocks the key's other octaves only
        // while enabled. An enabled all-octaves cue on 60 therefore rules out 48, 60, 72 and so
        // on, and the search moves to 49. The double modulo brings a negative note into 0..11, so
        // -1 compares as 11.
        const bool occupied = std::any_of (
            cues.begin(), cues.end(),
            [key] (const TriggerCue& cue)
            { return cue.note == key || (cue.allOctaves && cue.enabled && ((cue.note % 12) + 12) % 12 == key % 12); });

        if (! occupied)
            return key;
    }

    return -1;
}

// The card takes the mode even without a host, so the roll's own state is set either way.
void RollTriggers::setMode (int mode)
{
    card.setTriggerMode (mode);

    if (auto* host = ctx.rollHost)
        host->transport().setPlaybackMode (mode);
}

// Uses the host unchecked: callers must have ruled out null. The returned mode lets them word the
// toast according to whether playback really changed.
int RollTriggers::switchToTriggerMode (bool setSwitch)
{
    auto* host = ctx.rollHost;

    if (setSwitch)
    {
        auto switches = host->triggers().getTriggerSwitches();
        switches.enabled = true;
        host->triggers().setTriggerSwitches (switches);
    }

    // Read before setMode() overwrites it.
    const int before = card.getTriggerMode();
    setMode (1);
    return before;
}

// Without this copy an open dialog would keep its older list, and its next change would write that
// list over the cue just added.
void RollTriggers::refreshOpenDialog (bool setSwitch)
{
    auto* dialog = getTriggerDialog();

    if (dialog == nullptr || ctx.rollHost == nullptr)
        return;

    dialog->triggers = ctx.rollHost->triggers().copyTriggerCues();

    if (setSwitch)
        dialog->triggerEnabled = true;

    // The new cue was appended, so it is the last row; an empty list would give -1.
    dialog->selectedRow = (int) dialog->triggers.size() - 1;
    dialog->updateSize();
    dialog->repaint();
}

void RollTriggers::repaintAll()
{
    // The window the roll sits in, then the roll
    if (auto* top = dialogParent.getTopLevelComponent(); top != nullptr && top != &dialogParent)
        top->repaint();

    ctx.services.repaintCanvas();
}

// Fills start and end even when it returns false, so the result has to be checked before the
// values are used.
bool RollTriggers::getTimeSelection (double& start, double& end) const
{
    const auto& selection = headerChrome.getTimeSelection();
    start = selection.startBeat;
    end = selection.endBeat;
    return selection.on;
}

int RollTriggers::getTriggerCueCount() const
{
    const auto* host = ctx.rollHost;
    return host != nullptr ? (int) host->triggers().copyTriggerCues().size() : 0;
}

// The pattern, a free key and room in the list are checked before anything is written, so a failed
// call leaves cues, switches and mode as they were.
int RollTriggers::addPatternTrigger (int patternId)
{
    auto* host = ctx.rollHost;

    if (host == nullptr)
        return -1;

    const auto patterns = host->patterns().getPatternSummaries();
    const auto pattern = std::find_if (patterns.begin(), patterns.end(),
                                       [patternId] (const auto& summary) { return summary.id == patternId; });

    if (pattern == patterns.end())
        return -1;

    auto cues = host->triggers().copyTriggerCues();
    // Keys can run out before the list is full: twelve enabled all-octaves cues on different pitch
    // classes block the whole range.
    const int key = findFreeTriggerKey();

    if (key < 0 || (int) cues.size() >= maxCues)
    {
        ctx.services.showToast ("No free trigger", "All " + juce::String (maxCues) + " triggers are in use.");
        return -1;
    }

    auto cue = makeDefaultCue ((int) cues.size());
    cue.note = key;
    cue.name = pattern->name;
    cue.pat = patternId;
    cue.sync = 8;
    cues.push_back (cue);
    host->triggers().setTriggerCues (cues);

    // The list is already in the host here; the switch and mode follow, and publishing comes after
    // them.
    const int before = switchToTriggerMode (true);
    host->triggers().publishTriggerState();
    refreshOpenDialog (true);

    const auto& keys = ctx.keyScale;
    ctx.services.showToast (keys.noteName (key) + " plays " + pattern->name,
                            before == 1 ? "Play " + keys.noteName (key) + " to start it."
                                        : juce::String ("Playback switched to TRIGGER - click AUTO to go back."));
    repaintAll();
    return key;
}

// The note is looked up in the working copy, and an unknown id ends the call without a change. Its
// pitch, start and length are copied into the cue along with its id.
void RollTriggers::addGestureTrigger (int noteId, bool everyKey, bool adds)
{
    auto* host = ctx.rollHost;

    if (host == nullptr || ctx.document.getStore() == nullptr)
        return;

    const auto* note = ctx.document.findWorkingNote (noteId);

    if (note == nullptr)
        return;

    auto cues = host->triggers().copyTriggerCues();

    if ((int) cues.size() >= maxCues)
    {
        ctx.services.showToast ("The trigger list is full",
                                "Remove a trigger first (" + juce::String (maxCues) + " at most).");
        return;
    }

    const auto& keys = ctx.keyScale;
    const auto spelled = keys.noteName (note->pitch);

    auto cue = makeDefaultCue ((int) cues.size());
    cue.note = note->pitch;
    // Adding wins over every key: with both flags set, the cue stays on the note's own pitch.
    cue.anyKey = everyKey && ! adds;
    cue.beat = note->start;
    cue.endBeat = note->start + note->length;
    cue.loopDur = note->length;
    cue.sync = 0;
    cue.name = (adds ? "Adds " : "Gesture ") + spelled;
    cue.gAdd = adds ? 1 : 0;
    cue.gNote = note->id;
    cue.gRoot = note->pitch;
    cue.gAt = note->start;

    // A curve that moves and comes back loops past the note's length; any other holds its end
    double lowest = 0.0, highest = 0.0, first = 0.0, last = 0.0;

    // Takes 65 evenly spaced samples, both ends of the note included, so that the first and last
    // offsets can be compared.
    for (int i = 0; i <= 64; ++i)
    {
        const double offset = note->pitchOffsetAt (note->start + (double) i * note->length / 64.0);

        // The first sample seeds the extremes; starting from 0 would widen the range of a curve
        // that never passes through 0.
        if (i == 0)
            first = lowest = highest = offset;

        lowest = std::min (lowest, offset);
        highest = std::max (highest, offset);
        last = offset;
    }

    // A curve from 0 up to 0.5 and back to 0.05 has a range of 0.5 and ends 0.05 from its start,
    // so it gets 1. A slide ending 2 away from its start gets 0, and so does a flat curve, whose
    // range is 0.
    cue.gAfter = (highest - lowest > 0.1 && std::abs (last - first) < 0.15) ? 1 : 0;
    cues.push_back (cue);
    host->triggers().setTriggerCues (cues);

    // An adding cue is published but leaves the trigger switch, the poly mode and the playback
    // mode alone, and so returns before they are set.
    if (adds)
    {
        host->triggers().publishTriggerState();
        refreshOpenDialog (false);
        ctx.services.showToast ("Hold " + spelled + " to add its curves",
                                "To everything playing. Let go and it glides back (" + juce::String (cue.gRel)
                                    + " ms). The key itself is silent - change it in the trigger list.");
        repaintAll();
        return;
    }

    auto switches = host->triggers().getTriggerSwitches();
    switches.enabled = true;
    host->triggers().setTriggerSwitches (switches);
    host->triggers().setTriggerPolyMode (1);
    host->triggers().publishTriggerState();
    // False because the switch was already set above, ahead of publishing.
    const int before = switchToTriggerMode (false);
    refreshOpenDialog (true);

    const juce::String title =
        everyKey ? "Every key plays " + spelled + "'s gesture" : keys.noteName (note->pitch) + " plays its gesture";
    juce::String text;

    if (everyKey)
        text << "Moved to the key you press. ";

    text << "Past its length it " << (cue.gAfter == 1 ? "loops" : "holds its end")
         << (before == 1 ? "." : ". Playback switched to TRIGGER (poly) - AUTO goes back.");
    ctx.services.showToast (title, text);
    repaintAll();
}

void RollTriggers::addRegionTrigger (int key)
{
    auto* host = ctx.rollHost;
    double start = 0.0, end = 0.0;

    // The order matters: getTimeSelection() fills start and end before they are compared. The
    // small margin turns away selections that are empty, reversed or practically without length.
    if (host == nullptr || key < 0 || key > 127 || ! getTimeSelection (start, end) || ! (end > start + 1.0e-6))
        return;

    auto cues = host->triggers().copyTriggerCues();

    if ((int) cues.size() >= maxCues)
        return;

    auto cue = makeDefaultCue ((int) cues.size());
    cue.note = key;
    cue.beat = start;
    cue.endBeat = end;
    cue.loopDur = end - start;
    // Numbered from the list before the cue goes in: with three cues present, the new one is
    // "Trigger 4".
    cue.name = "Trigger " + juce::String ((int) cues.size() + 1);
    cue.pat = host->patterns().getOpenPatternId();
    cue.sync = 8;
    cues.push_back (cue);
    host->triggers().setTriggerCues (cues);

    auto switches = host->triggers().getTriggerSwitches();
    switches.enabled = true;
    host->triggers().setTriggerSwitches (switches);
    host->triggers().publishTriggerState();
    const int before = switchToTriggerMode (false);
    refreshOpenDialog (true);

    const auto spelled = ctx.keyScale.noteName (key);
    // With 4 beats to the bar, a selection from beat 4 to beat 12 reads "bars 2 - 4".
    ctx.services.showToast ("Trigger on " + spelled + ": bars " + formatBarNumber (start, beatsPerBar()) + " - "
                                + formatBarNumber (end, beatsPerBar()),
                            before == 1 ? "Play " + spelled + " to start it."
                                        : juce::String ("Playback switched to TRIGGER - click AUTO to go back."));
    repaintAll();
}

//==============================================================================
std::pair<double, double> RollTriggers::getSelectionRange() const
{
    double start = 0.0, end = 0.0;

    if (getTimeSelection (start, end) && start < end)
        return { start, end };

    if (ctx.selection.hasNotes() && ctx.rollHost != nullptr && ctx.document.getStore() != nullptr)
    {
        // The extremes start reversed, so they stay that way when no selected id is found in the
        // store, and the test below fails. Selected notes at 2 with length 1 and at 5 with length
        // 2 give 2 to 7.
        double low = 1.0e9, high = -1.0e9;

        for (const auto& note : ctx.document.getStore()->copyNotes())
        {
            if (ctx.selection.getNoteIds().count (note.id) == 0)
                continue;

            low = std::min (low, note.start);
            high = std::max (high, note.start + note.length);
        }

        if (low < 1.0e9 && low < high)
            return { low, high };
    }

    return { -1.0, -1.0 };
}

// The size is brought up to date first, because the dialog's height decides where it is centred.
void RollTriggers::placeDialog (MidiTriggerDialog& dialog)
{
    auto& parent = dialogParent;
    dialog.updateSize();
    dialog.setBounds (triggerDialogBounds (parent.getWidth(), parent.getHeight(), dialog.getHeight(),
                                           (float) getAppSettings().scale().getUiScalePercent() / 100.0f));
}

void RollTriggers::toggleMidiTriggerDialog()
{
    if (getTriggerDialog() != nullptr)
    {
        closeTriggerDialog();
        return;
    }

    if (dialogMaker == nullptr)
        return;

    ctx.services.notifyTutorialAction ("trigcfg");
    auto dialog = dialogMaker();

    if (dialog == nullptr)
        return;

    if (auto* host = ctx.rollHost)
    {
        const auto switches = host->triggers().getTriggerSwitches();
        dialog->triggers = host->triggers().copyTriggerCues();
        dialog->triggerEnabled = switches.enabled;
        dialog->loopWhileHeld = switches.loopWhileHeld;
        dialog->tieAtLoop = switches.tieAtLoop;
        // Bar numbers start at 1: a start bar of 3 with 4 beats to the bar gives an offset of 8
        // beats.
        dialog->barOffsetBeats = (ctx.playback.getStartBar() - 1.0) * beatsPerBar();
        dialog->processor = host;
    }

    // This starter cue exists only in the dialog at first; the host receives it with the first
    // change or on closing.
    if (dialog->triggers.empty())
    {
        auto cue = makeDefaultCue (0);
        cue.note = 60;
        cue.allOctaves = true;
        cue.anyKey = true;
        cue.enabled = true;
        cue.sync = 0;
        cue.name = "Trigger 1";
        dialog->triggers.push_back (cue);
    }

    // The callbacks hold this object and look up the host, selection and dialog when called, so
    // they follow later changes. They must not be called once this object is gone.
    dialog->getPatternList = [this]
    {
        std::vector<std::pair<int, juce::String>> list;

        if (auto* host = ctx.rollHost)
            for (const auto& summary : host->patterns().getPatternSummaries())
                list.emplace_back (summary.id, summary.name);

        return list;
    };
    dialog->getSelectionRange = [this] { return getSelectionRange(); };
    dialog->onClose = [this] { closeTriggerDialog(); };
    dialog->onPopOutToggle = [this] { togglePopOutTriggerDialog(); };
    dialog->onChange = [this] { applyTriggerDialog(); };

    // Handed over before it is shown, so callbacks that go through getTriggerDialog() can already
    // find it.
    windows.midiTriggerDialog = std::move (dialog);
    auto& open = *windows.midiTriggerDialog;
    open.setVisible (true);
    dialogParent.addAndMakeVisible (open);
    placeDialog (open);
    open.toFront (false);
    ctx.services.repaintCanvas();
}

// Replaces the host's cues and switches with the dialog's; the caller checks the host and
// publishes afterwards.
void RollTriggers::takeDialogEdits (MidiTriggerDialog& dialog)
{
    auto* host = ctx.rollHost;
    host->triggers().setTriggerCues (dialog.triggers);
    host->triggers().setTriggerSwitches ({ dialog.triggerEnabled, dialog.loopWhileHeld, dialog.tieAtLoop });
}

void RollTriggers::applyTriggerDialog()
{
    auto* dialog = getTriggerDialog();

    if (dialog == nullptr || ctx.rollHost == nullptr)
        return;

    takeDialogEdits (*dialog);
    ctx.rollHost->triggers().publishTriggerState();
    // A row learning its key keeps TRIGGER playback, so the learned key plays its cue at once
    setMode (dialog->triggerEnabled || dialog->learnRow >= 0 ? 1 : 0);
    ctx.services.repaintCanvas();
}

// Works in a fixed order: the window lets go of the dialog, the edits are saved while the dialog
// still exists, then it is detached from the processor and given up for deletion.
void RollTriggers::closeTriggerDialog()
{
    auto* dialog = getTriggerDialog();

    if (dialog == nullptr)
        return;

    if (triggerPopout != nullptr)
    {
        // The request may come from inside the window: it goes after this call has returned
        triggerPopout->clearContentComponent();
        triggerPopout->setVisible (false);
        deleteLater (std::move (triggerPopout));
    }

    if (ctx.rollHost != nullptr)
    {
        takeDialogEdits (*dialog);
        // A closed dialog sounds nothing: the cue it previewed is let go with it
        ctx.rollHost->triggers().setTriggerPreviewCue (-1);

        if (auto* learn = ctx.rollHost->triggers().getTriggerDialogHost())
            learn->cancelTriggerLearn();

        ctx.rollHost->triggers().publishTriggerState();
        // Unlike applyTriggerDialog(), this ignores a learning row, as learning has just been
        // cancelled.
        setMode (dialog->triggerEnabled ? 1 : 0);
    }

    // The dialog may be the caller (its close request): it goes after this call has returned
    dialog->detachFromProcessor();
    // Releasing the pointer empties the slot at once, so the dialog counts as closed while its
    // deletion is still pending.
    std::unique_ptr<juce::Component> closing (windows.midiTriggerDialog.release());

    if (auto* parent = closing->getParentComponent())
        parent->removeChildComponent (closing.get());

    deleteLater (std::move (closing));
    ctx.services.repaintCanvas();
}

// Does nothing when the dialog is closed or already has its window.
void RollTriggers::popOutTriggerDialog()
{
    auto* dialog = getTriggerDialog();

    if (dialog == nullptr || triggerPopout != nullptr || popoutMaker == nullptr)
        return;

    if (auto* parent = dialog->getParentComponent())
        parent->removeChildComponent (dialog);

    // Set before the window is made and taken back if making it fails, in which case the dialog
    // returns to its docked place.
    dialog->poppedOut = true;
    triggerPopout = popoutMaker (*dialog, [this] { dockTriggerDialog(); });

    if (triggerPopout == nullptr)
    {
        dialog->poppedOut = false;
        dialogParent.addAndMakeVisible (*dialog);
        placeDialog (*dialog);
        return;
    }

    dialog->repaint();

    // Non-owned, since the tool windows keep the dialog. The window is fitted to its content here,
    // and centring then uses the resulting size.
    triggerPopout->setContentNonOwned (dialog, true);
    triggerPopout->centreWithSize (triggerPopout->getWidth(), triggerPopout->getHeight());
    triggerPopout->setVisible (true);
    triggerPopout->toFront (true);
    ctx.services.repaintCanvas();
}

// Also runs when the pop-out window is closed, so closing that window docks the dialog and does
// not end the editing.
void RollTriggers::dockTriggerDialog()
{
    if (triggerPopout == nullptr)
        return;

    triggerPopout->clearContentComponent();
    triggerPopout->setVisible (false);

    // The dialog is given back to its parent only after the window has let go of it, and is placed
    // afresh for the roll's current size.
    if (auto* dialog = getTriggerDialog())
    {
        dialog->poppedOut = false;
        dialog->setVisible (true);
        dialog->repaint();
        dialogParent.addAndMakeVisible (*dialog);
        placeDialog (*dialog);
        dialog->toFront (false);
    }

    // The window's close button may be the caller
    deleteLater (std::move (triggerPopout));
    ctx.services.repaintCanvas();
}

void RollTriggers::togglePopOutTriggerDialog()
{
    if (triggerPopout != nullptr)
        dockTriggerDialog();
    else
        popOutTriggerDialog();
}

} // namespace velmora::ui
