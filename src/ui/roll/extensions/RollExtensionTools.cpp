/*
 * Runs one extension tool at a time on the roll, from opening its panel, through live previews, to
 * Apply or Cancel. Opening takes a snapshot of notes, lanes, selection and script context;
 * previews run on the extension's worker from that snapshot, and their answers replace one another
 * on the live notes. Closing puts the snapshot back, and an Apply then lands the script's final
 * answer on it. The shared state is the RollExtensionState: openHost and openTool say which tool
 * is open, toolSession tells a late answer from a current one, and previewRunning, previewWanted
 * and applyRunning keep the worker's calls in order.
 */
#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionPackage.h"
#include "engine/extensions/ScriptNotes.h"
#include "engine/extensions/ScriptToolControls.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/extensions/library/ExtensionImages.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/widgets/DeferredDelete.h"

#include <chrono>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Turns the stored openHost index into the host it stands for. The index is -1 while no tool is
// open, and the range test also covers an index past the end of the library, so callers test the
// result for null rather than the index.
ExtensionHost* openHostOf (RollExtensionCanvas& canvas)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();

    if (state == nullptr || state->openHost < 0 || state->openHost >= (int) state->library.extensions.size())
        return nullptr;

    return state->library.extensions[(size_t) state->openHost].get();
}

// The extension state must exist before this is called, because openTool is read through it before
// the host is tested; the callers here test the state or the host first. The pointer goes into the
// host's own entries, so it is good only as long as that host stays loaded.
const ExtensionEntry* openEntryOf (RollExtensionCanvas& canvas)
{
    auto* host = openHostOf (canvas);
    const int tool = canvas.getInstalledExtensions().getExtensionState()->openTool;
    return host != nullptr && tool >= 0 && tool < (int) host->entries.size() ? &host->entries[(size_t) tool] : nullptr;
}

namespace
{
// Compared with script time plus applying time together: 120 ms in the script and 45 ms applying
// make 165, which is reported as slow although neither part is over 150 alone.
constexpr double slowPreviewMs = 150.0;

juce::var eventOfType (const char* type)
{
    // The var built from this pointer takes a counted reference to the object, so nothing here has
    // to delete it.
    auto* event = new juce::DynamicObject();
    event->setProperty ("type", type);
    return juce::var (event);
}

/** The panel at the right of the panel area, 10 px left of a 16 px margin, its bottom 72 px above the lowest
    place it could reach and never above 8 px below the header rows.
*/
void placeAtOpening (RollExtensionCanvas& canvas, ExtensionPanel& panel)
{
    const auto area = canvas.getPanelArea();
    // With an area 616 high from y 40 and a content height of 264, maxHeight is 600 and height
    // 400, so y is 48 + 600 - 400 - 72 = 176 and the bottom sits at 576. A height of 560 would
    // give y 16, which the lower bound lifts to 48.
    const int maxHeight = juce::jmax (0, area.getHeight() - 16);
    const int height = juce::jmin (panel.getContentHeight() + 136, maxHeight);
    const int x = juce::jmax (8, juce::jmax (0, area.getWidth() - 16) - panel.getPanelWidth() - 10);
    const int y = juce::jmax (area.getY() + 8, area.getY() + 8 + maxHeight - height - 72);
    panel.setBounds (x, y, panel.getPanelWidth(), height);
}

void placeForHeight (RollExtensionCanvas& canvas, ExtensionPanel& panel, int wanted)
{
    // Keeps the panel where the user has it and moves it up only when the new height would pass
    // the bottom. In an area 616 high from y 40, a panel at y 176 that wants 500 moves to 48 + 600
    // - 500 = 148, while one that wants 300 stays at 176.
    const auto area = canvas.getPanelArea();
    const int maxHeight = juce::jmax (0, area.getHeight() - 16);
    const int height = juce::jmin (wanted, maxHeight);
    const int y = juce::jmax (area.getY() + 8, juce::jmin (area.getY() + 8 + maxHeight - height, panel.getY()));
    panel.setBounds (panel.getX(), y, panel.getWidth(), height);
}

/** The Hear loop's notes as the audition plays them: not ghosted, soloed, out of any link group. */
void makeAudible (NoteSequence::NoteList& notes)
{
    // The list is the copy that collectHearNotes filled from the store, so these flags reach the
    // audition and leave the roll's own notes as they are.
    for (auto& note : notes)
    {
        note.ghosted = false;
        note.solo = true;
        note.stackGroup = 0;
    }
}

// Sets ids, primary note and points together, so that no point stays selected beside the new
// notes. A current of -1 stands for no primary note.
void selectIds (const RollContext& ctx, const std::set<int>& ids, int current)
{
    auto& selection = ctx.selection;
    selection.setNoteIds (ids);
    selection.setPrimaryId (current);
    selection.clearPoints();
}

/** The picture a tool's manifest names as its "banner", from its own folder; null without one. */
juce::Image manifestBanner (const juce::File& folder)
{
    juce::var manifest;

    // A manifest that does not parse, is not an object or has no text under "banner" gives a null
    // image. The caller tests isValid, so the tool then opens without a banner instead of failing.
    if (parseJsonSafely (loadTextFileStrictly (folder.getChildFile ("manifest.json"), 1048576), manifest).failed()
        || ! extensions::isJsonObject (manifest) || ! manifest.getProperty ("banner", {}).isString())
        return {};

    return extensions::loadExtensionImage (folder, extensions::manifestText (manifest, "banner"));
}
} // namespace

