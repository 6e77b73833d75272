/*
 * Runs an extension's script tool in a panel on the piano roll, from opening through live previews
 * to Apply or Cancel. Opening saves the notes, CC lanes and selection in the roll's extension
 * state, and a preview takes back the previous one before its own result goes in. Script calls run
 * on the extension's worker, and an answer counts only while its session number still matches the
 * state's. Apply keeps the panel up until its answer arrives, while Cancel puts the saved state
 * back at once. The Hear loop plays the notes around those the tool works on.
 */
#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ScriptNotes.h"
#include "engine/extensions/ScriptToolControls.h"
#include "model/notes/NoteEdits.h"
#include "processor/plugin/RollHost.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollExtensionState.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollPatternSwitch.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollToolWindows.h"

#include <chrono>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ExtensionHost* openHostOf (PianoRollEditor& roll)
{
    // The open tool is kept as indices, not pointers, and the host index is checked against the
    // library at each lookup. With no panel open it is -1, so the result is null; otherwise the
    // library still owns the host returned.
    auto* state = roll.getInstalledExtensions().getExtensionState();

    if (state == nullptr || state->openHost < 0 || state->openHost >= (int) state->library.extensions.size())
        return nullptr;

    return state->library.extensions[(size_t) state->openHost].get();
}

const ExtensionEntry* openEntryOf (PianoRollEditor& roll)
{
    // The result points into the host's entries vector, so it must not be kept across a change to
    // that vector.
    auto* host = openHostOf (roll);
    const int tool = roll.getInstalledExtensions().getExtensionState()->openTool;
    return host != nullptr && tool >= 0 && tool < (int) host->entries.size() ? &host->entries[(size_t) tool] : nullptr;
}

namespace
{
// Compared with script time plus apply time: 100 ms in the script and 60 ms applying is reported,
// exactly 150 ms in all is not.
constexpr double slowPreviewMs = 150.0;

juce::var eventOfType (const char* type)
{
    // The var returned takes a counted reference to the object, which frees it with the last copy.
    auto* event = new juce::DynamicObject();
    event->setProperty ("type", type);
    return juce::var (event);
}

/** The panel at the right of the panel area, 10 px left of a 16 px margin, its bottom 72 px above the lowest
    place it could reach and never above 8 px below the header rows.
*/
void placeAtOpening (const PianoRollEditor& roll, ExtensionPanel& panel)
{
    const auto area = roll.getLayout().getPanelArea();
    // For an area 1000 wide and 600 high at y 100, with a panel 280 wide and a content height of
    // 300: maxHeight is 584, height 436, x 694 and y 184. The bottom is then at 620, 72 above the
    // lowest place at 692. A content height of 500 gives the full 584, and y stops at 108.
    const int maxHeight = juce::jmax (0, area.getHeight() - 16);
    const int height = juce::jmin (panel.getContentHeight() + 136, maxHeight);
    const int x = juce::jmax (8, juce::jmax (0, area.getWidth() - 16) - panel.getPanelWidth() - 10);
    const int y = juce::jmax (area.getY() + 8, area.getY() + 8 + maxHeight - height - 72);
    panel.setBounds (x, y, panel.getPanelWidth(), height);
}

// Keeps the panel's x, width and, where it fits, its top. In an area 600 high at y 100, a panel at
// y 184 that wants 550 moves up to 142 so that its bottom stays at 692; one that wants 300 stays
// at 184.
void placeForHeight (const PianoRollEditor& roll, ExtensionPanel& panel, int wanted)
{
    const auto area = roll.getLayout().getPanelArea();
    const int maxHeight = juce::jmax (0, area.getHeight() - 16);
    const int height = juce::jmin (wanted, maxHeight);
    const int y = juce::jmax (area.getY() + 8, juce::jmin (area.getY() + 8 + maxHeight - height, panel.getY()));
    panel.setBounds (panel.getX(), y, panel.getWidth(), height);
}

/** The Hear loop's notes as the audition plays them: not ghosted, soloed, out of any link group. */
void makeAudible (NoteSequence::NoteList& notes)
{
    // Changes the caller's list in place. The callers pass the copies made by collectHearNotes, so
    // the notes in the store keep their own flags.
    for (auto& note : notes)
    {
        note.ghosted = false;
        note.solo = true;
        note.stackGroup = 0;
    }
}

void selectIds (PianoRollEditor& roll, const std::set<int>& ids, int current)
{
    // A current of -1 stands for no primary note; callers pass it when there is nothing to select.
    // Selected points are dropped as well, so only notes remain selected.
    auto& selection = roll.getSelection();
    selection.setNoteIds (ids);
    selection.setPrimaryId (current);
    selection.clearPoints();
}
} // namespace

