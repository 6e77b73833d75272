#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollDeletePopAnimation;
class RollHitTest;
class RollSongLength;
struct RollPaintFrames;
class RollViewport;
struct RollContext;

/**
    A scripted run of the roll: the editor's performance trace (or a test) calls runScriptedViewStep (kind, frame)
    once a frame with a growing frame counter, and finishScriptedViewStep (kind) when the run ends. Kinds 0 to 3
    pan and zoom the view, 4 and 6 press and drag a note with synthetic pointer events through the roll's own mouse
    handlers, 5 spawns delete pops over notes without deleting them, and 7 is the probe tour: hover and LFO probes
    over the notes, grid, keys and ruler, with the stale-paint check run every frame.

    The stale-paint check renders the whole canvas off screen (the paint pass's nested-render flag set, so that
    the frame is not counted and not captured), compares it tile by tile (16 x 16 px) with the baseline taken
    at the tour's first frame, and logs a region whose tiles stay changed for three checks in a row, with a PNG
    snapshot of the baseline and the current render side by side for the first 16 regions of a tour
    ("AgentPreviews/snapshots/stale-N.png" in the settings folder). While the tour runs the paint pass's capture
    is armed and keeps the playhead's x of every frame painted while playback runs: those are the positions the
    check skips.

    Message thread only.
*/
class RollScriptedRun
{
public:
    /** The run pans and zooms view, sends its pointer events to canvasComponent and renders it; it finds notes
        through hitTest, reads the song's length, the paint pass's frames and clears the delete pops. Each part must
        outlive the run.
    */
    RollScriptedRun (const RollContext& context, RollViewport& view, juce::Component& canvasComponent,
                     const RollHitTest& hitTest, const RollSongLength& songLength, RollPaintFrames& paintFrames,
                     RollDeletePopAnimation& deletePops) noexcept;
    ~RollScriptedRun();

    /** One frame of a run of kind 0..7 (other kinds do nothing). */
    void runScriptedViewStep (int kind, int frame);

    /** Ends a run: kind 7 drops the tour and its baseline, 4 and 6 release a press still held, 5 clears the
        delete pops. Leaves no synthetic press down.
    */
    void finishScriptedViewStep (int kind);

    /** The visible, not ghosted note number index (modulo their count) whose probe point lies inside the note area
        shrunk by 8 px and finds the note under it; its point becomes the target position. -1 when none.
    */
    int pickScriptTarget (int index);

    /** Fills the probe list of the tour (its frame 0), empties the log, arms the capture and takes the baseline. */
    void buildProbeTour();

    /** One run of the stale-paint check (nothing while the canvas is empty). */
    void checkStalePaint();

    /** The check's comparison of a render of the canvas with the baseline (the first render, or one of another
        size, becomes the baseline); skipXs are the x positions whose 28 px bands are left out while playing.
    */
    void compareWithBaseline (const juce::Image& render, const std::vector<int>& skipXs, bool playing);

    /** One step of an LFO probe of a note (codes 0..9: centre the view, press or release the body, hover the rail,
        the handle and around them); nothing when the note or its first pitch LFO's depth handle is missing.
    */
    void runLfoProbeStep (int noteId, int code);

    /** A synthetic pointer event at a point: 0 a move, 1 a left press, anything else a release. */
    void sendProbeMouseEvent (juce::Point<float> point, int kind);

    //==============================================================================
    struct Probe
    {
        juce::String label;
        juce::Point<float> point;
        std::function<void()> action;
    };

    const std::vector<Probe>& getProbes() const noexcept { return probes; }
    const juce::String& getProbeLabel() const noexcept { return probeLabel; }
    const juce::String& getLabelPrefix() const noexcept { return labelPrefix; }
    juce::Point<float> getTargetPos() const noexcept { return targetPos; }
    int getPressedTarget() const noexcept { return pressedTarget; }
    const std::vector<double>& getPressTimes() const noexcept { return pressTimes; }
    bool isRunActive() const noexcept { return runActive; }

    /** The check's records of the tour: "where", "mouse", "rect" and, for the first 16, "shot". */
    const juce::Array<juce::var>& getCheckLog() const noexcept { return checkLog; }
    int getSnapshotCount() const noexcept { return snapshotCount; }
    bool hasBaseline() const noexcept { return baseline.isValid(); }

    /** The folder the snapshots go to (the settings folder's "AgentPreviews/snapshots"). */
    static juce::File snapshotFolder();

private:
    juce::MouseEvent makeEvent (juce::Point<float> point, bool leftButton, bool dragged) const;
    void pressAt (juce::Point<float> point);
    void dragTo (juce::Point<float> point);
    void releaseAt (juce::Point<float> point);
    void stepView (int kind, int frame);
    void stepHeldDrag (int frame);
    void stepPops (int frame);
    void stepPressDrag (int frame);
    void stepTour (int frame);
    void addHoverProbe (const juce::String& label, juce::Point<float> point);
    void addNoteProbes (const juce::Rectangle<float>& inner);
    void writeSnapshot (const juce::Rectangle<int>& stale, const juce::Image& render, juce::DynamicObject& record);
    void endTour();

    const RollContext& ctx;
    RollViewport& viewport;
    juce::Component& component;
    const RollHitTest& hits;
    const RollSongLength& song;
    RollPaintFrames& frames;
    RollDeletePopAnimation& pops;

    juce::Point<float> targetPos;
    int pressedTarget = -1;
    std::vector<double> pressTimes;
    std::vector<Probe> probes;
    juce::String probeLabel, labelPrefix;
    juce::Point<float> probeMouse;
    bool runActive = false;

    // The stale-paint check
    juce::Image baseline;
    int tilesAcross = 0, tilesDown = 0;
    std::vector<std::uint8_t> tileCounts;
    int snapshotCount = 0;
    juce::Array<juce::var> checkLog;

    JUCE_DECLARE_NON_COPYABLE (RollScriptedRun)
};

} // namespace velmora::ui