// Takes the snapshot that previews, Cancel and Apply all start from, builds the panel with the
// values remembered for this tool, and starts a first preview. The snapshot has to be complete
// before the panel exists, since that first preview already reads it.
void openToolPanel (const RollContext& ctx, RollExtensionCanvas& canvas, int hostIndex, int entryIndex)
{
    // Closing without apply takes the panel off at once, so the slot is empty and the old preview
    // is gone before the new snapshot is read. This comes ahead of the index tests, so a call with
    // a bad index still closes the open tool.
    if (canvas.getToolWindows().extensionPanel != nullptr)
        closeToolPanel (ctx, canvas, false);

    auto* state = canvas.getInstalledExtensions().getExtensionState();
    auto* store = ctx.document.getStore();

    if (state == nullptr || store == nullptr || hostIndex < 0 || hostIndex >= (int) state->library.extensions.size())
        return;

    if (canvas.getToolLaunchers().blockedByExpressionTool ("Extensions"))
        return;

    const auto& host = *state->library.extensions[(size_t) hostIndex];

    if (entryIndex < 0 || entryIndex >= (int) host.entries.size() || ! host.entries[(size_t) entryIndex].isTool())
        return;

    const auto& entry = host.entries[(size_t) entryIndex];
    // From here on openHostOf and openEntryOf find this tool. They hold positions in the library,
    // not ids, which is why a reload has to close the tool before it replaces the hosts.
    state->openHost = hostIndex;
    state->openTool = entryIndex;
    state->notesAtOpen.clear();
    const auto notesAtOpen = store->copyNotes();

    // Keyed by note id, so that collectHearNotes can look up where a selected note lay at opening
    // even after a preview has moved it.
    for (const auto& note : notesAtOpen)
        state->notesAtOpen[note.id] = note;

    state->lanesAtOpen = store->getCCLanes().copyLanes();

    // A state saved while the previews are on holds the notes as the tool found them
    if (auto* rollHost = ctx.rollHost)
        rollHost->patterns().holdNotesForSave (*store, true, notesAtOpen, state->lanesAtOpen);
    state->lanesTouched = false;
    state->changedIds.clear();
    state->addedIds.clear();
    // Built once, before a preview has changed a note. Previews are sent contextText and Apply a
    // clone of context, so both work from the notes as they were at opening and not from an
    // earlier preview's result.
    state->context = buildScriptContext (ctx, canvas);
    state->contextText = juce::var (new ScriptJsonText (state->context));
    state->selectionAtOpen = ctx.selection.getNoteIds();
    state->currentNoteAtOpen = ctx.selection.getPrimaryId();

    juce::StringArray problems;
    // A problem in a control description does not stop the tool: it goes to the extension log
    // under the extension's name and the tool's title, and the panel opens with the controls that
    // were built.
    const auto controls = extensions::buildToolControls (entry.controls, &problems);

    for (const auto& problem : problems)
        extensions::appendExtensionLog (host.name + " - " + entry.title + ": " + problem);

    // What the panel was left with last time: its values, folded headings and tab
    auto states = extensions::loadToolUiStates (host.id);
    const auto remembered = extensions::getToolUiState (states, entry.id);
    juce::StringArray folded;

    // A saved list wins even when it is empty: a user who unfolded every heading finds them all
    // open next time. Only a tool with no saved list falls back to the headings its controls mark
    // as folded.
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
    panel->setExtensionName (host.name);
    // Holds copies of the two ids rather than references to host and entry. The states are loaded
    // again on each change, so that this writes one property into what is stored now and not into
    // the copy read at opening.
    panel->onTabChanged = [extensionId = host.id, toolId = entry.id] (int shown)
    {
        auto all = extensions::loadToolUiStates (extensionId);
        extensions::getToolUiState (all, toolId).getDynamicObject()->setProperty ("tab", shown);
        extensions::saveToolUiStates (extensionId, all);
    };

    // The banner picture the manifest names, folded as the user left it
    if (const auto banner = manifestBanner (host.folder); banner.isValid())
    {
        panel->setBanner (banner, (bool) remembered.getProperty ("bannerCollapsed", false));
        panel->onBannerToggled = [extensionId = host.id, toolId = entry.id] (bool collapsed)
        {
            auto all = extensions::loadToolUiStates (extensionId);
            extensions::getToolUiState (all, toolId).getDynamicObject()->setProperty ("bannerCollapsed", collapsed);
            extensions::saveToolUiStates (extensionId, all);
        };
    }

    const RollExtensionTarget safeRoll (ctx, canvas);
    // Wraps a handler so that it looks the roll up through safeRoll at the moment of the call and
    // does nothing when the roll is gone. The panel's callbacks can therefore be stored without
    // holding direct references to ctx or canvas.
    const auto withRoll = [safeRoll] (auto action)
    {
        return [safeRoll, action] (auto&&... args)
        {
            if (auto* target = safeRoll.get())
                action (target->ctx, *target->canvas, args...);
        };
    };

    panel->onValuesChanged = withRoll ([] (const RollContext& c, RollExtensionCanvas& side, const juce::var& values)
                                       { runToolPreview (c, side, values); });
    panel->onApply =
        withRoll ([] (const RollContext& c, RollExtensionCanvas& side) { closeToolPanel (c, side, true); });
    panel->onPresetsClicked = withRoll (
        [] (const RollContext& c, RollExtensionCanvas& side, juce::Rectangle<int> area)
        {
            if (auto* open = side.getToolWindows().extensionPanel.get())
                showToolPresetsMenu (c, side, open->localAreaToGlobal (area));
        });
    panel->onCancel =
        withRoll ([] (const RollContext& c, RollExtensionCanvas& side) { closeToolPanel (c, side, false); });
    panel->onHeightChanged = withRoll (
        [] (const RollContext&, RollExtensionCanvas& side, int height)
        {
            if (auto* open = side.getToolWindows().extensionPanel.get())
                placeForHeight (side, *open, height);
        });
    panel->onHearToggled =
        withRoll ([] (const RollContext& c, RollExtensionCanvas& side, bool on) { setToolHear (c, side, on); });
    // Returns a value, so it cannot go through withRoll, which returns nothing. It answers -1.0
    // when the roll is gone or playback is stopped; beat 0 could not serve for that, being a real
    // position.
    panel->getPlayhead = [safeRoll]
    {
        auto* target = safeRoll.get();
        if (target == nullptr || ! target->ctx.playback.isRunning())
            return -1.0;

        // The roll's playhead is a beat of the shown pattern already (the timeline's cursor is mapped to it)
        return target->ctx.playback.getPlayheadBeat();
    };

    placeAtOpening (canvas, *panel);
    // The tool windows take ownership before the panel is shown, because the callbacks above find
    // the open panel through this slot and not through the local pointer, which is empty after the
    // move.
    auto& slot = canvas.getToolWindows().extensionPanel;
    slot = std::move (panel);
    canvas.getComponent().addAndMakeVisible (*slot);
    slot->toFront (true);
    // Shows the tool's effect for the remembered values straight away, before the user touches a
    // control.
    runToolPreview (ctx, canvas, slot->getValues());
}

