#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct ChordBuildInputs;
} // namespace velmora::model

namespace velmora::ui
{

class RollChordBuilder;
class RollChordTool;
class RollTuningSnap;
struct RollContext;
struct SavedStamp;

/**
    The Stamp tool's placements: the chord built on an anchor note (its focus, the dashed outlines with the
    "Add chord" button, the chord a hovered note would get), the ghost chord that follows the pointer on empty
    grid with its info card and the press, drag and release that place it, and the chosen stamp's ghost and its
    placement. Every placement is one store edit: one undo step and one publish, none when it adds nothing.

    The chord's notes come from the roll's chord builder (RollChordBuilder) under the chord tool's choice
    (RollChordTool); new notes get the active design and the row colour and are tuned through the tuning snap.
    What belongs to other parts of the Stamp tool (the side panel, the stamp browser, the custom chord card, the
    audition) is reached through hooks; an empty hook answers as if its part were closed or absent.
    Message thread only.
*/
class RollChordPlacement
{
public:
    /** What the placement asks of the Stamp tool's other parts and of the canvas. */
    struct Hooks
    {
        /** The custom chord card is open: it takes every Stamp press (pressCustomChordEditor). */
        std::function<bool()> isCustomChordEditorOpen;
        std::function<void (const juce::MouseEvent&, float, float)> pressCustomChordEditor;

        /** The side panel: whether a point lies inside it, its press (true when it took the press) and the tab
            it shows (0 Chords, 1 Stamps).
        */
        std::function<bool (float, float)> stampPanelContains;
        std::function<bool (const juce::MouseEvent&, float, float)> pressStampPanel;
        std::function<int()> stampPanelMode;

        /** The stamp chosen in the Stamps tab, found again by its file; null when none is chosen or it is gone. */
        std::function<const SavedStamp*()> getChosenStamp;

        /** The audition: a press made a note the anchor (its chord sounds), and the chord preview ends. */
        std::function<void()> previewChord;
        std::function<void()> cancelChordPreview;

        /** The roll's row colour given to a new note of that pitch (the canvas's row table). */
        std::function<void (int, int)> applyRowColourToNote;

        /** A rubber band is being dragged (the anchor focus waits for it). */
        std::function<bool()> isBoxSelecting;

        /** The audition's notes of the ghost chord under the pointer (what getStampChordPitches names without an
            anchor or a hovered note).
        */
        std::function<std::vector<NoteData>()> buildChordPreviewNotes;

        /** The roll's curve thickness: the line width of a note that sets none (empty: 0.34). */
        std::function<float()> defaultNoteLineWidth;
    };

    Hooks hooks;

    /** Works on the context's document, view and selection, under the chord tool's choice, building chords with the
        roll's builder and tuning through the tuning snap (all must outlive it).
    */
    RollChordPlacement (const RollContext& context, RollChordTool& chordTool, RollChordBuilder& builder,
                        RollTuningSnap& tuningSnap) noexcept;
    ~RollChordPlacement();

    //==============================================================================
    // State (message thread)
    int chordAnchorNoteId = -1; ///< the note the chord tool builds on; -1 none
    int dismissedChordAnchorId = -1; ///< a note the user dismissed as anchor (Escape)
    std::uint64_t dismissedChordSettingsHash = 0; ///< the chord settings at that dismissal
    bool chordPlacementActive = false; ///< a press on empty grid is placing a ghost chord
    double chordPlacementStartBeat = 0.0; ///< that placement's snapped start (>= 0)
    int chordPlacementPitch = 0; ///< that placement's row
    double chordGhostLength = 4.0; ///< beats of a placed chord when no length is dragged
    bool stampNoteDragActive = false; ///< a note is dragged with the Stamp tool: the ghosts hide
    juce::Rectangle<float> addChordButtonBounds; ///< where "Add chord" was last painted

    /** A release of a placement press shorter than this many beats places the ghost's own length. */
    static constexpr double shortestDraggedLength = 0.25;
    /** While placing, a dragged length shorter than this shows the ghost's own length. */
    static constexpr double shortestShownLength = 0.2;

