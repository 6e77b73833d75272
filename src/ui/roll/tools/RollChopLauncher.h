#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ChopDialog;
class RollToolLaunchers;
struct RollToolWindows;

/**
    The roll's side of the Chop tool, a part of RollToolLaunchers: it opens the Chop window on the selection,
    writes the window's chop into the selected notes' chop records by id while the window is open, and ends the run.

    APPLY keeps the chop live on the notes, BAKE replaces each note by its pieces (their curves thinned), CANCEL
    puts every note's chop back as it was at launch. Every preview step and every ending is one store batch; APPLY,
    BAKE and the quick chop add one undo step holding the notes as they were before, and none when nothing changed.
*/
class RollChopLauncher
{
public:
    RollChopLauncher (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent,
                      RollToolLaunchers& launchers);
    ~RollChopLauncher();

    /** The chopped stretch of a note: t0..t1 across it, and the pitch points that bound it (-1 for none). */
    struct Segment
    {
        double t0 = 0.0, t1 = 1.0;
        int firstPoint = -1, lastPoint = -1;
    };

    /** Opens the Chop window on the selected notes (a segment of the one selected note's pitch curve between the
        points a and b when 0 <= a < b; -1 and -1 name none); an open Chop window is closed first without Cancel.
    */
    void showChopDialog (int firstPoint, int lastPoint);

    /** The last applied chop on the selection, baked at once, one undo step; before any APPLY or BAKE it opens
        the window instead.
    */
    void quickChop();

    /** The open window's chop on the source notes (skipping those that had a chop at launch when keepExisting
        is set), in one store batch.
    */
    void previewChop (const Segment& segment, bool keepExisting);

    void applyChop();
    void bakeChop();
    void cancelChop();

    /** Thins the pitch curves (over 12 points, 0.02 semitones) and the pressure, slide and pan curves (over 16
        points, 0.01) of the pieces with these ids; a curve that keeps all its points is not written.
    */
    void tidyChopPieces (const std::set<int>& ids);

    /** Cancels an open run (a store switch or the roll's teardown). */
    void cancelOpenRun();

    bool hasLastChop() const noexcept { return hasLastChopSettings; }
    int getLastChopSlices() const noexcept { return lastChopSlices; }
    const Segment& getSegment() const noexcept { return segment; }
    const std::vector<NoteData>& getChopSourceNotes() const noexcept { return chopSourceNotes; }

    /** The chop record the open window describes for a segment (defaults without a window). */
    NoteChop chopFromWindow (const Segment& segment) const;

private:
    Segment chooseSegment (int firstPoint, int lastPoint);
    void rememberSettings();
    void restoreSourceChops();
    void selectPieces (const std::set<int>& pieces);
    void closeChopWindow();
    void refresh();

    const RollContext& ctx;
    RollToolWindows& toolWindows;
    juce::Component& canvas;
    RollToolLaunchers& launchers;

    std::vector<NoteData> chopSourceNotes;
    Segment segment;

    bool hasLastChopSettings = false;
    int lastChopSlices = 4;
    bool lastChopWholeShape = true;
    double lastChopGap = 0.1;
    CurvePointList lastChopSpeed, lastChopGapCurve, lastChopVelocity;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollChopLauncher)
    JUCE_DECLARE_NON_COPYABLE (RollChopLauncher)
};

} // namespace velmora::ui
