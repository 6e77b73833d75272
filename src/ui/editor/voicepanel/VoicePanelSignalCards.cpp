/*
 * Paints the voice panel's live signal displays from the recorder's newest samples and the
 * tracker's published values: input scope, band spectrum with the cut filters' curve, pitch roll,
 * pitch wheel and tuning page. Painting also advances display state, so the roll's centre, the
 * wheel's needle and the smoothed band levels move one step per paint. Scope and spectrum share
 * one sample buffer, and several painters share one path, so each refills it before use and none
 * may rely on what another left there. paintInputSpectrum also stores the rectangles of the
 * spectrum and its cut handles, so spectrumBandAt answers for the last paint until
 * clearSpectrumBounds empties them.
 */
#include "ui/editor/voicepanel/VoicePanelSignalCards.h"

#include "engine/dsp/Fft.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"
#include "model/tuning/KeySpelling.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Opaque ARGB values. Green, lime, amber and red form the level ramp of scopePeakColour; green and
// amber also mark in tune against off pitch, and note start against note end.
constexpr juce::uint32 cardsGreen = 0xff22c55e, cardsLime = 0xffa3e635, cardsAmber = 0xffeab308, cardsRed = 0xffef4444,
                       cardsIdle = 0xff555568, cardsSoftText = 0xffa0aec0;

// Asks the theme manager on every call instead of caching the colour, so a changed accent shows at
// the next paint.
juce::Colour cardsAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

// Indexed by pitch class with C at 0, spelled with sharps throughout. The key suggestions on the
// tuning page use spellPitchClass instead, as their names depend on the scale.
const char* const cardsSharpNames[12] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

// The second addition is needed because % keeps the sign in C++: -1 % 12 is -1, and this returns
// 11. Callers pass differences such as note minus root, which can be negative.
int cardsWrap12 (int v) noexcept { return ((v % 12) + 12) % 12; }

// Adds the plus sign that a plain number lacks: 7 becomes "+7c", -12 becomes "-12c" and 0 becomes
// "0c".
juce::String signedCents (int cents) { return (cents > 0 ? "+" : "") + juce::String (cents) + "c"; }
} // namespace