namespace
{
void startToolPreview (const RollContext& ctx, RollExtensionCanvas& canvas);

/** A preview's answer: it replaces the last preview's, and the Hear loop and the selection follow it. */
void applyToolPreview (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::var& values,
                       const juce::var& event, const ScriptOutcome& outcome)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    auto* panel = canvas.getToolWindows().extensionPanel.get();
    auto* host = openHostOf (canvas);

    // The panel and its host are looked up again because this runs after the worker's call, when
    // what was open at the start need not be open still.
    if (state == nullptr || panel == nullptr || host == nullptr)
        return;

    // The script worked from the notes as at opening, so its answer fits only once the last
    // preview's edits are taken back. This comes before the error test, so a failing script leaves
    // the original notes showing and not the result of older values.
    revertToolPreview (ctx, canvas);
    const bool pressed = event["type"].toString() == "button";
    const auto& error = outcome.error;
    const auto& result = outcome.result;

    if (error.isNotEmpty())
    {
        reportScriptError (ctx, canvas, host->name, error);
        panel->setStatus ("Error: " + error.upToFirstOccurrenceOf ("\n", false, false));
        ctx.document.syncNotesFromStore();
        canvas.getComponent().repaint();
        return;
    }

    const double scriptMs = outcome.scriptMs;
    const auto applyStart = std::chrono::steady_clock::now();
    // Fills changedIds and addedIds, which the slow preview log, the selection and the Hear loop
    // below all read; those steps have to stay after this one.
    applyToolResult (ctx, canvas, result, false, &state->changedIds, &state->addedIds);
    panel->applyScriptUpdate (result);
    const double applyMs =
        std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - applyStart).count();

    // A script's status is cut to its first 200 characters. The slow preview note is added after
    // the cut, so a long status cannot push it out.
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
    followBoundControls (ctx, canvas, values, event);

    // A button may pin macros; nothing else of a preview's synth part reaches the synth
    if (const auto& synth = result["synth"]; pressed && synth["pin"].isArray())
    {
        auto* pinOnly = new juce::DynamicObject();
        pinOnly->setProperty ("pin", synth["pin"]);
        applySynthResult (ctx, canvas, state->openHost, juce::var (pinOnly));
    }

    if (extensions::scriptHasKey (result, "select"))
    {
        // A "select" key decides the selection even when it yields no notes: the selection is then
        // empty and the primary id is -1.
        const auto ids = selectionFromResult (ctx, result["select"], state->addedIds);
        selectIds (ctx, ids, ids.empty() ? -1 : *ids.begin());
    }
    else
    {
        // Without a "select" key the selection is that of opening plus the notes this preview
        // added. With notes 4 and 7 selected, 4 primary and 12 added, the result is 4, 7, 12 with
        // 4 primary; with nothing selected at opening, 12 becomes primary.
        auto ids = state->selectionAtOpen;
        ids.insert (state->addedIds.begin(), state->addedIds.end());
        const int current = state->currentNoteAtOpen >= 0 ? state->currentNoteAtOpen
                            : state->addedIds.empty()     ? -1
                                                          : state->addedIds.front();
        selectIds (ctx, ids, current);
    }

    // The Hear loop follows the preview while the audition still runs
    if (state->hearing)
    {
        double start = 0.0, length = 0.0;

        // The audition can end without the panel's Hear button, so the flag and the button are
        // brought back in line here rather than starting the sound again.
        if (! canvas.hasOwner() || ! canvas.isToolAuditionRunning())
        {
            state->hearing = false;
            panel->setHearing (false);
        }
        else if (NoteSequence::NoteList notes; collectHearNotes (ctx, canvas, notes, start, length))
        {
            // Reached only when collectHearNotes found something; otherwise the audition is not
            // updated and goes on with the notes it already had.
            makeAudible (notes);
            canvas.updateToolAudition (notes, start, juce::jmax (length, 0.25));
        }
    }

    ctx.document.syncNotesFromStore();
    canvas.getComponent().repaint();
}