void openToolPanel (PianoRollEditor& roll, int hostIndex, int entryIndex)
{
    // Cancelling the earlier tool comes first, so its preview is off the roll before the notes are
    // copied below. This also means that the earlier panel closes even if one of the next checks
    // refuses the new tool.
    if (roll.getToolWindows().extensionPanel != nullptr)
        closeToolPanel (roll, false);

    auto* state = roll.getInstalledExtensions().getExtensionState();
    auto* store = roll.getDocument().getStore();

    if (state == nullptr || store == nullptr || hostIndex < 0 || hostIndex >= (int) state->library.extensions.size())
        return;

    if (roll.getToolLaunchers().blockedByExpressionTool ("Extensions"))
        return;

    const auto& host = *state->library.extensions[(size_t) hostIndex];

    if (entryIndex < 0 || entryIndex >= (int) host.entries.size() || ! host.entries[(size_t) entryIndex].isTool())
        return;

    const auto& entry = host.entries[(size_t) entryIndex];
    // From here on openHostOf and openEntryOf resolve to this tool. All checks that can refuse it
    // come earlier, so a refusal leaves no half-set state.
    state->openHost = hostIndex;
    state->openTool = entryIndex;
    state->notesAtOpen.clear();
    // One copy feeds both the id map and the notes held for saving, so the two agree.
    const auto notesAtOpen = store->copyNotes();

    for (const auto& note : notesAtOpen)
        state->notesAtOpen[note.id] = note;

    state->lanesAtOpen = store->getCCLanes().copyLanes();

    // A state saved while the previews are on holds the notes as the tool found them
    if (auto* rollHost = roll.getContext().rollHost)
        rollHost->holdNotesForSave (*store, true, notesAtOpen, state->lanesAtOpen);
    state->lanesTouched = false;
    state->changedIds.clear();
    state->addedIds.clear();
    // Built once, before the first preview. The previews and the Apply all get this context, so a
    // script starts from the notes as at opening and not from its own last result.
    state->context = buildScriptContext (roll);
    state->contextText = juce::var (new ScriptJsonText (state->context));
    state->selectionAtOpen = roll.getSelection().getNoteIds();
    state->currentNoteAtOpen = roll.getSelection().getPrimaryId();

    // A problem in the tool's control list does not stop the opening: it goes to the extension
    // log, and the panel shows the controls that were built.
    juce::StringArray problems;
    const auto controls = extensions::buildToolControls (entry.controls, &problems);

    for (const auto& problem : problems)
        extensions::appendExtensionLog (host.name + " - " + entry.title + ": " + problem);

    // What the panel was left with last time: its values, folded headings and tab
    auto states = extensions::loadToolUiStates (host.id);
    const auto remembered = extensions::getToolUiState (states, entry.id);
    juce::StringArray folded;

    // A saved list wins even when it is empty, so headings the user has unfolded stay open.
    // Without a saved list, the headings marked as folded by the tool start folded.
    if (const auto* saved = remembered["folded"].getArray())
    {
        for (const auto& label : *saved)
            folded.add (label.toString());
    }
    else
    {
        for (const auto& control : controls)
            if (control["type"].toString() == "label" && control["style"].toString() == "heading"
                && (bool) control["folded"])
                folded.add (control["label"].toString());
    }

    const int tab = remembered.hasProperty ("tab") ? (int) remembered["tab"] : 0;
    auto panel = std::make_unique<ExtensionPanel> (controls, entry.title, remembered["last"], folded, entry.panel, tab);
    // The ids are captured by value because the callback outlives this call and its references to
    // the host and entry.
    panel->onTabChanged = [extensionId = host.id, toolId = entry.id] (int shown)
    {
        // Loads the whole set, changes one property and writes it all back, so the remembered
        // values and folds survive a tab change. This relies on the returned var sharing its
        // object with the loaded set.
        auto all = extensions::loadToolUiStates (extensionId);
        extensions::getToolUiState (all, toolId).getDynamicObject()->setProperty ("tab", shown);
        extensions::saveToolUiStates (extensionId, all);
    };

    const juce::Component::SafePointer<PianoRollEditor> safeRoll (&roll);
    // Puts the roll in front of the panel's own arguments and does nothing once the roll is gone,
    // so the callbacks below need no check of their own.
    const auto withRoll = [safeRoll] (auto action)
    {
        return [safeRoll, action] (auto&&... args)
        {
            if (auto* target = safeRoll.getComponent())
                action (*target, args...);
        };
    };

    panel->onValuesChanged =
        withRoll ([] (PianoRollEditor& r, const juce::var& values) { runToolPreview (r, values); });
    panel->onApply = withRoll ([] (PianoRollEditor& r) { closeToolPanel (r, true); });
    panel->onPresetsClicked =
        withRoll ([] (PianoRollEditor& r, juce::Rectangle<int> area) { showToolPresetsMenu (r, area); });
    panel->onCancel = withRoll ([] (PianoRollEditor& r) { closeToolPanel (r, false); });
    panel->onHeightChanged = withRoll (
        [] (PianoRollEditor& r, int height)
        {
            // The panel is looked up again at the time of the call, since by then the slot may be
            // empty.
            if (auto* open = r.getToolWindows().extensionPanel.get())
                placeForHeight (r, *open, height);
        });
    panel->onHearToggled = withRoll ([] (PianoRollEditor& r, bool on) { setToolHear (r, on); });
    // Returns -1 while nothing plays. Otherwise the pattern's offset is taken off: a playhead at
    // beat 18 with an offset of 16 gives 2.
    panel->getPlayhead = [safeRoll]
    {
        auto* target = safeRoll.getComponent();
        if (target == nullptr || ! target->getPlayback().isRunning())
            return -1.0;

        return target->getPlayback().getPlayheadBeat() - target->getPatternSwitch().getPatternOffset();
    };

    placeAtOpening (roll, *panel);
    auto& slot = roll.getToolWindows().extensionPanel;
    slot = std::move (panel);
    roll.addAndMakeVisible (*slot);
    slot->toFront (true);
    // The first preview runs without waiting for a change, so the roll shows the effect of the
    // starting values at once.
    runToolPreview (roll, slot->getValues());
}

