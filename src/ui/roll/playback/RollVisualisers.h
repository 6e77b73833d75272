#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class EditorSide;
} // namespace velmora::processor

namespace velmora::ui
{

class Oscilloscope;
class RollChordPlacement;
struct RollContext;

/**
    The roll's visualiser windows: up to six Oscilloscope children over the note canvas, each fed by the roll's
    answers (RollScopeFeeds) and closed through a posted message, never inside its own callback. While at least
    one is open the processor's scope tap is raised so that the audio thread fills the scope rings.

    Owned by the roll (made on first use); message thread only.
*/
class RollVisualisers
{
public:
    static constexpr int maxWindows = 6;

    /** The windows are children of canvasComponent and their target pitches are the Stamp tool's chord;
        processorOfRoll gives the processor side the windows draw from and whose scope tap they raise (null without
        one). Each part must outlive the visualisers.
    */
    RollVisualisers (const RollContext& context, juce::Component& canvasComponent,
                     RollChordPlacement& chordPlacementToUse, std::function<processor::EditorSide*()> processorOfRoll);
    ~RollVisualisers();

    /** Opens a window cascaded by the number already open; null when six are open or the roll has no processor.
        It follows the roll's focused note (else its first selected note) when there is one.
    */
    Oscilloscope* showOscilloscope();

    /** Opens a window and, when the roll has a selection, teaches it the first selected note (the O key). */
    Oscilloscope* openForSelection();

    /** Closes and deletes every window and lowers the scope tap. */
    void closeAllOscilloscopes();

    /** Closes window later, on a posted message that is ignored once the roll or the window is gone. */
    void postClose (Oscilloscope* window);

    /** Stops, hides, removes and deletes window when it is in the list; lowers the tap when none remain. */
    void close (Oscilloscope* window);

    int getNumOpen() const noexcept { return (int) oscilloscopeWindows.size(); }
    Oscilloscope* getWindow (int index) const noexcept;

    /** A new window's bounds over noteArea at UI scale s with openCount windows already open. */
    static juce::Rectangle<int> boundsFor (juce::Rectangle<float> noteArea, float s, int openCount);

private:
    void setTap (bool on);
    void fillCallbacks (Oscilloscope& window);

    const RollContext& ctx;
    juce::Component& parent;
    RollChordPlacement& chordPlacement;
    std::function<processor::EditorSide*()> processorOf;
    processor::EditorSide* tapOwner = nullptr; ///< the processor whose tap the windows raised
    std::vector<std::unique_ptr<Oscilloscope>> oscilloscopeWindows;

    JUCE_DECLARE_NON_COPYABLE (RollVisualisers)
};

} // namespace velmora::ui