/** Runs the open tool's preview of the panel's values now on its extension's worker. */
void startToolPreview (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    auto* panel = canvas.getToolWindows().extensionPanel.get();
    auto* host = openHostOf (canvas);
    // The host is tested first because openEntryOf reads the extension state without a test of its
    // own.
    const auto* entry = host != nullptr ? openEntryOf (canvas) : nullptr;

    if (state == nullptr || panel == nullptr || entry == nullptr)
        return;

    const auto event = panel->takeEvent();
    // A deep copy, since a plain copy of a var shares its object. The panel can go on changing its
    // values while the worker reads these.
    const auto values = panel->getValues().clone();
    // Shared by both callbacks below: the first writes the answer on the worker and the second
    // reads it after that call is over. Shared ownership keeps it alive for whichever of them ends
    // last.
    auto outcome = std::make_shared<ScriptOutcome>();
    const RollExtensionTarget safeRoll (ctx, canvas);
    const int session = state->toolSession;

    const bool started = host->worker.start (
        [host, outcome, id = entry->id, values = values.clone(), context = state->contextText, event = event.clone()]
        {
            // Set only around a call that a button press caused; a preview that follows a changed
            // value runs with the flag false.
            host->userCaused = event["type"].toString() == "button";
            outcome->result = host->callTool (id, values, context, outcome->error, event);
            host->userCaused = false;
            outcome->scriptMs = host->lastCallMs;
        },
        [safeRoll, session, values, event, outcome]
        {
            auto* target = safeRoll.get();
            auto* doneState =
                target != nullptr ? target->canvas->getInstalledExtensions().getExtensionState() : nullptr;

            // takeDownToolPanel raises toolSession, so an answer that arrives after its panel
            // closed is dropped here, even when the same tool has been opened again in between.
            if (doneState == nullptr || doneState->toolSession != session)
                return;

            doneState->previewRunning = false;
            applyToolPreview (target->ctx, *target->canvas, values, event, *outcome);

            // However many changes arrived during the run, they lead to one more preview. Five
            // slider steps during one script call set the same flag five times, and the next run
            // reads the panel's latest values.
            if (doneState->previewWanted && ! doneState->applyRunning)
            {
                doneState->previewWanted = false;
                startToolPreview (target->ctx, *target->canvas);
            }
            else if (auto* donePanel = target->canvas->getToolWindows().extensionPanel.get())
            {
                donePanel->setBusy (doneState->applyRunning);
            }
        });

    // When the worker did not take the job this stays false, so the next changed value tries again
    // instead of waiting for an answer that will not come.
    state->previewRunning = started;
    panel->setBusy (started);
}

