// The CAL page's guided set-up view: the measurement cards, their take rows, the vowel holds and the summary.

#include "ui/editor/voicepanel/VoicePanelGuidedView.h"

#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// These values are ARGB. guidedColour replaces the alpha byte rather than multiplying it, so the
// leading ff does not limit the strength it is given.
constexpr juce::uint32 guidedGreen = 0xff22c55e, guidedAmber = 0xffeab308, guidedRed = 0xffef4444,
                       guidedSlate = 0xff64748b;
// Indexed by measurement number, so the order has to match pitchMeasurement = 1 and
// vowelMeasurement = 2 and the cases in cardTooltip.
constexpr const char* cardTitles[] { "VOLUME", "PITCH", "VOWELS" };
// Indexed by vowel, in the order of vowelReps, vowelF1 and vowelF2; the hints below run parallel
// to it.
constexpr const char* holdVowelNames[] { "OO", "OH", "AH", "EH", "EE" };
// vowelNamesRowHeight measures these strings, so a longer hint here can make the whole names row
// taller.
constexpr const char* holdVowelHints[] { "as in b-OO-t", "as in b-OA-t", "as in f-A-ther", "as in b-E-d",
                                         "as in b-EE-t" };
// The bar covers MIDI notes 33 to 33 + 48 = 81, four octaves, so an octave is a quarter of its
// width.
constexpr float pitchBarLowest = 33.0f, pitchBarSpan = 48.0f;

juce::Colour guidedColour (juce::uint32 argb, float alpha = 1.0f) { return juce::Colour (argb).withAlpha (alpha); }

// The heading's count and the badge both use this test, so they cannot disagree on a card.
// Progress above 1 also counts as done.
bool isCardDone (const GuidedSetupCardView& card) { return card.progress >= 1.0f; }

/** The font, or its symbol fallback when the text holds a glyph the font lacks (the arrows, the tick). */
juce::Font withSymbolFallback (const juce::Font& font, const juce::String& text)
{
    // The switch is for the whole string, not per glyph: one glyph the font lacks moves the rest
    // of the text to the fallback font too.
    return textNeedsSymbolFallback (font, text) ? makeSymbolFallbackFont (font) : font;
}
} // namespace

GuidedSetupViewState VoicePanelGuidedView::currentState() const
{
    // A new state is built on every call, so whatever the source leaves alone keeps its default
    // and nothing carries over from the last paint.
    GuidedSetupViewState state;

    if (source != nullptr)
        source->fillGuidedSetupView (state);

    // Set after the source has run: hovering belongs to this view, and a value the source wrote
    // here would be replaced.
    state.hoveredStepCard = hoveredStepCard;
    return state;
}

juce::Font VoicePanelGuidedView::semiBold (float n) const
{
    // n is a design size. The scale is the one the last paint stored, 1 before the first paint,
    // which is why the static vowelNamesRowHeight builds its own font from uiScale instead.
    return makeUiFontSemiBold (n * scale).withExtraKerningFactor (0.01f);
}

juce::Font VoicePanelGuidedView::regular (float n) const
{
    return makeUiFont (n * scale).withExtraKerningFactor (0.01f);
}

float VoicePanelGuidedView::pitchPosition (float note) noexcept
{
    // Note 57 gives (57 - 33) / 48 = 0.5, the middle of the bar. Note 30 would give a negative
    // position and is held at 0, so markers for notes out of range sit on the bar's ends.
    return juce::jlimit (0.0f, 1.0f, (note - pitchBarLowest) / pitchBarSpan);
}

juce::String VoicePanelGuidedView::headingText (const GuidedSetupViewState& state)
{
    int done = 0;

    for (const auto& card : state.cards)
        done += isCardDone (card) ? 1 : 0;

    // The 3 is written out in the text and has to follow numMeasurements if that changes.
    return "GUIDED SETUP   (" + juce::String (done) + "/3 done)";
}

