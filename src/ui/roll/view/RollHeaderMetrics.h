#pragma once

#include <juce_graphics/juce_graphics.h>

#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class RollViewport;

/**
    The small layout and hit questions the roll asks many times per mouse event and per frame: handle and
    line sizes, which quick action bar shows, the rail's buttons, the trigger strip's cells and the song-end
    flag (a note's attachment badge is RollLinkBadges::badgeRect). Plain functions of the values they are
    given; nothing here keeps state.
*/
namespace RollHeaderMetrics
{
//==============================================================================
// Handles and lines
/** The note-line thickness factor for a slider position t: 0.02 below 0, else 0.02 + 1.98 x min (t, 1)^2. */
float lineWidthFactorFromSlider (float t) noexcept;

/** The drawn width of a note line: max (size x factor, 1.5); factor is the note's own when it is 0 or more,
    else the roll's. A width that is not finite draws 1.5.
*/
float noteLineWidthPx (float size, float noteFactor, float rollFactor) noexcept;

/** The size factor of pitch-point and note handles for a "handleSizeMode" (0..2; others read as 0). */
float handleScale (int handleSizeMode, float rowHeight, float lineWidthFactor) noexcept;

//==============================================================================
// Quick action bars
/** What the bars' rules read of the roll. tool: 0 Pencil, 1 Point, 2 Select, 3 Cut, 4 Brush, 5 Stamp,
    6 Perform.
*/
struct SelectionState
{
    int tool = 0;
    int selectedNotes = 0;
    int selectedPoints = 0;
    int selectedSegments = 0;
    bool pointsBoxSelected = false;
    bool notesBoxSelectedWithPencil = false;
    bool stretchBoxActive = false;
    bool freeTransformRunning = false;
    bool stretchBoxOnSelect = false;
};

bool pointBarOwnsSelection (const SelectionState& s) noexcept;
bool wantsPointActionBar (const SelectionState& s) noexcept;
bool wantsNoteActionBar (const SelectionState& s) noexcept;
bool hasActivePointSelection (const SelectionState& s) noexcept;

/** Whether (noteId, index) is selected, or an end of the active segment (segment index -1: none). */
bool isPointSelectedOrInActiveSegment (const std::set<std::pair<int, int>>& points, std::pair<int, int> activeSegment,
                                       int noteId, int index);

bool isPointInMultiSelection (const SelectionState& s, const std::set<std::pair<int, int>>& points, int noteId,
                              int index);

/** The note's selected segment indices merged into runs of consecutive indices, each as (first, last + 1). */
std::vector<std::pair<int, int>> collectIdRuns (const std::set<std::pair<int, int>>& segments, int noteId);

//==============================================================================
// Rail
int railButtonCount (bool extensionsButtonShown) noexcept;

/** True for the buttons 0..7 except 6, which carry a settings gear. */
bool railButtonHasSettings (int index) noexcept;

/** The rail's bounds grown to whole pixels plus 4 px on every side; the whole component when empty. */
juce::Rectangle<int> railRepaintArea (juce::Rectangle<float> railBounds, juce::Rectangle<int> component) noexcept;

//==============================================================================
// Trigger strip
struct TriggerPanelLayout
{
    float cellWidth = 0.0f, cellHeight = 0.0f, gap = 0.0f, x0 = 0.0f, y0 = 0.0f;
    int cellCount = 0;

    /** The cell under a point (gaps belong to none); -1 when none. */
    int cellAt (float x, float y) const noexcept;

    /** True inside the strip, edges and gaps included. */
    bool contains (float x, float y) const noexcept;
};

//==============================================================================
// Floating panels and the song end
/** A point lies in a rectangle when left <= x < right and top <= y < bottom. */
bool liesIn (juce::Rectangle<float> r, float x, float y) noexcept;

/** The beat of the ruler's song-end flag; songEndX gives the x (loop start flag + 16 px for an unbounded
    song without a length).
*/
struct SongEnd
{
    bool lengthSet = false, unbounded = false;
    double lengthBeats = 0.0, effectiveLengthBeats = 0.0, loopFlagStartBeat = 0.0;
    int numerator = 4, denominator = 4;
};

float songEndFlagX (const RollViewport& view, const SongEnd& song, const std::vector<NoteData>& notes) noexcept;

} // namespace RollHeaderMetrics

} // namespace velmora::ui