/** Takes the open panel off the roll and forgets its run; its notes are as the caller left them. */
void takeDownToolPanel (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    auto& slot = canvas.getToolWindows().extensionPanel;

    // Taken out now, deleted once the button that closed it has returned
    std::unique_ptr<juce::Component> panel (slot.release());
    panel->setVisible (false);
    canvas.getComponent().removeChildComponent (panel.get());
    deleteLater (std::move (panel));

    // Ends the hold that openToolPanel set up, so that a state saved from now on takes the live
    // notes. The caller must have put the notes in their final form before this.
    if (auto* rollHost = ctx.rollHost; rollHost != nullptr && ctx.document.getStore() != nullptr)
        rollHost->patterns().holdNotesForSave (*ctx.document.getStore(), false, {}, {});

    state->notesAtOpen.clear();
    state->lanesAtOpen.clear();
    state->contextText = juce::var();
    state->lanesTouched = false;
    state->synthWatch.reset();
    // The callers read openHost for the synth result and the remembered values, so this reset has
    // to be their last step. Raising the session right after it disowns a worker call that is
    // still running.
    state->openHost = state->openTool = -1;
    ++state->toolSession;
    state->previewRunning = state->previewWanted = state->applyRunning = false;
    ctx.document.syncNotesFromStore();
    canvas.getComponent().repaint();
}

