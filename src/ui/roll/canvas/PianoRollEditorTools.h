#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    One family of the canvas's parts, handed out by PianoRollEditor::getTools(): the tools' parts: the Stamp and
    chord tools, the Perform, expression, Cut, DETUNE and Free Transform tools, the hold erase, the held fragment,
    the Equation window and the LFO bindings, the computer keyboard, the scan's tools, the visualisers, the game
    controller, the Brush tool's strokes and the press-and-hold completions.

    A view the canvas owns for its whole life; each accessor returns a part the canvas holds (a part "made on first
    use" is made by its accessor). Message thread only.
*/
class PianoRollEditor::Tools
{
public:
    explicit Tools (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    /** The Cut tool's razor and the box selection of notes (RollRazor.h). */
    RollRazor& getRazor() noexcept;
    RollChordTool& getChordTool() noexcept;
    /** The chord tool's notes (the anchored chord, the bare chord, their tuning) and their caches. */
    RollChordBuilder& getChordBuilder() noexcept;
    /** The Stamp tool's side panel (stamp/RollStampPanel.h). */
    RollStampPanel& getStampPanel() noexcept;
    /** The Stamp tool's anchor, ghost chord and stamp placements (stamp/RollChordPlacement.h). */
    RollChordPlacement& getChordPlacement() noexcept;
    /** The Stamp tool's chord audition (stamp/RollChordAudition.h). */
    RollChordAudition& getChordAudition() noexcept;
    /** The Perform tool's live gesture and its panel (RollLiveTools.h, PerformOverlay.h). */
    RollLiveTools& getLiveTools() noexcept;
    PerformOverlay& getPerformOverlay() noexcept;
    RollExpressionTool& getExpressionTool() noexcept;
    /** The Equation window: its opening, live preview and placing. */
    RollEquationLauncher& getEquationLauncher() noexcept;
    RollPitchLfoBinding& getPitchLfoBinding() noexcept;
    RollSpanLfoBinding& getSpanLfoBinding() noexcept;
    RollHoldErase& getHoldErase() noexcept;
    /** Computer-keyboard MIDI: the letter keys as a small piano keyboard while it is on. */
    RollComputerKeyboard& getComputerKeyboard() noexcept;
    RollKeyboardLauncher& getKeyboardLauncher() noexcept;
    /** The held fragment and its audition. */
    RollHeldFragment& getHeldFragment() noexcept;
    RollHoldEraseControl& getHoldEraseControl() noexcept;
    RollScan& getScan() noexcept;
    /** The band of frequencies the scan layers show (scan/RollScanRange.h). */
    RollScanRange& getScanRange() noexcept;
    /** The Stamp tool's Stamps tab (stamp/RollStampBrowser.h; made on first use). */
    RollStampBrowser& getStampBrowser();
    /** The Save as Stamp card (stamp/RollSaveStampCard.h; made with the roll: the note menus take it). */
    RollSaveStampCard& getSaveStampCard();
    /** The Create / Edit Custom Chord card of the Stamp tool (stamp/RollCustomChordCard.h, made on first use) and
        the canvas's ways in: a press while it is open, whether it is open, the menu of a chip ("Edit", "Delete"). */
    RollCustomChordCard& getCustomChordCard();
    CustomChordDialog& getCustomChordDialog() noexcept;
    /** The visualiser windows over the canvas (RollVisualisers.h; made on first use): open one (at most six, and
        only with a processor), close every one.
    */
    RollVisualisers& getVisualisers();
    /** Editing with a game controller (RollGamepadCursor.h; made on first use), and the part if it was made. */
    RollGamepadCursor& getGamepadCursor();
    /** The DETUNE tool (RollQuickDetune.h). */
    RollQuickDetune& getQuickDetune() noexcept;
    /** The trace drawn over a loaded scan (RollScanTrace.h). */
    RollScanTrace& getScanTrace() noexcept;
    /** Free Transform (RollFreeTransform.h): the lattice over the selection and its gestures. */
    RollFreeTransform& getFreeTransform() noexcept;
    /** The Brush tool's strokes (owned by the canvas presses). */
    RollBrush& getBrush() noexcept;
    /** The note, point and segment press-and-hold completions (RollPressHolds.h). */
    RollPressHolds& getPressHolds() noexcept;
    /** The game controller's part if it was made, else null. */
    const RollGamepadCursor* findGamepadCursor() const noexcept;

private:
    PianoRollEditor& canvas;

    JUCE_DECLARE_NON_COPYABLE (Tools)
};

} // namespace velmora::ui
