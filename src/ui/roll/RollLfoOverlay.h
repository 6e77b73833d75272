#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "model/notes/NoteLfo.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    Paints the pitch LFO edited on the canvas: its band and depth points, its widgets (speed card, shape chip,
    depth line and label, speed post) and the pull-up rails, and records their hit boxes in the roll's LFO edit
    state. Message thread only.
*/
class RollLfoOverlay
{
public:
    explicit RollLfoOverlay (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    /** Paints the edited LFO's band and depth points and the pull-up rails (and records their hit boxes). */
    void drawLfoEditOverlay (juce::Graphics& g);
    void drawLfoPullUpRail (juce::Graphics& g, const NoteData& note, int firstPoint, int lastPoint);
    /** The depth band of the active LFO with its dashed inner edge; widens the recorded depth line extreme.
        False when the band could not be placed (nothing drawn).
    */
    bool drawLfoBand (juce::Graphics& g, const NoteData& note, int index);
    /** An LFO's widgets: its speed card, shape chip and depth label when active, its depth line and speed post,
        and its depth points with their handles when hovered.
    */
    void drawLfoWidgets (juce::Graphics& g, const NoteData& note, int index, bool active, bool hovered, bool bandDrawn);
    void drawLfoSpeedCard (juce::Graphics& g, const NoteLfo& lfo, juce::Rectangle<float> box);
    /** The shape chip and, where there is room right of it, the phase button. */
    void drawLfoShapeChip (juce::Graphics& g, const NoteData& note, const NoteLfo& lfo, juce::Rectangle<float> chip);
    /** The START and END speed locks either side of the speed card (closed or open by the LFO's speed lock). */
    void drawLfoSpeedLocks (juce::Graphics& g, int speedAnchor, juce::Rectangle<float> box, juce::Colour k);
    void drawLfoDepthLine (juce::Graphics& g, const NoteData& note, int index, bool bandDrawn, bool hovered,
                           bool active, float x0, float x1, float y);
    void drawLfoDepthPoints (juce::Graphics& g, const NoteData& note, int index);
    /** The LFOs the open LFO window would give its further notes, faint over their curves. */
    void drawLfoOtherPreviews (juce::Graphics& g);

    /** A press on the edited LFO's widgets as last drawn: a speed lock toggles that end's lock, the phase button
        flips the wave upside down, the shape chip opens the LFO window on the LFO. False when the press is on none
        of them (or no LFO is edited).
    */
    bool pressLfoWidgets (const juce::MouseEvent& e, float x, float y);

    /** Where the in-handle (side -1) or out-handle (side 1) of one of the LFO's depth points is drawn. */
    bool depthHandleEnd (const NoteData& note, int index, int point, int side, juce::Point<float>& end) const;

private:
    // The presses on the edited LFO, in the order pressLfoWidgets tries them; each true when it took the press
    bool pressDepthHandles (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressDepthPoints (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressFixedWidgets (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressSpanGrips (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressSpeedBox (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    bool pressBand (const juce::MouseEvent& e, const NoteData& note, int index, juce::Point<float> at);
    /** A span drag of the LFO (part 0: the region, which becomes the depth drag; 2: the cycles). */
    void armSpanDrag (const NoteData& note, int index, int part, juce::Point<float> at);
    /** The changed depth or speed points written back as one undo step. */
    void writeDepthPoints (int noteId, int index, CurvePointList points, bool pushUndo);
    void writeSpeedPoints (int noteId, int index, CurvePointList points, bool pushUndo);
    /** The cursor of a handle drag. */
    void showMoveCursor();

    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollLfoOverlay)
};

} // namespace velmora::ui
