/*
 * Runs extension commands against the piano roll and brings their results back into it.
 * ExtensionCommandRun::run packs the roll's state into a script context, hands it to the
 * extension's worker, and applies the answer on the message thread through applyCommandResult,
 * which handles notes, selection, song changes, toast and file saving in that order. The extension
 * state shared by these functions records running commands, the last message and what a panel
 * preview touched. revertToolPreview uses that record to put notes and lanes back as they were
 * when the panel opened.
 */
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollSongLength.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ScriptLanes.h"
#include "engine/extensions/ScriptNotes.h"
#include "engine/extensions/ScriptResult.h"
#include "engine/settings/AppFolders.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/platform/SafeFileCopy.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int maxSelectEntries = 100000;
constexpr int errorToastChars = 160;

using Object = juce::DynamicObject;

// The new object is handed to a juce::var, which counts references and frees it with the last one.
juce::var makeObject (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* object = new Object();

    for (const auto& [key, value] : members)
        object->setProperty (key, value);

    return juce::var (object);
}

// Text without a line break comes back whole. The trim removes the "\r" that a Windows line ending
// leaves behind.
juce::String firstLine (const juce::String& text)
{
    return text.upToFirstOccurrenceOf ("\n", false, false).trimCharactersAtEnd ("\r");
}

juce::var scaleToScript (const RollKeyScale& keyScale)
{
    // Clamped so that a mode outside the table still picks an existing scale.
    const auto index = juce::jlimit (0, ScaleType::numScales - 1, keyScale.getMode());
    const auto& scale = ScaleType::get (index);
    juce::Array<juce::var> classes;

    // Degrees count from the root, so they are shifted by it and wrapped at the octave: degree 4
    // above root 9 gives 13 % 12 = 1. The classes are therefore listed in scale order, not
    // ascending.
    for (int degree = 0; degree < 12; ++degree)
        if (scale.inScale[(size_t) degree])
            classes.add ((degree + keyScale.getRoot()) % 12);

    return makeObject ({ { "on", keyScale.isHighlighted() },
                         { "root", keyScale.getRoot() },
                         { "name", juce::String (scale.name) },
                         { "pitchClasses", classes } });
}

/** "VST3", "AU" or "CLAP" by a plug-in file's ending, in any case; "" for anything else. */
juce::String pluginFormatOf (const juce::String& path)
{
    const auto lower = path.toLowerCase();

    if (lower.endsWith (".vst3"))
        return "VST3";

    if (lower.endsWith (".component"))
        return "AU";

    if (lower.endsWith (".clap"))
        return "CLAP";

    return {};
}

// Name, format and parameter count describe a hosted plug-in only; without one they are empty or
// 0, and "engine" carries the summary's own engine instead of "hosted".
juce::var synthToScript (const RollHost& host, double bendRange)
{
    const auto synth = host.extensions().getSynthSummary();
    return makeObject ({ { "name", synth.hosted ? synth.name : juce::String() },
                         { "hosted", synth.hosted },
                         { "output", host.output().isSingleChannelOutput() ? "pitchWheel" : "mpe" },
                         { "format", synth.hosted ? pluginFormatOf (synth.filePath) : juce::String() },
                         { "bendRange", bendRange },
                         { "paramCount", synth.hosted ? synth.paramCount : 0 },
                         { "engine", synth.hosted ? juce::String ("hosted") : synth.engine } });
}

juce::var patternsToScript (const RollHost& host, int openPattern)
{
    juce::Array<juce::var> list;

    for (const auto& pattern : host.patterns().getPatternSummaries())
        list.add (makeObject ({ { "id", pattern.id },
                                { "name", pattern.name },
                                { "length", pattern.length },
                                { "current", pattern.id == openPattern } }));

    return list;
}
/** One member per row entry, keyed by its MIDI note: {"name": text or null, "color": "#rrggbb" or null}. */
juce::var rowsToScript (const std::map<int, RowSetting>& rows)
{
    auto* object = new Object();
    const juce::var result (object);

    for (const auto& [note, row] : rows)
        object->setProperty (
            juce::String (note),
            makeObject (
                { { "name", row.customName.isEmpty() ? juce::var() : juce::var (row.customName) },
                  { "color", row.autoColour ? juce::var (extensions::colourToText (row.colour)) : juce::var() } }));

    return result;
}
} // namespace

