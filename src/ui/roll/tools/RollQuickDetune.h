#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollStatusLine;

/** The DETUNE tool's record: the note it spreads, the voices now in the store, the depth rail and where the last
    paint put the widgets.
*/
struct QuickDetuneState
{
    bool active = false;
    bool pulling = false; ///< the first drag, which sets the depth, is still under way
    bool fromTopHandle = true;
    NoteData sourceNote; ///< the note as it was when the tool started
    int sourceNoteId = -1;
    std::size_t sourceIndex = 0; ///< its place in the store's note list at the start
    std::vector<int> voiceNoteIds;
    int voices = 3;
    double depth = 0.0;
    CurvePointList railPoints;
    int draggedPoint = -1, hoveredPoint = -1;
    double appliedDepth = -1.0;
    int appliedVoices = -1;
    juce::Rectangle<float> railRect, panelRect, minusRect, plusRect, applyRect, cancelRect;
    std::vector<juce::Point<float>> railPointPositions;

    /** Back to idle; the handle side and the source copy stay. */
    void reset();
};

/**
    The roll's DETUNE tool: a pull on the top or bottom middle handle of one selected note's box spreads the note
    into detuned unison voices (makeUnisonNotes); the pull sets the depth in half semitones (free with Ctrl), the
    wheel, + and - and the arrow keys the voice count, a small rail above the note shapes the depth along it, and
    APPLY (Enter, or a press elsewhere) or CANCEL (Esc) ends it.

    While it runs the voices are real notes of the store, so they play and draw like any other. The source note
    leaves the store; each rebuild swaps the voices in one store batch (one publish) and takes no undo step. Apply
    puts the source back for the undo snapshot, takes the one undo step and swaps the voices in again, all in one
    publish; Cancel removes the voices and writes the source back under its own id at its place. Only the tool's
    own notes are touched, so a take or an edit made meanwhile stays. Message thread only.
*/
class RollQuickDetune
{
public:
    RollQuickDetune (const RollContext& context, RollStatusLine& statusLine);

    /** Refuses a start when it returns true (another tool that blocks DETUNE is open; it tells the user itself). */
    std::function<bool()> refusesStart;

    /** A press on handle 1 (top middle) or 5 (bottom middle) of the note box starts the tool on the one selected
        (or the focused) note; false (the press drags the handle as usual) for other handles, several notes, a note
        bending more than 1.001 semitones, or while the tool already runs.
    */
    bool startQuickDetune (int handle);
    void rebuildQuickDetune();
    void applyQuickDetune();
    void cancelDetuneTool();

    bool isActive() const noexcept { return state.active; }
    const QuickDetuneState& getState() const noexcept { return state; }

    // The roll's handlers offer each event here first; true means it is used up
    bool mouseDown (const juce::MouseEvent& e);
    bool mouseDrag (const juce::MouseEvent& e);
    bool mouseUp();
    bool mouseMove (const juce::MouseEvent& e);
    bool wheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& details);
    bool keyPressed (const juce::KeyPress& key);

    /** The pull with the pointer at y (the depth from the pitch there; free with ctrl, else half semitones). */
    void pullTo (float y, bool ctrl);
    /** A press while armed at (x, y); alt (or the right button) removes a rail point. */
    bool pressAt (float x, float y, bool alt);
    /** A drag while armed at (x, y): moves the dragged rail point. */
    void dragTo (float x, float y);
    void setVoices (int count);

    /** The paint step: the guide line, the depth rail and the panel (only while active); lays out the rectangles. */
    void drawQuickDetune (juce::Graphics& g);
    /** Lays out the rail, the panel and its chips as the next paint draws them. */
    void layout();

private:
    float scale() const;
    void setHint (const juce::String& hint);
    void endTool();
    juce::String depthHint (bool withCtrl) const;
    void drawPanel (juce::Graphics& g);

    const RollContext& ctx;
    RollStatusLine& status;
    QuickDetuneState state;
};

} // namespace velmora::ui