    //==============================================================================
    // Queries
    /** The Stamp tool is the roll's tool. */
    bool isStampTool() const noexcept;
    /** The side panel's tab: 0 Chords, 1 Stamps (0 without a panel). */
    int panelMode() const;
    bool isCustomChordEditorOpen() const;
    bool panelContains (float x, float y) const;
    /** The stamp the Stamps tab has chosen, or null. */
    const SavedStamp* chosenStamp() const;

    /** The anchor note in the working copy while it may be built on (Stamp tool on the Chords tab, no placement,
        the card closed, a chord of two or more intervals, the anchor the only and primary selected note); null
        otherwise.
    */
    const NoteData* getChordToolAnchorNote() const;

    /** The pitches of the chord on show, for the visualiser: the anchored chord as it sounds, else the chord of the
        note under the pointer with that note, else the ghost chord's audition notes; each note's pitch, micro and
        pitch-curve start, sorted, values within 1e-4 merged, at most 8. Empty outside the Stamp tool's Chords tab,
        while a note is dragged or the custom chord card is open.
    */
    std::vector<double> getStampChordPitches();

    /** The timer's focus step: a single selected note becomes the anchor unless it was dismissed and no chord
        setting changed since. True when an anchor exists now and did not before (the roll repaints).
    */
    bool updateChordAnchorFocus();

    //==============================================================================
    // Gestures
    /** A press on a note in the Chords tab: it becomes the anchor (dismissal forgotten) and its chord sounds. */
    void focusAnchorFromPress (int noteId);

    /** Escape: the anchor is dismissed until a chord setting changes; false when there was none. */
    bool dismissAnchor();

    /** A press on empty grid: the anchor goes, when there is one (true; the press places nothing). */
    bool dropAnchor();

    /** A press on empty grid starts a ghost chord placement at the snapped beat and row under (x, y). */
    void beginChordPlacement (float x, float y);

    /** The drag of a placement press: the pointer is tracked for the ghost; false (the drag goes on). */
    void trackPointer (juce::Point<float> position);

    /** The release of a placement press at x: the chord of the dragged length (or the ghost's own length for a
        drag under a quarter beat) is added as one undo step and selected. False when no placement ran.
    */
    bool finishChordPlacement (float x);

    /** Adds the bare chord at (pitch, start) with that length as one undo step, the new notes selected; the
        number of notes added (no undo step for none).
    */
    int placeChordAt (int pitch, double startBeat, double lengthBeats);

    /** ENTER or "Add chord": adds the anchored chord as one undo step (the anchor removed when the arpeggio
        replaces it), the whole chord selected and the focus empty. False, with nothing changed, when there is no
        anchor or the chord adds nothing.
    */
    bool commitChordBuild();

    /** The chosen stamp placed with its earliest note at anchorBeat and its lowest on anchorPitch; false when
        none is chosen.
    */
    bool placeStamp (double anchorBeat, int anchorPitch);

    /** Adds a copy of the stamp's notes (note k at clamp (note + pitch offset) and beat + beat offset) as one
        undo step and one publish; the selection is kept. Pitch points land in their stored order, a point after
        the points of equal t, each with its own handles. False when the stamp has no notes or there is no store.
    */
    bool placeStampAt (const SavedStamp& stamp, double beat, int note);

    /** A Stamp-tool gesture owns the pointer (a placement, or a note moved with the Stamp tool). */
    bool isGestureActive() const noexcept { return chordPlacementActive || stampNoteDragActive; }
    /** The release ends the gesture (a placement is finished first by finishChordPlacement). */
    void endGesture() noexcept { stampNoteDragActive = false; }

    //==============================================================================
    // Pointer
    /** The last pointer position over the roll ((-1, -1) before the first). */
    juce::Point<float> getPointer() const noexcept { return pointer; }
    /** Keeps the pointer; true when a ghost follows it and the canvas should repaint. */
    bool pointerMoved (juce::Point<float> position);
    void pointerLeft() noexcept { pointer = { -1.0f, -1.0f }; }