/** The Apply's answer: the preview goes, the result lands as one undo step, the panel closes. */
void finishToolApply (const RollContext& ctx, RollExtensionCanvas& canvas, const ScriptOutcome& outcome)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    auto* host = openHostOf (canvas);

    if (state == nullptr || host == nullptr || canvas.getToolWindows().extensionPanel == nullptr)
        return;

    // Notes and selection go back to their state at opening before the answer is applied, because
    // the Apply call was given the context of opening too. A script error therefore leaves the
    // roll as it was before the tool opened.
    revertToolPreview (ctx, canvas);
    restoreSavedSelection (ctx, canvas);

    if (outcome.error.isNotEmpty())
    {
        reportScriptError (ctx, canvas, host->name, outcome.error);
    }
    else
    {
        applyCommandResult (ctx, canvas, host->name, outcome.result);
        // Needs openHost, which takeDownToolPanel sets to -1 further down.
        applySynthResult (ctx, canvas, state->openHost, outcome.result["synth"]);
    }

    // A failed Apply passes false and an empty name, the same arguments Cancel uses.
    finishSynthChanges (canvas, outcome.error.isEmpty(), outcome.error.isEmpty() ? host->name : juce::String());
    takeDownToolPanel (ctx, canvas);
}
} // namespace

void runToolPreview (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::var&)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();

    if (state == nullptr || canvas.getToolWindows().extensionPanel == nullptr || openEntryOf (canvas) == nullptr)
        return;

    // The preview after the running one takes the panel's values as they are then
    if (state->previewRunning || state->applyRunning)
    {
        // A flag and not a queue: startToolPreview's completion clears it and runs once more. When
        // it is set during an Apply, taking the panel down clears it and no further preview runs.
        state->previewWanted = true;
        return;
    }

    startToolPreview (ctx, canvas);
}

// Starts or stops the audition and then sets the panel's button from what really happened, not
// from what was asked.
void setToolHear (const RollContext& ctx, RollExtensionCanvas& canvas, bool on)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    auto* panel = canvas.getToolWindows().extensionPanel.get();

    if (state == nullptr || panel == nullptr)
        return;

    if (! on)
    {
        // Stops the audition only if it still runs, but clears the flag and the button in either
        // case, so a loop that has already ended can be switched off too.
        if (canvas.hasOwner() && canvas.isToolAuditionRunning())
            canvas.stopToolAudition();

        state->hearing = false;
        panel->setHearing (false);
        return;
    }

    panel->commitTypedValues();
    // Stays false when the DAW is playing, when there are no notes to hear and when the audition
    // refuses to start, so the Hear button springs back in all three cases.
    bool started = false;
    double start = 0.0, length = 0.0;

    if (ctx.rollHost != nullptr && ctx.rollHost->transport().isTransportRunning())
    {
        ctx.services.showStatusMessage ("The DAW is playing - stop it to hear the tool", 2500);
    }
    else if (NoteSequence::NoteList notes; canvas.hasOwner() && collectHearNotes (ctx, canvas, notes, start, length))
    {
        makeAudible (notes);
        started = canvas.startToolAudition (notes, start, length);
    }

    state->hearing = started;
    panel->setHearing (started);
}

void restoreSavedSelection (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    auto* store = ctx.document.getStore();

    if (state == nullptr || store == nullptr)
        return;

    std::set<int> ids;

    // Ids whose notes are no longer in the store are left out. With 4, 7 and 9 selected, 7 primary
    // and 7 gone, the selection becomes 4 and 9 and the primary falls to 4, the lowest id left.
    for (const int id : state->selectionAtOpen)
        if (NoteEdits::hasNote (*store, id))
            ids.insert (id);

    const int current = state->currentNoteAtOpen >= 0 && NoteEdits::hasNote (*store, state->currentNoteAtOpen)
                            ? state->currentNoteAtOpen
                        : ids.empty() ? -1
                                      : *ids.begin();
    selectIds (ctx, ids, current);
}

