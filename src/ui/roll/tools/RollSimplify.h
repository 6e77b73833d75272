#pragma once

#include "model/notes/curves/NoteCurveSimplify.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollToolLaunchers;
struct RollToolWindows;

/**
    The roll's side of the two Simplify windows, a part of RollToolLaunchers: it decides what is simplified (the
    selected notes' pitch curves, a stretch of one note's pitch curve, the pressure, slide or pan curves of the
    selected notes, or one CC lane), keeps the curves as they were when the window opened, previews every change of
    the window on the store and ends the run.

    Every preview step is one store batch (one publish) and always starts from the kept curves. Apply adds one undo
    step holding the curves as they were at opening, and none when nothing changed; Cancel, Esc, a store switch and
    the roll's teardown write the kept curves (with the pressure and slide edited flags) back by id and add none. A
    note deleted meanwhile is skipped. The last settings, target and toggles are remembered for the next window.
*/
class RollSimplify
{
public:
    RollSimplify (const RollContext& context, RollToolWindows& windows, juce::Component& canvasComponent,
                  RollToolLaunchers& launchers);
    ~RollSimplify();

    using PointSet = std::set<std::pair<int, int>>;

    /** Lane kinds of the expression panel: 0 velocity, 1 pressure, 2 slide, 3 pan, 4 a CC lane. */
    enum LaneKind
    {
        velocityLane = 0,
        pressureLane = 1,
        slideLane = 2,
        panLane = 3,
        ccLane = 4
    };

    /** The Simplify key's choice, in order: the CC lane shown when no note is selected or focused; one note's
        stretch for 3 or more selected pitch points of it (points of several notes select their notes); the
        expression window when expression points are selected; else simplifySelection.
    */
    void runSimplifyCommand (int laneKind, int laneId, bool exprPointsSelected);

    /** The selected notes' pitch curves; falls back to the expression window of laneKind, else says why not. */
    void simplifySelection (int laneKind);

    /** The stretch of one note's pitch curve between the lowest and highest of its points in points. */
    void showPitchSimplifyDialog (int noteId, const PointSet& points);

    /** The pressure, slide or pan curve (laneKind 1..3) of the selected notes and the focused note. */
    void showExpressionSimplifyDialog (int laneKind);

    /** The points of one CC lane (laneKind 4). */
    void showSimplifyForActiveLane (int laneKind, int laneId);

    /** The SIMP button for a note lane: the expression window unless the kind is velocity or a CC lane. */
    void showSimplifyForNoteLane (int laneKind);

    // The windows' callbacks
    void previewPitch();
    void applyPitch();
    void cancelPitch();
    void previewCount (int target);
    void applyCount();
    void cancelCount();

    /** Cancels an open run of either window (a store switch or the roll's teardown). */
    void cancelOpenRun();

    bool isPitchWindowOpen() const noexcept;
    bool isCountWindowOpen() const noexcept;

    /** The first target of a count-based window for a curve of count points and the remembered target. */
    static int initialSimplifyTarget (int count, int remembered) noexcept;

    /** The windows' rectangles in roll coordinates for a roll of that size at the UI scale (percent). */
    static juce::Rectangle<int> pitchSimplifyWindowBounds (int rollWidth, int rollHeight, int scalePercent,
                                                           int windowHeight) noexcept;
    static juce::Rectangle<int> simplifyWindowBounds (int rollWidth, int rollHeight, int scalePercent) noexcept;

    // State, read by the tests
    const std::map<int, CurvePointList>& getPitchBackup() const noexcept { return pitchSimplifyBackup; }
    const std::map<int, CurvePointList>& getExprBackup() const noexcept { return exprSimplifyBackup; }
    const CurvePointList& getLaneBackup() const noexcept { return laneSimplifyBackup; }
    int getLaneId() const noexcept { return laneSimplifyLaneId; }
    int getSavedTarget() const noexcept { return savedSimplifyTarget; }
    const PitchSimplifySettings& getSavedPitchSettings() const noexcept { return savedPitchSimplifySettings; }

private:
    void openPitchWindow();
    void openCountWindow (int maxTarget, int noteCount, int totalPoints, int firstTarget);
    void closePitchWindow();
    void closeCountWindow();
    void refresh (bool lanes);

    /** The pitch curves of a preview from the kept curves (stretch form when stretchNote >= 0). */
    std::map<int, CurvePointList> pitchPreview (PitchSimplifyStats& totals, double& sumSquares, int& notes);
    void writePitchCurves (const std::map<int, CurvePointList>& curves);
    void restoreKeptPitch();
    void writeLaneCurves (const std::map<int, CurvePointList>& curves, bool restoreFlags);

    std::map<int, CurvePointList> countPreviewCurves (int target) const;

    const RollContext& ctx;
    RollToolWindows& toolWindows;
    juce::Component& canvas;
    RollToolLaunchers& launcherFrame;

    std::map<int, CurvePointList> pitchSimplifyBackup;
    std::map<int, NoteData> pitchKeptNotes; ///< the notes at opening, for their LFO and chop anchors
    std::map<int, std::vector<double>> pitchKeptSamples; ///< the kept curves sampled for the stats, once
    int stretchNoteId = -1, stretchFirst = 0, stretchLast = 0; ///< the stretch form's note and point range
    int selectionNoteCount = 0;

    std::map<int, CurvePointList> exprSimplifyBackup;
    std::map<int, bool> exprEditedBackup;
    int exprLaneKind = 0;
    CurvePointList laneSimplifyBackup;
    int laneSimplifyLaneId = -1;

    PitchSimplifySettings savedPitchSimplifySettings;
    bool hasSavedPitchSimplifySettings = false;
    int savedSimplifyTarget = -1;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RollSimplify)
    JUCE_DECLARE_NON_COPYABLE (RollSimplify)
};

} // namespace velmora::ui
