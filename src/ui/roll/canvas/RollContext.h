#pragma once

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct GrooveSettings;
} // namespace velmora::model

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

class RollCanvasServices;
class RollWorkingCopy;
class RollKeyScale;
class RollPlayback;
class RollSelection;
class RollSnapping;
class RollViewport;
struct RollToolState;
struct RollMenuState;

/**
    What a part of the roll works on: the document it edits, the view it reads, the selection, the time
    snapping and metre, the tool state, the canvas's services, the processor link and the playback state it
    reads. A part takes one of
    these instead of the canvas; the canvas makes one over its own parts, and a part test makes one over
    parts of its own without any canvas.

    The references must outlive the context. The processor link is read through the slot the canvas keeps,
    so a host set later is seen (null while there is none). Message thread only.
*/
struct RollContext
{
    RollWorkingCopy& document;
    const RollViewport& viewport;
    RollSelection& selection;
    RollSnapping& snapping;
    RollToolState& tools;
    RollCanvasServices& services;
    RollHost* const& rollHost;
    const RollPlayback& playback;
    RollMenuState& menus; ///< what the menus remember between one menu and the next
    const RollKeyScale& keyScale; ///< the key, the scale and the pitch grid

    /** The beat snapped to the grooved grid at the view's zoom and the metre, unless bypass is set. */
    double snapBeat (double beat, bool bypass) const;

    /** The same, never before beat 0. */
    double snapBeatClamped (double beat, bool bypass) const;

    /** Grid lines per beat at the view's zoom (0 when the grid is coarser than a beat). */
    int getGridDivisionsPerBeat() const;

    /** Beats between grid lines at the view's zoom and the metre. */
    double getGridStepBeats() const;

    /** The nearest grid line at the view's zoom and the metre, whatever the snapping switches say. */
    double snapBeatToGrid (double beat) const;

    /** Sets the grid groove, and the store's groove values with it. */
    void setGrooveSettings (const GrooveSettings& settings) const;

    /** Sets the meter the processor and the roll use (1..32 over 1, 2, 4, 8, 16 or 32) and repaints; false without
        a processor or while the host's transport or the processor's playback runs (a status line says it applies
        when playback stops: "Host changed to 7/8 - ..." for the host's meter). A meter the user sets (not fromHost)
        ends following the host's.
    */
    bool setMeter (int numerator, int denominator, bool fromHost = false) const;

    /** Smallest start and largest end of the selected notes still in the store; false when none. */
    bool getSelectionBeatRange (double& start, double& end) const;

    /** Pitch-wheel units per semitone of the MPE output's bend range (48 semitones without a processor). */
    double getBendUnitsPerSemitone() const noexcept;
};

} // namespace velmora::ui
