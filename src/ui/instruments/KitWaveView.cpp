#include "ui/instruments/KitWaveView.h"

#include "engine/instruments/SampleAnalysis.h"
#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/KitPadCommit.h"

#include <cmath>

namespace velmora::ui
{
namespace
{
int waveFrames (const KitPad& p) noexcept { return p.hasSample() ? p.sample->length : 0; }
int waveEndEff (const KitPad& p) noexcept { return p.end > 0 ? p.end : waveFrames (p); }
int waveLoopStartEff (const KitPad& p) noexcept { return p.loopStart >= 0 ? p.loopStart : p.start; }
int waveLoopEndEff (const KitPad& p) noexcept { return p.loopEnd > 0 ? p.loopEnd : waveEndEff (p); }
bool waveLooping (const KitPad& p) noexcept { return p.playMode == 2 || p.playMode == 3; }
double waveRate (const KitPad& p) noexcept
{
    return p.hasSample() && p.sample->sourceRate > 0.0 ? p.sample->sourceRate : 44100.0;
}

/** The rising crossing (sum of the first two channels) nearest ts within r, or ts when there is none. */
int nearestRisingCrossing (const engine::SampleData& s, int ts, int r) noexcept
{
    const bool stereo = s.numChannels > 1 && s.channel1 != nullptr;
    auto sum = [&s, stereo] (int i) { return s.channel0[i] + (stereo ? s.channel1[i] : 0.0f); };
    int best = ts, bestDistance = -1;

    for (int i = std::max (1, ts - r); i < std::min (ts + r, s.length - 1); ++i)
        if (sum (i - 1) <= 0.0f && sum (i) > 0.0f && (bestDistance < 0 || std::abs (i - ts) < bestDistance))
        {
            best = i;
            bestDistance = std::abs (i - ts);
        }

    return best;
}
} // namespace

void KitWaveView::sync (int pad, const KitPad& p)
{
    const void* data = p.sample != nullptr ? p.sample->buffer.get() : nullptr;

    if (viewPad == pad && data != nullptr && viewSampleData == data)
        return;

    viewPad = pad;
    viewSampleData = data;
    viewStart = 0.0;
    viewLength = std::max (1, waveFrames (p));
}

void KitWaveView::setView (const KitPad& p, double start, double length)
{
    const int n = waveFrames (p);
    const double total = std::max (1, n);
    viewLength = juce::jlimit (std::min (48.0, total), total, length);
    viewStart = start < 0.0 ? 0.0 : std::min (start, std::max (0.0, n - viewLength));
}

bool KitWaveView::isZoomedIn (const KitPad& p) const noexcept { return viewLength < waveFrames (p) - 0.5; }

float KitWaveView::xOfFrame (double frame) const noexcept
{
    return viewX + (float) ((frame - viewStart) / std::max (viewLength, 1.0) * viewWidth);
}

double KitWaveView::frameAtX (const KitPad& p, float x) const noexcept
{
    return juce::jlimit (0.0, (double) waveFrames (p), (x - viewX) / viewWidth * viewLength + viewStart);
}

double KitWaveView::envelopeLevel (const KitPad& p, double t) noexcept
{
    if (t < 0.0)
        return 0.0;

    if (t < p.attack)
        return t / std::max ((double) p.attack, 0.0001);

    if (t - p.attack < p.hold)
        return 1.0;

    return p.sustain
           + (1.0 - p.sustain)
                 * std::exp ((t - p.attack - p.hold) * std::log (0.001) / std::max ((double) p.decay, 0.001));
}

std::array<juce::Point<float>, 3> KitWaveView::handlePositions (const KitPad& p) const noexcept
{
    const float bottom = viewY + viewHeight - 6.0f, top = viewY + 8.0f, height = bottom - top;
    const double sr = waveRate (p);
    return { { { xOfFrame (p.start + p.attack * sr), top },
               { xOfFrame (p.start + (p.attack + p.hold) * sr), top },
               { xOfFrame (p.start + (p.attack + p.hold + p.decay) * sr), bottom - height * p.sustain } } };
}

KitWaveView::Flag KitWaveView::flagAt (const KitPad& p, float x) const noexcept
{
    if (! p.hasSample())
        return Flag::none;

    const float ds = std::abs (xOfFrame (p.start) - x), de = std::abs (xOfFrame (waveEndEff (p)) - x);
    const bool looping = waveLooping (p);
    const float dls = looping ? std::abs (xOfFrame (waveLoopStartEff (p)) - x) : 1.0e9f;
    const float dle = looping ? std::abs (xOfFrame (waveLoopEndEff (p)) - x) : 1.0e9f;

    // Loop end beats loop start only when strictly nearer; start beats a loop flag only when strictly nearer; the
    // end flag wins only when strictly nearer than every other.
    Flag best = Flag::none;
    float bestDistance = 10.0f;

    auto consider = [&best, &bestDistance] (Flag f, float d, bool strict)
    {
        if (d <= 10.0f && (best == Flag::none ? d <= bestDistance : (strict ? d < bestDistance : d <= bestDistance)))
        {
            best = f;
            bestDistance = d;
        }
    };

    consider (Flag::loopStart, dls, false);
    consider (Flag::loopEnd, dle, true);
    consider (Flag::start, ds, true);
    consider (Flag::end, de, true);
    return best;
}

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
        const int radius = juce::jlimit (128, 8192, (int) (viewLength / viewWidth * 6.0));
        const bool loopFlag = dragFlag == Flag::loopStart || dragFlag == Flag::loopEnd;
        const int t = free ? ts
                           : (loopFlag ? nearestRisingCrossing (*p.sample, ts, radius)
                                       : engine::findNearestZeroCrossing (*p.sample, ts, radius));
        const int endEff = waveEndEff (p);

        switch (dragFlag)
        {
            case Flag::start:
                p.start = t < 0 ? 0 : std::min (t, endEff - 64);
                break;
            case Flag::end:
            {
                const int c = t < p.start + 64 ? p.start + 64 : std::min (t, n);
                p.end = c >= n - 1 ? 0 : c;
                break;
            }
            case Flag::loopStart:
            {
                const int a = std::min (t, endEff - 16);
                p.loopStart = t < p.start || a <= p.start ? -1 : a;
                break;
            }
            case Flag::loopEnd:
            {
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
        const double v = std::max (0.0, (s - p.start) / waveRate (p));

        switch (dragHandle)
        {
            case Handle::attack:
                p.attack = (float) juce::jlimit (0.0, 2.0, v);
                break;
            case Handle::hold:
                p.hold = (float) juce::jlimit (0.0, 2.0, v - p.attack);
                break;
            case Handle::decay:
                p.decay = (float) juce::jlimit (0.005, 10.0, v - p.attack - p.hold);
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

    if (std::abs (dx) > std::abs (dy))
    {
        setView (p, viewStart - dx * viewLength * 0.6, viewLength);
    }
    else if (dy != 0.0f)
    {
        const double anchor = frameAtX (p, x);
        const double length = std::pow (0.8, dy * (smooth ? 4.0 : 8.0)) * viewLength;
        setView (p, anchor - (anchor - viewStart) / viewLength * length, length);
    }
}

juce::String KitWaveView::infoText (const KitPad& p) const
{
    const double sr = waveRate (p);
    const auto dot = juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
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

} // namespace velmora::ui
