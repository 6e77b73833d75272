#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/sequence/NoteSequence.h"
#include "model/tools/transform/FreeTransformMesh.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/tools/RollFreeTransformPainter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollBoxGestures;
class RollHeaderBands;
class RollPointerRouter;
class RollSelectionBoxes;
class RollStatusLine;
class RollToolLaunchers;
struct RollToolWindows;

//==============================================================================
/** What lies under a point of the lattice (every field -1 or false when nothing). Column lines run 0..C+1 and
    row lines 0..R+1, the borders included.
*/
struct MeshHit
{
    int handle = -1;
    int col = -1, row = -1;
    int columnLine = -1;
    int rowLine = -1;
    bool rotateZone = false;
    bool inside = false;
    int cornerCol = -1, cornerRow = -1;
};

/** Takes a lattice position (beats, semitones) to canvas pixels. */
using MeshToScreen = std::function<juce::Point<float> (model::MeshPoint)>;

/** Pixel reaches of the lattice's hit test. */
namespace meshreach
{
constexpr float node = 8.0f; ///< inner nodes and handle tips
constexpr float cornerNode = 9.0f;
constexpr float line = 5.0f;
constexpr float rotateInner = 9.0f; ///< a rotate zone starts this far from a corner, outside the outline
constexpr float rotateOuter = 26.0f;
constexpr float border = 16.0f; ///< findNearestBorder's reach
} // namespace meshreach

/** The distance from p to the segment a..b (a segment under 1e-3 pixels counts as its start point). */
float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b) noexcept;

/** The pixel distance from p to the lattice edge from node (col, row) to its right (horizontal) or upper
    neighbour: straight when neither end node is curved, else sampled at 24 steps.
*/
float meshEdgeDistance (const MeshToScreen& toScreen, const model::FreeTransformMesh& mesh, int col, int row,
                        bool horizontal, juce::Point<float> p);

/** Handles of the grabbed node, then nodes (9 px at the corners, 8 elsewhere), inside, lines within 5 px,
    then the rotate zones 9..26 px from a corner outside the outline. First match wins.
*/
MeshHit hitTestMesh (const MeshToScreen& toScreen, const model::FreeTransformMesh& mesh, float x, float y);

/** For a hit with no node and no line: the nearest border edge within 16 px (ties to the later edge). */
void findNearestBorder (const MeshToScreen& toScreen, const model::FreeTransformMesh& mesh, float x, float y,
                        MeshHit& hit);

//==============================================================================
/**
    The roll's Free Transform: a lattice laid over the selected notes (or pitch points) whose nodes, lines and
    handles the user drags while every transformed note is rewritten live from its copy at the start, and the
    stretch mode's bar and the Ctrl+T chip that lead to it.

    It owns the FreeTransformMesh (the lattice, its 64-step mesh history, the source notes and the gesture
    state) and takes the whole transform as one undo step of the store: the step is taken at the start and
    given back when Cancel, Esc or Apply leave every note as it was. Every refresh and the Cancel write the
    store in one batch, so the audio thread plays a whole refresh at once; Cancel writes the source notes back
    by id, skipping notes deleted meanwhile, and never reverts another edit. Message thread only.
*/
class RollFreeTransform
{
public:
    /** The parts it reads and drives: the tool launchers (the Expression tool refuses a start), the tool windows
        (so does an open LFO Generator), the pointer router (the roll's box selection, drags and pan), the
        selection boxes (the stretch box around the selection) and their box gestures (the pitch points' focus),
        the header bands (the ruler band) and the status line (its hints). All must outlive it.
    */
    RollFreeTransform (const RollContext& context, RollToolLaunchers& toolLaunchers, RollToolWindows& toolWindows,
                       RollPointerRouter& pointerRouter, RollSelectionBoxes& selectionBoxes,
                       RollBoxGestures& boxGestures, const RollHeaderBands& headerBands, RollStatusLine& statusLine);
    ~RollFreeTransform();

    /** Sets the roll's cursor for its current tool (null: the cursor stays). */
    std::function<void()> restoreToolCursor;

    //==============================================================================
    /** Ctrl+T, the note menu's "Transform (Stretch / Warp)..." and the Ctrl+T chip: applies a running transform,
        ends the stretch mode, or starts a transform on the selection.
    */
    void startStretch();
    /** Starts a transform on the selection (applies the running one instead); a hint says why nothing started. */
    void startFreeTransform();
    /** Keeps the last refresh (the one undo step taken at the start). */
    void applyFreeTransform();
    /** Writes the source notes back and gives back the undo step when nothing else changed meanwhile. */
    void cancelFreeTransform();
    /** Rewrites every source note through the lattice into the store, in one batch. */
    void refreshFreeTransform();