juce::String VoicePanelGuidedView::cardTooltip (int card)
{
    switch (card)
    {
        case 0:
            return "Three short takes: your room, your quietest real note, your loudest. Sets Gate On, Gate Off and the "
                   "Loudness Range (QUIET / FULL on INPUT).";
        case 1:
            return "Two 5-second captures: lowest note, then highest. Sets the trusted range (RANGE on TUNE); notes an "
                   "octave outside it fold back in as octave errors.";
        case 2:
            return "One armed pass, ten short holds. Sets your own F1/F2 vowel space and the brightness curve behind "
                   "the JAW and TONGUE routes.";
        // Any other number, such as the -1 that cardAt returns for no card, gives an empty
        // tooltip.
        default:
            return {};
    }
}

// The hint gets what paintHolds leaves at the bottom of the row. At scale 1 that is 52 - 24
// (circles) - 6 (bracket) - 13 (name) = 9, room for one line; a row of 62 leaves 19, so a hint
// that has to wrap gets its second line.
float VoicePanelGuidedView::vowelNamesRowHeight (int contentWidth, float uiScale)
{
    const auto px = [uiScale] (float n) { return (float) juce::roundToInt (n * uiScale); };
    // The width is compared in pixels, while the returned height is still unscaled. For 400 pixels
    // at scale 1: (400 - 20) / 5 - 6 = 70, so one hint wider than 70 is enough for the taller row.
    const float column = ((float) contentWidth - px (20.0f)) / (float) GuidedSetupViewState::numVowels - px (6.0f);
    // Must stay the same size and kerning as the regular (8.5f) font paintHolds draws the hints
    // with, or the measured widths no longer match the painted ones.
    const auto font = makeUiFont (8.5f * uiScale).withExtraKerningFactor (0.01f);

    for (const char* hint : holdVowelHints)
        if (font.getStringWidthFloat (hint) > column)
            return 62.0f;

    return 52.0f;
}

juce::String VoicePanelGuidedView::captureValueText (const GuidedSetupViewState& state)
{
    if (state.captureMeasurement == GuidedSetupViewState::pitchMeasurement)
    {
        // The equal-tempered conversion with note 69 at 440 Hz: note 57 is an octave lower and
        // shows 220 Hz. A pitchNow of 0 means no note yet and shows "--".
        const auto hz =
            state.pitchNow > 0.0f
                ? juce::String (juce::roundToInt (440.0 * std::pow (2.0, (state.pitchNow - 69.0) / 12.0))) + " Hz"
                : juce::String ("--");
        // Adding 29 before dividing by 30 rounds the ticks up to whole seconds: 150 and 121 ticks
        // both show 5s, 120 shows 4s, and 0s appears when no ticks are left. A negative countdown
        // is held at 0.
        return juce::String ((std::max (0, state.pitchCountdown) + 29) / 30) + "s   " + hz;
    }

    // The inner floor keeps log10 away from zero, where it has no finite result. A silent input
    // comes out at -120 dB and is then raised to the -90 dB shown; a peak of 0.5 shows -6.0 dB.
    const double db = std::max (-90.0, 20.0 * std::log10 (std::max (0.000001, (double) state.inputPeak)));
    return juce::String (db, 1) + " dB";
}

juce::String VoicePanelGuidedView::vowelSummaryText (const GuidedSetupViewState& state)
{
    // One vowel without a repetition or with a zero formant is enough to make this false.
    // Otherwise its zero would become the lower end of the range.
    bool measured = true;

    for (int i = 0; i < GuidedSetupViewState::numVowels; ++i)
        measured = measured && state.vowelReps[(size_t) i] > 0 && state.vowelF1[(size_t) i] > 0.0f
                   && state.vowelF2[(size_t) i] > 0.0f;

    // These ranges are what the text shows until all five vowels are measured.
    float f1Lo = 250.0f, f1Hi = 900.0f, f2Lo = 700.0f, f2Hi = 2500.0f;

    if (measured)
    {
        const auto span = [] (const std::array<float, GuidedSetupViewState::numVowels>& f, float& lo, float& hi)
        {
            // The range is widened by 12 % at both ends: a lowest F1 of 310 Hz and a highest of
            // 710 Hz read as 276 - 795 Hz, since hz cuts the fraction off.
            lo = *std::min_element (f.begin(), f.end()) / 1.12f;
            hi = *std::max_element (f.begin(), f.end()) * 1.12f;
        };
        span (state.vowelF1, f1Lo, f1Hi);
        span (state.vowelF2, f2Lo, f2Hi);
    }

    const auto hz = [] (float v) { return juce::String ((int) v); };
    auto text = "F1: " + hz (f1Lo) + " - " + hz (f1Hi) + " Hz    F2: " + hz (f2Lo) + " - " + hz (f2Hi) + " Hz";

    // -1 means no score yet; 0 is a real score and is shown.
    if (state.vowelScore >= 0)
        text << "    score " << state.vowelScore << "/100 - " << state.vowelHint;

    return text;
}

