/*
 * Draws the live output waveform in the header, with its settings menu and playback pill. While
 * the timer runs, each tick asks the processor for samples, passes its capture to the trigger and
 * repaints only when the trigger says so; painting then reads the trigger's window, not the
 * processor. Tick, menu and paint each load the settings afresh, so a menu choice needs only a
 * repaint to show. Painting also lays out the pill, and the mouse handlers test against that
 * stored rectangle, so the pill cannot be pressed before it has been drawn.
 */
#include "ui/editor/header/HeaderScope.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/header/HeaderPaint.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>
#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace scopemenu
{
// These are menu item ids, and 0 is left out because JUCE reports a dismissed menu as 0. The
// blocks must not overlap. The three lock ids and the two style ids must stay consecutive, since
// handleMenuResult subtracts the first id of the group to get the stored value: 512 - 510 stores
// 2, the last played note.
enum : int
{
    lockLowest = 510,
    lockHighest = 511,
    lockLast = 512,
    lockOff = 513,
    cyclesFirst = 520, // 520..524: auto, 1, 2, 4, 8
    rangeFirst = 100, // 100..104: 30, 60, 100, 150, 300 ms
    gainFirst = 200, // 200..203: auto, 1x, 2x, 4x
    styleLine = 300,
    styleFilled = 301,
    volumeColour = 302,
    openVisualizer = 400,
    hide = 401,
    tuningSnap = 402
};

// The offset of an id from the first of its group is the index into these tables: id 523 is index
// 3, which is 4 cycles. The counts 5, 5 and 4 are repeated in buildSettingsMenu and
// handleMenuResult and must change together with the tables. A 0 stands for automatic.
constexpr int cycleValues[] = { 0, 1, 2, 4, 8 };
constexpr int rangeValues[] = { 30, 60, 100, 150, 300 };
constexpr int gainValues[] = { 0, 1, 2, 4 };
} // namespace scopemenu