// Copies the roll's state into one script object, so the worker never has to read the live roll.
// Keys that don't apply are left out: without a host there is no "synth", "meter", "patterns" or
// "pattern", and "clicked" and "selectionRange" appear only when there is something to report.
juce::var buildScriptContext (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    const auto offset = canvas.getPatternOffset();
    const auto& selection = ctx.selection;
    const auto& playback = ctx.playback;
    const auto& keyScale = ctx.keyScale;
    const auto& viewport = ctx.viewport;
    const auto* rollHost = ctx.rollHost;
    const auto* state = canvas.getInstalledExtensions().getExtensionState();
    // One copy of the notes serves both the list and the selection range further down, so the two
    // can't disagree. Without a store the list is empty.
    const auto notes =
        ctx.document.getStore() != nullptr ? ctx.document.getStore()->copyNotes() : NoteSequence::NoteList();
    juce::Array<juce::var> noteList, selectedIds;
    noteList.ensureStorageAllocated ((int) notes.size());

    for (const auto& note : notes)
    {
        const bool selected = selection.isNoteSelected (note.id);
        noteList.add (extensions::noteToScript (note, selected));

        if (selected)
            selectedIds.add (note.id);
    }

    auto* context = new Object();
    const juce::var result (context);
    context->setProperty ("api", 3);
    context->setProperty ("notes", noteList);
    context->setProperty ("selection", selectedIds);
    context->setProperty ("tempo", rollHost != nullptr ? tempoFollowedBy (rollHost) : 120.0);

    if (state != nullptr && ! state->clicked.isVoid())
        context->setProperty ("clicked", state->clicked);

    const double bendRange = activeBendRangeOf (rollHost);

    if (rollHost != nullptr)
        context->setProperty ("synth", synthToScript (*rollHost, bendRange));

    context->setProperty ("playhead", playback.getCursor() - offset);
    context->setProperty ("playing", playback.isRunning());
    context->setProperty ("playPosition", playback.getPlayheadBeat()); // a beat of the shown pattern already
    // A selection without length counts as off. When on, its beats are made relative to the
    // pattern: with an offset of 16, a range from 20 to 24 is reported as 4 to 8.
    const bool rangeOn =
        canvas.getHeaderChrome().getTimeSelection().on
        && canvas.getHeaderChrome().getTimeSelection().endBeat > canvas.getHeaderChrome().getTimeSelection().startBeat;
    context->setProperty (
        "range",
        makeObject ({ { "on", rangeOn },
                      { "start", (rangeOn ? canvas.getHeaderChrome().getTimeSelection().startBeat : 0.0) - offset },
                      { "end", (rangeOn ? canvas.getHeaderChrome().getTimeSelection().endBeat : 0.0) - offset } }));

    if (rollHost != nullptr)
    {
        // The unit is the length of the meter's beat in quarter notes. In 6/8 it is 0.5 and a bar
        // is 3 long, giving 3 / 0.5 = 6 over 4 / 0.5 = 8; rounding removes floating-point
        // remainders.
        const auto unit = ctx.snapping.getBeatUnitLength();
        context->setProperty ("meter",
                              makeObject ({ { "num", (int) std::lround (ctx.snapping.getBeatsPerBar() / unit) },
                                            { "den", (int) std::lround (4.0 / unit) } }));
    }

    // Below one division per beat the step is a whole bar; otherwise it is a fraction of a beat,
    // so 4 divisions give 0.25.
    const int divisions = ctx.getGridDivisionsPerBeat();
    context->setProperty ("grid",
                          makeObject ({ { "step", divisions < 1 ? ctx.snapping.getBeatsPerBar() : 1.0 / divisions },
                                        { "snap", ctx.snapping.isTimeSnapEnabled() },
                                        { "triplet", ctx.snapping.isTripletGrid() } }));
    context->setProperty ("scale", scaleToScript (keyScale));

    const int edo = keyScale.getEdoDivisions();
    // Fewer than 2 divisions means plain semitones, reported as a step of 1 and an edo of 12. With
    // 19 divisions the step is 12 / 19, about 0.632, and rounding 12 / step gives 19 again.
    const double stepSemis = edo < 2 ? 1.0 : 12.0 / edo;
    context->setProperty ("tuning",
                          makeObject ({ { "stepSemis", stepSemis }, { "edo", (int) std::lround (12.0 / stepSemis) } }));
    context->setProperty ("loop", makeObject ({ { "on", canvas.hasSongEndHandle() },
                                                { "start", playback.getLoopStart() - offset },
                                                { "end", canvas.getSongLengthBeats() - offset } }));

    context->setProperty ("rows", rowsToScript (canvas.getHeaderChrome().getRowSettings()));
    context->setProperty ("ccLanes",
                          extensions::ccLanesToScript (ctx.document.getStore() != nullptr
                                                           ? ctx.document.getStore()->getCCLanes().copyLanes()
                                                           : NoteSequence::LaneList()));

    if (rollHost != nullptr)
    {
        const int openPattern = rollHost->patterns().getOpenPatternId();
        context->setProperty ("patterns", patternsToScript (*rollHost, openPattern));
        context->setProperty ("pattern", openPattern);
    }

    const auto area = viewport.getNoteArea();
    const auto viewStart = (double) viewport.getScrollBeat();
    // The pitches are read one pixel inside the note area, so that a row merely touching its top
    // or bottom edge isn't reported as visible.
    context->setProperty ("view", makeObject ({ { "start", viewStart },
                                                { "end", viewStart + area.getWidth() / viewport.getPixelsPerBeat() },
                                                { "low", viewport.yToNoteNumber (area.getBottom() - 1.0f) },
                                                { "high", viewport.yToNoteNumber (area.getY() + 1.0f) } }));

    context->setProperty ("bendRange", bendRange);

    if (! selectedIds.isEmpty())
    {
        // Start values lie beyond real notes so that the first selected note replaces them. They
        // can't leak out, because selectedIds is not empty and was filled from the same notes.
        // Beats 4 to 6 at pitch 60 and 5 to 5.5 at pitch 67 give start 4, end 6, low 60, high 67.
        double start = 1.0e12, end = -1.0e12;
        int low = 127, high = 0;

        for (const auto& note : notes)
        {
            if (! selection.isNoteSelected (note.id))
                continue;

            start = juce::jmin (start, note.start);
            end = juce::jmax (end, note.start + note.length);
            low = juce::jmin (low, note.pitch);
            high = juce::jmax (high, note.pitch);
        }

        context->setProperty ("selectionRange",
                              makeObject ({ { "start", start }, { "end", end }, { "low", low }, { "high", high } }));
    }

    return result;
}