void VoicePanelGuidedView::paint (juce::Graphics& g, const GuidedSetupViewState& state,
                                  const GuidedSetupViewBounds& bounds, float uiScale, juce::Colour accent)
{
    // Stored before anything is drawn, because scaled, semiBold and regular read the scale, and
    // paintCurrentTake and paintHolds read the accent colour.
    scale = uiScale;
    accentColour = accent;

    if (state.guidedActive && ! bounds.guidedStatusBounds.isEmpty())
    {
        g.setFont (semiBold (11.0f));
        g.setColour (accent);
        g.drawText (headingText (state), bounds.guidedStatusBounds, juce::Justification::centredLeft, true);
    }

    if (! bounds.calibHintBounds.isEmpty() && state.adviceText.isNotEmpty())
    {
        g.setFont (regular (10.5f));
        g.setColour (state.adviceColour);
        // The minimum horizontal scale of 1 keeps the text from being squeezed; advice too long
        // for its one line is shortened instead.
        g.drawFittedText (state.adviceText, bounds.calibHintBounds, juce::Justification::centredLeft, 1, 1.0f);
    }

    for (int i = 0; i < GuidedSetupViewState::numMeasurements; ++i)
        if (const auto card = bounds.measurementCardBounds[(size_t) i]; ! card.isEmpty())
            paintCard (g, state, i, card);

    // Comes after the cards, because the open card fills its body and would cover rows drawn
    // earlier.
    paintTakes (g, state, bounds);
    // Cleared on every paint, before the return below. paintHolds is what fills the circles again,
    // so once another card is open holdAt finds nothing instead of hitting circles no longer on
    // screen.
    vowelHoldCircleBounds = {};

    if (state.currentMeasurement != GuidedSetupViewState::vowelMeasurement)
        return;

    if (! bounds.vowelNamesBounds.isEmpty())
        paintHolds (g, state, bounds.vowelNamesBounds);

    if (! bounds.vowelSummaryBounds.isEmpty())
    {
        g.setFont (semiBold (10.0f));
        g.setColour (accent);
        g.drawText (vowelSummaryText (state), bounds.vowelSummaryBounds, juce::Justification::centredLeft, true);
    }
}