HeaderScope::HeaderScope()
{
    // No callback is set during construction, so this is the tooltip without the Visualizer;
    // mouseMove picks the text again once onClick may exist.
    setTooltip (waveformTooltip());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Stopped first, so no tick can run while the members it uses are being destroyed.
HeaderScope::~HeaderScope() { stopTimer(); }

void HeaderScope::setAnimating (bool shouldAnimate)
{
    if (shouldAnimate)
    {
        // Starting does not raise scopeWanted itself; the first tick does.
        startTimer (16);
        return;
    }

    stopTimer();

    // The Visualizer reads the same capture: it keeps it running while it is open.
    if (side != nullptr && ! (isVisualizerOpen != nullptr && isVisualizerOpen()))
        side->getScopeCapture().scopeWanted.store (false);
}

void HeaderScope::timerCallback()
{
    if (side == nullptr)
        return;

    // The live source, rate and clock are looked up only here, so tickFrom can be driven with
    // other values.
    tickFrom (side->getScopeCapture(), side->getCurrentSampleRate(), juce::Time::getMillisecondCounterHiRes());
}

void HeaderScope::tickFrom (processor::ScopeCapture& source, double sampleRate, double nowMs)
{
    // Raised at every tick rather than once, so the request returns within one tick if something
    // else lowered it.
    source.scopeWanted.store (true);

    // Stays empty when no callback supplies pitches, and the trigger then gets an empty list.
    std::vector<double> pitches;

    if (getSoundingPitches != nullptr)
        pitches = getSoundingPitches();

    if (trigger.tick (source, sampleRate, ScopeSettings::load(), pitches, nowMs, isMouseOver()))
        repaint();
}

//==============================================================================
juce::PopupMenu HeaderScope::buildSettingsMenu() const
{
    using namespace scopemenu;
    const auto s = ScopeSettings::load();
    juce::PopupMenu menu;

    menu.addSectionHeader ("Lock to");
    // The stored note choice is ticked only while locking is on. With it off, "Off (scrolling)"
    // alone is ticked, although the note choice stays stored.
    menu.addItem (lockLowest, "Lowest note", true, s.lock && s.lockNote == 0);
    menu.addItem (lockHighest, "Highest note", true, s.lock && s.lockNote == 1);
    menu.addItem (lockLast, "Last played note", true, s.lock && s.lockNote == 2);
    menu.addItem (lockOff, "Off (scrolling)", true, ! s.lock);

    menu.addSectionHeader ("Cycles shown (locked)");

    // The tick compares values, not indices, so a stored number that is not in the table leaves
    // the whole group unticked.
    for (int i = 0; i < 5; ++i)
        menu.addItem (cyclesFirst + i, i == 0 ? juce::String ("Auto") : juce::String (cycleValues[i]), true,
                      s.cycles == cycleValues[i]);

    menu.addSectionHeader ("Range (unlocked)");

    for (int i = 0; i < 5; ++i)
        menu.addItem (rangeFirst + i, juce::String (rangeValues[i]) + " ms", true, s.rangeMs == rangeValues[i]);

    menu.addSectionHeader ("Gain");

    for (int i = 0; i < 4; ++i)
        menu.addItem (gainFirst + i, i == 0 ? juce::String ("Auto") : juce::String (gainValues[i]) + "x", true,
                      s.gain == gainValues[i]);

    menu.addSectionHeader ("Style");
    menu.addItem (styleLine, "Line", true, s.style == 0);
    menu.addItem (styleFilled, "Filled", true, s.style == 1);
    menu.addItem (volumeColour, "Colour by volume", true, s.volumeColour);

    menu.addSeparator();
    // Items whose callback is not set stay visible but greyed out.
    menu.addItem (openVisualizer, "Open Visualizer  (O)", onClick != nullptr);
    menu.addItem (tuningSnap, "Tuning Snap...", onTuningSnap != nullptr);
    menu.addItem (hide, "Hide from header");
    return menu;
}

// Maps an item id back to its setting, saves it and repaints. Only the lock and cycle choices
// reset the trigger's lock; range, gain, style and colour leave it as it is.
void HeaderScope::handleMenuResult (int result)
{
    using namespace scopemenu;
    auto& settings = getAppSettings();

    if (result >= lockLowest && result <= lockLast)
    {
        // Choosing a note also switches locking on, so one click is enough to leave the scrolling
        // mode.
        settings.setBool ("headerScopeLock", true);
        settings.setInt ("headerScopeLockNote", result - lockLowest);
        trigger.resetLock();
    }
    else if (result == lockOff)
    {
        settings.setBool ("headerScopeLock", false);
        trigger.resetLock();
    }
    else if (result >= cyclesFirst && result < cyclesFirst + 5)
    {
        settings.setInt ("headerScopeCycles", cycleValues[result - cyclesFirst]);
        trigger.resetLock();
    }
    else if (result >= rangeFirst && result < rangeFirst + 5)
    {
        // The limits do not alter the present table, whose values run from 30 to 300; they bound
        // values added later.
        settings.setInt ("headerScopeRangeMs", juce::jlimit (10, 1000, rangeValues[result - rangeFirst]));
    }
    else if (result >= gainFirst && result < gainFirst + 4)
    {
        settings.setInt ("headerScopeGain", juce::jlimit (0, 8, gainValues[result - gainFirst]));
    }
    else if (result == styleLine || result == styleFilled)
    {
        settings.setInt ("headerScopeStyle", result - styleLine);
    }
    else if (result == volumeColour)
    {
        // Toggles the value stored now, not the one that was ticked when the menu was built.
        settings.setBool ("headerScopeVolumeColour", ! settings.getBool ("headerScopeVolumeColour"));
    }
    else if (result == openVisualizer)
    {
        if (onClick != nullptr)
            onClick();
    }
    else if (result == tuningSnap)
    {
        if (onTuningSnap != nullptr)
            onTuningSnap();
    }
    else if (result == hide)
    {
        // Saved before the callback, so onHide already finds the setting off.
        settings.setBool ("headerScopeShown", false);

        if (onHide != nullptr)
            onHide();
    }
    else
    {
        // Reached by 0 and by ids outside the groups: nothing was changed, so there is nothing to
        // repaint.
        return;
    }

    repaint();
}

//==============================================================================
HeaderScope::LabelParts HeaderScope::splitLabel() const
{
    // Each word carries its leading space, so a label that is just "TIMELINE" is not split.
    // "PLAYING TIMELINE" loses 9 characters and gives "PLAYING" with the pill "TIMELINE".
    if (onPlaybackToggle != nullptr)
        for (const auto* word : { " TIMELINE", " PATTERN" })
            if (label.endsWith (word))
                return { label.dropLastCharacters ((int) std::strlen (word)), juce::String (word).trim() };

    return { label, {} };
}

juce::Rectangle<float> HeaderScope::getPillHitArea() const
{
    // An empty rectangle contains no point, so callers can test the mouse position directly. A hit
    // also proves that onPlaybackToggle is set, which mouseDown relies on.
    if (onPlaybackToggle == nullptr || playbackPillBounds.getWidth() <= 0.0f || playbackPillBounds.getHeight() <= 0.0f)
        return {};

    return playbackPillBounds.expanded (2.0f);
}

juce::String HeaderScope::pillTooltip()
{
    return "Playback: click to switch between the TIMELINE (every clip) and the PATTERN in the roll";
}

juce::String HeaderScope::waveformTooltip() const
{
    // Until the Visualizer exists a left click has nothing to open; the tip then names only the menu.
    if (onClick == nullptr)
        return "Output waveform, locked to the lowest note - right-click: settings";

    return "Output waveform, locked to the lowest note - click: open a Visualizer (O), right-click: settings";
}

void HeaderScope::mouseMove (const juce::MouseEvent& e)
{
    const bool over = getPillHitArea().contains (e.position);

    // Repaints only when the pointer enters or leaves the pill, not at every move across it.
    if (over != labelHover)
    {
        labelHover = over;
        repaint();
    }

    // The hand shows only where a left click does something: on the pill, or anywhere once onClick
    // is set.
    setMouseCursor (over || onClick != nullptr ? juce::MouseCursor::PointingHandCursor
                                               : juce::MouseCursor::NormalCursor);
    setTooltip (over ? pillTooltip() : waveformTooltip());
}

void HeaderScope::mouseExit (const juce::MouseEvent&)
{
    if (labelHover)
    {
        labelHover = false;
        repaint();
    }

    // The body, outline and trace have a hover look of their own, so leaving must repaint even
    // when the pill was not hovered.
    repaint();
}

void HeaderScope::mouseDown (const juce::MouseEvent& e)
{
    // Tested before the pill, so a right-click on the pill opens the menu as well.
    if (e.mods.isPopupMenu())
    {
        // The menu runs asynchronously and can outlive this component; the safe pointer turns null
        // in that case and the result is dropped.
        juce::Component::SafePointer<HeaderScope> safeThis (this);
        buildSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                           [safeThis] (int result)
                                           {
                                               if (safeThis != nullptr && result != 0)
                                                   safeThis->handleMenuResult (result);
                                           });
        return;
    }

    if (getPillHitArea().contains (e.position))
    {
        // Called without a null check, because the hit area is empty when the callback is missing.
        onPlaybackToggle (e);
        return;
    }

    if (onClick != nullptr)
        onClick();
}

