#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollNotePainter;
class RollPreviews;

/**
    Two playback aids that follow a pitch curve.

    The runner (Ctrl+Shift+R): while playing, a small running figure, tinted in the note's colour, runs along the
    pitch curve of the focused note, standing on the curve at the playhead and leaning with its slope; it runs faster
    at higher tempos. Its 36 frames of 64 x 64 px (one run cycle of a white figure standing on each frame's bottom
    centre) are drawn from a vector figure at first use and kept for the roll's life; the tinted frames are made
    again only when the tint changes.

    The scrub trace: while the Alt + right drag auditions the notes under the pointer (RollPreviews' scrub voices),
    each sounding note is outlined, and a bent one carries a marker on its curve at the scrub beat with a faint
    guide to the keyboard and a tick on the keyboard's edge.

    Message thread only.
*/
class RollRunner
{
public:
    RollRunner (const RollContext& context, const RollPreviews& previews, const RollNotePainter& painter) noexcept;
    ~RollRunner();

    static constexpr int frameCount = 36;
    static constexpr int frameSize = 64;

    //==============================================================================
    // The runner
    bool isRunnerEnabled() const noexcept { return runnerEnabled; }
    void setRunnerEnabled (bool enabled);

    /** Ctrl+Shift+R: switches the runner on or off and repaints where it stands. */
    void toggleRunner();

    /** The timer's step while playing: repaints where the runner stood and where it stands now. */
    void repaintRunner();

    /** Draws the runner on the focused note (the paint pass's "drawRunner" layer). */
    void drawRunner (juce::Graphics& g);

    /** Where the runner stands, what it shows and how large it is; shown is false when it is not drawn. */
    struct Placement
    {
        bool shown = false;
        float x = 0.0f, y = 0.0f; ///< the point on the curve under the figure's feet
        float angle = 0.0f; ///< the curve's slope (radians, clockwise on screen)
        float size = 0.0f; ///< the figure's side in pixels
        int frame = 0;
        juce::Colour tint;
    };
    Placement placeRunner() const;

    /** The area the runner's glow and figure cover at a placement (empty when not shown). */
    static juce::Rectangle<int> runnerArea (const Placement& placement);

    /** Run cycles per beat at a tempo (BPM): 0.5 at 90, within 0.4..1.2. */
    static double runnerSpeed (double tempo) noexcept;

    /** The frame shown at a beat and tempo. */
    static int runnerFrameAt (double beat, double tempo) noexcept;

    /** The 36 white frames, drawn at first use. */
    const std::vector<juce::Image>& getRunnerFrames();

    /** The frames in a tint, made again when the tint changed. */
    const std::vector<juce::Image>& getTintedFrames (juce::Colour tint);

    /** Draws one frame of the run cycle (phase 0..1) as a white figure into a 64 x 64 area at the origin. */
    static void drawRunnerFigure (juce::Graphics& g, float phase);

    //==============================================================================
    // The scrub trace
    /** Draws the trace of the scrubbed notes: over the notes (keysPass false), leaving out the Stamp and Brush
        panels floating over the canvas (their bounds as last drawn; empty: not shown), or on the keyboard's edge
        (true).
    */
    void drawScrubTrace (juce::Graphics& g, bool keysPass, juce::Rectangle<float> stampPanel = {},
                         juce::Rectangle<float> brushPanel = {});

private:
    const RollContext& ctx;
    const RollPreviews& previews;
    const RollNotePainter& notePainter;

    bool runnerEnabled = false;
    std::vector<juce::Image> runnerFrames; ///< white, one run cycle
    std::vector<juce::Image> runnerTintedFrames;
    std::uint32_t runnerTintColour = 0; ///< the colour of the last tint (ARGB)
    juce::Rectangle<int> lastRunnerArea; ///< where the runner was last drawn or asked to be repainted

    /** The clip of the canvas's notes: the note area from its top to the canvas's bottom. */
    juce::Rectangle<float> noteColumnClip() const;

    JUCE_DECLARE_NON_COPYABLE (RollRunner)
};

} // namespace velmora::ui