void VoicePanelGuidedView::paintCard (juce::Graphics& g, const GuidedSetupViewState& state, int i,
                                      juce::Rectangle<int> card) const
{
    const auto& view = state.cards[(size_t) i];
    // Hovering is read from the state, not from the member, so a painted frame depends on the
    // state passed in. With currentMeasurement at -1 no card is open.
    const bool done = isCardDone (view), open = state.currentMeasurement == i, hovered = state.hoveredStepCard == i;

    // The body: the open card dark with a green outline, the others as chips
    if (open)
    {
        const auto body = card.toFloat().translated (0.5f, 0.5f).withTrimmedBottom (1.0f);
        g.setColour (juce::Colour (0xff04060a));
        g.fillRoundedRectangle (body, 5.0f);
        g.setColour (guidedColour (guidedGreen, 0.6f));
        g.drawRoundedRectangle (body, 5.0f, 1.5f);
    }
    else
    {
        drawMeterBar (g, card.toFloat(), false, hovered);
    }

    // The badge: green when done, else an amber arc over the progress
    const float d = (float) scaled (10.0f);
    // The header band is placed from the card's top, so badge and title stay put whether the card
    // is open or closed.
    const auto header =
        juce::Rectangle<int> (card.getX(), card.getY() + scaled (8.0f), card.getWidth(), scaled (20.0f));
    // At scale 1 the badge's centre is 10 + 5 = 15 from the card's left edge, so it covers 10 to
    // 20, and the title starts at 30.
    const auto badge = juce::Rectangle<float> (d, d).withCentre (
        { (float) card.getX() + d + (float) scaled (5.0f), (float) header.getCentreY() });

    if (done)
    {
        g.setColour (juce::Colour (guidedGreen));
        g.fillEllipse (badge);
        // The same green at a quarter strength, 2.5 larger on every side. Over the solid badge it
        // changes nothing, so it shows as a halo around it.
        g.setColour (guidedColour (guidedGreen, 0.25f));
        g.fillEllipse (badge.expanded (2.5f));
    }
    else
    {
        g.setColour (juce::Colour (0xff14141c));
        g.fillEllipse (badge);

        if (view.progress > 0.0f)
        {
            juce::Path arc;
            // Angles start at the top and run clockwise, so a progress of 0.25 draws the arc from
            // twelve to three o'clock.
            arc.addCentredArc (badge.getCentreX(), badge.getCentreY(), d / 2.0f, d / 2.0f, 0.0f, 0.0f,
                               juce::MathConstants<float>::twoPi * std::min (view.progress, 1.0f), true);
            g.setColour (juce::Colour (guidedAmber));
            g.strokePath (arc, juce::PathStrokeType (1.0f));
        }

        g.setColour (juce::Colour (0xff2a2a36));
        g.drawEllipse (badge.reduced (0.5f), 1.0f);
    }

    // The header line: title, result line and the open/closed arrow
    auto line = header.withLeft (card.getX() + (int) d + scaled (20.0f)).withRight (card.getRight() - (int) d);
    // The title is cut off first, then the arrow and a gap, and the result line gets the rest. On
    // a card 300 wide at scale 1 the line is 260 wide, which leaves 260 - 100 - 12 - 4 = 144 for
    // the result; a narrower card shortens the result first.
    const auto title = line.removeFromLeft (std::min (line.getWidth(), scaled (100.0f)));
    g.setFont (semiBold (12.5f));
    g.setColour (done ? juce::Colour (guidedGreen) : juce::Colours::white.withAlpha (0.92f));
    g.drawText (cardTitles[i], title, juce::Justification::centredLeft, true);

    const auto arrow = line.removeFromRight (std::min (line.getWidth(), scaled (12.0f)));
    // The arrows are raw UTF-8 bytes, so they must go through fromUTF8; juce::String's plain char
    // constructor expects ASCII.
    const auto arrowText = juce::String::fromUTF8 (open ? "\xe2\x96\xbe" : "\xe2\x96\xb8");
    g.setFont (withSymbolFallback (semiBold (9.0f), arrowText));
    // The condition groups as (open || hovered), so either one gives the brighter arrow.
    g.setColour (juce::Colour (open || hovered ? 0xff94a3b8 : 0xff4b5563));
    g.drawText (arrowText, arrow, juce::Justification::centred, false);

    line.removeFromRight (std::min (line.getWidth(), scaled (4.0f)));
    g.setFont (regular (11.0f));
    g.setColour (done ? guidedColour (guidedGreen, 0.8f) : juce::Colour (guidedSlate));
    g.drawText (view.resultLine, line, juce::Justification::centredRight, true);
}

void VoicePanelGuidedView::paintTakes (juce::Graphics& g, const GuidedSetupViewState& state,
                                       const GuidedSetupViewBounds& bounds) const
{
    const int m = state.currentMeasurement;

    // With no card open the index is -1, and using it on state.cards would read outside the array.
    if (! juce::isPositiveAndBelow (m, GuidedSetupViewState::numMeasurements))
        return;

    const auto& card = state.cards[(size_t) m];
    // The bounds hold six rows, so takes beyond the sixth are not drawn and the row index stays
    // inside its array.
    const int count = std::min ((int) card.takes.size(), GuidedSetupViewBounds::maxTakes);

    for (int t = 0; t < count; ++t)
    {
        const auto row = bounds.takeRowBounds[(size_t) t];

        if (row.isEmpty())
            continue;

        if (t == card.currentTake)
        {
            paintCurrentTake (g, state, bounds, t);
            continue;
        }

        // Another take: its label, ticked when done, and its result
        const auto& take = card.takes[(size_t) t];
        // A result text alone counts as done, even while the take's own flag is still false.
        const bool done = take.done || take.resultText.isNotEmpty();
        const auto area = row.reduced (scaled (8.0f), 0);
        const auto text = (done ? juce::String::fromUTF8 ("\xe2\x9c\x93  ") : juce::String()) + take.label;
        // The font is chosen from the text including its tick, so a label can change to the
        // fallback font at the moment it is ticked.
        g.setFont (withSymbolFallback (semiBold (10.5f), text));
        g.setColour (done ? juce::Colour (guidedGreen) : juce::Colours::white.withAlpha (0.55f));
        g.drawText (text, area, juce::Justification::centredLeft, true);

        if (done)
        {
            g.setFont (regular (10.0f));
            g.setColour (guidedColour (guidedGreen, 0.8f));
            g.drawText (take.resultText, area, juce::Justification::centredRight, true);
        }
    }
}