// The scratch buffer is sized for its larger user: the scope needs up to maxScopeSamples, while
// the spectrum needs two FFT lengths, one to work in and one for the incoming samples. Allocating
// it here means that painting does not have to resize it.
VoicePanelSignalCards::VoicePanelSignalCards (InputRecorder& rec, VoiceTracker& t, float scale)
    : recorder (rec)
    , tracker (t)
    , uiScale (scale)
    , sampleScratch ((size_t) std::max (maxScopeSamples, 2 * fftSize), 0.0f)
    , fft (std::make_unique<Fft> (fftOrder))
    , hannWindow (std::make_unique<juce::dsp::WindowingFunction<float>> (
          (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, true))
{
}

// Defined here, where Fft and the windowing class are complete types, because the unique_ptr
// members need that in order to delete them.
VoicePanelSignalCards::~VoicePanelSignalCards() = default;

//==============================================================================
juce::String VoicePanelSignalCards::audioCardValue() const
{
    const float rms = recorder.getReadouts().getLastRms();
    // The test comes before the logarithm because log10 of 0 is minus infinity. An rms of 0.1
    // gives -20 dB, and anything at or below 0.00001 counts as -100.
    const float db = rms <= 0.00001f ? -100.0f : std::max (-100.0f, 20.0f * std::log10 (rms));
    const bool live = recorder.isRunning() || recorder.isRecording();
    // A number appears only while the recorder runs or records and the level is above -99 dB.
    // Otherwise the card shows dashes, so a level left over from a stopped input isn't presented
    // as live.
    return live && db > -99.0f ? juce::String (juce::roundToInt (db)) + " dB" : juce::String ("--");
}

bool VoicePanelSignalCards::isAudioCardLit() const
{
    const float rms = recorder.getReadouts().getLastRms();
    // Repeats the condition under which audioCardValue shows a number. The two must stay in step,
    // or the card could light up over dashes.
    return (recorder.isRunning() || recorder.isRecording()) && rms > 0.00001f && 20.0f * std::log10 (rms) > -99.0f;
}

juce::String VoicePanelSignalCards::pitchCardValue() const
{
    const float out = tracker.outputPitchOut.load();
    // Prefers the pitch being sent and falls back to the held one when no output pitch is present.
    // paintPitchWheel makes the same choice, so card and wheel name the same note.
    const float p = out > 0.0f ? out : tracker.heldPitchOut.load();

    if (p <= 0.0f)
        return "--";

    const int note = (int) std::lround (p);
    // Distance from the nearest note in hundredths of a semitone, within -50 to 50 because the
    // note was rounded. A pitch of 60.25 gives note 60 and 25 cents; 60.75 gives note 61 and -25.
    const int cents = (int) std::lround ((p - (float) note) * 100.0f);
    // An exact hit shows the note name alone, without "0c".
    return midiNoteName (note, true) + (cents != 0 ? " " + signedCents (cents) : juce::String());
}

bool VoicePanelSignalCards::isPitchCardLit() const
{
    // True in the same cases in which pitchCardValue finds a pitch to name.
    return tracker.outputPitchOut.load() > 0.0f || tracker.heldPitchOut.load() > 0.0f;
}

// Returns one rectangle that covers the page view and every visible card. Space between them is
// included, as a union of rectangles is their bounding box.
juce::Rectangle<int> VoicePanelSignalCards::liveArea (const std::array<juce::Rectangle<int>, 3>& cards,
                                                      juce::Rectangle<int> pageView) noexcept
{
    juce::Rectangle<int> area = pageView;

    // Empty cards are skipped. An empty page view is replaced by the first visible card rather
    // than joined with it, and if everything is empty the result is too.
    for (const auto& card : cards)
        if (! card.isEmpty())
            area = area.isEmpty() ? card : area.getUnion (card);

    return area;
}

bool VoicePanelSignalCards::isTuneEngaged() const
{
    // Correction needs both the gate and an amount above 0.001; a knob at practically zero counts
    // as off even with the gate open.
    return tracker.tuneGate.load() && tracker.autoTuneAmount.load() > 0.001f;
}

//==============================================================================
void VoicePanelSignalCards::paintCardDividers (juce::Graphics& g,
                                               const std::array<juce::Rectangle<int>, 2>& dividers) const
{
    for (int i = 0; i < 2; ++i)
    {
        const auto d = dividers[(size_t) i];

        if (d.isEmpty())
            continue;

        // The dragged divider is tested separately, so it stays lit when the pointer runs ahead of
        // it during a drag.
        const bool lit = i == hover.hoveredCardDivider || i == hover.draggedCardDivider;
        // Half a pixel left of the middle, which centres the one-pixel line on the divider.
        const float x = (float) d.getX() + (float) d.getWidth() / 2.0f - 0.5f;
        const float top = (float) (d.getY() + scaled (4.0f)), bottom = (float) (d.getBottom() - scaled (4.0f));
        g.setColour (juce::Colour (lit ? 0xff3a3a48 : 0xff1c1c26));

        // A divider too short for its end margins gets no line, but the grip squares below are
        // still drawn.
        if (bottom > top)
            g.fillRect (x, top, 1.0f, bottom - top);

        const auto centre = d.toFloat().getCentre();
        g.setColour (lit ? cardsAccent() : juce::Colour (cardsIdle));

        // Three squares of 3 by 3 at offsets -6, 0 and 6 from the centre. Flooring the centre
        // first keeps their edges at the same fraction of a pixel while the divider moves.
        for (int k = -1; k <= 1; ++k)
            g.fillRect (std::floor (centre.x) - 1.5f, std::floor (centre.y) - 1.5f + 6.0f * (float) k, 3.0f, 3.0f);
    }
}

// Draws the card's frame first, then the title band, dot, title and value over it. The title
// claims its width before the value does, so on a narrow card the value is the first to be
// shortened.
void VoicePanelSignalCards::drawSignalCardHeader (juce::Graphics& g, juce::Rectangle<int> card,
                                                  const juce::String& title, const juce::String& value, bool selected,
                                                  bool lit) const
{
    drawMeterBar (g, card.toFloat(), false, false);

    const int band = std::max (scaled (17.0f), 0);
    const float left = (float) card.getX(), top = (float) card.getY();
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xff16161e), top, juce::Colour (0xff101018), top + (float) band));
    // Inset by one pixel at each side, so the outermost pixels of what drawMeterBar drew stay
    // visible. The widths are kept from going negative on a tiny card.
    g.fillRect (left + 1.0f, top + 1.0f, std::max (0.0f, (float) card.getWidth() - 2.0f),
                std::max (0.0f, (float) band - 2.0f));
    g.setColour (juce::Colour (0xff252530));
    g.fillRect (left + 1.0f, top + (float) band, std::max (0.0f, (float) card.getWidth() - 2.0f), 1.0f);

    const int pad = scaled (6.0f);
    const float dot = (float) scaled (5.0f);
    const juce::Rectangle<float> dotArea (left + (float) pad, top + (float) band / 2.0f - dot / 2.0f, dot, dot);

    // The halo goes down before the dot, which then covers its middle and leaves a soft ring.
    if (selected)
    {
        g.setColour (cardsAccent().withAlpha ((juce::uint8) 0x40));
        g.fillEllipse (dotArea.expanded (2.0f));
    }

    g.setColour (selected ? cardsAccent() : juce::Colour (0xff2a2a36));
    g.fillEllipse (dotArea);

    const int available = std::max (card.getWidth() - 2 * pad, 0);
    // The indent past the dot is limited to the available width, so textLeft can't pass textRight.
    // At scale 1 a card 100 wide has 88 available, and its text runs from 17 to 94 within the
    // card.
    const int textLeft = card.getX() + pad + std::min (scaled (11.0f), available);
    const int textRight = card.getX() + pad + available;
    const auto titleFont = makeUiFontSemiBold (9.0f);
    // Rounded up with a small reserve, so that the title isn't cut to an ellipsis by a fraction of
    // a pixel, then limited to what the card has left.
    const int titleWidth = std::min (scaled (4.0f) + (int) std::ceil (titleFont.getStringWidthFloat (title)),
                                     std::max (0, textRight - textLeft));
    g.setFont (titleFont);
    g.setColour (juce::Colour (cardsSoftText));
    g.drawText (title, textLeft, card.getY(), titleWidth, band, juce::Justification::centredLeft, true);

    if (value.isEmpty())
        return;

    // The gap shrinks with the space that remains, so the value starts at textRight at the latest
    // and its width reaches 0 instead of turning negative.
    const int valueLeft =
        textLeft + titleWidth + std::min (scaled (4.0f), std::max (0, textRight - textLeft - titleWidth));
    g.setColour (lit ? cardsAccent() : juce::Colour (cardsIdle));
    g.drawText (value, valueLeft, card.getY(), std::max (0, textRight - valueLeft), band,
                juce::Justification::centredLeft, true);
}

//==============================================================================
int VoicePanelSignalCards::scopeWindowLength (double sampleRate) noexcept
{
    // Covers 0.35 seconds, capped at maxScopeSamples so that the copy in paintInputScope fits the
    // scratch buffer. At 48000 Hz that is 16800 samples before the cap.
    if (sampleRate > 0.0)
        return std::min ((int) (sampleRate * 0.35), maxScopeSamples);

    // Used while the recorder reports no sample rate, so the scope still has a window to draw.
    return 15434;
}

// Finds the lowest and highest sample of column k, so a short spike stays visible however many
// samples share a pixel.
VoicePanelSignalCards::ScopeColumn VoicePanelSignalCards::scopeColumn (const float* samples, int n, int columns,
                                                                       int k) noexcept
{
    // Both inner limits guard the divisions and give each column at least one sample. With 100
    // samples and 300 columns, columns 0 to 99 take one sample each and the rest have an empty
    // range, which returns the default ScopeColumn.
    const int perColumn = std::max (n / std::max (columns, 1), 1);
    const int from = k * perColumn, to = std::min (from + perColumn, n);
    ScopeColumn c;

    for (int i = from; i < to; ++i)
    {
        c.lo = std::min (c.lo, samples[i]);
        c.hi = std::max (c.hi, samples[i]);
    }

    return c;
}

juce::Colour VoicePanelSignalCards::scopePeakColour (float peak) noexcept
{
    // A peak of 0.3 lies halfway between green and lime.
    if (peak < 0.6f)
        return juce::Colour (cardsGreen).interpolatedWith (juce::Colour (cardsLime), peak / 0.6f);

    // The factor 4 stretches the 0.25 between 0.6 and 0.85 to a full blend: 0.725 gives 0.125 * 4
    // = 0.5.
    if (peak < 0.85f)
        return juce::Colour (cardsLime).interpolatedWith (juce::Colour (cardsAmber), (peak - 0.6f) * 4.0f);

    // The limit is needed because float samples can exceed 1; such peaks stay at full red.
    return juce::Colour (cardsAmber)
        .interpolatedWith (juce::Colour (cardsRed), juce::jlimit (0.0f, 1.0f, (peak - 0.85f) / 0.15f));
}

