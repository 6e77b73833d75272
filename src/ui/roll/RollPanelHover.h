#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollLaneHover.h"

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class PianoRollEditor;

/**
    The hover walk's place for the expanded expression panel under the notes, asked first by the Pencil
    (and shape tool) canvas: the panel's resize edge, its ruler strip, the header's tabs and buttons (with the
    cards of SNAP, LOCK, REC and SIMP) and the value area, where it marks the velocity stem or the lane point
    under the pointer for the lane views and explains handles, points and segments. Message thread only.
*/
namespace RollPanelHover
{
/** Sets the cursor, the hint line and the marks for the pointer on the panel. False when the panel is
    collapsed, the pointer lies above it, or a header place hands on to the canvas hover.
*/
bool hover (PianoRollEditor& roll, const juce::MouseEvent& e);

/** The tips over one note's pressure, slide or pan curve (tab 1, 2, else pan) in the value area body: a point
    within 10 px (marked in marks) or the curve within 12 px vertically. True when one claimed the pointer.
*/
bool laneHoverTip (PianoRollEditor& roll, const NoteData& note, int tab, juce::Rectangle<float> body,
                   juce::Point<float> p, RollLaneHover& marks);

//==============================================================================
// Texts
juce::String rulerHint();
juce::String resizeModeHint (int mode); ///< 0 keep, 1 stretch
juce::String noteTabHint (int tab); ///< 0 velocity .. 3 pan
juce::String ccTabHint();
juce::String addLaneHint();
juce::String velocitySubTabHint (int subTab); ///< 0 strike, 1 release
juce::String tabRowScrollHint();
juce::String handleHint();
juce::String pointHint();
juce::String segmentHint (bool ccLane);

/** The value area's line before anything under the pointer replaces it. */
juce::String bodyHint (int tab, bool hasPrimary, int selectedLanePoints, int selectedNotes);

/** A header button's hint and card. */
struct ButtonTip
{
    juce::String hint, title, body, tip;
};

enum class StripButton
{
    snap,
    lock,
    record,
    simplify
};

/** on: snapping on, locked or armed (ignored for simplify). */
ButtonTip stripButtonTip (StripButton button, bool on);
} // namespace RollPanelHover

} // namespace velmora::ui