    /** Enter, Esc, Tab, Ctrl+Z / Ctrl+Y, Ctrl+T and Delete while a transform runs; false for Space or when idle. */
    bool handleFreeTransformKey (const juce::KeyPress& key);
    /** One mesh step back (false) or forward (true). */
    void stepMeshHistory (bool redo);
    /** Removes the interior lines through a node, or the given lines; true when one went. */
    bool removeMeshSlices (int nodeCol, int nodeRow, int columnLine, int rowLine);

    bool freeTransformMouseDown (const juce::MouseEvent& e);
    bool freeTransformMouseDrag (const juce::MouseEvent& e);
    bool freeTransformMouseUp (const juce::MouseEvent& e);
    bool freeTransformMouseMove (const juce::MouseEvent& e);

    /** Presses on the Ctrl+T chip and the stretch bar; true when used. */
    bool stretchBarMouseDown (float x, float y);
    /** The pointer's move over the Ctrl+T chip and the stretch bar, as they were last painted: true over either
        (the pointing hand shows), with the hint of the entry under it in hint (left empty between the entries).
        Keeps the pointer for the bar's hovered pills and repaints on entering, inside and on leaving.
    */
    bool hoverStretchBar (juce::Point<float> position, juce::String& hint);
    /** The pointer left the roll: no pill of the stretch bar is lit any more; true when one may have been. */
    bool leaveStretchBar();
    /** Whether the stretch bar is offered for the current tool and selection. */
    bool offersStretchWarpChips() const;
    /** Switches the stretch mode off and empties the hint (Enter, Esc, DONE, Ctrl+T again); false when it was off. */
    bool endStretchMode();
    /** A press in the note area away from the stretch box (widened by 8 px), its handles and the selected notes
        ends the stretch mode. True when it ended the mode (the press goes no further then).
    */
    bool stretchModePress (float x, float y);

    //==============================================================================
    bool isActive() const noexcept { return mesh.active; }
    bool isStretchMode() const noexcept { return stretchMode; }
    void setStretchMode (bool on) noexcept { stretchMode = on; }
    model::FreeTransformMesh& getMesh() noexcept { return mesh; }
    const model::FreeTransformMesh& getMesh() const noexcept { return mesh; }

    /** Where the stretch bar, its pills and the Ctrl+T chip were last painted (empty when not). */
    StretchBarRects& getStretchBarRects() noexcept { return barRects; }

    /** The selection's box on screen that the stretch bar and the chip are placed against (empty for none). */
    juce::Rectangle<float> getTransformBarBounds() const;

    /** Paints the stretch bar or the Ctrl+T chip, then the lattice and its mode bar (after the point box). */
    void paintStretchBar (juce::Graphics& g);
    void paintFreeTransform (juce::Graphics& g);

    /** Lattice position to canvas pixels: x at the beat, y at the centre of the pitch's row. */
    juce::Point<float> meshToScreen (model::MeshPoint p) const noexcept;
    /** Canvas pixels to a lattice position (a whole pitch lies at the centre of its row). */
    model::MeshPoint screenToMeshPosition (float x, float y) const noexcept;
    MeshToScreen screenMapping() const;

    /** The midpoint of the two right-hand corner nodes on screen, while a transform runs (the lessons' anchor). */
    bool getRightEdgeMidpoint (juce::Point<float>& out) const;

private:
    /** The ruler above the note area, right of the keys (a click there moves the playhead). */
    juce::Rectangle<float> rulerBounds() const;
    void restoreCursor();

    const RollContext& ctx;
    RollToolLaunchers& launchers;
    RollToolWindows& windows;
    RollPointerRouter& router;
    RollSelectionBoxes& selectionBoxPart;
    RollBoxGestures& boxGestureState;
    const RollHeaderBands& bands;
    RollStatusLine& status;
    model::FreeTransformMesh mesh;
    bool stretchMode = false;
    StretchBarRects barRects;
    std::optional<juce::Point<float>> lastPointer;
    bool stretchBarHovered = false;

    // The store the transform edits and the undo step it took there
    NoteSequence* transformStore = nullptr;
    std::uint64_t undoSerial = 0;

    bool pointsInFocus() const;
    void setHint (const juce::String& text);
    void finish();
    void writeBackSourceNotes();
    void stretchPillPressed();

    // Gestures (RollFreeTransformGestures.cpp)
    model::MeshPoint snapWithSwitches (model::MeshPoint p, bool ctrl) const;
    model::MeshPoint snapWithShift (model::MeshPoint p, bool shift) const;
    bool pressModeBar (float x, float y);
    void pressCurveNode (const MeshHit& hit, const juce::MouseEvent& e);
    void pressSlice (MeshHit hit, float x, float y, bool shift);
    void dragNode (float x, float y, const juce::ModifierKeys& mods);
    void dragLines (float x, float y, const juce::ModifierKeys& mods);
    void dragRotate (float x, float y, bool shift);
    void dragHandle (float x, float y, const juce::ModifierKeys& mods);
    void releaseHandleClick (float x, float y);
    void hoverHint (const MeshHit& hit, const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE (RollFreeTransform)
};

} // namespace velmora::ui