// Draws the newest input as one bar per pixel, dimmed where no note was sounding, then the note
// events and the gate thresholds on top. The gate is replayed from the event list as the columns
// run from old to new, so the colours match the moment each sound came in.
void VoicePanelSignalCards::paintInputScope (juce::Graphics& g, juce::Rectangle<float> area)
{
    const int n = scopeWindowLength (recorder.getSampleRate());

    if (n < 2 || area.isEmpty())
        return;

    // Shared with the spectrum, so the samples are valid only within this paint.
    auto* samples = sampleScratch.data();
    recorder.copyRecentInput (samples, n);

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int columns = juce::jlimit (1, maxScopeColumns, (int) w);
    const int perColumn = std::max (n / columns, 1);
    // Full scale reaches 46 percent of the height on either side, which leaves a small margin at
    // top and bottom.
    const float cy = y + h / 2.0f, amplitude = h * 0.46f;

    // The newest note events by sample position; the oldest one inside the window decides the gate at its start
    std::array<VoiceTracker::NoteEvent, VoiceTracker::noteEventSize> events;
    // Limits the count to the local array, however many events the tracker reports.
    const int count = std::min (tracker.getNoteEventCount(), VoiceTracker::noteEventSize);

    for (int i = 0; i < count; ++i)
        events[(size_t) i] = tracker.getNoteEvent (i);

    // Oldest first. The backward scan and the two forward loops below all depend on ascending
    // times.
    std::sort (events.begin(), events.begin() + count, [] (const auto& a, const auto& b) { return a.time < b.time; });

    // Event times and these bounds are on the same running sample count. The right edge of the
    // scope is therefore the analysis position, and n samples before it is the left edge.
    const std::int64_t end = recorder.getReadouts().getSamplesToAnalysis(), start = end - n;
    // Holds when the window contains no event: the gate has then been in its present state
    // throughout.
    bool open = tracker.getCurrentNote() >= 0;
    int next = 0; // the first event not yet applied to a column

    // Runs backwards without a break, so the last write comes from the oldest event in the window.
    // If that event starts a note, the gate was closed before it; an end or a renote means a note
    // was already sounding.
    for (int i = count; --i >= 0;)
        if (events[(size_t) i].time >= start && events[(size_t) i].time <= end)
            open = events[(size_t) i].kind != VoiceTracker::NoteEventKind::on;

    // Events before the window are passed over, since the state found above already includes their
    // effect.
    while (next < count && events[(size_t) next].time < start)
        ++next;

    const auto grey = juce::Colour (0xff8a94a6);

    for (int k = 0; k < columns; ++k)
    {
        const auto column = scopeColumn (samples, n, columns, k);
        // Position just after the column's last sample, limited to the end of the window for a
        // short last column.
        const std::int64_t columnEnd = start + std::min (k * perColumn + perColumn, n);

        // Applies each event once, in the column that reaches its time; next carries over to the
        // following column. A renote leaves the gate open, because only an off event closes it.
        for (; next < count && events[(size_t) next].time <= columnEnd && events[(size_t) next].time <= end; ++next)
            open = events[(size_t) next].kind != VoiceTracker::NoteEventKind::off;

        // The larger excursion to either side of zero, so a lopsided wave is coloured by its worse
        // half.
        const float peak = std::max (-column.lo, column.hi);
        auto colour = scopePeakColour (peak);

        if (! open)
            colour = colour.interpolatedWith (grey, 0.55f);

        const float top = cy - column.hi * amplitude;
        // At least one pixel, so silence draws a thin line and not a gap. With hi 0.5, lo -0.3 and
        // an amplitude of 100, the bar starts 50 above the centre and is 80 high.
        const float extent = std::max ((cy - column.lo * amplitude) - top, 1.0f);
        // The middle 30 percent is drawn again almost opaque over the faint full bar, which gives
        // the wave a bright core.
        const float middle = std::max (extent * 0.3f, 1.0f);
        g.setColour (colour.withAlpha (open ? 0.34f : 0.12f));
        g.fillRect (x + (float) k, top, 1.0f, extent);
        g.setColour (colour.withAlpha (open ? 0.95f : 0.38f));
        g.fillRect (x + (float) k, top + (extent - middle) / 2.0f, 1.0f, middle);
    }

    g.setColour (juce::Colour (0x99252530));
    g.fillRect (x, (float) (int) cy, w, 1.0f);

    // Where notes started, ended and started again
    for (int i = 0; i < count; ++i)
    {
        const auto& e = events[(size_t) i];
        const auto age = end - e.time;

        // Leaves out events newer than the analysis position and those that have scrolled out of
        // the window.
        if (age < 0 || age > n)
            continue;

        // Measures back from the right edge: with 16000 samples across 200 pixels, an event 4000
        // samples old sits 50 pixels from the right.
        const float ex = area.getRight() - (float) age * (w / (float) n);

        // A renote gets a short line with a diamond at the centre, so it can't be confused with
        // the full-height lines of a start or an end.
        if (e.kind == VoiceTracker::NoteEventKind::renote)
        {
            g.setColour (juce::Colours::white.withAlpha (0.75f));
            g.fillRect (ex - 0.5f, cy - h * 0.28f, 1.0f, h * 0.56f);
            scratchPath.clear();
            scratchPath.addQuadrilateral (ex, cy - 4.0f, ex + 3.0f, cy, ex, cy + 4.0f, ex - 3.0f, cy);
            g.fillPath (scratchPath);
        }
        else
        {
            const bool starts = e.kind == VoiceTracker::NoteEventKind::on;
            g.setColour (juce::Colour (starts ? cardsGreen : cardsAmber));
            g.fillRect (ex - 0.5f, y, 1.0f, h);
            scratchPath.clear();

            // The triangle hangs from the top for a start and stands on the bottom for an end, so
            // the two differ by shape as well as colour.
            if (starts)
                scratchPath.addTriangle (ex - 3.0f, y, ex + 3.0f, y, ex, y + 4.0f);
            else
                scratchPath.addTriangle (ex - 3.0f, area.getBottom(), ex + 3.0f, area.getBottom(), ex,
                                         area.getBottom() - 4.0f);

            g.fillPath (scratchPath);
        }
    }

    // Drawn last, so that a loud wave can't hide the thresholds.
    drawGateThresholdMark (g, area, cy, amplitude, tracker.gateOn.load(), cardsAccent(), true, "ON");
    drawGateThresholdMark (g, area, cy, amplitude, tracker.gateOff.load(), juce::Colour (cardsAmber), false, "OFF");
}