    //==============================================================================
    // Painting (RollChordPlacementPaint.cpp)
    /** The anchored chord's dashed outlines and its "Add chord" button. */
    void drawChordBuildPreview (juce::Graphics& g);
    /** The chord the note under the pointer would get, with "Click: build chord here"; true when painted. */
    bool drawChordBuildHover (juce::Graphics& g);
    /** The ghost chord on empty grid and its info card (calls drawChordBuildHover first). */
    void drawStampPreview (juce::Graphics& g);
    /** The chosen stamp's ghost and its label. */
    void drawCustomStampGhost (juce::Graphics& g);

    /** The outline of a note as the roll draws it, moved down by yOffset pixels: its box (one division step high
        on an equal-division grid), or a band along its bent pitch; a chopped note as its kept slices with the
        parts before and after the chop's range whole. Empty when the note does not show in the note area.
    */
    juce::Path buildNoteOutlinePath (const NoteData& note, float yOffset) const;

    /** The anchored chord's cached outlines: a fill and a dashed path per chord note, and the anchor's outline. */
    struct ChordOutlines
    {
        std::vector<juce::Path> fills, dashes;
        juce::Path anchor;
    };
    /** The outlines of the anchored chord, rebuilt only when their key or the chord's note count changed. */
    const ChordOutlines& getChordOutlines (const NoteData& anchor, const std::vector<NoteData>& chordNotes);
    /** How often the chord outlines were rebuilt (for tests and the bench). */
    int getChordOutlineRebuilds() const noexcept { return chordOutlineRebuilds; }

    /** The ghost chord's position: (pitch, start, length) as the painter and the release see it. */
    struct GhostSpan
    {
        int pitch = 0;
        double start = 0.0, length = 0.0;
    };
    GhostSpan ghostSpanAt (juce::Point<float> position) const;

    /** The info card's first line. */
    juce::String ghostCardHint() const;
    /** The inversion's name ("Root", "1st Inv", "2nd Inv", "3rd Inv"; "Root" beyond). */
    static juce::String inversionName (int inversion);

    /** The hash of every chord-tool setting (a dismissed anchor comes back when it changes). */
    std::uint64_t settingsHash() const;

private:
    /** The chord tool's settings, intervals and the scale snap as the builder takes them. */
    model::ChordBuildInputs buildInputs() const;
    /** The bare chord's notes at a position through the builder (empty for a pitch outside 0..127). */
    std::vector<NoteData> chordNotesAt (int pitch, double start, double length) const;
    /** Tunes the new notes that have flat curves (the tuning snap takes no undo step of its own). */
    void tuneNewNotes (const std::set<int>& ids);
    /** The semitones a ghost's row moves under the loaded tuning on 12-TET (from the root's pitch class at the
        roll's reference); 0 while the tuning snap is off, no tuning is loaded or the rows follow an equal division.
    */
    double ghostTuningOffset (int pitch, int rootPitchClass) const;
    /** The semitones each chord note's outline moves under the roll's tuning, against the anchor. */
    std::vector<double> chordOutlineTuningOffsets (const NoteData& anchor, const std::vector<NoteData>& chordNotes);
    /** The rows follow an equal division that the loaded tuning matches, with the tuning snap on. */
    bool edoGridTuned() const;
    /** The roll's default line width of a note. */
    float defaultLineWidth() const;
    /** Whether the ghost chord or a stamp ghost shows under the pointer now. */
    bool ghostFollowsPointer() const;

    const RollContext& ctx;
    RollChordTool& chords;
    RollChordBuilder& chordBuilder;
    RollTuningSnap& tuning;

    juce::Point<float> pointer { -1.0f, -1.0f };

    // The hover chord of the note under the pointer and its key
    std::vector<NoteData> hoverChord;
    std::uint64_t hoverChordKey = 0;

    // The anchored chord's outlines under their key (kept in the builder, which clears it with the chord notes)
    ChordOutlines chordOutlines;
    std::size_t chordOutlineCount = 0;
    int chordOutlineRebuilds = 0;

    JUCE_DECLARE_NON_COPYABLE (RollChordPlacement)
};

} // namespace velmora::ui