// Applies a script's note and lane edits to the store and returns the count reported for them, 0
// without a store. Pass applying as true for a final edit; with false, changed lanes are marked so
// that revertToolPreview restores them. It opens no undo step itself, which is left to the caller,
// and changed and added may be null.
int applyToolResult (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::var& result, bool applying,
                     std::set<int>* changed, std::vector<int>* added)
{
    if (ctx.document.getStore() == nullptr)
        return 0;

    const auto outcome = extensions::applyScriptResult (*ctx.document.getStore(), result, applying, changed, added,
                                                        canvas.resetNoteDesign);

    if (auto* state = canvas.getInstalledExtensions().getExtensionState(); state != nullptr)
    {
        // Only the first skipped reason is kept, as lastMessage holds a single message.
        if (! outcome.skipped.isEmpty())
            state->lastMessage = "skipped: " + outcome.skipped[0];

        // A preview's lanes go back to the lanes the panel opened with when it is reverted
        if (outcome.lanesChanged && ! applying)
            state->lanesTouched = true;
    }

    return outcome.count;
}

// Turns a result's "select" into note ids, given as one entry or a list. The word "added" stands
// for the notes just created, other strings are ignored, and a number counts only if that note
// exists. With 40 and 41 just added and note 12 present, ["added", 12] gives 12, 40 and 41. Being
// a set, it drops duplicates.
std::set<int> selectionFromResult (const RollContext& ctx, const juce::var& select, const std::vector<int>& added)
{
    std::set<int> ids;
    const auto take = [&] (const juce::var& entry)
    {
        if (entry.isString())
        {
            if (entry.toString() == "added")
                ids.insert (added.begin(), added.end());
        }
        else if (entry.isInt() || entry.isInt64() || entry.isDouble())
        {
            const int id = extensions::scriptWholeNumberOf (entry);

            if (ctx.document.getStore() != nullptr && NoteEdits::hasNote (*ctx.document.getStore(), id))
                ids.insert (id);
        }
    };

    // The cap bounds the work a very long list can cause; entries past it are ignored.
    if (const auto* list = select.getArray())
        for (int i = 0; i < juce::jmin (list->size(), maxSelectEntries); ++i)
            take (list->getReference (i));
    else
        take (select);

    return ids;
}