// Marks one gate level with a dashed line above the centre and a fainter mirror image below, since
// the wave swings both ways. The two thresholds fade from opposite sides, which keeps them
// readable when their levels lie close together.
void VoicePanelSignalCards::drawGateThresholdMark (juce::Graphics& g, juce::Rectangle<float> area, float cy,
                                                   float amplitude, float level, juce::Colour colour, bool isOn,
                                                   const juce::String& tag) const
{
    // Uses the wave's own scale, so the mark sits where a peak of that level would reach. Levels
    // above 1 stay at the full-scale height.
    const float f = juce::jlimit (0.0f, 1.0f, level) * amplitude;
    const float left = area.getX(), w = area.getWidth();

    for (float dx = 0.0f; dx < w; dx += 6.0f)
    {
        const float t = dx / std::max (w, 1.0f);
        // The ON line is solid over the left 20 percent and fades out at 58 percent of the width.
        // At t = 0.39, u is 0.61 and the fade (0.61 - 0.42) / 0.38 = 0.5. The OFF line is the
        // mirror image, strongest at the right.
        const float u = isOn ? 1.0f - t : t;
        const float fade = std::min ((u - 0.42f) / 0.38f, 1.0f);

        if (fade <= 0.0f)
            continue;

        const float dashX = left + dx;
        // A dark, slightly larger patch goes under each dash so that it stands out against a
        // bright wave.
        g.setColour (juce::Colour (0xff060809).withAlpha (fade * 0.85f));
        g.fillRect (dashX - 0.5f, cy - f - 1.0f, 4.0f, 3.0f);
        g.setColour (colour.withAlpha (fade * 0.95f));
        g.fillRect (dashX, cy - f, 3.0f, 1.0f);
        g.setColour (colour.withAlpha (fade * 0.25f));
        g.fillRect (dashX, cy + f, 3.0f, 1.0f);
    }

    const float tagW = (float) scaled (24.0f), tagH = (float) scaled (10.0f);
    // ON sits above its upper line at the left, OFF below its lower line at the right, each at the
    // end where its dashes are strongest.
    const juce::Rectangle<float> box =
        isOn ? juce::Rectangle<float> (left + 2.0f, cy - f - (float) scaled (11.0f), tagW, tagH)
             : juce::Rectangle<float> (area.getRight() - tagW - 2.0f, cy + f + (float) scaled (1.0f), tagW, tagH);
    g.setColour (juce::Colour (0xd8060809));
    g.fillRoundedRectangle (box.getX() - 1.0f, box.getY(), tagW + 2.0f, tagH, 2.0f);
    g.setFont (makeUiFontSemiBold (7.5f));
    g.setColour (colour);
    g.drawText (tag, box, isOn ? juce::Justification::centredLeft : juce::Justification::centredRight, true);
}

//==============================================================================
float VoicePanelSignalCards::bandLowHz (int j) noexcept
{
    // Lower edge of band j on a logarithmic axis, so every band spans the same frequency ratio.
    // Band 0 starts at lowestHz, and j = numBands would give highestHz.
    return lowestHz * std::pow (highestHz / lowestHz, (float) j / (float) numBands);
}

float VoicePanelSignalCards::spectrumPosition (float hz) noexcept
{
    // Position from 0 to 1 on the same logarithmic axis as the bands. The inner limit keeps zero
    // and negative frequencies out of the logarithm; everything below lowestHz lands on 0.
    return juce::jlimit (0.0f, 1.0f, std::log (std::max (hz, lowestHz) / lowestHz) / std::log (highestHz / lowestHz));
}

float VoicePanelSignalCards::spectrumFrequency (float position) noexcept
{
    // Inverse of spectrumPosition within the axis. Positions beyond the ends give the end
    // frequencies.
    return lowestHz * std::pow (highestHz / lowestHz, juce::jlimit (0.0f, 1.0f, position));
}

// Takes fftSize samples and returns one level in dB per band. The reference is to a member that
// the next call overwrites. The input may lie in the second half of sampleScratch, as
// paintInputSpectrum arranges it, but must not overlap the first half, where the work is done.
const std::array<float, VoicePanelSignalCards::numBands>&
    VoicePanelSignalCards::measureSpectrum (const float* newestSamples, double sampleRate)
{
    const double rate = std::max (sampleRate, 8000.0);
    auto* buffer = sampleScratch.data();
    // Has to come before the fill below, which may erase the very samples passed in.
    std::copy (newestSamples, newestSamples + fftSize, buffer);
    hannWindow->multiplyWithWindowingTable (buffer, (size_t) fftSize);
    // The transform works in place on a buffer of two FFT lengths, so the upper half is cleared of
    // old samples first.
    std::fill (buffer + fftSize, buffer + 2 * fftSize, 0.0f);
    fft->performMagnitudes (buffer);

    for (int j = 0; j < numBands; ++j)
    {
        // Bin number is frequency / rate * fftSize, cut to a whole number. The lower limit of 1
        // skips the constant offset in bin 0.
        const int first = juce::jlimit (1, fftSize / 2 - 1, (int) (bandLowHz (j) / rate * fftSize));
        // Takes at least one bin. Low bands are narrower than a bin: if both edges fall in bin 3,
        // the band still reads bin 3 instead of an empty range, which max_element could not be
        // dereferenced for.
        const int end = std::max (first + 1, std::min ((int) (bandHighHz (j) / rate * fftSize), fftSize / 2));
        const float magnitude = *std::max_element (buffer + first, buffer + end) / 64.0f;
        // Silence and very small values stop at -70 dB, the bottom of the drawn scale, and a zero
        // never reaches the logarithm.
        const float db = magnitude > 0.0f ? std::max (-70.0f, 20.0f * std::log10 (magnitude)) : -70.0f;
        bandLevels[(size_t) j] = db;
        // Smoothed copy for the hover text, where a raw figure would flicker; the bars use the raw
        // level. A jump from -70 to -20 shows -55 after one paint and -44.5 after the next.
        spectrumBandDb[(size_t) j] += (db - spectrumBandDb[(size_t) j]) * 0.3f;
    }

    return bandLevels;
}