//==============================================================================
void HeaderScope::paint (juce::Graphics& g)
{
    using namespace headerpaint;
    auto& tm = getThemeManager();
    const auto settings = ScopeSettings::load();
    const float s = 1.0f; // the editor scales the whole window; the header draws in its own units
    // One pixel less than the component, so the outline, inset by half a pixel and stroked 1 px
    // wide, stays inside the bounds. A zero size is held at 0.
    const float D = juce::jmax ((float) getWidth() - 1.0f, 0.0f);
    const float Hh = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    const bool hovered = isMouseOver();
    const auto accent = accentColour();

    // Body.
    const auto outline = makeNotchedRectPath ({ 0.5f, 0.5f, D, Hh }, 4.0f, 7.0f);
    const auto top = argb (tm.getButtonColour (hovered ? 0xe8101722 : 0xe0080c14, hovered));
    const auto bottom =
        argb (hovered ? tm.getButtonHoverShadeColour (0xf0060d18) : tm.getButtonTextColour (0xf0040810));
    g.setGradientFill (juce::ColourGradient (top, 0.5f, 0.5f, bottom, 0.5f, Hh + 0.5f, false));
    g.fillPath (outline);
    g.setColour (argb (tm.getButtonLabelColour (0x15ffffff)));
    g.fillRect (juce::Rectangle<float> (4.5f, 0.5f, juce::jmax (0.0f, D - 9.0f), 1.0f));
    g.setColour (hovered ? accent.withAlpha (0.8f) : argb (tm.getButtonHoverColour (0xff475569)));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // Label with its dot and the playback pill.
    float labelSpace = 0.0f;
    // Cleared before the label is looked at, so a label that has lost its pill leaves no clickable
    // area behind.
    playbackPillBounds = {};
    juce::String pillText;

    if (label.isNotEmpty())
    {
        const auto font = makeUiFontSemiBold (9.0f);
        const auto parts = splitLabel();
        const float mainW = getTextWidthWithFallback (font, parts.main);
        const bool hasPill = parts.pill.isNotEmpty();
        pillText = parts.pill;
        // The 17 px around the text are 3 px before it, 1 px of slack and 13 px for the arrows. A
        // 40 px text gives a 57 px pill and a 41 px text box below.
        const float pillW = hasPill ? getTextWidthWithFallback (font, parts.pill) + 17.0f * s : 0.0f;
        const float slot = hasPill ? 3.0f * s + pillW : 0.0f;
        const float labelW = 4.0f * s + 6.0f * s + mainW + 2.0f + slot;
        // The minimum width only takes room from the waveform, so the trace keeps its width while
        // the text changes within it. The label itself is still placed by its natural width, at
        // the right edge.
        labelSpace = labelMinWidth > 0.0f ? juce::jmax (labelW, labelMinWidth) : labelW;
        const float x0 = D + 0.5f - 9.0f * s - labelW;
        const float cy = Hh * 0.5f + 0.5f;

        // Contrast is measured against the button colour at rest, so the dot does not change
        // colour on hover.
        const auto dot = argb (ensureContrast (dotColour.getARGB(), tm.getButtonColour (0xe0080c14)));
        g.setColour (dot);
        g.fillEllipse (x0, cy - 3.0f * s, 6.0f * s, 6.0f * s);
        g.setColour (dot.withAlpha ((std::uint8_t) 0xd9));
        g.setFont (font);
        drawTextWithFallback (g, parts.main, font, { x0 + 10.0f * s, 0.0f, mainW + 2.0f, Hh },
                              juce::Justification::centredLeft);

        if (hasPill)
        {
            playbackPillBounds = { x0 + 10.0f * s + mainW + 3.0f * s, cy - 7.5f * s, pillW, 15.0f * s };
            juce::Colour ink = accent.withAlpha (0.95f);

            if (labelHover)
            {
                g.setColour (accent.withAlpha (0.14f));
                g.fillRect (playbackPillBounds);
                ink = towardWhite (accent, 0.7407407f);
            }

            g.setColour (ink);
            const auto& p = playbackPillBounds;
            drawTextWithFallback (g, parts.pill, font,
                                  { p.getX() + 3.0f * s, p.getY(),
                                    juce::jmax (0.0f, juce::jmax (pillW - 3.0f * s, 0.0f) - 13.0f * s), 15.0f * s },
                                  juce::Justification::centredLeft, false);

            // Two arrows, one above the other: the upper one points right, the lower one left.
            // They are placed from the pill's right edge, within the room the text box leaves
            // free.
            const float r = p.getRight(), m = p.getCentreY();
            juce::Path glyph;
            glyph.startNewSubPath (r - 12.0f * s, m - 2.0f * s);
            glyph.lineTo (r - 6.0f * s, m - 2.0f * s);
            glyph.startNewSubPath (r - 7.6f * s, m - 3.6f * s);
            glyph.lineTo (r - 6.0f * s, m - 2.0f * s);
            glyph.lineTo (r - 7.6f * s, m - 0.4f * s);
            glyph.startNewSubPath (r - 6.0f * s, m + 2.0f * s);
            glyph.lineTo (r - 12.0f * s, m + 2.0f * s);
            glyph.startNewSubPath (r - 10.4f * s, m + 0.4f * s);
            glyph.lineTo (r - 12.0f * s, m + 2.0f * s);
            glyph.lineTo (r - 10.4f * s, m + 3.6f * s);
            g.strokePath (glyph, juce::PathStrokeType (s));
        }
    }

    // Waveform area with its centre line.
    float I = D - 12.0f;

    if (label.isNotEmpty())
        I -= 3.0f * s + labelSpace + 8.0f * s;

    I = juce::jmax (0.0f, I);
    const float L = juce::jmax (Hh - 8.0f, 0.0f);

    // paintTrace divides by the whole number of columns, so it must not be called with less than
    // one. The state is still kept, so that it matches what was drawn.
    if ((int) I <= 1)
    {
        keepPaintedState (settings.style, 0, pillText);
        return;
    }

    const juce::Rectangle<float> area (6.0f, 4.0f, I, L);
    // Clipped so that strokes reaching past the area cannot run into the label; the saved state
    // restores the clip on return.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setColour (argb (brightButtonTheme() ? 0x24000000 : 0x16ffffff));
    // Snapped to a whole row, the same one paintTrace counts from: with a height of 31, L is 22
    // and the line lies on row 15.
    g.fillRect (juce::Rectangle<float> (6.5f, (float) (int) (L * 0.5f + 4.5f), I, 1.0f));
    keepPaintedState (settings.style, paintTrace (g, area, hovered, settings), pillText);
}

