/*
 * Maps frames of the current pad's sound to canvas units and back, and builds the waveform view's
 * drawing and gestures on that map. A visible range (viewStart, viewLength) is the shared state:
 * syncWaveView resets it for a new sound, the wheel and the overview bar change it through
 * setWaveView, and xOfFrame and frameAtX read it. Painting syncs the range first, then refreshes
 * the peaks and draws wave, envelope and flags from it. A drag needs beginFlagDrag or
 * beginHandleDrag before it; drag then writes the pad's fields in place and commits them, and
 * endDrag clears the gesture.
 */
#include "ui/instruments/KitWaveView.h"

#include "engine/instruments/sampler/SampleAnalysis.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/KitPadCommit.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

namespace velmora::ui
{
namespace
{
// A pad without a sample counts as 0 frames, so code that divides by the length or uses it as a
// limit has to allow for 0.
int waveFrames (const KitPad& p) noexcept { return p.hasSample() ? p.sample->length : 0; }
// An end of 0 stands for "to the last frame"; the flag drag stores 0 for that case, so read the
// end through this helper and not from p.end.
int waveEndEff (const KitPad& p) noexcept { return p.end > 0 ? p.end : waveFrames (p); }
// A negative loop start follows the play start, so moving S moves the loop start with it until the
// loop flag is set apart.
int waveLoopStartEff (const KitPad& p) noexcept { return p.loopStart >= 0 ? p.loopStart : p.start; }
// A loop end of 0 follows the effective play end, which itself may be the sound's end.
int waveLoopEndEff (const KitPad& p) noexcept { return p.loopEnd > 0 ? p.loopEnd : waveEndEff (p); }
bool waveLooping (const KitPad& p) noexcept { return p.playMode == 2 || p.playMode == 3; }
// The fallback rate keeps the divisions by it in the time conversions away from zero.
double waveRate (const KitPad& p) noexcept
{
    return p.hasSample() && p.sample->sourceRate > 0.0 ? p.sample->sourceRate : 44100.0;
}

/** The rising crossing (sum of the first two channels) nearest ts within r, or ts when there is none. */
int nearestRisingCrossing (const engine::SampleData& s, int ts, int r) noexcept
{
    const bool stereo = s.numChannels > 1 && s.channel1 != nullptr;
    // The plain sum serves for finding the sign; halving it would not move a crossing.
    auto sum = [&s, stereo] (int i) { return s.channel0[i] + (stereo ? s.channel1[i] : 0.0f); };
    int best = ts, bestDistance = -1;

    // The search begins at 1 because it reads the frame before i. On equal distances the earlier
    // crossing stays: with ts 1000 and crossings at 990 and 1010, the result is 990.
    for (int i = std::max (1, ts - r); i < std::min (ts + r, s.length - 1); ++i)
        if (sum (i - 1) <= 0.0f && sum (i) > 0.0f && (bestDistance < 0 || std::abs (i - ts) < bestDistance))
        {
            best = i;
            bestDistance = std::abs (i - ts);
        }

    return best;
}
} // namespace

// The sample buffer's address serves as the sound's identity, so loading another sound into the
// same pad also resets the view. Calling this again for the same pad and buffer keeps the user's
// zoom.
void KitWaveView::syncWaveView (int pad, const KitPad& p)
{
    const void* data = p.sample != nullptr ? p.sample->buffer.get() : nullptr;

    if (viewPad == pad && data != nullptr && viewSampleData == data)
        return;

    viewPad = pad;
    viewSampleData = data;
    viewStart = 0.0;
    viewLength = std::max (1, waveFrames (p));
    // The cached columns were built from the earlier sound and range.
    peaks.clear();
}

// All changes of zoom and scroll pass through here. The length is limited before the start,
// because the furthest start depends on it: in a sound of 1000 frames, start 900 with length 200
// becomes start 800.
void KitWaveView::setWaveView (const KitPad& p, double start, double length)
{
    const int n = waveFrames (p);
    // At least 1, so that the limits below stay in order; a sound of 30 frames gets 30 as both its
    // lower and upper limit.
    const double total = std::max (1, n);
    viewLength = juce::jlimit (std::min (48.0, total), total, length);
    viewStart = start < 0.0 ? 0.0 : std::min (start, std::max (0.0, n - viewLength));
}

// Half a frame of tolerance keeps rounding in the zoom arithmetic from counting as zoomed in.
bool KitWaveView::isZoomedIn (const KitPad& p) const noexcept { return viewLength < waveFrames (p) - 0.5; }

// The result is not limited to the view, so callers must clip or skip positions outside it. With a
// view of 56000 frames from 0, frame 28000 lies at 388 + 280 = 668.
float KitWaveView::xOfFrame (double frame) const noexcept
{
    return viewX + (float) ((frame - viewStart) / std::max (viewLength, 1.0) * viewWidth);
}

// The inverse of xOfFrame, but limited to the sound, so a mouse beyond the view's edges still
// gives a frame that exists or the length itself.
double KitWaveView::frameAtX (const KitPad& p, float x) const noexcept
{
    return juce::jlimit (0.0, (double) waveFrames (p), (x - viewX) / viewWidth * viewLength + viewStart);
}

// A straight rise over the attack, full level over the hold, then an exponential fall toward the
// sustain level. Negative times, before the play start, give 0.
double KitWaveView::padEnvelopeLevel (const KitPad& p, double t) noexcept
{
    if (t < 0.0)
        return 0.0;

    if (t < p.attack)
        return t / std::max ((double) p.attack, 0.0001);

    if (t - p.attack < p.hold)
        return 1.0;

    // The factor log (0.001) makes the decay time the point where a thousandth of the fall is
    // left: with sustain 0.5 the level there is 0.5 + 0.5 x 0.001 = 0.5005. The lower limit on
    // decay avoids a division by zero.
    return p.sustain
           + (1.0 - p.sustain)
                 * std::exp ((t - p.attack - p.hold) * std::log (0.001) / std::max ((double) p.decay, 0.001));
}

// The stages add up, so a longer attack pushes the HOLD and DEC handles to the right. The
// positions can lie outside the view when it is zoomed in.
std::array<juce::Point<float>, 3> KitWaveView::envelopeHandlePositions (const KitPad& p) const noexcept
{
    // This gives bottom 194, top 98 and height 96. drag turns the mouse height back into a sustain
    // level with the same 194 and 96, so the two places must change together.
    const float bottom = viewY + viewHeight - 6.0f, top = viewY + 8.0f, height = bottom - top;
    const double sr = waveRate (p);
    return { { { xOfFrame (p.start + p.attack * sr), top },
               { xOfFrame (p.start + (p.attack + p.hold) * sr), top },
               { xOfFrame (p.start + (p.attack + p.hold + p.decay) * sr), bottom - height * p.sustain } } };
}

KitWaveView::Flag KitWaveView::waveFlagAt (const KitPad& p, float x) const noexcept
{
    if (! p.hasSample())
        return Flag::none;

    const float ds = std::abs (xOfFrame (p.start) - x), de = std::abs (xOfFrame (waveEndEff (p)) - x);
    const bool looping = waveLooping (p);
    // The huge distance takes the loop flags out of the choice while the pad does not loop.
    const float dls = looping ? std::abs (xOfFrame (waveLoopStartEff (p)) - x) : 1.0e9f;
    const float dle = looping ? std::abs (xOfFrame (waveLoopEndEff (p)) - x) : 1.0e9f;

    // Loop end beats loop start only when strictly nearer; start beats a loop flag only when strictly nearer; the
    // end flag wins only when strictly nearer than every other.
    Flag best = Flag::none;
    float bestDistance = 10.0f;

    auto consider = [&best, &bestDistance] (Flag f, float d, bool strict)
    {
        // The first flag taken may lie at exactly 10 units; after that the strict argument decides
        // who wins a tie.
        if (d <= 10.0f && (best == Flag::none ? d <= bestDistance : (strict ? d < bestDistance : d <= bestDistance)))
        {
            best = f;
            bestDistance = d;
        }
    };

    // The order of these calls matters on ties. An unset loop start shares its position with S,
    // and the loop flag, considered first, is the one picked; the same holds for an unset loop end
    // and E.
    consider (Flag::loopStart, dls, false);
    consider (Flag::loopEnd, dle, true);
    consider (Flag::start, ds, true);
    consider (Flag::end, de, true);
    return best;
}

// The pad is edited in place through the reference from getPad. Without a sample or a begun
// gesture it returns before the commit, so nothing changes.
void KitWaveView::drag (KitPlayer& kit, int pad, juce::Point<float> mouse, bool free)
{
    if (! juce::isPositiveAndBelow (pad, KitPlayer::numPads))
        return;

    auto& p = kit.getPad (pad);

    if (! p.hasSample() || (dragFlag == Flag::none && dragHandle == Handle::none))
        return;

    const int n = waveFrames (p);
    const double s = frameAtX (p, mouse.x);

    if (dragFlag != Flag::none)
    {
        const int ts = (int) s;
        // The snap reaches about 6 canvas units at the current zoom, within 128 to 8192 frames: a
        // view of 56000 frames has 100 frames a unit and searches 600 either way, while one of
        // 5600 frames would give 60 and uses 128.
        const int radius = juce::jlimit (128, 8192, (int) (viewLength / viewWidth * 6.0));
        const bool loopFlag = dragFlag == Flag::loopStart || dragFlag == Flag::loopEnd;
        // Loop flags look only for rising crossings, so both ends of the loop meet with the wave
        // going the same way. The limits below apply after the snap and can move the flag off the
        // crossing.
        const int t = free ? ts
                           : (loopFlag ? nearestRisingCrossing (*p.sample, ts, radius)
                                       : engine::findNearestZeroCrossing (*p.sample, ts, radius));
        const int endEff = waveEndEff (p);

        switch (dragFlag)
        {
            case Flag::start:
                // With the end at 10000, the start stops at 9936.
                p.start = t < 0 ? 0 : std::min (t, endEff - 64);
                break;
            case Flag::end:
            {
                const int c = t < p.start + 64 ? p.start + 64 : std::min (t, n);
                // Reaching the last frame stores 0, the form that waveEndEff reads as the whole
                // sound: with 48000 frames, 47999 and 48000 both become 0, while 47998 is kept.
                p.end = c >= n - 1 ? 0 : c;
                break;
            }
            case Flag::loopStart:
            {
                const int a = std::min (t, endEff - 16);
                // At or before the play start the field goes back to -1, so the loop start follows
                // S again.
                p.loopStart = t < p.start || a <= p.start ? -1 : a;
                break;
            }
            case Flag::loopEnd:
            {
                // The 16 frames count from the effective loop start. With that at 1000 and the
                // play end at 5000, a mouse at 900 gives 1016 and one at 5200 gives 0, which ties
                // the loop end to the play end again.
                const int base = waveLoopStartEff (p) + 16;
                const int a = t < base ? base : std::min (t, endEff);
                p.loopEnd = a >= endEff ? 0 : a;
                break;
            }
            case Flag::none:
                break;
        }
    }
    else
    {
        // Seconds from the play start to the mouse; left of the start counts as 0.
        const double v = std::max (0.0, (s - p.start) / waveRate (p));

        switch (dragHandle)
        {
            case Handle::attack:
                // Hold and decay keep their lengths, so their handles travel along with this one.
                p.attack = (float) juce::jlimit (0.0, 2.0, v);
                break;
            case Handle::hold:
                p.hold = (float) juce::jlimit (0.0, 2.0, v - p.attack);
                // The handle's position includes the attack, which is taken off here: with attack
                // 0.1 s and the mouse at 0.35 s, the hold becomes 0.25 s. A mouse left of the
                // attack handle gives 0.
                break;
            case Handle::decay:
                p.decay = (float) juce::jlimit (0.005, 10.0, v - p.attack - p.hold);
                // The DEC handle works in both directions: its height sets the sustain, so y 146
                // gives (194 - 146) / 96 = 0.5.
                p.sustain = juce::jlimit (0.0f, 1.0f, (194.0f - mouse.y) / 96.0f);
                break;
            case Handle::none:
                break;
        }
    }

    commitKitPadEdit (kit, pad);
}

void KitWaveView::wheel (const KitPad& p, float x, float dx, float dy, bool smooth)
{
    if (! p.hasSample())
        return;

    // The larger movement decides between scrolling and zooming, so a slightly slanted swipe does
    // not do both; equal amounts zoom.
    if (std::abs (dx) > std::abs (dy))
    {
        setWaveView (p, viewStart - dx * viewLength * 0.6, viewLength);
    }
    else if (dy != 0.0f)
    {
        const double anchor = frameAtX (p, x);
        // The power makes steps multiply: a plain wheel step of 0.125 gives 0.8 of the length, and
        // two such steps give 0.64. Smooth devices use half the exponent.
        const double length = std::pow (0.8, dy * (smooth ? 4.0 : 8.0)) * viewLength;
        // Keeps the frame under the mouse at the same x as long as setWaveView's limits do not
        // step in: a view of 10000 frames from 0 with the mouse at 5000 shrinks to 8000 and starts
        // at 1000.
        setWaveView (p, anchor - (anchor - viewStart) / viewLength * length, length);
    }
}

void KitWaveView::beginPan (const KitPad& p, float x)
{
    if (! p.hasSample())
        return;

    // The bar spans the whole sound, so x is scaled by the sound's length and not by the visible
    // range as in frameAtX.
    const double s = (double) (x - viewX) / viewWidth * (double) waveFrames (p);

    if (s < viewStart || s > viewStart + viewLength)
        setWaveView (p, s - viewLength / 2.0, viewLength);

    panning = true;
    panStartX = x;
    // Taken after the possible recentring, so the drag goes on from the view now shown.
    panStartView = viewStart;
}

void KitWaveView::panTo (const KitPad& p, float x)
{
    // Measured from the press and not from the last move, so limits met on the way leave no offset
    // when the mouse comes back. In a sound of 56000 frames, 10 units scroll by 1000 frames.
    if (panning && p.hasSample())
        setWaveView (p, panStartView + (double) (x - panStartX) / viewWidth * (double) waveFrames (p), viewLength);
}

juce::String KitWaveView::infoText (const KitPad& p) const
{
    const double sr = waveRate (p);
    const auto dot = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
    // The text grows from right to left: play length first, then the loop length and the zoom are
    // put in front when they apply.
    auto text = formatSeconds ((waveEndEff (p) - p.start) / sr);

    if (waveLooping (p))
        text = "loop " + formatSeconds ((waveLoopEndEff (p) - waveLoopStartEff (p)) / sr) + dot + text;

    if (isZoomedIn (p))
    {
        const double zoom = waveFrames (p) / viewLength;
        text = "x" + juce::String (zoom, zoom < 10.0 ? 1 : 0) + dot + text;
    }

    return text;
}

//==============================================================================
juce::Colour lightenedTowardWhite (juce::Colour c, float keep)
{
    // Works on the distance to 255: a keep of 1 leaves the value alone and 0 gives white. With
    // 5/7, 232 becomes 239.
    auto lift = [keep] (juce::uint8 v)
    { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) v) * keep); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

