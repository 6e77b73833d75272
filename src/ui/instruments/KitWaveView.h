#pragma once

#include "engine/instruments/sampler/KitPlayer.h"
#include "ui/instruments/WaveColumnCache.h"

#include <juce_graphics/juce_graphics.h>

namespace velmora::ui
{
class BuiltInKitPanel;
using velmora::engine::KitPad;
using velmora::engine::KitPlayer;

/** Each of red, green and blue c becomes 255 - (255 - c) x keep (the alpha stays): the highlight of the waveform
    view's flags and of the SLICE page's cuts.
*/
juce::Colour lightenedTowardWhite (juce::Colour c, float keep);

/** The zoomable waveform view of the current kit pad (canvas rectangle 388, 90, 560 x 110): which frames
    are visible, and the gestures that move the play and loop flags and the envelope handles and zoom the
    view. The view shows the whole sound again whenever the pad or its sample changes. Flags cannot cross:
    the end stays 64 frames after the start, the loop points 16 frames inside the play range.
*/
class KitWaveView
{
public:
    static constexpr float viewX = 388.0f, viewY = 90.0f, viewWidth = 560.0f, viewHeight = 110.0f;
    static constexpr float overviewY = 78.0f, overviewHeight = 11.0f, laneY = 202.0f, laneHeight = 16.0f;
    static constexpr int columns = 560;

    enum class Flag
    {
        none = 0,
        start = 1,
        end = 2,
        loopStart = 3,
        loopEnd = 4
    };

    enum class Handle
    {
        none = 0,
        attack = 1,
        hold = 2,
        decay = 3
    };

    /** Shows the whole sound when the pad or its sample differs from the one the view was set up for. */
    void syncWaveView (int pad, const KitPad& p);
    /** Keeps at least 48 frames (or the whole sound) visible, inside the sound. */
    void setWaveView (const KitPad& p, double start, double length);

    double getViewStart() const noexcept { return viewStart; }
    double getViewLength() const noexcept { return viewLength; }
    bool isZoomedIn (const KitPad& p) const noexcept;

    float xOfFrame (double frame) const noexcept;
    double frameAtX (const KitPad& p, float x) const noexcept;

    /** The envelope's level at t seconds after the play start. */
    static double padEnvelopeLevel (const KitPad& p, double t) noexcept;
    /** Where the ATK, HOLD and DEC handles sit in the view. */
    std::array<juce::Point<float>, 3> envelopeHandlePositions (const KitPad& p) const noexcept;

    /** The flag nearest x within 10 units (the loop flags only while looping), or none. */
    Flag waveFlagAt (const KitPad& p, float x) const noexcept;

    void beginFlagDrag (Flag f) noexcept { dragFlag = f; }
    void beginHandleDrag (Handle h) noexcept { dragHandle = h; }
    Flag getDraggedFlag() const noexcept { return dragFlag; }
    Handle getDraggedHandle() const noexcept { return dragHandle; }
    void endDrag() noexcept
    {
        dragFlag = Flag::none;
        dragHandle = Handle::none;
        panning = false;
    }

    /** A press on the overview bar: centres the view on the frame under x when it lies outside, then the drag
        scrolls the view at the bar's scale.
    */
    void beginPan (const KitPad& p, float x);
    bool isPanning() const noexcept { return panning; }
    void panTo (const KitPad& p, float x);

    /** Moves the dragged flag (snapped to a zero crossing unless free) or handle to the mouse; then the pad is
        committed.
    */
    void drag (KitPlayer& kit, int pad, juce::Point<float> mouse, bool free);

    /** The wheel over the view: horizontal scrolls, vertical zooms around the mouse (rolling up zooms in). */
    void wheel (const KitPad& p, float x, float dx, float dy, bool smooth);

    /** The bottom-right info text: zoom, loop length and play length. */
    juce::String infoText (const KitPad& p) const;

    /** Draws the view of the panel's current pad (the overview bar above it and the flag lane below) and adds
        their regions.
    */
    void paint (juce::Graphics& g, BuiltInKitPanel& panel);

    /** The columns' peaks as the last paint built them (560 columns over the view). */
    const WaveColumnCache& getPeaks() const noexcept { return peaks; }

private:
    int viewPad = -1;
    const void* viewSampleData = nullptr;
    double viewStart = 0.0, viewLength = 1.0;
    Flag dragFlag = Flag::none;
    Handle dragHandle = Handle::none;
    bool panning = false;
    float panStartX = 0.0f;
    double panStartView = 0.0;
    WaveColumnCache peaks;

    void paintWave (juce::Graphics& g, const KitPad& p, juce::Colour colour);
    void paintEnvelope (juce::Graphics& g, const KitPad& p, juce::Point<float> mouse);
    void paintFlags (juce::Graphics& g, const KitPad& p, juce::Point<float> mouse);
};

} // namespace velmora::ui