// Gain at frequency f of a second-order low or high pass with its corner at fc, found by
// evaluating the transfer function on the unit circle. With this damping the gain at fc is about
// 0.707, or -3 dB.
double VoicePanelSignalCards::filterMagnitude (double f, double fc, double sampleRate, bool highPass) noexcept
{
    const double w0 = juce::MathConstants<double>::twoPi * fc / sampleRate;
    const double cw = std::cos (w0), alpha = std::sin (w0) / 1.4142;
    const double b0 = highPass ? (1.0 + cw) / 2.0 : (1.0 - cw) / 2.0;
    // The third numerator coefficient equals b0, so it has no variable of its own. At f = 0 the
    // high-pass terms b0 + b1 + b0 cancel to 0, while the low pass gives 1.
    const double b1 = highPass ? -(1.0 + cw) : 1.0 - cw;
    const double a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
    // One sample of delay at f, as a complex number of length 1. Its square is two samples of
    // delay.
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / sampleRate);
    const auto z2 = z1 * z1;
    const auto numerator = b0 + b1 * z1 + b0 * z2;
    const auto denominator = a0 + a1 * z1 + a2 * z2;
    // Dividing every coefficient by a0 would cancel out in this ratio, so it is left out. The
    // lower limit prevents a division by zero.
    return std::abs (numerator) / std::max (std::abs (denominator), 1.0e-12);
}

// For when the spectrum isn't on screen. With empty bounds spectrumBandAt answers -1, so no old
// rectangle reacts to the pointer.
void VoicePanelSignalCards::clearSpectrumBounds() noexcept
{
    spectrumBounds = {};
    lowCutHandleBounds = highCutHandleBounds = {};
}

int VoicePanelSignalCards::spectrumBandAt (juce::Point<float> p) const noexcept
{
    if (spectrumBounds.isEmpty() || ! spectrumBounds.contains (p))
        return -1;

    const float t = (p.x - spectrumBounds.getX()) / std::max (spectrumBounds.getWidth(), 1.0f);
    // Bands have equal width on screen, so a plain fraction finds the index: the middle of the
    // area gives numBands / 2. The limit catches rounding at the right edge.
    return juce::jlimit (0, numBands - 1, (int) (t * (float) numBands));
}

// Measures and draws the bars, then the filter curve and finally the details of the hovered band.
// The bounds are stored first, because hit testing relies on them.
void VoicePanelSignalCards::paintInputSpectrum (juce::Graphics& g, juce::Rectangle<float> area)
{
    const double rate = std::max (recorder.getSampleRate(), 8000.0);
    spectrumBounds = area;
    // Emptied on each paint; paintFilterResponse fills in only the handle of a filter that is on,
    // so a switched-off cut leaves nothing to grab.
    lowCutHandleBounds = highCutHandleBounds = {};

    // The samples go into the upper half, since measureSpectrum builds its work buffer in the
    // lower one.
    recorder.copyRecentInput (sampleScratch.data() + fftSize, fftSize);
    const auto& levels = measureSpectrum (sampleScratch.data() + fftSize, rate);

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float bandWidth = w / (float) numBands;

    for (int j = 0; j < numBands; ++j)
    {
        // Maps -70 to 0 dB onto the full height: -35 dB fills half of it.
        const float height = juce::jlimit (0.0f, 1.0f, (levels[(size_t) j] + 70.0f) / 70.0f) * h;

        // Bars below about half a pixel would only smear the bottom line.
        if (height <= 0.6f)
            continue;

        g.setColour (j == hover.hoveredSpectrumBand ? juce::Colour (0xff4ade80)
                                                    : cardsAccent().withAlpha ((juce::uint8) 0xbf));
        g.fillRect (x + (float) j * bandWidth + 0.5f, area.getBottom() - height, bandWidth - 1.0f, height);
    }

    paintFilterResponse (g, area, rate);

    const int j = hover.hoveredSpectrumBand;

    if (j < 0 || j >= numBands)
        return;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.fillRect (x + (float) j * bandWidth, y, bandWidth, h);

    // The geometric mean is the visual middle of a band on a logarithmic axis: edges of 100 and
    // 400 Hz give 200, not 250.
    const float centre = std::sqrt (bandLowHz (j) * bandHighHz (j));
    const juce::String text = (centre >= 1000.0f ? juce::String (centre / 1000.0f, 2) + " kHz"
                                                 : juce::String (juce::roundToInt (centre)) + " Hz")
                              + "   " + juce::String (spectrumBandDb[(size_t) j], 1) + " dB";
    const auto font = makeUiFontSemiBold (10.0f);
    const float boxW =
        (float) std::max (scaled (96.0f), (int) std::ceil (font.getStringWidthFloat (text)) + scaled (12.0f));
    // Centres the box over the band but keeps it inside the area. The inner max keeps the limits
    // in order when the box is wider than the area; its width is then cut on the next line.
    const float boxX =
        juce::jlimit (x, std::max (x, area.getRight() - boxW), x + ((float) j + 0.5f) * bandWidth - boxW / 2.0f);
    const juce::Rectangle<float> box (boxX, y + 2.0f, std::min (boxW, w), (float) scaled (15.0f));
    g.setColour (juce::Colour (0xe60a0d12));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (cardsAccent().withAlpha ((juce::uint8) 0x80));
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
    g.setFont (font);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    g.drawText (text, box, juce::Justification::centred, true);
}

// Draws the combined curve of the two cut filters over the bars and stores a grab rectangle for
// each active one.
void VoicePanelSignalCards::paintFilterResponse (juce::Graphics& g, juce::Rectangle<float> area, double rate)
{
    const float lowCut = recorder.hpfHz.load(), highCut = recorder.lpfHz.load();
    // A cut outside its range counts as off. The high cut's upper limit follows the rate: at 48000
    // Hz it is 21600, beyond which no filter is drawn.
    const bool lowOn = lowCut >= 20.0f && lowCut <= 2000.0f;
    const bool highOn = highCut >= 200.0f && (double) highCut <= 0.45 * rate;

    if (! lowOn && ! highOn)
        return;

    const float x = area.getX(), w = area.getWidth(), h = area.getHeight(), bottom = area.getBottom();
    scratchPath.clear();

    for (int px = 0; px <= (int) w; ++px)
    {
        const double f = spectrumFrequency ((float) px / std::max (w, 1.0f));
        // Starts at unity; the gains multiply because one filter feeds the other, and a filter
        // that is off leaves the value alone.
        double gain = 1.0;

        if (lowOn)
            gain *= filterMagnitude (f, lowCut, rate, true);

        if (highOn)
            gain *= filterMagnitude (f, highCut, rate, false);

        // The high pass can reach a gain of exactly 0, which has no logarithm. The curve uses the
        // same 70 dB scale as the bars, so the two can be compared directly.
        const double db = gain > 0.0 ? 20.0 * std::log10 (gain) : -70.0;
        const float py = bottom - juce::jlimit (0.0f, 1.0f, (float) ((db + 70.0) / 70.0)) * h;

        if (px == 0)
            scratchPath.startNewSubPath (x, py);
        else
            scratchPath.lineTo (x + (float) px, py);
    }

    g.setColour (juce::Colour (0x73eab308));
    g.strokePath (scratchPath, juce::PathStrokeType (1.0f));

    // Handles both filters with one body; the pointer tells it which member receives the grab
    // rectangle. That rectangle is far wider than the drawn line, which makes the line easier to
    // catch.
    for (const auto& [on, fc, handle] :
         { std::tuple { lowOn, lowCut, &lowCutHandleBounds }, std::tuple { highOn, highCut, &highCutHandleBounds } })
    {
        if (! on)
            continue;

        const float mx = x + spectrumPosition (fc) * w;
        g.setColour (juce::Colour (cardsAmber));
        g.fillRect (mx - 0.75f, area.getY(), 1.5f, h);
        *handle = { (int) mx - scaled (5.0f), (int) area.getY(), scaled (10.0f), (int) h };
    }
}