// Order matters here: the undo step opens before the first edit, notes change before the selection
// is read, and the comparison with the earlier notes comes after the last edit. A result that
// isn't an object is ignored.
void applyCommandResult (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& extensionName,
                         const juce::var& result)
{
    if (! result.isObject())
        return;

    const auto has = [&result] (const char* key) { return extensions::scriptHasKey (result, key); };
    std::vector<int> added;
    auto* noteSequence = ctx.document.getStore();
    const bool editsNotes = has ("update") || has ("add") || has ("remove") || has ("expression") || has ("cc");
    // The notes' edits and the recolouring of rows share one undo step
    const bool stepOpen = noteSequence != nullptr && (editsNotes || resultRecoloursRows (result));
    NoteSequence::NoteList notesBefore;
    NoteSequence::LaneList lanesBefore;

    if (stepOpen)
    {
        // Notes and lanes are copied before the edit so that the end of the method can tell
        // whether the script changed anything.
        notesBefore = noteSequence->copyNotes();
        lanesBefore = noteSequence->getCCLanes().copyLanes();
        noteSequence->pushUndoState();
    }

    if (noteSequence != nullptr && editsNotes)
    {
        const int count = applyToolResult (ctx, canvas, result, true, nullptr, &added);
        // The roll works on its own copy of the notes, which has to be refreshed from the store
        // after an edit.
        ctx.document.syncNotesFromStore();
        canvas.getComponent().repaint();

        // A script that brings its own toast speaks for itself, so the standard count message is
        // left out.
        if (! has ("toast"))
            ctx.services.showStatusMessage (
                extensionName + ": " + juce::String (count) + (count == 1 ? " note" : " notes") + " changed", 2500);
    }

    if (has ("select"))
    {
        // Resolved after the edits: "added" then has its ids, and notes the script just removed
        // fail the existence check.
        const auto ids = selectionFromResult (ctx, result["select"], added);
        auto& selection = ctx.selection;
        selection.setNoteIds (ids);
        // The set is ordered, so the lowest id becomes the primary note; -1 means there is none.
        selection.setPrimaryId (ids.empty() ? -1 : *ids.begin());
        selection.clearPoints();
        canvas.getComponent().repaint();
    }

    // stepOpen tells the song changes whether an undo step is already open for this result.
    applySongChanges (ctx, canvas, extensionName, result, stepOpen);

    // A result that leaves the notes as they were takes its undo step back again
    if (stepOpen && noteSequence->copyNotes() == notesBefore && noteSequence->getCCLanes().copyLanes() == lanesBefore)
    {
        // For example, a script that sets each pitch to the value it already has would otherwise
        // leave an undo step that appears to do nothing. The working copy is synced again because
        // the store was just rolled back.
        noteSequence->revertToLastUndoState();
        ctx.document.syncNotesFromStore();
    }

    if (has ("toast"))
    {
        const auto& toastValue = result["toast"];
        // Script text can be any length, so title and body are cut to 120 and 300 characters.
        ctx.services.showToast (extensionName + ": " + toastValue["title"].toString().substring (0, 120),
                                toastValue["text"].toString().substring (0, 300), 0.0f);
    }

    if (has ("save"))
        ExtensionSaveJob::start (ctx, canvas, extensionName, result["save"]);
}

// Writes to a hidden temporary file beside the target and swaps it in only once it is complete, so
// a failed write leaves an existing file as it was. Nothing is written if the chooser was
// cancelled or the roll is gone.
void ExtensionSaveJob::writeTo (const juce::File& file) const
{
    auto* target = roll.get();

    if (target == nullptr || file == juce::File())
        return;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    const bool written = writeFileChecked (temporary.getFile(), bytes.getData(), bytes.getSize())
                         && temporary.overwriteTargetFileWithTemporary();

    if (written)
        target->ctx.services.showStatusMessage (name + ": saved " + file.getFileName(), 3000);
    else
        reportScriptError (target->ctx, *target->canvas, name, "could not write " + file.getFullPathName());
}

