/*
 * Draws the bar and beat ruler above the roll, from faint sub-beat ticks to beat numbers and then
 * bar numbers. Metre and start bar are first reduced to quarter-note beats by metreOf, which both
 * the drawing and the label texts use, so numbers and lines agree. Paint refills band, rulerTicks
 * and labels as it draws. Zoom decides which layers appear and how many bars share one number.
 */
#include "ui/roll/view/RollRuler.h"

#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t lightInk = 0xff334155, darkInk = 0xffd6dde8;
constexpr std::uint32_t lightBarNumber = 0xff0f172a, darkBarNumber = 0xfff1f5f9;
constexpr std::uint32_t darkBeatNumberContrast = 0xffcbd5e1;

/** The most beats or bars a ruler walks in one paint, whatever the view says. */
constexpr int maxSteps = 20000;

struct Metre
{
    double beatsPerBar = 4.0, unit = 1.0, offset = 0.0;
    int numerator = 4;
};

Metre metreOf (const RollRuler::Input& in) noexcept
{
    Metre m;
    m.numerator = std::max (1, in.numerator);
    const double denominator = (double) std::max (1, in.denominator);
    // A beat here is a quarter note: 6/8 gives 3 beats per bar and a unit of 0.5. Starting at bar
    // 3 then gives an offset of 6.
    m.beatsPerBar = m.numerator * 4.0 / denominator;
    m.unit = 4.0 / denominator;
    // A start bar below 1 or not finite counts as 1, so the offset is never negative.
    const double startBar = std::isfinite (in.startBar) ? std::max (1.0, in.startBar) : 1.0;
    m.offset = (startBar - 1.0) * m.beatsPerBar;
    return m;
}

juce::String barNumberText (std::int64_t bar) { return juce::String ((juce::int64) bar); }
} // namespace

//==============================================================================
std::int64_t RollRuler::barNumberAt (double beat, const Input& in)
{
    const auto m = metreOf (in);
    const double bar = std::floor ((beat + m.offset) / m.beatsPerBar);
    // The clamp comes before the integer conversion, which would be undefined for a huge value. In
    // 4/4 from bar 1, beat 9 is in bar 3 and beat -1 in bar 0.
    return std::isfinite (bar) ? (std::int64_t) std::clamp (bar, -1.0e15, 1.0e15) + 1 : 1;
}

juce::String RollRuler::barBeatText (double beat, const Input& in)
{
    const auto m = metreOf (in);
    const double position = beat + m.offset;
    const double barStart = std::floor (position / m.beatsPerBar) * m.beatsPerBar;
    // Rounds to the nearest beat, capped at the numerator: 3.7 beats into a 4/4 bar rounds to 4,
    // and gives beat 4 rather than 5. The upper bound leaves room for the + 1 in an int.
    const double rounded = std::round ((position - barStart) / m.unit);
    const int beatInBar = std::isfinite (rounded) && rounded >= 0.0 && rounded <= 2147483646.0
                              ? std::min (m.numerator, (int) rounded + 1)
                              : 1;
    return barNumberText (barNumberAt (beat, in)) + "." + juce::String (beatInBar);
}

int RollRuler::labelStride (float labelWidth, double pixelsPerBeat, double beatsPerBar, bool beatNumbersShown) noexcept
{
    const double need = (double) labelWidth + 8.0;
    const double barPixels = beatsPerBar * pixelsPerBeat;

    // Beat numbers are shown only at zooms where paint numbers every bar. The negated comparison
    // also returns 1 for NaN.
    if (beatNumbersShown || ! (need > barPixels))
        return 1;

    int stride = 2;

    // Doubles until the label fits: a 20 px label needs 28 px, so with bars of 8 px the stride
    // becomes 4. The 1024 limit ends the loop even when a bar has no width.
    while (stride < 1024 && need > stride * barPixels)
        stride *= 2;

    return stride;
}

