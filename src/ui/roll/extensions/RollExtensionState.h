#pragma once

#include "engine/extensions/ExtensionJobs.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/extensions/library/ExtensionShortcutTable.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/CCAutomationLane.h"
#include "ui/extensions/library/ExtensionCatalogue.h"
#include "ui/extensions/library/ExtensionWindows.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollHeaderChrome;
class RollInstalledExtensions;
class RollToolLaunchers;
class RollTuningCommands;
struct RollToolWindows;

/**
    What the extension runs reach of the canvas beyond its context: its component (the tool panel's parent, what
    menus and choosers are shown over, and what a run answered later checks is still there), the extensions part,
    the tool windows and launchers, the header chrome's time selection and rows, the pattern's place in the song,
    and the services of the canvas's owner (nothing, false or void while it has none). The canvas implements it with
    the extensions' canvas side (PianoRollEditorInstalledExtensionsCanvas.cpp; RollInstalledExtensions hands it out).
    Message thread only.
*/
class RollExtensionCanvas
{
public:
    virtual ~RollExtensionCanvas() = default;

    virtual juce::Component& getComponent() = 0;
    virtual RollInstalledExtensions& getInstalledExtensions() = 0;
    virtual RollToolWindows& getToolWindows() = 0;
    virtual RollToolLaunchers& getToolLaunchers() = 0;
    virtual RollHeaderChrome& getHeaderChrome() = 0;
    virtual RollTuningCommands& getTuningCommands() = 0;

    /** The playback and the key a result's song keys set (the context reads them only). */
    virtual RollPlayback& getPlayback() = 0;
    virtual RollKeyScale& getKeyScale() = 0;

    /** Where the tool panel may sit (canvas coordinates). */
    virtual juce::Rectangle<int> getPanelArea() const = 0;

    /** The timeline beat at which beat 0 of the shown pattern sits, and the song's length in beats. */
    virtual double getPatternOffset() const = 0;
    virtual double getSongLengthBeats() const = 0;
    /** The song's end has a marker of its own (RollSongLength::hasSongEndHandle): the script's loop is on. */
    virtual bool hasSongEndHandle() const = 0;

    /** Whether the canvas has an owner, and the owner's services the runs use. */
    virtual bool hasOwner() const = 0;
    virtual juce::var callRecipeApi (const juce::String& call, const juce::var& args) = 0;
    virtual void arrangementChanged() = 0;
    virtual void selectPattern (int patternId) = 0;
    virtual bool startToolAudition (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) = 0;
    virtual void updateToolAudition (const std::vector<NoteData>& notes, double startBeat, double lengthBeats) = 0;
    virtual bool isToolAuditionRunning() = 0;
    virtual void stopToolAudition() = 0;

    /** Gives a note the roll's default design (the theme's look without one), its output channel untouched;
        empty off a canvas.
    */
    std::function<void (int noteId)> resetNoteDesign;
};

/** The roll as a run that answers later holds it (a file chooser, a menu, a worker's answer): a copy of its context
    and its canvas side, with a weak pointer to the canvas component. get() is null once the canvas has gone.
*/
struct RollExtensionTarget
{
    RollExtensionTarget (const RollContext& context, RollExtensionCanvas& canvasSide)
        : ctx (context)
        , canvas (&canvasSide)
        , component (&canvasSide.getComponent())
    {
    }

    /** This target while its canvas lives, else null. */
    const RollExtensionTarget* get() const noexcept { return component != nullptr ? this : nullptr; }

    RollContext ctx;
    RollExtensionCanvas* canvas;
    juce::Component::SafePointer<juce::Component> component;
};

/** The roll's record of everything about extensions: the library of loaded extensions, the entries of the last
    built extension menu, the one-second watch of the Extensions folder and the background jobs. Made on first
    use (RollInstalledExtensions::loadExtensions) and kept until the roll goes. Message thread only, but for the jobs.
*/
struct RollExtensionState
{
    /** A message-thread timer that calls one stored callback. */
    class Watch : public juce::Timer
    {
    public:
        std::function<void()> onTick;

        void timerCallback() override
        {
            if (onTick)
                onTick();
        }
    };