void VoicePanelGuidedView::paintCurrentTake (juce::Graphics& g, const GuidedSetupViewState& state,
                                             const GuidedSetupViewBounds& bounds, int t) const
{
    const int m = state.currentMeasurement;
    // Neither index is checked here. paintTakes calls this with an open card, a take that exists
    // and a row that is not empty, and another caller would have to ensure the same.
    const auto& take = state.cards[(size_t) m].takes[(size_t) t];
    const auto row = bounds.takeRowBounds[(size_t) t];
    // Both the measurement and the take must match: take 0 exists on more than one card. The -1
    // defaults match nothing.
    const bool capturing = state.captureMeasurement == m && state.captureTake == t;

    g.setColour (juce::Colour (0xff07070c));
    g.fillRoundedRectangle (row.toFloat(), 2.0f);
    g.setColour (guidedColour (guidedGreen, 0.45f));
    g.drawRoundedRectangle (row.toFloat(), 2.0f, 0.8f);

    // The label and the instruction
    auto content = row.reduced (scaled (11.0f), scaled (8.0f));
    g.setFont (semiBold (11.5f));
    g.setColour (accentColour);
    g.drawText (take.label, content.removeFromTop (std::min (content.getHeight(), scaled (16.0f))),
                juce::Justification::centredLeft, true);
    content.removeFromTop (std::min (content.getHeight(), scaled (3.0f)));
    g.setFont (regular (10.5f));
    g.setColour (juce::Colour (0xffc2ccd8));
    // The lowest 30 design units stay free of the instruction. In a row 100 high at scale 1, the
    // inset leaves 84, label and gap take 19 and the reserve 30, so the two lines get 35. The max
    // keeps a short row from giving a negative height.
    g.drawFittedText (take.instruction, content.withHeight (std::max (0, content.getHeight() - scaled (30.0f))),
                      juce::Justification::topLeft, 2, 1.0f);

    // The body: the pitch bar on PITCH, else the take's levels
    const auto body = bounds.takeBodyBounds[(size_t) t].toFloat();

    if (m == GuidedSetupViewState::pitchMeasurement && body.getHeight() > 0.0f)
    {
        g.setColour (juce::Colour (0xff07090d));
        g.fillRoundedRectangle (body, 3.0f);
        g.setColour (capturing ? guidedColour (guidedRed, 0.55f) : juce::Colour (0xff1e242e));
        g.drawRoundedRectangle (body, 3.0f, 1.0f);

        const auto xOf = [&body] (float note) { return body.getX() + pitchPosition (note) * body.getWidth(); };
        g.setColour (juce::Colours::white.withAlpha (26.0f / 255.0f));

        // Octave marks at 0.0625, 0.3125, 0.5625 and 0.8125 of the width. The floor puts the
        // one-pixel lines on whole pixels so they stay sharp.
        for (const float note : { 36.0f, 48.0f, 60.0f, 72.0f })
            g.fillRect (juce::Rectangle<float> (std::floor (xOf (note)), body.getY() + 2.0f, 1.0f,
                                                std::max (0.0f, body.getHeight() - 4.0f)));

        if (capturing && state.pitchNow > 0.0f)
        {
            const float now = xOf (state.pitchNow);
            const float start = t == 0 ? body.getRight() : body.getX(); // LOWEST sweeps down from the right
            g.setColour (guidedColour (guidedGreen, 0.22f));
            // The fill runs from the sweep's starting edge to the current note, whichever lies
            // further left. At note 57 the first take fills the right half and the second the left
            // half.
            g.fillRect (juce::Rectangle<float> (std::min (start, now), body.getY() + 2.0f, std::abs (start - now),
                                                std::max (0.0f, body.getHeight() - 4.0f)));
            g.setColour (juce::Colours::white);
            g.fillRect (juce::Rectangle<float> (now - 1.0f, body.getY() + 1.0f, 2.0f,
                                                std::max (0.0f, body.getHeight() - 2.0f)));
        }

        // Zero is a valid MIDI note, so the test is for -1. This marker is drawn last and stays
        // visible over the live sweep.
        if (take.pickedNote >= 0)
        {
            g.setColour (juce::Colour (guidedGreen));
            g.fillRect (
                juce::Rectangle<float> (xOf ((float) take.pickedNote) - 1.0f, body.getY(), 2.0f, body.getHeight()));
        }
    }
    else if (body.getHeight() > 0.0f && (capturing || ! take.levelHistory.empty()))
    {
        const auto n = std::min ((int) take.levelHistory.size(), GuidedSetupViewState::maxLevelSamples);
        // The step comes from the full 110 samples, not from those present, so the graph grows
        // from the left without rescaling. In a body 330 wide a step is 3, a bar 2, and 55 samples
        // fill half.
        const float step = body.getWidth() / (float) GuidedSetupViewState::maxLevelSamples;
        g.setColour (capturing ? juce::Colour (guidedRed) : guidedColour (guidedGreen, 0.55f));

        for (int j = 0; j < n; ++j)
        {
            // A full level reaches 42 % of the height above and below the centre, 42 of 50 pixels
            // in all. The minimum of 1 keeps silence visible as a line two pixels high.
            const float half =
                std::max (juce::jlimit (0.0f, 1.0f, take.levelHistory[(size_t) j]) * 0.42f * body.getHeight(), 1.0f);
            g.fillRect (juce::Rectangle<float> (body.getX() + (float) j * step, body.getCentreY() - half,
                                                std::max (step - 1.0f, 1.0f), 2.0f * half));
        }
    }

    // The value: live while recording, else the take's result
    const auto score = bounds.takeScoreBounds[(size_t) t];

    if (score.isEmpty())
        return;

    if (capturing)
    {
        g.setFont (semiBold (11.0f));
        g.setColour (juce::Colour (guidedRed));
        g.drawText (captureValueText (state), score, juce::Justification::centredRight, true);
    }
    else if (take.resultText.isNotEmpty())
    {
        g.setFont (semiBold (10.5f));
        g.setColour (juce::Colour (guidedGreen));
        g.drawFittedText (take.resultText, score, juce::Justification::centredRight, 2, 1.0f);
    }
}

