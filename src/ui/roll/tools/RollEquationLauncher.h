#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tools/equation/Equation.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollToolWindows;

/**
    The roll's side of the Equation window: opens it with start values from the loop or the playhead, keeps the
    notes its settings would place as a live preview (drawn over the notes, and laid over the pattern that plays
    while playback runs), places them as one undo step and closes it. The settings of the last run are remembered
    for the next opening as long as the roll lives.

    The window takes no source notes and no selection, so it waits for no other tool. Message thread only.
*/
class RollEquationLauncher
{
public:
    /** Edits the context's document; opens the window in the windows' equation slot as a child of the canvas
        component. The references must outlive it.
    */
    RollEquationLauncher (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent);
    ~RollEquationLauncher();

    /** Opens the window, or brings the open one to the front; always true. */
    bool showEquationDialog();

    /** Remembers the window's settings, drops the preview and closes the window (deleted on the message loop). */
    void closeEquationDialog();

    /** Adds the previewed notes as one undo step, selects them, closes the window and says how many it placed;
        with no notes it shows the reason and the window stays. Returns the new ids.
    */
    std::vector<int> placeEquationNotes();

    /** Computes the window's notes again and shows them in the window, in the roll and in the playing pattern. */
    void updateEquationPreview();

    /** Sizes the window to its content and keeps it inside the roll. */
    void layoutEquationDialog();

    /** The settings a new window opens with: the last run's, over the loop or from the snapped playhead. */
    EquationGen::Settings getEquationStartSettings() const;

    /** A pitch as the Centre field shows it: its note name in the key, or on an equal-division grid its step's
        name with the cents off the step (formatPitchLabel).
    */
    juce::String formatEquationPitch (double pitch) const;

    /** The pitch a typed name gives: on an equal-division grid a step name first ("^C#4 +10"), then a note name
        ("C4 +40"), octaves as the roll names them; negative when none.
    */
    double parseEquationPitch (const juce::String& text) const;

    /** The Scale / grid snap: the grid's nearest step, else the nearest whole pitch moved into the locked scale. */
    double snapEquationPitch (double pitch) const;

    bool isOpen() const noexcept;

    /** The notes the open window would place (empty while it is closed), and what changes when they change. */
    const std::vector<NoteData>& getPreviewNotes() const noexcept;
    std::uint64_t getPreviewGeneration() const noexcept { return previewGeneration; }
    const juce::String& getEquationError() const noexcept { return equationError; }

    const EquationGen::Settings& getRememberedSettings() const noexcept { return equationSettings; }
    bool areSettingsRemembered() const noexcept { return equationSettingsRemembered; }

private:
    void rememberWindowSettings();

    const RollContext& ctx;
    RollToolWindows& toolWindows;
    juce::Component& canvas;

    EquationGen::Settings equationSettings;
    bool equationSettingsRemembered = false;
    std::vector<NoteData> equationPreviewNotes;
    juce::String equationError;
    std::uint64_t previewGeneration = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollEquationLauncher)
    JUCE_DECLARE_NON_COPYABLE (RollEquationLauncher)
};

} // namespace velmora::ui