    /** Watches every parameter of the hosted synth for the open tool. The synth reports from any thread; the last
        reported index reaches onParameter on the message thread at most once a 33 ms tick. Reports made while
        muted (the program's own changes) are dropped. Made and deleted while the instance is alive.
    */
    class SynthWatch
        : public juce::AudioProcessorParameter::Listener
        , private juce::Timer
    {
    public:
        SynthWatch (juce::AudioProcessor& hostedInstance, int synthLoadId);
        ~SynthWatch() override;

        juce::AudioProcessor& instance;
        const int loadId;
        std::atomic<int> pending { -1 };
        std::atomic<bool> muted { false };
        std::function<void (int)> onParameter;

        void parameterValueChanged (int index, float) override
        {
            if (! muted.load())
                pending.store (index);
        }
        void parameterGestureChanged (int, bool) override {}
        /** Hands the pending report, if any, to onParameter (the timer's tick). */
        void timerCallback() override;

        /** Mutes the watch for the life of the scope (a null watch does nothing). */
        struct ScopedMute
        {
            explicit ScopedMute (SynthWatch* w) noexcept
                : watch (w)
            {
                if (watch != nullptr)
                    watch->muted.store (true);
            }
            ~ScopedMute()
            {
                if (watch != nullptr)
                    watch->muted.store (false);
            }
            SynthWatch* watch;
            JUCE_DECLARE_NON_COPYABLE (ScopedMute)
        };

    private:
        JUCE_DECLARE_NON_COPYABLE (SynthWatch)
    };

    /** What scripts get as ctx.clicked after a pick from the note menu; void otherwise. */
    juce::var clicked;
    ExtensionLibrary library;
    /** The library has been scanned since the record was made. */
    bool loaded = false;
    /** (extension index, entry index) of each 30000 + k item of the last built menu. */
    std::vector<std::pair<int, int>> menuEntries;
    /** The open tool: extension and entry index, -1 when none is open. */
    int openHost = -1;
    int openTool = -1;
    /** The open tool's run: the context built at open, every note and CC lane of the pattern as it was then, the
        selection then, and what the last preview changed and added.
    */
    juce::var context;
    juce::var contextText; ///< the context as a ScriptJsonText, written once for all the previews
    std::map<int, NoteData> notesAtOpen;
    std::vector<CCAutomationLane> lanesAtOpen;
    bool lanesTouched = false;
    std::set<int> changedIds;
    std::vector<int> addedIds;
    std::set<int> selectionAtOpen;
    int currentNoteAtOpen = -1;
    /** A synth change was made since the last end of a run (finishSynthChanges). */
    bool synthSnapshotTaken = false;
    /** The open tool's watch of the hosted synth; none when it has none. */
    std::unique_ptr<SynthWatch> synthWatch;
    /** The open panel's Hear loop runs. (The panel itself is the roll's tool window slot.) */
    bool hearing = false;
    Watch watch;
    /** extensions::extensionFolderStamp() right after the last load. */
    juce::String folderStamp;
    /** The last extension problem shown to the user. */
    juce::String lastMessage;
    /** The user's extension shortcuts, as library.json had them at the last load or change. */
    extensions::ExtensionShortcutTable shortcuts;
    /** Script runs on the extensions' workers (the roll waits for none of them). The open panel's session, counted
        up at every open and close: a preview or Apply whose answer comes back to another session does nothing.
    */
    int toolSession = 0;
    bool previewRunning = false;
    /** The panel's values changed while a preview ran: one more preview runs after it, with the values then. */
    bool previewWanted = false;
    /** The panel's Apply runs; the panel closes when its answer has been applied. */
    bool applyRunning = false;
    /** The display names of the commands running now: the roll paints its busy mark while there is one. */
    juce::StringArray runningCommands;
    /** The online catalogue, the Library's list, the catalogue pictures and the downloads (their jobs run on jobs). */
    ExtensionCatalogue catalogue { library, jobs };
    /** The Library window, the review card, About Extensions, the shortcut capture and the replacement
        confirmation, each in its slot (after the catalogue: they go first).
    */
    ExtensionWindows windows;
    /** Declared last: stopped first when the record goes, before the library and its hosts. */
    ExtensionJobs jobs;
};

/** One run of an extension command: what it needs while a file chooser is open. The roll is held weakly, so a
    run whose roll has gone does nothing.
*/
struct ExtensionCommandRun
{
    RollExtensionTarget roll;
    int hostIndex = -1;
    ExtensionEntry entry;
    /** The extension's display name, which every message of the run starts with. */
    juce::String name;

    /** Starts the command on its extension's worker with a fresh context and the file object (void for none); its
        result is applied on the message thread as one undo step, or its error reported. Refused, with a status
        message, while another command or an Apply runs.
    */
    void run (const juce::var& file) const;
};

/** What a script run on a worker left for the message thread. */
struct ScriptOutcome
{
    juce::var result;
    juce::String error;
    double scriptMs = 0.0;
};

/** True while a command or a tool's Apply runs on a worker. */
bool isScriptRunning (RollExtensionCanvas& canvas);