void HeaderScope::keepPaintedState (int style, int offCentre, const juce::String& pillText)
{
    const auto pill = playbackPillBounds.getSmallestIntegerContainer();
    const juce::var pillArea (juce::Array<juce::var> { pill.getX(), pill.getY(), pill.getWidth(), pill.getHeight() });
    // Null before the first paint, in which case a new object is always stored.
    auto* kept = getProperties()["state"].getDynamicObject();

    if (kept != nullptr && (int) kept->getProperty ("style") == style
        && (int) kept->getProperty ("off_centre") == offCentre && kept->getProperty ("pill").toString() == pillText
        && kept->getProperty ("pill_area") == pillArea)
        return;

    // A new object replaces the old one instead of being edited, so a var still held from an
    // earlier paint keeps its values. The var takes a counted reference and so owns the object.
    auto* now = new juce::DynamicObject();
    now->setProperty ("style", style);
    now->setProperty ("off_centre", offCentre);
    now->setProperty ("pill", pillText);
    now->setProperty ("pill_area", pillArea);
    getProperties().set ("state", juce::var (now));
}

// Picks one of two ways to draw. With few samples per column it joins interpolated points;
// otherwise it reduces each column to its extremes, drawn as a line or, in the filled style, as a
// band.
int HeaderScope::paintTrace (juce::Graphics& g, juce::Rectangle<float> area, bool hovered,
                             const ScopeSettings& settings) const
{
    const auto& t = trigger;
    const int count = t.getCaptureCount();
    const int shownLength = t.getShownLength();

    if (count <= 1 || shownLength <= 1)
        return 0;

    const float* capture = t.getCapture();
    const float L = area.getHeight();
    const float gain = settings.gain > 0 ? (float) settings.gain : t.getAutoGain();
    // The swing of 0.42 of the height to each side leaves 8 percent free at the top and at the
    // bottom.
    const float yc = L * 0.5f + 4.5f, A = 0.42f * L;
    const int K = (int) area.getWidth();
    // Samples per column, usually not whole: 960 samples over 240 columns give 4.0.
    const double N = (double) shownLength / (double) K;
    // Where the shown window starts, counted in samples from the first captured one. It can be
    // fractional or lie outside the capture, so every read below is bounds-checked.
    const double offset = t.getShownStart() - t.getCaptureStart();
    const auto yOf = [yc, A] (float v) { return yc - juce::jlimit (-1.0f, 1.0f, v) * A; };
    // The rows 3 to 7 above and below the centre line that a column's ink from top to bottom covers
    int offCentre = 0;
    // With the centre on row 15 the rows counted are 8 to 12 and 18 to 22, so one column adds at
    // most 10. A flat trace adds nothing.
    const auto countOffCentre = [&offCentre, centre = (int) yc] (float top, float bottom)
    {
        for (int r = centre - 7; r <= centre + 7; ++r)
            if (std::abs (r - centre) >= 3 && (float) r + 1.0f > top && (float) r < bottom)
                ++offCentre;
    };

    auto colour = headerpaint::accentColour();

    // The peak level fades the accent to amber at 0.5 and then to red at 1.0; 0.25 is halfway from
    // accent to amber.
    if (settings.volumeColour)
    {
        const float p = juce::jlimit (0.0f, 1.0f, t.getPeakLevel());
        const juce::Colour amber (0xfffbbf24), red (0xffef4444);
        colour = p < 0.5f ? colour.interpolatedWith (amber, 2.0f * p) : amber.interpolatedWith (red, 2.0f * (p - 0.5f));
    }

    // Few samples per column: one interpolated point per column.
    if (settings.style != 1 && (N < 1.5 || (N < 12.0 && t.getShownPeriod() * K / shownLength >= 6.0)))
    {
        juce::Path line;
        float previousY = yc;

        for (int j = 0; j < K; ++j)
        {
            const double index = j * N + offset;
            // floor rather than a cast, because the index can be negative: -0.5 must give -1, not
            // 0. Position 10.25 mixes three quarters of sample 10 with one quarter of sample 11,
            // and samples outside the capture count as silence.
            const auto i0 = (int) std::floor (index);
            const auto frac = (float) (index - i0);
            const float a = juce::isPositiveAndBelow (i0, count) ? capture[i0] : 0.0f;
            const float b = juce::isPositiveAndBelow (i0 + 1, count) ? capture[i0 + 1] : 0.0f;
            const float y = yOf ((a + (b - a) * frac) * gain);

            if (j == 0)
                line.startNewSubPath ((float) j + 6.5f, y);
            else
                line.lineTo ((float) j + 6.5f, y);

            // The ink of a column spans from the previous point to this one, widened by half the
            // 1.3 px stroke.
            const float from = j == 0 ? y : previousY;
            countOffCentre (juce::jmin (from, y) - 0.65f, juce::jmax (from, y) + 0.65f);
            previousY = y;
        }

        g.setColour (colour.withMultipliedAlpha (hovered ? 1.0f : 0.92f));
        g.strokePath (line, juce::PathStrokeType (1.3f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));
        return offCentre;
    }

    // Otherwise each column's lowest and highest sample.
    juce::Path band, line;
    std::vector<float> bandBottoms;

    if (settings.style == 1)
        bandBottoms.resize ((size_t) K);

    bool lineStarted = false;

    for (int j = 0; j < K; ++j)
    {
        const double start = j * N + offset;
        const auto from = (int) std::floor (start);
        // Takes at least one sample, even when a column covers less than one. With 4 samples per
        // column a start of 10.3 covers samples 10 to 13, and the next column begins at 14, so
        // none is skipped.
        const auto to = juce::jmax ((int) std::floor (start + N), from + 1);
        const int lo = juce::jmax (0, from), hi = juce::jmin (count, to);
        float mn = 0.0f, mx = 0.0f;
        int minIndex = -1, maxIndex = -1;

        for (int i = lo; i < hi; ++i)
        {
            const float v = capture[i] * gain;

            // The first sample is taken whatever its value; otherwise a column lying wholly above
            // zero would keep 0 as its minimum.
            if (minIndex < 0 || v < mn)
            {
                mn = v;
                minIndex = i;
            }

            if (maxIndex < 0 || v > mx)
            {
                mx = v;
                maxIndex = i;
            }
        }

        float ylo = yOf (mn), yhi = yOf (mx);

        // y grows downwards, so ylo is the larger number. A column flatter than one pixel is
        // widened to exactly one around its middle, so silence stays visible in the filled style.
        if (ylo - yhi < 1.0f)
        {
            const float mid = (ylo + yhi) * 0.5f;
            ylo = mid + 0.5f;
            yhi = mid - 0.5f;
        }

        const float x = (float) j + 6.5f;

        if (settings.style == 1)
        {
            // Stretched to the centre line, so the fill always joins the wave to the middle. A
            // column without samples still adds its one-pixel strip.
            const float bandTop = juce::jmin (yc, yhi), bandBottom = juce::jmax (yc, ylo);

            if (j == 0)
                band.startNewSubPath (x, bandTop);
            else
                band.lineTo (x, bandTop);

            bandBottoms[(size_t) j] = bandBottom;
            countOffCentre (bandTop, bandBottom);

            continue;
        }

        // Outside the capture the line gets no point, so it begins and ends with the samples
        // instead of running flat.
        if (minIndex < 0)
            continue;

        countOffCentre (yhi - 0.55f, ylo + 0.55f);
        // The two extremes are joined in the order they occur, so the line follows the wave
        // instead of doubling back.
        const int first = juce::jmin (minIndex, maxIndex), second = juce::jmax (minIndex, maxIndex);

        for (const int index : { first, second })
        {
            // A single sample that is both extremes gives one point, not two.
            if (index == second && second == first)
                break;

            // Placed at the sample's own time rather than at the column's: with 4 samples per
            // column, the sample 2 after the window's start lies at 2 / 4 + 6.5 = 7.0.
            const float px = (float) ((t.getCaptureStart() + index - t.getShownStart()) / N + 6.5);
            const float py = yOf (capture[index] * gain);

            if (! lineStarted)
            {
                line.startNewSubPath (px, py);
                lineStarted = true;
            }
            else
            {
                line.lineTo (px, py);
            }
        }
    }

    if (settings.style == 1)
    {
        // Along the tops, back along the bottoms, closed.
        for (int j = K - 1; j >= 0; --j)
            band.lineTo ((float) j + 6.5f, bandBottoms[(size_t) j]);

        band.closeSubPath();
        g.setColour (colour.withMultipliedAlpha (hovered ? 0.95f : 0.85f));
        g.fillPath (band);
        g.setColour (colour.withMultipliedAlpha (hovered ? 1.0f : 0.95f));
        g.strokePath (band, juce::PathStrokeType (0.8f));
        return offCentre;
    }

    // The wide, faint stroke goes under the thin one and gives the line a soft glow.
    const juce::PathStrokeType wide (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType thin (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (colour.withAlpha ((std::uint8_t) 0x38));
    g.strokePath (line, wide);
    g.setColour (colour.withMultipliedAlpha (hovered ? 1.0f : 0.9f));
    g.strokePath (line, thin);
    return offCentre;
}

} // namespace velmora::ui
