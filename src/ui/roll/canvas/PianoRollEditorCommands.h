#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One family of the canvas's parts, handed out by PianoRollEditor::getCommands(): the menus, commands and
    key-driven parts: the grid, pitch LFO, note and pattern menus, the mode pills, the edit hooks, note solo, pitch
    point deletion, history, the chord readout, the Space transport, the drop targets, the Scale Highlight window,
    the start-up prompts, the lesson hooks, the scripted view runs, the loop, the key routing and the tuning
    commands.

    A view the canvas owns for its whole life; each accessor returns a part the canvas holds (a part "made on first
    use" is made by its accessor). Message thread only.
*/
class PianoRollEditor::Commands
{
public:
    explicit Commands (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    RollStartupPrompts& getStartupPrompts() noexcept;
    /** The pattern pill of the playback bar and its Patterns menu. */
    RollPatternsMenu& getPatternsMenu() noexcept;
    /** The Scale Highlight window's launcher, made on first use; the menus, pills and keys open it here. */
    RollScaleHighlight& getScaleHighlight();
    /** The computer keyboard's held and bent notes that the live readout names. */
    RollChordReadout& getChordReadout() noexcept;
    RollDropTargets& getDropTargets() noexcept;
    RollSpaceTransport& getSpaceTransport() noexcept;
    RollHistory& getHistory() noexcept;
    RollNoteSolo& getNoteSolo() noexcept;
    RollPitchPointDeletion& getPitchPointDeletion() noexcept;
    RollEditHooks& getEditHooks() noexcept;
    RollGridMenus& getGridMenus() noexcept;
    RollPitchLfoMenu& getPitchLfoMenu() noexcept;
    RollNoteMenu& getNoteMenu() noexcept;
    /** What the lane tabs' menus open over and act on: the roll, its expression panel and its owner's rack macros. */
    RollLaneTabMenuParts getLaneTabMenuParts();
    /** What the pitch point menu opens over and reaches: the roll and its parts (RollPitchPointMenu.h). */
    RollPitchPointMenuParts getPitchPointMenuParts() noexcept;
    RollModePillPresses& getModePillPresses() noexcept;
    /** The scripted view runs of the performance trace and the tests (RollScriptedRun.h). */
    RollScriptedRun& getScriptedRun() noexcept;
    /** The answers the lesson overlay asks of the roll, and the note a lesson step points at. */
    RollLessonHooks& getLessonHooks() noexcept;
    /** The lesson overlay over the canvas and the ways it opens (PianoRollEditorLessonOverlay.h). */
    LessonOverlay& getLessonOverlay() noexcept;
    /** The status bar's text and the live readouts (PianoRollEditorReadouts.h). */
    Readouts& getReadouts() noexcept;
    /** The ways into the Simplify windows (PianoRollEditorSimplifyCommands.h). */
    SimplifyCommands& getSimplifyCommands() noexcept;
    /** The calls the canvas posts to its own message queue (PianoRollEditorPostedCalls.h). */
    PostedCalls& getPostedCalls() noexcept;
    /** The loop range, the loop menu, the Loop button's tooltip and click, the loop flags and the song span. */
    RollLoop& getLoop() noexcept;
    /** The roll's key routing, its hooks and the shortcut help overlay's state (RollKeys.h). */
    RollKeys& getKeys() noexcept;
    /** The tuning commands (RollTuningCommands.h; made with the roll: the note menus take them). */
    RollTuningCommands& getTuningCommands();

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (Commands)
};

} // namespace velmora::ui