//==============================================================================
float VoicePanelSignalCards::followRollCentre (float centre, float newestPitch, float span) noexcept
{
    // A negative centre means that nothing has been shown yet, so the view jumps straight to the
    // pitch instead of gliding there from outside the range.
    if (centre < 0.0f)
        return newestPitch;

    // Within 17 percent of the span to either side the view rests, so vibrato doesn't rock the
    // whole roll.
    if (std::abs (newestPitch - centre) <= span * 0.17f)
        return centre;

    // Aims at the edge of the rest zone, not at the pitch itself. With a span of 24, centre 60 and
    // pitch 70, the target is 65.92 and one call moves the centre 8 percent of the way, to about
    // 60.47.
    const float target = newestPitch > centre ? newestPitch - 0.17f * span : newestPitch + 0.17f * span;
    return centre + 0.08f * (target - centre);
}

// Eases the needle towards pitch class q by the shorter way round the circle. A negative class
// means no needle yet, and the needle then starts right at q.
float VoicePanelSignalCards::followWheelClass (float wheelClass, float q) noexcept
{
    if (wheelClass < 0.0f)
        return q;

    float difference = q - wheelClass;

    // Brings the difference into -6 to 6. From 11.5 to 0.5 it is -11, which becomes 1, so the
    // needle crosses C instead of sweeping back through the whole circle.
    while (difference > 6.0f)
        difference -= 12.0f;

    while (difference < -6.0f)
        difference += 12.0f;

    // Moves 35 percent of the way. Adding 12 first keeps the fmod result from being negative; the
    // example above gives 23.85, then 11.85.
    return std::fmod (wheelClass + 0.35f * difference + 12.0f, 12.0f);
}

void VoicePanelSignalCards::zoomTuneRoll (bool in) noexcept
{
    // The factors are reciprocal, so zooming in and out again restores the span: 24, 19.2, 24. At
    // the limits of 3 and 48 semitones a step is cut short.
    tuneRollSpan = juce::jlimit (3.0f, 48.0f, tuneRollSpan * (in ? 0.8f : 1.25f));
}