namespace
{
void startToolPreview (PianoRollEditor& roll);

/** A preview's answer: it replaces the last preview's, and the Hear loop and the selection follow it. */
void applyToolPreview (PianoRollEditor& roll, const juce::var& values, const juce::var& event,
                       const ScriptOutcome& outcome)
{
    auto* state = roll.getInstalledExtensions().getExtensionState();
    auto* panel = roll.getToolWindows().extensionPanel.get();
    auto* host = openHostOf (roll);

    if (state == nullptr || panel == nullptr || host == nullptr)
        return;

    // Comes before the error check, so a failing script also loses its last preview and the roll
    // does not show a result that no longer matches the panel.
    revertToolPreview (roll);
    const bool pressed = event["type"].toString() == "button";
    const auto& error = outcome.error;
    const auto& result = outcome.result;

    if (error.isNotEmpty())
    {
        reportScriptError (roll, host->name, error);
        // The panel has room for the first line only; the report above gets the full text.
        panel->setStatus ("Error: " + error.upToFirstOccurrenceOf ("\n", false, false));
        roll.getDocument().syncNotesFromStore();
        roll.repaint();
        return;
    }

    const double scriptMs = outcome.scriptMs;
    const auto applyStart = std::chrono::steady_clock::now();
    // Records the ids it changed and added, which the log line, the selection and collectHearNotes
    // below read. It must therefore run before them.
    applyToolResult (roll, result, false, &state->changedIds, &state->addedIds);
    panel->applyScriptUpdate (result);
    const double applyMs =
        std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - applyStart).count();