// Prepares the bytes before asking for a place, so a faulty "save" value is reported without
// opening a dialog. The chooser then answers later, through writeTo.
void ExtensionSaveJob::start (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& extensionName,
                              const juce::var& save)
{
    ExtensionSaveJob job { { ctx, canvas }, extensionName, {} };
    juce::String error;

    if (! extensions::commandSaveBytes (save, job.bytes, error))
    {
        reportScriptError (ctx, canvas, extensionName, error);
        return;
    }

    const auto fileName = extensions::commandSaveName (save);
    const auto dot = fileName.lastIndexOfChar ('.');
    // The chooser's filter follows the name's ending: "take.mid" gives "*.mid". A name without a
    // dot is used whole, so "take" gives "*.take".
    const auto filter = "*." + (dot >= 0 ? fileName.substring (dot + 1) : fileName);
    auto chooser = std::make_shared<juce::FileChooser> ("Save " + fileName,
                                                        getUserDocumentsFolder().getChildFile (fileName), filter);
    // The callback shares ownership of the job, which keeps the bytes alive until the dialog has
    // answered.
    auto shared = std::make_shared<ExtensionSaveJob> (std::move (job));
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [shared, chooser] (const juce::FileChooser& done) { shared->writeTo (done.getResult()); });
}

// Spreads an error over three places: the toast shows the first line cut to 160 characters, the
// log gets the full text, and lastMessage keeps the whole first line. Failed file writes are
// reported through it too.
void reportScriptError (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& extensionName,
                        const juce::String& error)
{
    const auto line = firstLine (error);
    ctx.services.showToast (extensionName + " - script error", line.substring (0, errorToastChars), 0.0f);
    extensions::appendExtensionLog ("ERROR " + extensionName + ": " + error);

    if (auto* state = canvas.getInstalledExtensions().getExtensionState())
        state->lastMessage = extensionName + ": " + line;
}

// Starts the command on its extension's worker and returns at once; the result is applied later by
// the second callback. Nothing starts when the roll is gone, hostIndex is outside the library, or
// a script is already running.
void ExtensionCommandRun::run (const juce::var& file) const
{
    auto* target = roll.get();
    auto* state = target != nullptr ? target->canvas->getInstalledExtensions().getExtensionState() : nullptr;

    if (state == nullptr || hostIndex < 0 || hostIndex >= (int) state->library.extensions.size())
        return;

    auto& host = *state->library.extensions[(size_t) hostIndex];

    // A preview of a closed panel may still run on the worker: the command waits its turn there
    if (isScriptRunning (*target->canvas))
    {
        // The click is answered with a message and dropped, not queued; the user has to start the
        // command again.
        target->ctx.services.showStatusMessage (name + ": wait for the running script to finish", 2500);
        return;
    }

    // The worker owns the context and the file from here; the run and its answer meet again on the message thread
    auto outcome = std::make_shared<ScriptOutcome>();
    // A plain pointer goes to the worker, so the extension has to stay in the library until its
    // job has ended.
    auto* worked = &host;
    // The callback works on a copy, because this run object may be gone by the time the script
    // finishes.
    const auto finished = *this;
    // The context is built in the capture list, thus on the calling thread before the job begins.
    // The file value is cloned deeply, so the worker shares no object with the caller. The first
    // lambda runs on the worker and touches only the extension and the outcome.
    const bool started = host.worker.start (
        [worked, outcome, id = entry.id, context = buildScriptContext (target->ctx, *target->canvas),
         file = file.clone()]
        {
            // Set only around this one call, so later work on the same extension isn't taken for
            // something the user started.
            worked->userCaused = true;
            outcome->result = worked->runCommand (id, context, file, outcome->error);
            worked->userCaused = false;
        },
        [finished, outcome]
        {
            // The roll may have closed while the script ran, so it is looked up afresh; without it
            // the result is dropped.
            auto* done = finished.roll.get();
            auto* doneState = done != nullptr ? done->canvas->getInstalledExtensions().getExtensionState() : nullptr;

            if (doneState == nullptr)
                return;

            // Taken off the list before the outcome is looked at, so a failed command also clears
            // the busy mark and lets the next one start.
            doneState->runningCommands.removeString (finished.name);
            done->canvas->getComponent().repaint();

            if (outcome->error.isNotEmpty())
            {
                reportScriptError (done->ctx, *done->canvas, finished.name, outcome->error);
                return;
            }

            // Notes and song come first, then the synth part, and the synth changes are finished
            // last. A result without "synth" passes an empty value on.
            applyCommandResult (done->ctx, *done->canvas, finished.name, outcome->result);
            applySynthResult (done->ctx, *done->canvas, finished.hostIndex, outcome->result["synth"]);
            finishSynthChanges (*done->canvas, true, finished.name);
        });

    // The name is listed only once the worker has accepted the job, so a refused start leaves no
    // busy mark behind.
    if (started)
    {
        state->runningCommands.add (name);
        target->canvas->getComponent().repaint();
    }
}