// Draws the recent pitch history over a piano-like grid. The caller owns centre and must keep it
// between paints, since each call moves it towards the newest pitch.
void VoicePanelSignalCards::paintPitchRoll (juce::Graphics& g, juce::Rectangle<float> area, float span, float& centre,
                                            bool showLabels, bool showOutputTrace, bool hideSilent)
{
    // Restores the caller's clip region on every way out, including the early return below.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.toNearestInt());

    const int n = std::min ((int) area.getWidth() - 2, maxRollColumns);

    if (n < 4)
        return;

    for (int i = 0; i < n; ++i)
    {
        // Index 0 is the newest point, so the reversed index puts the oldest at the left. The
        // points are copied once, and all the passes below then read the same history.
        const auto point = tracker.getTracePoint (n - 1 - i);
        // -1 marks a column without a trace. Note numbers are stored plus one, so 0 can mean no
        // note while note 0 stays usable.
        const bool silent = hideSilent && point.notePlusOne == 0;
        rollHeld[(size_t) i] = silent ? -1.0f : point.held;
        rollOutput[(size_t) i] = silent ? -1.0f : point.output;
        rollNote[(size_t) i] = (std::uint8_t) juce::jlimit (0, 255, point.notePlusOne);
    }

    // Looks for the newest column that has a pitch and follows that one alone. During silence the
    // centre stays where it is as long as an older pitch is in view and within the rest zone.
    for (int i = n; --i >= 0;)
    {
        if (rollHeld[(size_t) i] >= 0.0f)
        {
            centre = followRollCentre (centre, rollHeld[(size_t) i], span);
            break;
        }
    }

    const float x = area.getX(), w = area.getWidth(), h = area.getHeight(), bottom = area.getBottom();
    const float low = centre - span / 2.0f, rowHeight = h / span;
    // Higher pitches lie further up. With a span of 24 and a low edge of 48, pitch 60 falls
    // exactly on the middle.
    const auto yOf = [=] (float p) { return bottom - (p - low) / span * h; };
    const int root = tracker.tuneRoot.load();
    const auto mask = tracker.tuneScaleMask.load();

    // The view can extend past either end of the MIDI range, so the rows are limited to notes 0 to
    // 127.
    for (int m = std::max (0, (int) std::floor (low)); m <= std::min (127, (int) std::ceil (low + span)); ++m)
    {
        const int c = m % 12;
        const bool black = c == 1 || c == 3 || c == 6 || c == 8 || c == 10;
        const int degree = cardsWrap12 (m - root);
        // Bit 0 of the mask is the root, not C. With root 2, note 61 is degree 11 and tests bit
        // 11.
        const bool inScale = ((mask >> degree) & 1) != 0;
        // A row reaches half a semitone to either side of its note, so a pitch sung exactly in
        // tune runs along its middle.
        const juce::Rectangle<float> row (x, yOf ((float) m + 0.5f), w, rowHeight);

        if (black)
        {
            g.setColour (juce::Colour (0x30000000));
            g.fillRect (row);
        }

        // Notes outside the scale are darkened, the root gets a green tint and the other scale
        // notes a faint light one.
        g.setColour (juce::Colour (inScale ? (degree == 0 ? 0x1c22c55eu : 0x0effffffu) : 0x78000000u));
        g.fillRect (row);
        g.setColour (juce::Colour (c == 0 ? 0x55475569u : 0x28334155u));
        g.fillRect (x, (float) (int) yOf ((float) m - 0.5f), w, 1.0f);

        // From 11 pixels per row every note is named; between 7 and 11 only the Cs are, since the
        // labels would otherwise collide.
        if (showLabels && rowHeight >= 7.0f && (c == 0 || rowHeight >= 11.0f))
        {
            g.setFont (makeUiFont (std::min (rowHeight - 1.0f, 10.0f)));
            g.setColour (juce::Colour (! inScale ? 0xff3a4655u : degree == 0 ? cardsGreen : 0xffb6c2d1u));
            g.drawText (juce::String (cardsSharpNames[c]) + juce::String (octaveNumberOfNote (m)), (int) x + 3,
                        (int) yOf ((float) m + 0.5f), 32, std::max ((int) rowHeight, 8),
                        juce::Justification::centredLeft, true);
        }
    }

    // The singing range, shaded outside
    const float base = (float) (tracker.octaveShift.load() * 12 + tracker.semitoneShift.load());
    // Half a semitone outwards on both sides, so the highest and lowest notes of the range lie
    // wholly in the unshaded part.
    const float yHi = yOf (tracker.rangeHi.load() + base + 0.5f), yLo = yOf (tracker.rangeLo.load() + base - 0.5f);
    g.setColour (juce::Colour (0x50250a10));

    if (yHi > area.getY())
        g.fillRect (x, area.getY(), w, yHi - area.getY());

    if (yLo < bottom)
        g.fillRect (x, yLo, w, bottom - yLo);

    g.setColour (juce::Colour (0x70ef4444));

    // A limit outside the view gets no line, as its shading alone shows where it lies.
    for (const float line : { yHi, yLo })
        if (line >= area.getY() && line < bottom)
            g.fillRect (x, (float) (int) line, w, 1.0f);

    if (const int warning = tracker.rangeWarning.load(); warning != 0)
    {
        g.setFont (makeUiFontSemiBold (9.0f));
        g.setColour (juce::Colour (cardsRed));
        // The sign gives the direction: positive puts the warning at the top with an upward arrow,
        // negative at the bottom with a downward one.
        const float boxY = warning > 0 ? area.getY() + 2.0f : bottom - 13.0f;
        drawTextWithFallback (g, juce::String ("RANGE ") + juce::String::charToString (warning > 0 ? 0x25b4 : 0x25be),
                              makeUiFontSemiBold (9.0f), { area.getRight() - 60.0f, boxY, 56.0f, 11.0f },
                              juce::Justification::centredRight);
    }

    // In this mode the played notes are drawn as bars and both pitch traces are dimmed, so the
    // bars stand out.
    const bool plainNotes = tracker.bendPolicy.load() == 1;

    if (plainNotes)
    {
        // Joins neighbouring columns with the same note into one bar, so its outline runs round
        // the whole note. Columns 10 to 14 with one value give a single bar 5 wide; a run of 0
        // yields note -1 and draws nothing.
        for (int i = 0; i < n;)
        {
            int j = i + 1;

            while (j < n && rollNote[(size_t) j] == rollNote[(size_t) i])
                ++j;

            if (const int note = (int) rollNote[(size_t) i] - 1; note >= 0)
            {
                const juce::Rectangle<float> bar (x + 2.0f + (float) i, yOf ((float) note + 0.5f), (float) (j - i),
                                                  rowHeight);
                g.setColour (cardsAccent().withAlpha ((juce::uint8) 0x4c));
                g.fillRect (bar);
                g.setColour (cardsAccent().withAlpha ((juce::uint8) 0xd9));
                g.drawRect (bar, 1.0f);
            }

            i = j;
        }
    }

    const auto heldColour = juce::Colour (plainNotes ? 0x4094a3b8u : 0x9994a3b8u);
    const auto outputColour = plainNotes ? cardsAccent().withAlpha ((juce::uint8) 0x59) : cardsAccent();

    for (int i = 0; i < n; ++i)
    {
        // Skips the columns marked as silent, for the output trace as well as the held one.
        if (rollHeld[(size_t) i] < 0.0f)
            continue;

        g.setColour (heldColour);
        g.fillRect (x + 2.0f + (float) i, yOf (rollHeld[(size_t) i]) - 1.0f, 1.0f, 2.0f);

        if (showOutputTrace)
        {
            g.setColour (outputColour);
            g.fillRect (x + 2.0f + (float) i, yOf (rollOutput[(size_t) i]) - 1.0f, 1.0f, 2.0f);
        }
    }
}