    auto status = result["status"].isVoid() ? juce::String() : result["status"].toString().substring (0, 200);

    if (scriptMs + applyMs > slowPreviewMs)
    {
        status += (status.isNotEmpty() ? "  " : "") + juce::String ("(slow preview: ")
                  + juce::String ((juce::int64) (scriptMs + applyMs)) + " ms)";
        extensions::appendExtensionLog (host->name + ": slow preview " + juce::String ((juce::int64) scriptMs)
                                        + " ms in the script + " + juce::String ((juce::int64) applyMs)
                                        + " ms applying " + juce::String ((int) state->addedIds.size()) + " new / "
                                        + juce::String ((int) state->changedIds.size()) + " changed notes");
    }

    panel->setStatus (status);
    followBoundControls (roll, values, event);

    // A button may pin macros; nothing else of a preview's synth part reaches the synth
    if (const auto& synth = result["synth"]; pressed && synth["pin"].isArray())
    {
        auto* pinOnly = new juce::DynamicObject();
        pinOnly->setProperty ("pin", synth["pin"]);
        applySynthResult (roll, state->openHost, juce::var (pinOnly));
    }

    if (extensions::scriptHasKey (result, "select"))
    {
        // A "select" key replaces the selection even if it yields no ids; the primary is then -1.
        // Otherwise the primary is the lowest id, as the set is ordered.
        const auto ids = selectionFromResult (roll, result["select"], state->addedIds);
        selectIds (roll, ids, ids.empty() ? -1 : *ids.begin());
    }
    else
    {
        // Starts from the selection at opening, not the present one, so notes added by an earlier
        // preview drop out. With note 12 primary at opening and 40 and 41 added, 12 stays primary;
        // with no primary at opening it is 40.
        auto ids = state->selectionAtOpen;
        ids.insert (state->addedIds.begin(), state->addedIds.end());
        const int current = state->currentNoteAtOpen >= 0 ? state->currentNoteAtOpen
                            : state->addedIds.empty()     ? -1
                                                          : state->addedIds.front();
        selectIds (roll, ids, current);
    }

    // The Hear loop follows the preview while the audition still runs
    if (state->hearing)
    {
        double start = 0.0, length = 0.0;

        // The audition can end without the panel's button, so the flag and the button are brought
        // back in line here.
        if (! roll.hasHost() || ! roll.getHost().isToolAuditionRunning())
        {
            state->hearing = false;
            panel->setHearing (false);
        }
        else if (NoteSequence::NoteList notes; collectHearNotes (roll, notes, start, length))
        {
            makeAudible (notes);
            roll.getHost().updateToolAudition (notes, start, juce::jmax (length, 0.25));
        }
    }

    roll.getDocument().syncNotesFromStore();
    roll.repaint();
}