// Not const like the other paint helpers, because it records the circles holdAt tests. Whatever is
// drawn for a hold and what the pointer can hit therefore come from one calculation.
void VoicePanelGuidedView::paintHolds (juce::Graphics& g, const GuidedSetupViewState& state, juce::Rectangle<int> area)
{
    const float x = (float) area.getX(), y = (float) area.getY(), h = (float) area.getHeight();
    const float gap = (float) area.getWidth() / (float) GuidedSetupViewState::numVowels;
    // b is the height of the circles' band and s their diameter. Both shrink with a low area, so
    // the circles stay inside it.
    const float b = std::min (h, (float) scaled (24.0f)), s = std::min (b, (float) scaled (15.0f));

    for (int i = 0; i < GuidedSetupViewState::numVowels; ++i)
    {
        const float left = x + (float) i * gap + 4.0f, c = std::max (gap - 8.0f, 0.0f), centre = left + c / 2.0f;
        bool anyDone = false;

        for (int side = 0; side < 2; ++side)
        {
            // Low and high holds alternate: AH is vowel 2, so its holds are 4 (low) and 5 (high).
            const int hold = 2 * i + side;
            const bool done = state.vowelHoldDone[(size_t) hold];
            const bool recording = state.vowelHoldActive && state.currentVowelHold == hold;
            // The centres lie 0.7 diameters to either side of the column's middle. With s = 15
            // they are 21 apart, which leaves 6 between the two circles.
            const auto circle =
                juce::Rectangle<float> (s, s).withCentre ({ centre + (side == 0 ? -0.7f : 0.7f) * s, y + b / 2.0f });
            vowelHoldCircleBounds[(size_t) hold] = circle;
            anyDone = anyDone || done;

            if (done)
            {
                g.setColour (accentColour);
                g.fillEllipse (circle);
            }
            else
            {
                g.setColour (recording ? juce::Colour (guidedRed) : juce::Colour (0xff232a36));
                g.drawEllipse (circle, recording ? 2.0f : 1.0f);
            }

            // The ring marks the current hold even if it is already done, so a filled circle can
            // still show that it is next or, in red, that it is recording.
            if (state.currentVowelHold == hold)
            {
                g.setColour (state.vowelHoldActive ? juce::Colour (guidedRed) : accentColour.withAlpha (0.8f));
                g.drawEllipse (circle.expanded (2.5f), 1.2f);
            }

            g.setFont (makeUiFontSemiBold (std::max (0.55f * s, 6.0f) * scale));
            g.setColour (done        ? juce::Colour (0xff06240f)
                         : recording ? juce::Colour (guidedRed)
                                     : juce::Colour (guidedSlate));
            g.drawText (side == 0 ? "L" : "H", circle, juce::Justification::centred, false);
        }

        // The bracket joining the two holds, the vowel's name and its hint
        float rest = h - b;
        // Bracket, name and hint take their heights from rest in turn, each limited to what is
        // left, so in a low row the hint loses its space first.
        const float gapHeight = std::min (rest, (float) scaled (6.0f));
        const float lineY = std::floor (y + b + gapHeight / 2.0f);
        g.setColour (juce::Colour (0xff2a3240));
        g.fillRect (juce::Rectangle<float> (centre - s, lineY, 2.0f * s, 1.0f));
        // The end ticks rise two pixels above the line, so the bracket opens upwards to the
        // circles it joins.
        g.fillRect (juce::Rectangle<float> (centre - s, lineY - 2.0f, 1.0f, 3.0f));
        g.fillRect (juce::Rectangle<float> (centre + s - 1.0f, lineY - 2.0f, 1.0f, 3.0f));
        rest -= gapHeight;

        const float nameHeight = std::min (rest, (float) scaled (13.0f));
        const auto name = juce::Rectangle<float> (left, y + b + gapHeight, c, nameHeight);
        g.setFont (semiBold (11.0f));
        // One finished hold of the two is enough to colour the name.
        g.setColour (anyDone ? accentColour : juce::Colours::white.withAlpha (0.75f));
        g.drawText (holdVowelNames[i], name, juce::Justification::centred, false);

        g.setFont (regular (8.5f));
        g.setColour (juce::Colour (guidedSlate));
        g.drawFittedText (holdVowelHints[i],
                          juce::Rectangle<float> (left, name.getBottom(), c, std::max (0.0f, rest - nameHeight))
                              .getSmallestIntegerContainer(),
                          juce::Justification::centredTop, 2, 1.0f);
    }
}

int VoicePanelGuidedView::holdAt (juce::Point<float> point) const noexcept
{
    for (int i = 0; i < GuidedSetupViewState::numHolds; ++i)
        if (const auto& c = vowelHoldCircleBounds[(size_t) i]; ! c.isEmpty() && c.expanded (4.0f).contains (point))
            return i;

    return -1;
}

int VoicePanelGuidedView::cardAt (const std::array<juce::Rectangle<int>, GuidedSetupViewState::numMeasurements>& cards,
                                  juce::Point<int> point) noexcept
{
    for (int i = 0; i < GuidedSetupViewState::numMeasurements; ++i)
        if (cards[(size_t) i].contains (point))
            return i;

    return -1;
}

bool VoicePanelGuidedView::setHoveredCard (int card) noexcept
{
    // Reporting no change lets a caller skip repainting while the pointer moves within one card.
    // Nothing is repainted here; the new value reaches the screen through currentState and the
    // next paint.
    if (card == hoveredStepCard)
        return false;

    hoveredStepCard = card;
    return true;
}

} // namespace velmora::ui