// Shows the pitch class on a ring of twelve sectors with C at the top, along with the note name
// and its deviation. The needle glides, while name and cents follow the current pitch at once.
void VoicePanelSignalCards::paintPitchWheel (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float out = tracker.outputPitchOut.load();
    const float p = out > 0.0f ? out : tracker.heldPitchOut.load();
    const float radius = std::min (area.getWidth(), area.getHeight()) / 2.0f - 2.0f;

    // Below this size the names would not fit the ring. Returning here also leaves wheelPitchClass
    // as it was.
    if (radius < 12.0f)
        return;

    const auto centre = area.getCentre();
    const float inner = radius * 0.62f, middle = (inner + radius) / 2.0f;
    const int root = tracker.tuneRoot.load();
    const auto mask = tracker.tuneScaleMask.load();
    // Angle 0 points up and grows clockwise, hence sine for x and minus cosine for y.
    // addPieSegment measures angles the same way, so names, needle and sectors line up.
    const auto pointAt = [&] (float angle, float r)
    { return juce::Point<float> (centre.x + std::sin (angle) * r, centre.y - std::cos (angle) * r); };
    // Each sector reaches 15 degrees to either side of its note's angle. It is built in the shared
    // scratch path, which the next call overwrites, and handed back as a copy.
    const auto sector = [&] (int i)
    {
        scratchPath.clear();
        scratchPath.addPieSegment (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius,
                                   ((float) i - 0.5f) / 12.0f * juce::MathConstants<float>::twoPi,
                                   ((float) i + 0.5f) / 12.0f * juce::MathConstants<float>::twoPi, inner / radius);
        return scratchPath;
    };

    for (int i = 0; i < 12; ++i)
    {
        const bool inScale = ((mask >> cardsWrap12 (i - root)) & 1) != 0;
        g.setColour (juce::Colour (inScale ? 0xff1c2430u : 0xff12151cu));
        g.fillPath (sector (i));

        const auto at = pointAt ((float) i / 12.0f * juce::MathConstants<float>::twoPi, middle);
        g.setFont (makeUiFontSemiBold (inScale ? 9.0f : 8.0f));
        g.setColour (juce::Colour (inScale ? cardsSoftText : cardsIdle));
        g.drawText (cardsSharpNames[i], juce::roundToInt (at.x - 9.0f), juce::roundToInt (at.y - 5.5f), 18, 11,
                    juce::Justification::centred, true);
    }

    if (p <= 0.0f)
    {
        // Forgets the needle's place, so the next note appears directly at its pitch instead of
        // gliding in from the last one.
        wheelPitchClass = -1.0f;
        g.setFont (makeUiFontSemiBold (11.0f));
        g.setColour (juce::Colour (cardsIdle));
        g.drawText ("--", area, juce::Justification::centred, false);
        return;
    }

    // Brings the pitch into one octave: 61.3 becomes 1.3. The second fmod would also carry a
    // negative remainder back into range.
    const float q = std::fmod (std::fmod (p, 12.0f) + 12.0f, 12.0f);
    wheelPitchClass = followWheelClass (wheelPitchClass, q);
    const float nearest = std::round (q);
    // Rounding can give 12, which has to wrap to C. The cents below use the unwrapped value: for q
    // = 11.7 they are (11.7 - 12) * 100 = -30, whereas measuring from 0 would give 1170.
    const int k = cardsWrap12 ((int) nearest);
    const int cents = (int) std::lround ((q - nearest) * 100.0f);
    // Up to 12 cents either way counts as in tune. The result sets the strength of the sector and
    // the colour of needle and figure together.
    const bool off = std::abs (cents) > 12;

    g.setColour (cardsAccent().withAlpha (off ? 0.14f : 0.3f));
    g.fillPath (sector (k));

    const auto needleColour = juce::Colour (off ? cardsAmber : cardsGreen);
    const float angle = wheelPitchClass / 12.0f * juce::MathConstants<float>::twoPi;
    g.setColour (needleColour);
    g.drawLine ({ pointAt (angle, inner - 2.0f), pointAt (angle, radius + 1.0f) }, 2.0f);

    g.setFont (makeUiFontSemiBold (15.0f));
    g.setColour (juce::Colours::white);
    g.drawText (
        cardsSharpNames[k],
        juce::Rectangle<float> (area.getX(), area.getY() + (area.getHeight() - 17.0f) / 2.0f, area.getWidth(), 17.0f),
        juce::Justification::centred, true);
    g.setFont (makeUiFontSemiBold (9.0f));
    g.setColour (needleColour);
    g.drawText (signedCents (cents),
                juce::Rectangle<float> (area.getX(), area.getY() + (area.getHeight() - 15.0f) / 2.0f + 14.0f,
                                        area.getWidth(), 15.0f),
                juce::Justification::centred, true);
}

//==============================================================================
void VoicePanelSignalCards::paintTunePage (juce::Graphics& g, const TunePage& page)
{
    if (! page.keyResults.isEmpty())
    {
        // While notes are still being collected the progress text takes the place of the
        // candidates.
        if (page.keyDetectActive)
        {
            g.setFont (makeUiFont (10.0f));
            g.setColour (juce::Colour (0xff8b97a8));
            g.drawText ("Listening - " + juce::String (page.keyDetectNotes)
                            + (page.keyDetectNotes == 1 ? " note" : " notes") + " heard. Press again when done.",
                        page.keyResults.withTrimmedLeft (scaled (44.0f)), juce::Justification::centredLeft, true);
        }
        else
        {
            // Goes no further than the shorter of the two lists, so a candidate without a box and
            // a box without a candidate are both left alone.
            for (size_t j = 0; j < std::min (page.candidates.size(), page.keyCandidates.size()); ++j)
            {
                const auto box = page.keyCandidates[j].toFloat();

                if (box.isEmpty())
                    continue;

                // The first candidate is drawn stronger than the others, which marks it as the
                // leading one.
                const bool first = j == 0;
                g.setColour (cardsAccent().withAlpha (first ? 0.2f : 0.1f));
                g.fillRoundedRectangle (box, 4.0f);
                g.setColour (cardsAccent().withAlpha (first ? 0.7f : 0.3f));
                g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 1.0f);

                const auto& candidate = page.candidates[j];

                // A negative root means no key for this slot; its box stays visible but empty.
                if (candidate.root < 0)
                    continue;

                // Scale masks with the root in bit 0. 2741 has bits 0, 2, 4, 5, 7, 9 and 11 set,
                // the major scale; 1453 has bits 0, 2, 3, 5, 7, 8 and 10, the natural minor. They
                // let the root be spelled to suit its key.
                const std::uint16_t scaleMask = candidate.minor ? 1453 : 2741;
                const auto name =
                    spelledNoteName (candidate.root % 12, spellPitchClass (candidate.root % 12, scaleMask));
                g.setFont (makeUiFontSemiBold (10.0f));
                g.setColour (juce::Colours::white.withAlpha (first ? 1.0f : 0.75f));
                g.drawText (name + (candidate.minor ? " minor" : " major"), box, juce::Justification::centred, true);
            }
        }
    }

    const auto roll = page.tuneRoll;

    if (roll.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (roll);
    const bool engaged = isTuneEngaged();
    const auto green = juce::Colour (cardsGreen);

    if (engaged)
    {
        g.setColour (green);
        g.drawRoundedRectangle (roll.toFloat().reduced (0.75f), 3.0f, 1.5f);
        g.setFont (makeUiFontSemiBold (8.0f));
        g.drawText ("TUNE",
                    juce::Rectangle<float> ((float) roll.getCentreX() - 16.0f, (float) roll.getY() + 1.0f, 32.0f, 9.0f),
                    juce::Justification::centred, false);
    }

    // Uses the page's own span and centre, which persist between paints. The output trace appears
    // only while tuning is engaged, and silent columns are not hidden here.
    paintPitchRoll (g, roll.toFloat().reduced (1.0f), tuneRollSpan, tuneRollCentre, true, engaged, false);

    g.setFont (makeUiFont (9.0f));
    g.setColour (juce::Colour (0xff475569));
    g.drawText (juce::String (juce::roundToInt (tuneRollSpan)) + " st  (scroll to zoom)",
                juce::Rectangle<int> (roll.getRight() - 4 - 108, roll.getY() + 1, 108, 10),
                juce::Justification::topRight, true);

    // A negative value means there is no target, and 0 is a valid note, so the test must include
    // 0.
    if (const int target = tracker.nearestScaleNote.load(); target >= 0)
    {
        g.setFont (makeUiFontSemiBold (12.0f));
        g.setColour (green);
        drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x86\x92 ") + midiNoteName (target, true),
                              makeUiFontSemiBold (12.0f),
                              juce::Rectangle<int> (roll.getRight() - 4 - 70, roll.getBottom() - 16, 70, 14).toFloat(),
                              juce::Justification::topRight);
    }
}

} // namespace velmora::ui
