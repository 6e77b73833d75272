#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/widgets/CardFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollToolLaunchers;
class RollToolLauncherCanvas;

/**
    The roll's commands that move the selected notes as a group without a tool window: Flip (in time, or in pitch)
    and Time-Stretch (from one tempo to another, asked in a small modal prompt). Each command works on copies of
    the selected notes in the store, writes only the notes it changed, in one store batch, and adds one undo step
    when anything changed (none otherwise). Message thread only.
*/
class RollFlipTools
{
public:
    /** The launchers hold the guard against an open tool window; the canvas side names the lane whose points
        travel with the notes. The references must outlive it.
    */
    RollFlipTools (const RollContext& context, RollToolLaunchers& launchers, RollToolLauncherCanvas& canvasSide,
                   juce::Component& canvasComponent) noexcept;
    ~RollFlipTools();

    /** "Flip Horizontal (Reverse)": mirrors the selection in time within the span it covers; every note plays
        backwards (its expression layers baked into its curves first).
    */
    void flipSelectionHorizontal();

    /** "Flip Vertical": mirrors the selection's pitches around the middle of the range they cover. */
    void flipSelectionVertical();

    /** "Time-Stretch (BPM match)...": asks for the selection's source tempo and the target tempo ("Stretch" or
        "Cancel"); both fields start at the tempo the roll follows, the source field selected and holding the keyboard
        focus (CardFocus), so the tempos can be typed at once. Nothing happens without a selection.
    */
    void showTimeStretchDialog();

    /** The prompt's answer: for result 1 the selection is stretched by source / target from its earliest start,
        lengths no shorter than 0.01 beat, with the points of the lane that follows the notes. Tempos that do not
        read as numbers from 10 to 999 change nothing.
    */
    void timeStretchResult (int result, const juce::String& sourceText, const juce::String& targetText);

    /** The open Time-Stretch prompt, or null. */
    juce::AlertWindow* getTimeStretchPrompt() const noexcept { return timeStretchPrompt.getComponent(); }

private:
    /** Copies of the selected notes in the store, in store order. */
    std::vector<NoteData> selectedStoreNotes() const;

    /** Writes the notes that differ from their originals (same order) in one batch, with one undo step when any
        did; the lane moves run inside the same step. True when something changed.
    */
    bool commitChangedNotes (const std::vector<NoteData>& originals, const std::vector<NoteData>& changed,
                             const std::function<void()>& alsoInStep = {});

    void runFlip (bool horizontal);

    const RollContext& ctx;
    RollToolLaunchers& toolLaunchers;
    RollToolLauncherCanvas& canvasSide;
    juce::Component& canvas;
    juce::Component::SafePointer<juce::AlertWindow> timeStretchPrompt;
    CardFocus promptFocus; ///< keeps the prompt's source field focused while the menu that opened it closes

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollFlipTools)
    JUCE_DECLARE_NON_COPYABLE (RollFlipTools)
};

} // namespace velmora::ui