/** Runs the open tool's preview of the panel's values now on its extension's worker. */
void startToolPreview (PianoRollEditor& roll)
{
    auto* state = roll.getInstalledExtensions().getExtensionState();
    auto* panel = roll.getToolWindows().extensionPanel.get();
    auto* host = openHostOf (roll);
    const auto* entry = host != nullptr ? openEntryOf (roll) : nullptr;

    if (state == nullptr || panel == nullptr || entry == nullptr)
        return;

    // The event is taken out of the panel for this run, and the values are read at the same
    // moment, so a postponed preview works with the latest settings.
    const auto event = panel->takeEvent();
    // A var shares its object when copied. The clones here and in the worker's capture keep the
    // script from working on objects that the panel or the answer still uses.
    const auto values = panel->getValues().clone();
    auto outcome = std::make_shared<ScriptOutcome>();
    const juce::Component::SafePointer<PianoRollEditor> safeRoll (&roll);
    // Compared when the answer arrives. takeDownToolPanel raises the number, so an answer for a
    // closed panel is dropped even if another tool has been opened since.
    const int session = state->toolSession;

    const bool started = host->worker.start (
        [host, outcome, id = entry->id, values = values.clone(), context = state->contextText, event = event.clone()]
        {
            // Set around the call only: a button press counts as caused by the user, a preview
            // after a value change does not.
            host->userCaused = event["type"].toString() == "button";
            outcome->result = host->callTool (id, values, context, outcome->error, event);
            host->userCaused = false;
            outcome->scriptMs = host->lastCallMs;
        },
        [safeRoll, session, values, event, outcome]
        {
            auto* target = safeRoll.getComponent();
            auto* doneState = target != nullptr ? target->getInstalledExtensions().getExtensionState() : nullptr;

            // Leaves previewRunning alone as well, because by now that flag may belong to a newer
            // session.
            if (doneState == nullptr || doneState->toolSession != session)
                return;

            doneState->previewRunning = false;
            applyToolPreview (*target, values, event, *outcome);

            // Changes made during a run are gathered into one further run. Ten slider steps while
            // the script works give one more preview, with the values after the tenth.
            if (doneState->previewWanted && ! doneState->applyRunning)
            {
                doneState->previewWanted = false;
                startToolPreview (*target);
            }
            else if (auto* donePanel = target->getToolWindows().extensionPanel.get())
            {
                donePanel->setBusy (doneState->applyRunning);
            }
        });

    // If the worker did not take the job, both flags stay off and the next value change tries
    // again.
    state->previewRunning = started;
    panel->setBusy (started);
}

/** Takes the open panel off the roll and forgets its run; its notes are as the caller left them. */
void takeDownToolPanel (PianoRollEditor& roll)
{
    // Must come last in closing: it clears the saved notes and lanes and the open indices, which
    // the revert and the synth result may still need.
    auto* state = roll.getInstalledExtensions().getExtensionState();
    auto& slot = roll.getToolWindows().extensionPanel;

    // Taken out now, deleted once the button that closed it has returned
    std::shared_ptr<juce::Component> panel (slot.release());
    panel->setVisible (false);
    roll.removeChildComponent (panel.get());
    juce::MessageManager::callAsync ([panel]() mutable { panel.reset(); });

    // Ends the hold begun at opening, so that saving goes back to the live notes.
    if (auto* rollHost = roll.getContext().rollHost; rollHost != nullptr && roll.getDocument().getStore() != nullptr)
        rollHost->holdNotesForSave (*roll.getDocument().getStore(), false, {}, {});

    state->notesAtOpen.clear();
    state->lanesAtOpen.clear();
    state->contextText = juce::var();
    state->lanesTouched = false;
    state->synthWatch.reset();
    state->openHost = state->openTool = -1;
    // Answers still on their way now fail the session check.
    ++state->toolSession;
    state->previewRunning = state->previewWanted = state->applyRunning = false;
    roll.getDocument().syncNotesFromStore();
    roll.repaint();
}

/** The Apply's answer: the preview goes, the result lands as one undo step, the panel closes. */
void finishToolApply (PianoRollEditor& roll, const ScriptOutcome& outcome)
{
    auto* state = roll.getInstalledExtensions().getExtensionState();
    auto* host = openHostOf (roll);

    if (state == nullptr || host == nullptr || roll.getToolWindows().extensionPanel == nullptr)
        return;

    // The result is applied to the notes and selection as at opening, not on top of the preview,
    // which would otherwise count twice.
    revertToolPreview (roll);
    restoreSavedSelection (roll);

    if (outcome.error.isNotEmpty())
    {
        reportScriptError (roll, host->name, outcome.error);
    }
    else
    {
        applyCommandResult (roll, host->name, outcome.result);
        // Unlike a preview, an Apply passes on the whole synth part. It needs openHost, which
        // takeDownToolPanel resets to -1.
        applySynthResult (roll, state->openHost, outcome.result["synth"]);
    }

    // A failed Apply passes false and no name, just as Cancel does.
    finishSynthChanges (roll, outcome.error.isEmpty(), outcome.error.isEmpty() ? host->name : juce::String());
    takeDownToolPanel (roll);
}
} // namespace