// True for a panel's apply or a listed command. It doesn't ask the workers themselves, so a
// preview still at work isn't counted; waitForScriptRuns does look at them.
bool isScriptRunning (RollExtensionCanvas& canvas)
{
    const auto* state = canvas.getInstalledExtensions().getExtensionState();
    return state != nullptr && (state->applyRunning || ! state->runningCommands.isEmpty());
}

// Blocks until the workers are idle or the time is up, and returns true only after a full pass
// found none of them busy. Without an extension state there is nothing to wait for, which counts
// as idle.
bool waitForScriptRuns (RollExtensionCanvas& canvas, int timeoutMs)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    // A done may start another job (a preview marked while one ran): look again until a pass finds none busy
    for (;;)
    {
        // Fetched again on each pass, since callbacks that ran during the last wait may have
        // changed it.
        auto* state = canvas.getInstalledExtensions().getExtensionState();
        bool anyBusy = false;

        if (state != nullptr)
        {
            for (const auto& host : state->library.extensions)
            {
                if (! host->worker.isBusy())
                    continue;

                anyBusy = true;
                // The workers share one deadline: if the first uses 300 of 500 ms, the next gets
                // 200. Once the time is used up the wait is 0, never negative.
                host->worker.runUntilIdle (juce::jmax (0, (int) (until - juce::Time::getMillisecondCounterHiRes())));
            }
        }

        // Tested before the deadline, so an idle pass still counts as success when the time has
        // just run out.
        if (! anyBusy)
            return true;

        if (juce::Time::getMillisecondCounterHiRes() >= until)
            return false;
    }
}

// An empty rectangle while no command runs; a panel's apply alone shows no mark. Otherwise it sits
// 8 pixels inside the note area's top right corner, 260 wide or less in a narrow area: 200 pixels
// leave 184.
juce::Rectangle<float> getScriptBusyMarkBounds (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    const auto* state = canvas.getInstalledExtensions().getExtensionState();

    if (state == nullptr || state->runningCommands.isEmpty())
        return {};

    const auto area = ctx.viewport.getNoteArea();
    const float width = juce::jmin (260.0f, area.getWidth() - 16.0f);
    return { area.getRight() - width - 8.0f, area.getY() + 8.0f, width, 26.0f };
}