//==============================================================================
void RollRuler::paint (const RollViewport& view, juce::Graphics& g, const Input& in)
{
    // All three records are reset before the early returns, so none describes an earlier paint.
    rulerTicks.clear();
    labels.clear();
    band = {};

    const int width = view.getCanvasWidth();
    const int keys = view.getKeyWidth();
    const int top = view.getHeaderHeight();
    const int rulerHeight = in.rulerHeight;

    if (width <= 0 || rulerHeight <= 0)
        return;

    band = { 0, top - rulerHeight, width, rulerHeight };
    g.setColour (in.background);
    g.fillRect (band);

    if (width > keys)
    {
        g.setColour (in.baseline);
        g.fillRect (keys, top - 1, width - keys, 1);
    }

    const auto m = metreOf (in);
    const double p = view.getPixelsPerBeat();
    const double scroll = view.getScrollBeat();
    const double visible = view.getVisibleBeatCount();

    if (! (p > 0.0) || ! std::isfinite (p) || ! std::isfinite (scroll) || ! std::isfinite (visible))
        return;

    // Walks back to the start of the bar holding the first visible beat, so the loops begin on a
    // bar line: a scroll of 9.5 in 4/4 starts at 8.
    const double m0 = std::floor (std::floor (scroll) / m.beatsPerBar) * m.beatsPerBar;
    const double b1 = std::min (std::trunc (visible + scroll) + 1.0, in.contentEndBeat);

    if (! std::isfinite (m0) || ! std::isfinite (b1))
        return;

    const bool lightRuler = in.background.getBrightness() > 0.5f;
    const auto ink = juce::Colour (lightRuler ? lightInk : darkInk);
    const auto top_ = (float) top;
    const auto inStrip = [&] (float x) { return x >= (float) keys && x <= (float) width; };

    // Sub-beat ticks
    struct SubTicks
    {
        bool shown;
        float alpha, y1;
        int count, first, step; // positions first/count, (first + step)/count, ...
    };

    const int gd = in.gridDivisions;
    // Ticks darken with zoom between two limits. For the first entry, 80 px per beat gives 0.15
    // and 180 px gives 0.45.
    const auto alphaOf = [p] (double from, double scale, double over, double base, double lo, double hi)
    { return (float) std::clamp ((p - from) * scale / over + base, lo, hi); };
    // The finer entry of each pair steps by 2, because its even positions already have a coarser
    // tick: 2/8 is 1/4, and 2/6 is 1/3.
    const SubTicks subTicks[] = {
        { in.triplet && gd > 2 && p >= 12.0, alphaOf (80.0, 0.3, 100.0, 0.15, 0.15, 0.45), top_ - 5.0f, 3, 1, 1 },
        { in.triplet && gd > 5 && p >= 24.0, alphaOf (180.0, 0.25, 180.0, 0.1, 0.1, 0.35), top_ - 4.0f, 6, 1, 2 },
        { ! in.triplet && gd > 3 && p >= 16.0, alphaOf (130.0, 0.3, 130.0, 0.15, 0.15, 0.45), top_ - 5.0f, 4, 1, 1 },
        { ! in.triplet && gd > 7 && p >= 32.0, alphaOf (220.0, 0.25, 260.0, 0.1, 0.1, 0.35), top_ - 4.0f, 8, 1, 2 },
    };

    for (const auto& s : subTicks)
    {
        if (! s.shown)
            continue;

        const auto colour = ink.withAlpha (s.alpha);
        int steps = 0;

        for (double b = m0; b < b1 && steps < maxSteps; b += 1.0, ++steps)
        {
            // X grows with the beat, so nothing further right can be visible.
            if (view.beatToX (b) > (float) width)
                break;

            for (int i = s.first; i < s.count; i += s.step)
            {
                const float x = view.beatToX (b + (double) i / s.count);

                if (inStrip (x))
                    rulerTicks.push_back ({ (int) x, s.y1, top_ - 1.0f, colour });
            }
        }
    }

    const double firstBar = std::floor (m0 / m.beatsPerBar);
    const double lastBar = std::floor (b1 / m.beatsPerBar);
    const auto labelBox = [&] (float x)
    { return juce::Rectangle<int> ((int) (x - 20.0f), top - rulerHeight, 40, rulerHeight - 5); };

    // Beat numbers
    const bool beatNumbers = gd > 0 && p > 14.0;

    // With one beat per bar there is nothing between the bar numbers to label.
    if (beatNumbers && m.numerator > 1)
    {
        // Beat numbers fade in rather than pop up: 19 px per beat gives half strength, 24 px full
        // strength.
        const float fade = p < 24.0 ? (float) ((p - 14.0) / 10.0) : 1.0f;
        const bool agrees = lightRuler == in.lightTheme;
        const auto colour = agrees
                                ? ink.withAlpha (0.55f * fade)
                                : juce::Colour (lightRuler ? lightInk : darkBeatNumberContrast).withAlpha (0.7f * fade);
        g.setFont (makeUiFont (9.0f));
        g.setColour (colour);
        int steps = 0;

        for (double i = firstBar; i <= lastBar && steps < maxSteps; i += 1.0, ++steps)
        {
            if (view.beatToX (i * m.beatsPerBar) > (float) width)
                break;

            // Starts at 1 because the bar's first beat belongs to the bar number drawn below.
            for (int j = 1; j < m.numerator; ++j)
            {
                const double b = i * m.beatsPerBar + j * m.unit;
                const float x = view.beatToX (b);

                if (! inStrip (x))
                    continue;

                const auto box = labelBox (x);
                labels.push_back ({ box, barBeatText (b, in), false });
                g.drawText (labels.back().text, box, juce::Justification::centred, true);
                rulerTicks.push_back ({ (int) x, top_ - 4.0f, top_, colour });
            }
        }
    }

    // Bar numbers
    const auto barColour = juce::Colour (lightRuler ? lightBarNumber : darkBarNumber);
    const auto font = makeUiFontSemiBold (10.0f);
    const double startBar = std::isfinite (in.startBar) ? std::max (1.0, in.startBar) : 1.0;
    // With a start bar of 1.5 in 4/4 the line at beat 0 falls inside a bar, so it is labelled 1.3
    // rather than 1.
    const bool fractionalStart = startBar - std::floor (startBar) > 0.01;
    // The last bar's number stands for the widest label, so one stride suits the whole visible
    // range.
    const auto widest = barNumberText ((std::int64_t) (std::floor (startBar - 1.0) + lastBar + 1.0));
    const int stride = labelStride (font.getStringWidthFloat (widest), p, m.beatsPerBar, beatNumbers);

    g.setFont (font);
    g.setColour (barColour);
    int steps = 0;

    for (double i = firstBar; i <= lastBar && steps < maxSteps; i += 1.0, ++steps)
    {
        const float x = view.beatToX (i * m.beatsPerBar);

        if (x >= (float) width)
            break;

        const auto index = (std::int64_t) i;

        // The test uses the bar's index, not its place on screen, so the same bars keep their
        // numbers while scrolling. A stride of 4 labels indices 0, 4 and 8, and the second
        // remainder handles negative ones.
        if (stride >= 2 && ((index % stride) + stride) % stride != 0)
            continue;

        // A bar line in the last 4 px gets neither number nor tick.
        if (! (x >= (float) keys && x < (float) width - 4.0f))
            continue;

        const double b = i * m.beatsPerBar;
        const auto box = labelBox (x);
        labels.push_back ({ box, fractionalStart ? barBeatText (b, in) : barNumberText (barNumberAt (b, in)), true });
        g.drawText (labels.back().text, box, juce::Justification::centred, true);
        rulerTicks.push_back ({ (int) x, top_ - 7.0f, top_, barColour });
    }
}

} // namespace velmora::ui