void runToolPreview (PianoRollEditor& roll, const juce::var&)
{
    auto* state = roll.getInstalledExtensions().getExtensionState();

    if (state == nullptr || roll.getToolWindows().extensionPanel == nullptr || openEntryOf (roll) == nullptr)
        return;

    // The preview after the running one takes the panel's values as they are then
    if (state->previewRunning || state->applyRunning)
    {
        state->previewWanted = true;
        return;
    }

    startToolPreview (roll);
}

void setToolHear (PianoRollEditor& roll, bool on)
{
    auto* state = roll.getInstalledExtensions().getExtensionState();
    auto* panel = roll.getToolWindows().extensionPanel.get();

    if (state == nullptr || panel == nullptr)
        return;

    // Clears the flag and the button even if the audition has already ended by itself.
    if (! on)
    {
        if (roll.hasHost() && roll.getHost().isToolAuditionRunning())
            roll.getHost().stopToolAudition();

        state->hearing = false;
        panel->setHearing (false);
        return;
    }

    // Takes in a value still being typed before the notes are collected.
    panel->commitTypedValues();
    bool started = false;
    double start = 0.0, length = 0.0;

    if (roll.getContext().rollHost != nullptr && roll.getContext().rollHost->isTransportRunning())
    {
        roll.getServices().showStatusMessage ("The DAW is playing - stop it to hear the tool", 2500);
    }
    else if (NoteSequence::NoteList notes; roll.hasHost() && collectHearNotes (roll, notes, start, length))
    {
        makeAudible (notes);
        started = roll.getHost().startToolAudition (notes, start, length);
    }

    // The button follows what really happened: with the DAW playing, no notes in range or a
    // refused start, it goes back to off.
    state->hearing = started;
    panel->setHearing (started);
}

void restoreSavedSelection (PianoRollEditor& roll)
{
    auto* state = roll.getInstalledExtensions().getExtensionState();
    auto* store = roll.getDocument().getStore();

    if (state == nullptr || store == nullptr)
        return;

    std::set<int> ids;

    // Ids of notes that have gone are left out. With 3, 5 and 9 selected at opening, 5 primary and
    // 5 now missing, the result is 3 and 9 with 3 primary.
    for (const int id : state->selectionAtOpen)
        if (NoteEdits::hasNote (*store, id))
            ids.insert (id);

    const int current = state->currentNoteAtOpen >= 0 && NoteEdits::hasNote (*store, state->currentNoteAtOpen)
                            ? state->currentNoteAtOpen
                        : ids.empty() ? -1
                                      : *ids.begin();
    selectIds (roll, ids, current);
}