/** Message thread: serves the workers of the roll's extensions until none has a job left (a preview may start
    another) or timeoutMs have passed; true when none is left. What a job asks of the message thread and its
    answer run here meanwhile, as they would from the message loop.
*/
bool waitForScriptRuns (RollExtensionCanvas& canvas, int timeoutMs = 10000);

/** The roll's busy mark while a command runs: a ring and "Name running", at the top right of the note area. */
juce::Rectangle<float> getScriptBusyMarkBounds (const RollContext& ctx, RollExtensionCanvas& canvas);
void drawScriptBusyMark (const RollContext& ctx, RollExtensionCanvas& canvas, juce::Graphics& g);

/** The services the roll hands every loaded extension: note, lane and CC reads of the roll's store, toasts, the
    log, the clipboard and row names. Each holds the roll weakly and answers 0, 0.5 or empty once it has gone.
*/
HostCallbacks makeRollHostCallbacks (const RollContext& ctx, RollExtensionCanvas& canvas);

/** One pending save of a result's "save" member while its file chooser is open; the roll is held weakly. */
struct ExtensionSaveJob
{
    RollExtensionTarget roll;
    juce::String name;
    juce::MemoryBlock bytes;

    /** Replaces the file with the bytes (through a temporary sibling) and says so on the roll's status line, or
        reports "could not write " and the path as a script error.
    */
    void writeTo (const juce::File& file) const;

    /** Turns a "save" member into bytes and asks where to save them (reporting a too-large list instead). */
    static void start (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& extensionName,
                       const juce::var& save);
};

// Extension runs on the roll (RollExtensionRuns.cpp, RollExtensionSong.cpp). Message thread only.

/** What a script reads: the roll's notes, selection, transport, grid, key and view, as plain script data. */
juce::var buildScriptContext (const RollContext& ctx, RollExtensionCanvas& canvas);

/** Writes a result's "update", "add", (applying only) "remove", "expression" and "cc" into the roll's store in one
    batch; returns the count of changes. changed and added, when given, collect the ids updated and added.
*/
int applyToolResult (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::var& result, bool applying,
                     std::set<int>* changed, std::vector<int>* added);

/** The note ids a result's "select" member names: live ids, and "added" for the added ones. */
std::set<int> selectionFromResult (const RollContext& ctx, const juce::var& select, const std::vector<int>& added);

/** A command's result: its notes as one undo step (none when nothing changed), the selection, the song keys, a
    toast and a file to save.
*/
void applyCommandResult (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& extensionName,
                         const juce::var& result);

/** A result's song keys: playhead, red range, tempo, meter, loop, scale, new patterns, rows and clipboard, reported
    on the status line. Recolouring notes through rows makes an undo step of its own unless undoStepOpen says the
    caller's step is open to take it.
*/
void applySongChanges (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& extensionName,
                       const juce::var& result, bool undoStepOpen = false);

/** True when a result's "rows" gives a row a colour (its notes then change colour). */
bool resultRecoloursRows (const juce::var& result);

/** A toast with the error's first line, an "ERROR" log line and the extension state's last message. */
void reportScriptError (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& extensionName,
                        const juce::String& error);

/** Puts back everything the last tool preview did: its added notes go, the notes it changed (and the notes of the
    expression groups it touched) return to how the panel found them, and so do the CC lanes; one publish.
*/
void revertToolPreview (const RollContext& ctx, RollExtensionCanvas& canvas);

// The tool panel's side on the roll (RollExtensionTools.cpp). Message thread only.

/** Opens the panel of one tool entry: snapshots the notes, lanes and selection, builds the context once and runs
    the first preview. An open tool is cancelled first.
*/
void openToolPanel (const RollContext& ctx, RollExtensionCanvas& canvas, int hostIndex, int entryIndex);

/** Closes the open panel: Apply runs the tool once more on its worker and, when it answers, applies its result as
    one undo step and closes the panel (the panel shows its busy mark meanwhile; a second Apply does nothing);
    Cancel leaves the notes, lanes and selection as they were at open and drops a running Apply's answer. Nothing
    happens without an open panel.
*/
void closeToolPanel (const RollContext& ctx, RollExtensionCanvas& canvas, bool apply);

/** Runs the open tool once as a preview of the panel's values, from the notes at open, on its extension's
    worker; the answer replaces the last preview's on the message thread; no undo step. While a preview or the
    Apply runs, one more preview is marked to run after it.
*/
void runToolPreview (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::var& state);