void drawScriptBusyMark (const RollContext& ctx, RollExtensionCanvas& canvas, juce::Graphics& g)
{
    const auto mark = getScriptBusyMarkBounds (ctx, canvas);

    // The label loses 36 pixels to the ring and margins, so a mark of 40 or less has no room for
    // it. Past this point a command is known to be running, which is why the state and names[0]
    // are used below without a check.
    if (mark.isEmpty() || ! (mark.getWidth() > 40.0f))
        return;

    g.setColour (juce::Colour (0xe00b1220u));
    g.fillRoundedRectangle (mark, 13.0f);
    g.setColour (juce::Colour (0xff38bdf8u));
    g.drawRoundedRectangle (mark.reduced (0.5f), 13.0f, 1.0f);

    // A ring with a bright quarter: the script is still at work
    const auto ring = juce::Rectangle<float> (mark.getX() + 8.0f, mark.getCentreY() - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colour (0xff334155u));
    g.drawEllipse (ring, 2.0f);
    juce::Path quarter;
    // Angles run clockwise from the top, so this is the upper right quarter of the ring.
    quarter.addCentredArc (ring.getCentreX(), ring.getCentreY(), 6.0f, 6.0f, 0.0f, 0.0f,
                           juce::MathConstants<float>::halfPi, true);
    g.setColour (juce::Colour (0xff38bdf8u));
    g.strokePath (quarter, juce::PathStrokeType (2.0f));

    const auto& names = canvas.getInstalledExtensions().getExtensionState()->runningCommands;
    g.setColour (juce::Colour (0xffe2e8f0u));
    g.setFont (makeUiFont (12.0f));
    g.drawText (names[0] + " running", mark.withTrimmedLeft (26.0f).withTrimmedRight (10.0f),
                juce::Justification::centredLeft, true);
}

// Undoes what a panel's preview did to the store, using the copies taken when the panel opened.
// Added notes are removed, changed ones get their saved form back, and so do unlisted notes that
// share an expression group with them. Say 50 was added and 7 changed, with 7 in group 3: 50 goes,
// and both 7 and an unlisted note 9 saved with group 3 are restored.
void revertToolPreview (const RollContext& ctx, RollExtensionCanvas& canvas)
{
    if (canvas.getInstalledExtensions().getExtensionState() == nullptr || ctx.document.getStore() == nullptr)
        return;

    auto& state = *canvas.getInstalledExtensions().getExtensionState();
    auto& store = *ctx.document.getStore();

    // Lanes are reset only if a preview changed them, and the mark is cleared so that a second
    // call leaves them alone.
    if (state.lanesTouched)
    {
        store.getCCLanes().setLanes (state.lanesAtOpen);
        state.lanesTouched = false;
    }

    std::set<int> groups;
    const auto collectGroups = [&groups] (const NoteData& note)
    {
        // Only groups above 0 count. Taking in 0 would tie together notes that merely have no
        // group, and restore them needlessly.
        for (const auto& layer : note.exprLayers)
            if (layer.group > 0)
                groups.insert (layer.group);
    };

    // Groups are gathered from both the live and the saved form, as a preview may have given a
    // note a group or taken one away. This has to happen before the notes are replaced below,
    // which would lose the live layers.
    for (const int id : state.changedIds)
    {
        if (const auto live = NoteEdits::findNote (store, id))
            collectGroups (*live);

        if (const auto saved = state.notesAtOpen.find (id); saved != state.notesAtOpen.end())
            collectGroups (saved->second);
    }

    // Added notes have no saved form, so their groups can be read only while they still exist.
    for (const int id : state.addedIds)
        if (const auto live = NoteEdits::findNote (store, id))
            collectGroups (*live);

    {
        // Groups the removals and replacements into one batch, which ends with this block, before
        // the id lists are cleared.
        const NoteSequence::ScopedBatch batch (store);

        if (! state.addedIds.empty())
            store.removeAndAddNotes (std::set<int> (state.addedIds.begin(), state.addedIds.end()), {});

        // A changed note that has since left the store is skipped, not brought back.
        for (const int id : state.changedIds)
            if (const auto saved = state.notesAtOpen.find (id);
                saved != state.notesAtOpen.end() && NoteEdits::hasNote (store, id))
                store.replaceNoteById (id, saved->second);

        if (! groups.empty())
        {
            for (const auto& [id, saved] : state.notesAtOpen)
            {
                // Changed notes were already restored above, and a note that no longer exists
                // can't be replaced.
                if (state.changedIds.count (id) != 0 || ! NoteEdits::hasNote (store, id))
                    continue;

                const bool inGroup =
                    std::any_of (saved.exprLayers.begin(), saved.exprLayers.end(),
                                 [&groups] (const ExprLayer& layer) { return groups.count (layer.group) != 0; });

                if (inGroup)
                    store.replaceNoteById (id, saved);
            }
        }
    }

    // With both lists empty, another call finds no groups and touches no notes. notesAtOpen stays,
    // so the next preview is reverted to the same opening state.
    state.addedIds.clear();
    state.changedIds.clear();
}

} // namespace velmora::ui