void closeToolPanel (PianoRollEditor& roll, bool apply)
{
    auto* state = roll.getInstalledExtensions().getExtensionState();
    auto& slot = roll.getToolWindows().extensionPanel;

    // A second Apply is ignored while one is running. Cancel still goes through, and the Apply's
    // answer is then dropped by the session check.
    if (state == nullptr || slot == nullptr || (apply && state->applyRunning))
        return;

    // Must precede the read below, or a value still being typed would be missing from the Apply
    // and from the remembered values.
    slot->commitTypedValues();
    const auto values = slot->getValues().clone();

    if (state->hearing)
        setToolHear (roll, false);

    if (auto* host = openHostOf (roll); host != nullptr && openEntryOf (roll) != nullptr)
    {
        // Values and folds are remembered on Cancel too, so the tool reopens as it was left.
        auto states = extensions::loadToolUiStates (host->id);
        auto* remembered = extensions::getToolUiState (states, openEntryOf (roll)->id).getDynamicObject();
        remembered->setProperty ("last", values.clone());
        juce::Array<juce::var> folded;

        for (const auto& label : slot->foldedSections())
            folded.add (label);

        remembered->setProperty ("folded", folded);
        extensions::saveToolUiStates (host->id, states);
    }

    if (auto* host = openHostOf (roll); apply && host != nullptr && openEntryOf (roll) != nullptr)
    {
        // Marked on a clone, so the "applying" property does not leak into the context kept in the
        // state.
        auto context = state->context.clone();

        if (auto* object = context.getDynamicObject())
            object->setProperty ("applying", true);

        // The panel stays, busy, until the answer comes back; it then closes with the result applied
        auto outcome = std::make_shared<ScriptOutcome>();
        const juce::Component::SafePointer<PianoRollEditor> safeRoll (&roll);
        const int session = state->toolSession;
        const bool started = host->worker.start (
            [host, outcome, id = openEntryOf (roll)->id, values, context]
            {
                host->userCaused = true;
                outcome->result = host->callTool (id, values, context, outcome->error, eventOfType ("apply"));
                host->userCaused = false;
            },
            [safeRoll, session, outcome]
            {
                auto* target = safeRoll.getComponent();
                auto* doneState = target != nullptr ? target->getInstalledExtensions().getExtensionState() : nullptr;

                if (doneState != nullptr && doneState->toolSession == session)
                    finishToolApply (*target, *outcome);
            });

        if (started)
        {
            // While this is set, runToolPreview only notes that a preview is wanted, and
            // finishToolApply does the closing.
            state->applyRunning = true;
            slot->setBusy (true);
            return;
        }
    }

    // Cancel, and an Apply that could not start: the notes, lanes and selection as at open
    revertToolPreview (roll);
    restoreSavedSelection (roll);
    finishSynthChanges (roll, false, {});
    takeDownToolPanel (roll);
}

bool collectHearNotes (const PianoRollEditor& roll, NoteSequence::NoteList& notes, double& startBeat,
                       double& lengthBeats)
{
    // The range spans the selected notes where they were at opening and the changed and added
    // notes where they are now, so a moved note is covered at both places. All notes that overlap
    // the range are then collected, not just the tool's own.
    const auto* state = roll.getInstalledExtensions().getExtensionState();
    const auto* store = roll.getDocument().getStore();
    notes.clear();

    if (state == nullptr || store == nullptr)
        return false;

    // Start values the wrong way round: if no note widens the range, low stays above high and the
    // function returns false without setting the beats.
    double low = 1.0e12, high = -1.0e12;
    const auto widen = [&low, &high] (const NoteData& note)
    {
        low = juce::jmin (low, note.start);
        high = juce::jmax (high, note.start + note.length);
    };

    if (const auto* selected = state->context["selection"].getArray())
        for (const auto& id : *selected)
            if (const auto saved = state->notesAtOpen.find ((int) id); saved != state->notesAtOpen.end())
                widen (saved->second);

    for (const int id : state->changedIds)
        if (const auto live = NoteEdits::findNote (*store, id))
            widen (*live);

    for (const int id : state->addedIds)
        if (const auto live = NoteEdits::findNote (*store, id))
            widen (*live);

    if (low >= high)
        return false;

    // Notes that only touch the range are left out, such as one that ends exactly at low.
    for (const auto& note : store->copyNotes())
        if (note.start < high && note.start + note.length > low)
            notes.push_back (note);

    // Widens the range to quarter beats and adds a quarter beat of tail. A range from 1.3 to 2.6
    // starts at 1.25, ends at 2.75 and so gets a length of 1.75.
    startBeat = juce::jmax (0.0, std::floor (low * 4.0) / 4.0);
    lengthBeats = juce::jmax (0.5, std::ceil (high * 4.0) / 4.0 - startBeat + 0.25);
    return ! notes.empty();
}

} // namespace velmora::ui