// Cancel finishes within this call. Apply usually only starts here: the panel stays up until
// finishToolApply gets the script's answer and takes it down.
void closeToolPanel (const RollContext& ctx, RollExtensionCanvas& canvas, bool apply)
{
    auto* state = canvas.getInstalledExtensions().getExtensionState();
    auto& slot = canvas.getToolWindows().extensionPanel;

    // A second Apply is ignored while one runs. Cancel is let through, and the session change in
    // takeDownToolPanel then makes the running Apply's answer count for nothing.
    if (state == nullptr || slot == nullptr || (apply && state->applyRunning))
        return;

    // Takes in a number still being typed, so the values read on the next line, which are both
    // remembered and sent to the script, include it.
    slot->commitTypedValues();
    const auto values = slot->getValues().clone();

    if (state->hearing)
        setToolHear (ctx, canvas, false);

    // Done for Cancel as well as Apply, so the tool opens next time with the values and folded
    // headings it was left with.
    if (auto* host = openHostOf (canvas); host != nullptr && openEntryOf (canvas) != nullptr)
    {
        auto states = extensions::loadToolUiStates (host->id);
        auto* remembered = extensions::getToolUiState (states, openEntryOf (canvas)->id).getDynamicObject();
        remembered->setProperty ("last", values.clone());
        juce::Array<juce::var> folded;

        for (const auto& label : slot->foldedSections())
            folded.add (label);

        remembered->setProperty ("folded", folded);
        extensions::saveToolUiStates (host->id, states);
    }

    if (auto* host = openHostOf (canvas); apply && host != nullptr && openEntryOf (canvas) != nullptr)
    {
        // A clone, so that the "applying" mark goes to this one call and does not stay in the
        // context that collectHearNotes reads.
        auto context = state->context.clone();

        if (auto* object = context.getDynamicObject())
            object->setProperty ("applying", true);

        // The panel stays, busy, until the answer comes back; it then closes with the result applied
        auto outcome = std::make_shared<ScriptOutcome>();
        const RollExtensionTarget safeRoll (ctx, canvas);
        const int session = state->toolSession;
        const bool started = host->worker.start (
            [host, outcome, id = openEntryOf (canvas)->id, values, context]
            {
                host->userCaused = true;
                outcome->result = host->callTool (id, values, context, outcome->error, eventOfType ("apply"));
                host->userCaused = false;
            },
            [safeRoll, session, outcome]
            {
                auto* target = safeRoll.get();
                auto* doneState =
                    target != nullptr ? target->canvas->getInstalledExtensions().getExtensionState() : nullptr;

                if (doneState != nullptr && doneState->toolSession == session)
                    finishToolApply (target->ctx, *target->canvas, *outcome);
            });

        if (started)
        {
            state->applyRunning = true;
            slot->setBusy (true);
            return;
        }
    }

    // Cancel, and an Apply that could not start: the notes, lanes and selection as at open
    revertToolPreview (ctx, canvas);
    restoreSavedSelection (ctx, canvas);
    finishSynthChanges (canvas, false, {});
    takeDownToolPanel (ctx, canvas);
}

// Finds the stretch of beats the tool works on and gathers the notes sounding in it. The stretch
// covers the selected notes where they lay at opening and the changed and added notes where they
// lie now, so a moved note is heard with both its old and new surroundings.
bool collectHearNotes (const RollContext& ctx, RollExtensionCanvas& canvas, NoteSequence::NoteList& notes,
                       double& startBeat, double& lengthBeats)
{
    const auto* state = canvas.getInstalledExtensions().getExtensionState();
    const auto* store = ctx.document.getStore();
    notes.clear();

    if (state == nullptr || store == nullptr)
        return false;

    // The bounds start crossed over, so with no note to widen them low stays above high and the
    // function returns false.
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

    // A note counts when it overlaps the stretch: one that ends exactly at low or starts exactly
    // at high is left out, while a long note that merely reaches into it is taken.
    for (const auto& note : store->copyNotes())
        if (note.start < high && note.start + note.length > low)
            notes.push_back (note);

    // Start is rounded down and end up to quarter beats, with a quarter beat of room after. A
    // stretch from 1.3 to 3.1 gives start 1.25 and length 3.25 - 1.25 + 0.25 = 2.25; a very short
    // one is held to at least half a beat.
    startBeat = juce::jmax (0.0, std::floor (low * 4.0) / 4.0);
    lengthBeats = juce::jmax (0.5, std::ceil (high * 4.0) / 4.0 - startBeat + 0.25);
    return ! notes.empty();
}

} // namespace velmora::ui
