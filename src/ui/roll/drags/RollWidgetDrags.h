#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's drags that are not notes or curves, as one table in a fixed order: the MIDI drag-out, the scrub
    audition, the panels the roll draws (their positions, sliders, scroll thumbs, stops and scan controls), the
    piano-key column, the ruler's markers and the Cut line. Each row continues what its owner's press armed: the
    armed flag and the rule stay with the owner, the table only fixes the order in which they are asked.

    A drag event is offered to the rows in order; the first row that takes it ends the event. A row nobody has
    filled takes nothing. The canvas fills the rows when it is made (PianoRollEditorWidgetDrags.cpp).
    Message thread only.
*/
class RollWidgetDrags
{
public:
    /** The rows, in the order they are asked. */
    enum class Row
    {
        dragOutActive, ///< the framework owns a started external drag: nothing more
        dragOut, ///< the drag-out tile: the MIDI drag-out once the pointer is more than 4 px from the press
        scrub, ///< the scrub audition under the pointer
        panelMoves, ///< the Adjust Timing panel by its top strip, the Design modal by its header or a control
        freeTransform, ///< the Free Transform box
        scanLayerStart, ///< the scan layer's start tab
        detune, ///< the DETUNE tool's pulls and rail
        shortcutThumb, ///< the shortcut list's scroll thumb
        recordPanelSliders, ///< the Recording panel's two simplify sliders
        recordPanelMove, ///< the Recording panel by its title
        scanTrace, ///< a trace drawn over a scan layer
        linkDrag, ///< another instance's notes dragged in, or the Layers card by its title
        exportTile, ///< the Export panel (its drag tile starts a drag-out at more than 5 px)
        designRange, ///< the Note Design card: range bounds, position, stops, colour field, thickness
        panelSliders, ///< User Preferences
        // (the help panel's practice grid: its right-drag delete, item point, length and move wait for the lessons'
        // practice grid)
        customChordCard, ///< the Stamp tool's custom chord card by its top strip
        stampPanel, ///< the Stamp panel by its header or its compact bar, and its arpeggio gate slider
        chordPlacement, ///< a pending ghost chord placement: the pointer tracked for its length (falls through)
        keyColumn, ///< the piano-key column: its right edge's width, a glissando or a vertical scroll
        brush, ///< the Brush panel by its title row or its Simplify slider, else the Brush tool's stroke
        performPanelSliders, ///< the Perform panel's two simplify sliders
        scanPanel, ///< the scan panel: its header, controls, level-curve points and colour-strip stops
        imageSliders, ///< the IMAGE panel's five sliders
        playhead, ///< the playhead on the ruler
        songMarkers, ///< the song start and end flags
        patternMarker, ///< a trigger-mode pattern's start, end or window end
        cutLine, ///< the Cut tool's line
    };

    static constexpr int rowCount = (int) Row::cutLine + 1;

    /** A row's drag: true when it took the event. */
    using Drag = std::function<bool (const juce::MouseEvent&)>;

    /** Fills one row (an empty function empties it). */
    void setRow (Row row, Drag drag) { rows[(size_t) row] = std::move (drag); }
    bool hasRow (Row row) const noexcept { return rows[(size_t) row] != nullptr; }

    /** Offers the event to the rows in order; true when one took it (the drag ends there). */
    bool drag (const juce::MouseEvent& e) const;

    /** The row that took the last event drag() was given, -1 none (a test reads which row answered). */
    int getLastRow() const noexcept { return lastRow; }

private:
    std::array<Drag, (size_t) rowCount> rows;
    mutable int lastRow = -1;
};

} // namespace velmora::ui