/** Turns the panel's Hear loop on (the notes of collectHearNotes, looped in the tool-audition mode; refused while
    the host plays) or off; the panel's button follows whether it runs.
*/
void setToolHear (const RollContext& ctx, RollExtensionCanvas& canvas, bool on);

/** The selection at open, less the notes that have gone; the current note likewise. */
void restoreSavedSelection (const RollContext& ctx, RollExtensionCanvas& canvas);

// Synth changes of extensions with the "synth" permission (RollExtensionSynth.cpp). Message thread only.

/** A result's "synth" member: its "set" settings go to the hosted synth as host gestures, with a toast of what
    changed and what was not found; a missing permission or synth is reported as a script error.
*/
void applySynthResult (const RollContext& ctx, RollExtensionCanvas& canvas, int hostIndex, const juce::var& synth);

/** After a "change" or "preset" preview event: the settings bound to the changed (or every bound) control follow
    its position; nothing without the permission or a synth.
*/
void followBoundControls (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::var& values,
                          const juce::var& event);

/** Ends a run's synth changes: keep (true) or put back (false) what changed since the run began. */
void finishSynthChanges (RollExtensionCanvas& canvas, bool keep, const juce::String& name);

// The Synth Map file (RollExtensionSynthMap.cpp). Message thread only.

/** The description of the hosted synth for extension writers: its record, every automatable setting with its
    texts at five points and its choices, the settings that matter for MPE, recipes and pinned macros; void
    without a hosted synth.
*/
juce::var buildSynthMap (const RollContext& ctx, RollExtensionCanvas& canvas);

/** Builds the map and writes it to the file, or (no file) asks where first; without a synth, a toast says to load
    one.
*/
void saveSynthMap (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::File& file);

/** Writes the map's JSON text (CR LF) through a temporary sibling and says "Synth Map saved", or reports
    "could not write " and the path; nothing once the roll has gone.
*/
void writeSynthMap (const RollExtensionTarget& roll, const juce::String& json, const juce::String& synthName,
                    const juce::File& file);

/** The extension and the tool entry of the open panel; null when no panel is open. */
ExtensionHost* openHostOf (RollExtensionCanvas& canvas);
const ExtensionEntry* openEntryOf (RollExtensionCanvas& canvas);

// The tool panel's presets (RollExtensionPresets.cpp). Message thread only.

/** The Presets menu as it was built: what its result refers to. */
struct ToolPresetsMenu
{
    juce::String extensionId, toolId;
    ExtensionEntry entry;
    juce::StringArray userNames;
    RollMenu menu;
};

/** The open tool's Presets menu: its own presets (100 + i), the user's (200 + i, and 300 + i to delete), "Save
    These Settings..." (1), "Default Settings" (2), "Export Preset..." (3) and "Import Preset..." (4).
*/
ToolPresetsMenu buildToolPresetsMenu (RollExtensionCanvas& canvas);

/** Shows the open tool's Presets menu at a screen area; nothing without an open panel. */
void showToolPresetsMenu (const RollContext& ctx, RollExtensionCanvas& canvas, juce::Rectangle<int> screenArea);

/** Carries out a Presets menu item; nothing for 0 or once the panel named by the menu has closed. */
void handleToolPresetsMenuResult (const RollContext& ctx, RollExtensionCanvas& canvas, const ToolPresetsMenu& menu,
                                  int itemId);

/** Keeps the open panel's values as the user preset of that name (trimmed, 60 characters); nothing when blank. */
void saveUserToolPreset (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::String& name);

/** Writes a preset text to the file (its extension made ".vlmpreset") through a temporary sibling, up to five
    tries; says so on the status line or reports "could not write " and the path.
*/
void writeToolPresetFile (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::File& chosen,
                          const juce::String& text);

/** Asks where to export the open panel's preset; nothing without an open panel. */
void showExportPresetChooser (const RollContext& ctx, RollExtensionCanvas& canvas);

/** Asks for a preset file to import; nothing without an open panel. */
void showImportPresetChooser (const RollContext& ctx, RollExtensionCanvas& canvas);

/** Takes a preset file (at most 256 KB) into the open tool's user presets under a name of its own and sets the
    panel to it; a file too large, no preset or one of another tool is refused with a toast.
*/
void importToolPreset (const RollContext& ctx, RollExtensionCanvas& canvas, const juce::File& file);

/** The notes and loop span the Hear button plays: the notes overlapping the span of the selection at open and
    of what the last preview touched. False when there is nothing to play.
*/
bool collectHearNotes (const RollContext& ctx, RollExtensionCanvas& canvas, NoteSequence::NoteList& notes,
                       double& startBeat, double& lengthBeats);

} // namespace velmora::ui