namespace
{
const juce::Rectangle<float> kitWaveArea { KitWaveView::viewX, KitWaveView::viewY, KitWaveView::viewWidth,
                                           KitWaveView::viewHeight };

bool kitWaveContains (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

} // namespace

void KitWaveView::paint (juce::Graphics& g, BuiltInKitPanel& panel)
{
    const auto& W = kitWaveArea;
    g.setColour (juce::Colour (0xff0a0f1a));
    g.fillRect (W);
    g.setColour (juce::Colour (0xff2c3750));
    g.drawRect (W, 1.0f);
    // Added before the early returns below, so the view has its region even with no kit or an
    // empty pad.
    panel.addHitRegion (W, KitRegion::waveView, 0);

    auto* kit = panel.getKit();

    if (kit == nullptr)
        return;

    const int pad = juce::jlimit (0, KitPlayer::numPads - 1, panel.getCurrentPad());
    const auto& p = kit->getPad (pad);

    if (! p.hasSample())
    {
        // A path without a loaded sample means the sound could not be found, which gets its own
        // text and colour.
        const bool missing = p.missingFile.isNotEmpty() || p.filePath.isNotEmpty();
        g.setFont (uiScaledFont (makeUiFont (12.0f)));
        g.setColour (juce::Colour (missing ? 0xfff0a39a : 0xff6f7c8f));
        g.drawFittedText (
            missing ? juce::String::fromUTF8 ("This sound has moved or was deleted. LOCATE\xe2\x80\xa6 it, "
                                              "or drop a new one here.")
                    : juce::String ("Drop a sound here, or click LOAD"),
            juce::Rectangle<float> (W.getX() + 20.0f, W.getY() + 20.0f, std::max (W.getWidth() - 40.0f, 0.0f),
                                    std::max (W.getHeight() - 40.0f, 0.0f))
                .toNearestInt(),
            juce::Justification::centred, 2, 0.8f);
        return;
    }

    // Must come before the peaks and any xOfFrame call, which would otherwise use the range of the
    // earlier sound.
    syncWaveView (pad, p);
    const int n = waveFrames (p);
    peaks.update (*p.sample, viewStart, viewLength, columns, { true, 256 });

    // The overview bar: where the view lies in the whole sound.
    g.setColour (juce::Colour (0xff151b28));
    g.fillRect (viewX, 80.0f, viewWidth, 7.0f);
    g.setColour (juce::Colour (isZoomedIn (p) ? 0xff4a5a7e : 0xff252e42));
    // In a sound of 56000 frames, a view of 14000 from frame 14000 draws at x 528 with width 140.
    // The minimum of 6 keeps the mark visible at deep zoom.
    g.fillRect (viewX + (float) (viewStart / n * viewWidth), 80.0f,
                std::max (6.0f, (float) (viewLength / n * viewWidth)), 7.0f);
    // The region is a little taller than the painted bar, which makes the thin bar easier to hit.
    panel.addHitRegion ({ viewX, overviewY, viewWidth, overviewHeight }, KitRegion::waveControlA, 0);

    if (waveLooping (p))
    {
        // Both edges are limited to the view, so a loop wholly outside it ends with a equal to b
        // and draws no tint.
        const float a = juce::jlimit (W.getX(), W.getRight(), xOfFrame (waveLoopStartEff (p)));
        const float b = juce::jlimit (W.getX(), W.getRight(), xOfFrame (waveLoopEndEff (p)));

        if (b > a)
        {
            g.setColour (juce::Colour (0xff22c55e).withAlpha (0.08f));
            g.fillRect (a, W.getY() + 1.0f, b - a, W.getHeight() - 2.0f);
        }
    }

    // The tint lies under the wave, the dimming over it, and the envelope and flags over both, so
    // the handles keep their full colour outside the play range.
    paintWave (g, p, juce::Colour (p.colour));

    // Outside the play range the sound is dimmed.
    g.setColour (juce::Colour (0xaa0a0f1a));
    // When the start lies beyond the right edge, or the end beyond the left, the limits below dim
    // the whole view.
    const float xs = xOfFrame (p.start), xe = xOfFrame (waveEndEff (p));

    if (xs > W.getX())
        g.fillRect (W.withRight (std::min (xs, W.getRight())));

    if (xe < W.getRight())
        g.fillRect (W.withLeft (std::max (xe, W.getX())));

    const auto mouse = panel.getMousePos();
    paintEnvelope (g, p, mouse);

    const juce::Rectangle<float> lane { viewX, laneY, viewWidth, laneHeight };
    g.setColour (juce::Colour (0xff111827));
    g.fillRect (lane);
    panel.addHitRegion (lane, KitRegion::waveControlB, 0);

    const auto textArea =
        juce::Rectangle<float> (W.getX() + 6.0f, W.getY() + 3.0f, std::max (W.getWidth() - 12.0f, 0.0f),
                                std::max (W.getHeight() - 6.0f, 0.0f))
            .toNearestInt();
    g.setFont (uiScaledFont (makeUiFont (9.5f)));
    g.setColour (juce::Colour (0xff6f7c8f));

    if (kitWaveContains (W, mouse) || kitWaveContains (lane, mouse))
        g.drawText (isZoomedIn (p) ? juce::String::fromUTF8 ("Double-click to fit  \xc2\xb7  Alt = no snap")
                                   : juce::String::fromUTF8 ("Scroll to zoom  \xc2\xb7  flags snap to zero crossings "
                                                             "(Alt = free)"),
                    textArea, juce::Justification::bottomLeft, true);

    paintFlags (g, p, mouse);

    // Set again because paintFlags leaves its own font and colour behind.
    g.setFont (uiScaledFont (makeUiFont (9.5f)));
    g.setColour (juce::Colour (0xff6f7c8f));
    g.drawText (infoText (p), textArea, juce::Justification::bottomRight, true);
}

// Chooses between two drawings by zoom: peak bars above 6 frames per column, which is a view of
// more than 3360 frames, and otherwise a line through the samples.
void KitWaveView::paintWave (juce::Graphics& g, const KitPad& p, juce::Colour colour)
{
    const auto& W = kitWaveArea;
    const int n = waveFrames (p);
    const float yc = W.getY() + W.getHeight() / 2.0f, hh = W.getHeight() / 2.0f - 6.0f;
    const double perColumn = viewLength / columns;

    if (perColumn > 6.0)
    {
        // Every column's peak, faint; the played part brighter and shaped by the envelope. One small fill a bar:
        // far cheaper for the renderer than one list of 560 rectangles, whose edge table it has to sort.
        const double sr = waveRate (p);
        const int endEff = waveEndEff (p);
        const int count = peaks.getNumColumns();
        // The cast picks the 0 to 255 overload of withAlpha; the float one used further down takes
        // 0 to 1.
        g.setColour (colour.withAlpha ((juce::uint8) 46));

        for (int i = 0; i < count; ++i)
        {
            const float peak = peaks.getPeak (i);
            // The extra unit of height leaves a thin line where the sound is silent.
            g.fillRect (juce::Rectangle<float> (W.getX() + (float) i, yc - hh * peak, 1.0f, 2.0f * hh * peak + 1.0f));
        }

        g.setColour (colour.withAlpha (0.9f));

        for (int i = 0; i < count; ++i)
            if (const double position = viewStart + i * perColumn; position >= p.start && position <= endEff)
            {
                // The envelope counts from the play start and not from the view's left edge, so
                // scrolling does not change its shape over the sound.
                const float e = (float) padEnvelopeLevel (p, (position - p.start) / sr) * peaks.getPeak (i);
                g.fillRect (juce::Rectangle<float> (W.getX() + (float) i, yc - hh * e, 1.0f, 2.0f * hh * e + 1.0f));
            }

        return;
    }

    // Zoomed in to a few frames per column: the samples themselves.
    g.setColour (juce::Colour (0x22ffffff));
    g.fillRect (W.getX(), yc, W.getWidth(), 1.0f);

    const auto& s = *p.sample;
    const bool stereo = s.numChannels >= 2 && s.channel1 != nullptr;
    // One frame more on either side lets the line run past the view's edges; the clip below cuts
    // it off there.
    const int first = std::max (0, (int) std::floor (viewStart) - 1);
    const int last = std::min (n - 1, (int) std::floor (viewStart + viewLength) + 1);
    juce::Path line;
    juce::RectangleList<float> dots;

    for (int i = first; i <= last; ++i)
    {
        // The mean of both channels, so that a full-scale stereo sound still fits the view's
        // height.
        const float v = stereo ? 0.5f * (s.channel0[i] + s.channel1[i]) : s.channel0[i];
        const juce::Point<float> point { xOfFrame (i), yc - v * hh };

        if (i == first)
            line.startNewSubPath (point);
        else
            line.lineTo (point);

        // Below 0.35 frames per column, a view of fewer than 196 frames, the samples are nearly 3
        // units or more apart and get dots.
        if (perColumn < 0.35)
            dots.addWithoutMerging (juce::Rectangle<float> (3.0f, 3.0f).withCentre (point));
    }

    g.setColour (colour.withAlpha ((juce::uint8) 242));
    // Saved and restored around the clip, which would otherwise also cut off the flag lane painted
    // later.
    g.saveState();
    g.reduceClipRegion (W.toNearestInt());
    g.strokePath (line, juce::PathStrokeType (1.3f));
    g.fillRectList (dots);
    g.restoreState();
}

void KitWaveView::paintEnvelope (juce::Graphics& g, const KitPad& p, juce::Point<float> mouse)
{
    const auto& W = kitWaveArea;
    const float bottom = W.getBottom() - 6.0f, height = bottom - (W.getY() + 8.0f);
    const double sr = waveRate (p), perColumn = viewLength / columns;
    const float xs = xOfFrame (p.start), xe = xOfFrame (waveEndEff (p));
    juce::Path line;
    bool started = false;

    // With the start in view the line rises from the bottom there, so an attack of 0 shows as a
    // vertical edge. With the start to the left, the line begins partway through the curve.
    if (xs >= W.getX() && xs <= W.getRight())
    {
        line.startNewSubPath (xs, bottom);
        started = true;
    }

    // Starts at the first column on or right of the play start, so xs 400 gives column 12, and
    // takes a point in every second column up to the play end or the view's edge.
    for (int i = std::max (0, (int) std::ceil (xs - W.getX())); (float) i <= std::min (xe - W.getX(), (float) columns);
         i += 2)
    {
        const double t = (viewStart + i * perColumn - p.start) / sr;
        const juce::Point<float> point { W.getX() + (float) i, bottom - height * (float) padEnvelopeLevel (p, t) };

        if (started)
            line.lineTo (point);
        else
            line.startNewSubPath (point);

        started = true;
    }

    g.setColour (juce::Colour (0xff38bdf8));
    g.strokePath (line, juce::PathStrokeType (1.4f));

    const auto handles = envelopeHandlePositions (p);
    static const char* const labels[] = { "ATK", "HOLD", "DEC" };
    g.setFont (uiScaledFont (makeLabelFontSemiBold (8.5f)));

    for (int h = 0; h < 3; ++h)
    {
        // Ties the loop index to the Handle values, so the labels, the positions and the enum must
        // keep the same order.
        const auto handle = (Handle) (h + 1);
        const auto at = handles[(size_t) h];

        // With almost no hold its handle would cover ATK, so it is left out unless it is being
        // dragged.
        if ((handle == Handle::hold && p.hold <= 0.0005f && dragHandle != Handle::hold) || at.x < W.getX() - 1.0f
            || at.x > W.getRight() + 1.0f)
            continue;

        const bool lit = dragHandle == handle || mouse.getDistanceFrom (at) <= 9.0f;
        g.setColour (lit ? juce::Colours::white : juce::Colour (0xff38bdf8));
        g.fillRect (at.x - 4.0f, at.y - 4.0f, 8.0f, 8.0f);
        g.setColour (juce::Colour (0xff0a0f1a));
        g.drawRect (at.x - 4.5f, at.y - 4.5f, 9.0f, 9.0f, 1.0f);
        g.setColour (juce::Colour (0xff8fa0b5));
        g.drawText (labels[h], juce::Rectangle<float> (at.x + 6.0f, at.y - 15.0f, 40.0f, 12.0f).toNearestInt(),
                    juce::Justification::centredLeft, false);
    }
}

void KitWaveView::paintFlags (juce::Graphics& g, const KitPad& p, juce::Point<float> mouse)
{
    const auto& W = kitWaveArea;
    const bool inLane =
        mouse.x >= viewX && mouse.x < viewX + viewWidth && mouse.y >= laneY && mouse.y < laneY + laneHeight;
    const auto font = uiScaledFont (makeLabelFontSemiBold (8.5f));

    auto drawFlag = [&] (Flag flag, int frame, const char* letter, juce::Colour colour, bool dashed)
    {
        const float x = xOfFrame (frame);

        if (x < W.getX() - 0.5f || x > W.getRight() + 0.5f)
            return;

        // Keeps the one-unit line inside the view: an end flag at the far right, x 948, is drawn
        // at 947.
        const float e = juce::jlimit (W.getX(), W.getRight() - 1.0f, x);

        // A dragged flag stays lit even when the mouse leaves the lane.
        if (dragFlag == flag || (inLane && std::abs (mouse.x - e) <= 9.0f))
            colour = lightenedTowardWhite (colour, 5.0f / 7.0f);

        g.setColour (colour);

        if (dashed)
        {
            // Dashes of 3 units with gaps of 2, the last one cut at the view's bottom.
            for (float y = W.getY(); y < W.getBottom(); y += 5.0f)
                g.fillRect (e, y, 1.0f, std::min (3.0f, W.getBottom() - y));
        }
        else
        {
            g.fillRect (e, W.getY(), 1.0f, W.getHeight());
        }

        g.fillRect (e, laneY, 1.0f, 2.0f);
        g.fillRect (e - 6.0f, laneY + 1.0f, 12.0f, laneHeight - 2.0f);
        g.setColour (juce::Colour (0xff0a0f1a));
        g.setFont (font);
        g.drawText (letter, juce::Rectangle<float> (e - 6.0f, laneY + 1.0f, 12.0f, laneHeight - 2.0f),
                    juce::Justification::centred, false);
    };

    const juce::Colour amber (0xffe8b04a), green (0xff22c55e);
    // Drawn in this order, a loop flag covers S or E at the same frame, which agrees with
    // waveFlagAt giving the loop flag on a tie.
    drawFlag (Flag::start, p.start, "S", amber, false);
    drawFlag (Flag::end, waveEndEff (p), "E", amber, false);

    if (waveLooping (p))
    {
        drawFlag (Flag::loopStart, waveLoopStartEff (p), "L", green, true);
        drawFlag (Flag::loopEnd, waveLoopEndEff (p), "L", green, true);
    }
}

} // namespace velmora::ui
