/*
 * Draws the trigger setup window, handles its input and can live docked or in a desktop window of
 * its own. Each paint records clickable areas in hits, and clicks, tooltips, the hover cursor and
 * tutorial anchors are resolved against that last painted frame. Cue rows are delegated to
 * TriggerRows and modulation routes to TriggerModMatrix. The loop flags live in the dialog and are
 * announced through notify, while poly mode and the open state of the matrix are read from the
 * processor side. A timer brings back the loop start and learned notes, so display and host stay
 * in step without being pushed.
 */
#include "ui/midi/MidiTriggerDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/TriggerDialogHost.h"
#include "ui/midi/TriggerModMatrix.h"
#include "ui/midi/TriggerRows.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Scales red, green and blue and keeps alpha. The cast truncates: 200 x 0.7575758 = 151.5 becomes
// 151. The limit matters only for factors that would leave 0..255.
juce::Colour triggerDialogTimes (juce::Colour c, float k)
{
    return juce::Colour::fromRGBA ((juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c.getRed() * k),
                                   (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c.getGreen() * k),
                                   (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) c.getBlue() * k), c.getAlpha());
}

// The counterpart that brightens: the distance to 255 is scaled, so a factor of 1 changes nothing
// and smaller ones move towards white. Channel 0 with 0.8196721 gives 45.98, cut to 45.
juce::Colour triggerDialogLift (juce::Colour c, float k)
{
    const auto lift = [k] (juce::uint8 v)
    { return (juce::uint8) juce::jlimit (0.0f, 255.0f, 255.0f - (255.0f - (float) v) * k); };
    return juce::Colour::fromRGBA (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

// The icons are SVG path data; this one is two crossing strokes.
const char* const triggerCloseIcon = "M18 6 L6 18 M6 6 L18 18";
const char* const triggerPopOutIcon = "M21 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h6 M21 3 12 12 M15 3h6v6";
// Differs from the pop-out icon only in the last stroke: the arrow head sits at the inner end of
// the diagonal instead of the outer corner.
const char* const triggerDockIcon = "M21 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2h6 M21 3 12 12 M12 6v6h6";

void drawTriggerIconButton (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                            const char* icon, juce::Point<float> mouse)
{
    // Hover is derived from the mouse position passed in, so the button keeps no state and is only
    // as current as the last paint.
    const bool hovered = r.contains (mouse);

    if (hovered)
    {
        g.setColour (palette.lightTheme ? juce::Colours::black.withAlpha ((juce::uint8) 15)
                                        : juce::Colours::white.withAlpha ((juce::uint8) 20));
        g.fillRoundedRectangle (r, 2.0f);
    }

    // The icon takes 56% of the button, about 13.4 units in a 24-unit one, so the clickable area
    // is larger than the drawing.
    drawIconPath (g, icon, r.withSizeKeepingCentre (r.getWidth() * 0.56f, r.getHeight() * 0.56f),
                  (hovered ? palette.text : palette.text2).getARGB(), 2.0f);
}

void drawTriggerOnOffToggle (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r, bool on,
                             juce::Point<float> mouse)
{
    // The corner cut grows with the height up to 6: a height of 16 gives 4.8, and 20 or more gives
    // 6.
    const auto path = makeNotchedRectPath (r, 2.5f, std::min (0.3f * r.getHeight(), 6.0f));
    drawCardBackground (g, path, r, on, palette.accent.getARGB(), r.contains (mouse));
    g.setFont (makeUiFontSemiBold (9.5f));
    g.setColour (on ? palette.accentText : palette.text2);
    g.drawText (on ? "ON" : "OFF", r, juce::Justification::centred, false);
}

// Left and top edges count, right and bottom do not, so of two touching areas only one is hit. A
// rectangle of zero size is never hit, which is why resetting an area to {} is enough to disable
// it.
bool triggerDialogHits (juce::Rectangle<float> r, juce::Point<float> p)
{
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}
} // namespace

//==============================================================================
TriggerDialogPalette TriggerDialogPalette::fromCurrentTheme()
{
    // Everything is derived from the theme at the moment of the call. paint asks again each time,
    // so a theme change shows with the next repaint.
    auto& themes = getThemeManager();
    TriggerDialogPalette p;
    p.lightTheme = themes.isLightTheme();
    const auto shaded = juce::Colour (themes.getCurrentTheme().getShadedBackground());
    const auto raised = juce::Colour (themes.getRaisedColour());
    const auto accent = juce::Colour (themes.getAccentColour());
    const bool light = p.lightTheme;

    // The light theme uses white moved 12% towards the shaded colour; the pop-out window repeats
    // this mix for its own background, so the two need to change together.
    p.background = light ? juce::Colours::white.interpolatedWith (shaded, 0.12f) : shaded;
    const auto bg = p.background;
    // Full opacity is forced here, whatever alpha the raised colour has.
    p.outline = (light ? triggerDialogTimes (raised, 2.0f / 3.0f) : raised).withAlpha ((juce::uint8) 255);
    // Factors below 1 darken the background. In the light theme the active row is the darker of
    // the two (0.943 against 0.966), in the dark theme the lighter (0.847 against 0.758).
    p.rowFill = triggerDialogTimes (bg, light ? 0.9661836f : 0.7575758f);
    p.rowFillActive = triggerDialogTimes (bg, light ? 0.9433963f : 0.8474576f);
    // Outlines must stand out from the background, so they go darker on a light theme and brighter
    // on a dark one.
    p.rowOutline = light ? triggerDialogTimes (bg, 0.862069f) : triggerDialogLift (bg, 0.8196721f);
    p.cellFill = light ? juce::Colours::white : triggerDialogTimes (bg, 0.61728394f);
    p.cellOutline = light ? triggerDialogTimes (bg, 0.8333333f) : triggerDialogLift (bg, 0.89285713f);
    p.cellShade = juce::Colours::black.withAlpha ((juce::uint8) (light ? 18 : 89));
    p.text = juce::Colour (light ? 0xff111111u : 0xfff1f5f9u);
    p.text2 = juce::Colour (light ? 0xff555555u : 0xffb0bec5u);
    p.text3 = juce::Colour (light ? 0xff777777u : 0xff8896a4u);
    p.accent = accent;
    // Only the text variant is darkened for the light theme; the cards and the top bar keep the
    // unmodified accent.
    p.accentText = light ? juce::Colour (themes.darkenForLightTheme (accent.getARGB())) : accent;
    p.danger = juce::Colour (light ? 0xffdc2626u : 0xffef4444u);
    return p;
}

juce::Colour triggerRowColour (int colorIndex)
{
    static constexpr juce::uint32 colours[] { 0xff22d3ee, 0xfff59e0b, 0xffa78bfa, 0xff34d399,
                                              0xfff472b6, 0xff60a5fa, 0xfffbbf24, 0xfffb923c };
    // The double modulo keeps negative indices in range, since % keeps the sign in C++: -1 becomes
    // 7, and 9 becomes 1. Colours therefore repeat every eight indices.
    return juce::Colour (colours[((colorIndex % 8) + 8) % 8]);
}

void drawTriggerValueCell (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                           juce::Colour outline, bool hovered)
{
    const auto fill = hovered
                          ? palette.cellFill.interpolatedWith (palette.rowFillActive, palette.lightTheme ? 0.5f : 0.35f)
                          : palette.cellFill;
    g.setColour (fill);
    g.fillRoundedRectangle (r, 2.0f);
    {
        // The saved state confines the clip to this block; otherwise it would still apply to the
        // outline drawn afterwards.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (r.getSmallestIntegerContainer());
        g.setColour (palette.cellShade);
        g.fillRect (r.withHeight (1.0f));
    }
    // A fully transparent outline is the caller's way of asking for the palette's default.
    g.setColour (outline.isTransparent() ? palette.cellOutline : outline);
    // Inset by half a unit so that the one-unit stroke lies inside the cell.
    g.drawRoundedRectangle (r.reduced (0.5f), 2.0f, 1.0f);
}

void drawTriggerSectionHeader (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                               const juce::String& caption, const juce::String& note)
{
    const auto captionFont = makeUiFontSemiBold (10.0f);
    // The measured width decides both the room for the caption and where the rule starts.
    const float captionWidth = captionFont.getStringWidthFloat (caption);
    g.setFont (captionFont);
    g.setColour (palette.accent);
    g.drawText (caption, r.withWidth (captionWidth + 4.0f), juce::Justification::centredLeft, false);

    float ruleEnd = r.getRight();

    if (note.isNotEmpty())
    {
        const auto noteFont = makeUiFont (9.5f);
        const float noteWidth = noteFont.getStringWidthFloat (note);
        g.setFont (noteFont);
        g.setColour (palette.text3);
        g.drawText (note, r.withLeft (r.getRight() - noteWidth - 2.0f), juce::Justification::centredRight, false);
        // The rule stops 8 units before the note's text box, which begins 2 units left of the
        // measured width.
        ruleEnd = r.getRight() - noteWidth - 10.0f;
    }

    const float ruleStart = r.getX() + captionWidth + 10.0f;

    // Without room there is no rule: in a header 100 wide, a caption of 40 starts it at 50, and a
    // note of 45 would end it at 45.
    if (ruleEnd > ruleStart)
    {
        g.setColour (palette.outline.withAlpha ((juce::uint8) (palette.lightTheme ? 115 : 153)));
        // Rounding down puts the one-unit line on a whole coordinate, so it is not smeared over
        // two rows at a scale of 1.
        g.fillRect (juce::Rectangle<float> (ruleStart, std::floor (r.getCentreY()), ruleEnd - ruleStart, 1.0f));
    }
}

void drawTriggerSwitch (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                        const juce::String& leftText, const juce::String& rightText, bool rightSelected,
                        juce::Point<float> mouse, float fontHeight)
{
    const float cut = std::min (0.3f * r.getHeight(), 6.0f);
    const auto left = r.withWidth (r.getWidth() * 0.5f);
    const auto right = r.withLeft (left.getRight());
    g.setFont (makeUiFontSemiBold (fontHeight));

    // The side number also goes to makeNotchedTabPath, so 1 must remain the left half and 2 the
    // right.
    for (int side = 1; side <= 2; ++side)
    {
        const auto half = side == 1 ? left : right;
        // Exactly one half is selected: with rightSelected false, side 1 compares false with false
        // and wins.
        const bool selected = (side == 2) == rightSelected;
        // Hover is suppressed on the selected half.
        drawCardBackground (g, makeNotchedTabPath (half, side, 2.5f, cut), half, selected, palette.accent.getARGB(),
                            ! selected && half.contains (mouse));
        g.setColour (selected ? palette.accentText : palette.text2);
        g.drawText (side == 1 ? leftText : rightText, half, juce::Justification::centred, false);
    }
}

void drawTriggerCardButton (juce::Graphics& g, const TriggerDialogPalette& palette, juce::Rectangle<float> r,
                            bool hovered)
{
    // Passed as inactive in every case, so only hovering changes the look of the card.
    drawCardBackground (g, makeCardPath (r, CardStyle::single, 1.0f), r, false, palette.accent.getARGB(), hovered);
}

//==============================================================================
MidiTriggerDialog::MidiTriggerDialog()
    : rows (std::make_unique<TriggerRows> (*this))
    , modMatrix (std::make_unique<TriggerModMatrix> (*this))
{
    // The tooltip window only points to tipLook, so the destructor has to detach it again before
    // that object goes away.
    tooltipWindow.setLookAndFeel (&tipLook);
    // keyPressed needs keyboard focus to receive Escape.
    setWantsKeyboardFocus (true);
    // The height is only a starting value; updateSize calculates the real one.
    setSize ((int) dialogWidth, 300);
    // A tick about every 66 ms, roughly 15 per second, drives the learn check and the repaints.
    startTimer (66);
}

MidiTriggerDialog::~MidiTriggerDialog()
{
    // Must come first: timerTick uses modMatrix, which is destroyed further down.
    stopTimer();
    tooltipWindow.setLookAndFeel (nullptr);
    // Destroyed by hand while the other members of the dialog it was given still exist.
    modMatrix.reset();
}

processor::TriggerDialogHost* MidiTriggerDialog::getTriggerHost() const
{
    // Null both while no processor is set and while the processor offers no host, so callers have
    // to check the result.
    return processor != nullptr ? processor->triggers().getTriggerDialogHost() : nullptr;
}

bool MidiTriggerDialog::isModMatrixOpen() const
{
    auto* host = getTriggerHost();
    return host != nullptr && host->isModMatrixOpen();
}

int MidiTriggerDialog::getModSectionHeight() const
{
    if (! isModMatrixOpen())
        return 64;

    // Routes count 30 units each up to four: two give 60 + 94 = 154, five give 120 + 94 = 214. The
    // open section thus never exceeds 214.
    return std::min (120, 30 * modMatrix->getRouteCount()) + 94;
}

void MidiTriggerDialog::updateSize()
{
    // An empty list still gets the space of one row.
    const int cues = std::max (1, (int) triggers.size());
    // The 94 matches the smallest top of the list in paint, the 24 the height of the add button.
    // Once maxHeight takes over, the remaining rows are reached by scrolling.
    const int height = std::min ((int) maxHeight, getModSectionHeight() + cues * (int) rowPitch + 94 + 24);
    setSize ((int) dialogWidth, height);
}

double MidiTriggerDialog::getBeatsPerBar() const
{
    // Positions are counted in quarter notes, so 6/8 gives 6 x 4 / 8 = 3 per bar. Without a host,
    // 4/4 is assumed here and in getBeatUnit.
    if (auto* host = getTriggerHost())
        return (double) host->getTimeSignatureNumerator() * 4.0 / (double) host->getTimeSignatureDenominator();

    return 4.0;
}

double MidiTriggerDialog::getBeatUnit() const
{
    // Length of one counted beat in quarter notes: 0.5 in 6/8, 1 in 3/4.
    if (auto* host = getTriggerHost())
        return 4.0 / (double) host->getTimeSignatureDenominator();

    return 1.0;
}

juce::String MidiTriggerDialog::formatBarBeat (double beats) const
{
    const double perBar = getBeatsPerBar();
    const double unit = getBeatUnit();
    const double position = beats + barOffsetBeats;
    // Rounding down instead of truncating keeps positions before bar 1 consistent: in 4/4, -1
    // falls into bar -1 and prints as "0:4.0".
    const double bar = std::floor (position / perBar);
    // Bars and beats are shown from 1. With no offset in 4/4, 5.5 gives bar 1 with remainder 1.5,
    // printed as "2:2.5"; in 6/8, 3.5 prints as "2:2.0".
    return juce::String ((juce::int64) bar + 1) + ":" + juce::String ((position - perBar * bar) / unit + 1.0, 1);
}

void MidiTriggerDialog::setLearnRow (int row)
{
    // Stored even without a host. A row of 0 or more starts learning and a negative one cancels
    // it; timerTick watches this value to notice the end.
    learnRow = row;

    if (auto* host = getTriggerHost())
    {
        if (row >= 0)
            host->beginTriggerLearn (row);
        else
            host->cancelTriggerLearn();
    }
}

void MidiTriggerDialog::notify()
{
    // Changes to the dialog's own state are reported through this one callback, so code that
    // alters a cue or a flag has to end up here.
    if (onChange != nullptr)
        onChange();

    repaint();
}

juce::Rectangle<int> MidiTriggerDialog::getTutorialAnchor (const juce::String& name) const
{
    // No rows are recorded before the first paint or while there are no cues, and front() on an
    // empty list would be undefined.
    if (hits.rows.empty())
        return {};

    if (name == "trigkey")
        return hits.rows.front().note.getSmallestIntegerContainer();

    if (name == "trigpat")
        return hits.rows.front().pattern.getSmallestIntegerContainer();

    return {};
}

//==============================================================================
void MidiTriggerDialog::paint (juce::Graphics& g)
{
    // Refreshed before anything is drawn, because the helpers called below read the member.
    palette = TriggerDialogPalette::fromCurrentTheme();
    // Taken once per paint, so all hover highlights in a frame agree on one mouse position.
    paintMouse = getMouseXYRelative().toFloat();

    const float W = (float) getWidth(), H = (float) getHeight();
    // The cut in the upper right corner belongs to the docked look; popped out it is 0 and the
    // frame becomes a plain rectangle.
    const float c = poppedOut ? 0.0f : 12.0f;

    juce::Path frame;
    frame.startNewSubPath (0.0f, 0.0f);
    frame.lineTo (W - c, 0.0f);
    frame.lineTo (W, c);
    frame.lineTo (W, H);
    frame.lineTo (0.0f, H);
    frame.closeSubPath();
    g.setColour (palette.background);
    g.fillPath (frame);
    {
        juce::Graphics::ScopedSaveState save (g);
        // Clipping to the frame lets the accent bar follow the cut corner.
        g.reduceClipRegion (frame);
        g.setColour (palette.accent);
        g.fillRect (0.0f, 0.0f, W, 3.0f);
    }
    g.setColour (palette.outline);
    g.strokePath (frame, juce::PathStrokeType (1.0f));

    paintHeader (g);
    const float optionsBottom = paintOptions (g);
    // The options end at 62, or at 88 when the mono/poly switch needs a second line, so the list
    // starts at 94 or 120.
    const float L = std::max (94.0f, optionsBottom + 32.0f);
    drawTriggerSectionHeader (g, palette, { 14.0f, L - 20.0f, W - 28.0f, 14.0f }, "TRIGGERS", {});

    // Old areas have to go before the rows are painted, otherwise clicks could hit cues that have
    // moved or been removed. The same holds for the matrix, whose routes are not painted at all
    // while it is closed.
    hits.rows.clear();
    hits.addTrigger = {};
    modMatrix->clearHitAreas();

    const float modHeight = (float) getModSectionHeight();
    // The list gets what lies between the options and the matrix section; the limit prevents a
    // negative height when that space runs out.
    hits.listViewport = { 14.0f, L, W - 28.0f, std::max (0.0f, H - modHeight - L) };
    const int cues = (int) triggers.size();
    const float maxScroll = std::max (0.0f, (float) cues * rowPitch + 24.0f - hits.listViewport.getHeight());
    // The upper limit is enforced here and not in the wheel handler, so a scroll position left
    // over after removing cues or resizing is corrected as well.
    listScroll = juce::jlimit (0.0f, maxScroll, listScroll);

    {
        juce::Graphics::ScopedSaveState save (g);
        // Rows that are scrolled partly out of view must not paint over the options or the matrix.
        g.reduceClipRegion (hits.listViewport.getSmallestIntegerContainer());
        auto* host = getTriggerHost();
        const std::uint32_t playing = host != nullptr ? host->getPlayingCueMask() : 0u;

        for (int i = 0; i < cues; ++i)
            rows->paintRow (g, i, L + rowPitch * (float) i - listScroll, playing);

        // At maxCues the area stays empty from the reset above, so the button can be neither seen
        // nor hit.
        if (cues < maxCues)
        {
            const auto font = makeUiFontSemiBold (10.0f);
            const float width = font.getStringWidthFloat ("+ ADD TRIGGER") + 30.0f;
            // Placed where the next row would begin, so it scrolls with the cues.
            hits.addTrigger = { 14.0f + (W - 28.0f - width) * 0.5f, L + rowPitch * (float) cues - listScroll, width,
                                24.0f };
            drawTriggerCardButton (g, palette, hits.addTrigger, hits.addTrigger.contains (paintMouse));
            g.setFont (font);
            g.setColour (palette.accentText);
            g.drawText ("+ ADD TRIGGER", hits.addTrigger, juce::Justification::centred, false);
        }
    }

    // The fade hints at more content below and disappears within one unit of the end.
    if (maxScroll > 0.0f && listScroll < maxScroll - 1.0f)
    {
        const float bottom = hits.listViewport.getBottom();
        g.setGradientFill (juce::ColourGradient (palette.background.withAlpha (0.0f), 0.0f, bottom - 16.0f,
                                                 palette.background, 0.0f, bottom, false));
        g.fillRect (14.0f, bottom - 16.0f, W - 28.0f, 16.0f);
    }

    paintModMatrixHeader (g, H - modHeight + 14.0f);

    g.setFont (makeUiFont (9.5f));
    g.setColour (palette.text3);
    g.drawText ("PLAY sets how a key plays it  |  Drag markers to set range",
                juce::Rectangle<float> (14.0f, H - 22.0f, W - 28.0f, 12.0f), juce::Justification::centred, true);
}

void MidiTriggerDialog::paintHeader (juce::Graphics& g)
{
    const float W = (float) getWidth();
    g.setFont (makeUiFontSemiBold (14.5f));
    g.setColour (palette.text);
    g.drawText ("MIDI Trigger Setup", juce::Rectangle<float> (14.0f, 10.0f, W - 92.0f, 24.0f),
                juce::Justification::centredLeft, true);

    // Both buttons lie inside the top 38 units that also serve as the drag handle, which is why
    // mouseDown tests them first.
    hits.close = { W - 38.0f, 10.0f, 24.0f, 24.0f };
    hits.popOut = { W - 66.0f, 10.0f, 24.0f, 24.0f };
    drawTriggerIconButton (g, palette, hits.close, triggerCloseIcon, paintMouse);
    drawTriggerIconButton (g, palette, hits.popOut, poppedOut ? triggerDockIcon : triggerPopOutIcon, paintMouse);
}

float MidiTriggerDialog::paintOptions (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const auto font = makeUiFont (11.0f);
    const auto small = makeUiFontSemiBold (9.5f);
    const float P = font.getStringWidthFloat ("Loop while held");
    const float Q = font.getStringWidthFloat ("Tie at loop");
    // Measured with the longer word "OFF", so the toggle keeps its width when switched.
    const float T = small.getStringWidthFloat ("OFF") + 18.0f;
    const float M = small.getStringWidthFloat ("MONO") + 18.0f;
    const float y = 42.0f, h = 20.0f;

    g.setFont (font);
    g.setColour (palette.text2);
    g.drawText ("Loop while held", juce::Rectangle<float> (14.0f, y, P + 2.0f, h), juce::Justification::centredLeft,
                false);
    hits.loopWhileHeld = { 20.0f + P, y, T, h };
    drawTriggerOnOffToggle (g, palette, hits.loopWhileHeld, loopWhileHeld, paintMouse);

    const float tieX = hits.loopWhileHeld.getRight() + 14.0f;
    g.setFont (font);
    g.setColour (palette.text2);
    g.drawText ("Tie at loop", juce::Rectangle<float> (tieX, y, Q + 2.0f, h), juce::Justification::centredLeft, false);
    hits.tieAtLoop = { tieX + Q + 6.0f, y, T, h };
    drawTriggerOnOffToggle (g, palette, hits.tieAtLoop, tieAtLoop, paintMouse);

    // Adds up the whole line, including gaps, against the usable width. Texts of 90 and 60,
    // toggles of 40 and halves of 55 make 380, which is too much at W = 400, where 372 are
    // available.
    const bool movesDown = (6.0f + P) + T + 14.0f + Q + 6.0f + T + 14.0f + 2.0f * M > W - 28.0f;
    hits.monoPoly = { W - 14.0f - 2.0f * M, movesDown ? 68.0f : y, 2.0f * M, h };
    auto* host = processor;
    // Read from the processor on each paint; 1 means POLY, matching the value mouseDown sets for
    // the right half.
    const bool poly = host != nullptr && host->triggers().getTriggerPolyMode() == 1;
    drawTriggerSwitch (g, palette, hits.monoPoly, "MONO", "POLY", poly, paintMouse, 9.5f);

    // The lower edge of the options, 68 + 20 or 42 + 20, from which paint places the list.
    return movesDown ? 88.0f : 62.0f;
}

void MidiTriggerDialog::paintModMatrixHeader (juce::Graphics& g, float y)
{
    const float W = (float) getWidth();
    hits.modMatrixHeader = { 14.0f, y, W - 28.0f, 14.0f };
    const bool open = isModMatrixOpen();
    const juce::Point<float> centre (18.0f, y + 7.0f);
    const float k = 3.5f;
    juce::Path triangle;

    // Points down when open and to the right when closed.
    if (open)
        triangle.addTriangle (centre.x - k, centre.y - k * 0.6f, centre.x + k, centre.y - k * 0.6f, centre.x,
                              centre.y + k * 0.8f);
    else
        triangle.addTriangle (centre.x - k * 0.6f, centre.y - k, centre.x - k * 0.6f, centre.y + k, centre.x + k * 0.8f,
                              centre.y);

    g.setColour (hits.modMatrixHeader.contains (paintMouse) ? palette.text : palette.accent);
    g.fillPath (triangle);
    // The 14 units trimmed on the left leave room for the triangle, while the stored hit area
    // covers both.
    drawTriggerSectionHeader (g, palette, hits.modMatrixHeader.withTrimmedLeft (14.0f), "MOD MATRIX", "all triggers");

    if (open)
        modMatrix->paintRoutes (g, y);
}

//==============================================================================
void MidiTriggerDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    auto* host = getTriggerHost();

    if (triggerDialogHits (hits.close, p))
    {
        if (onClose != nullptr)
            onClose();

        return;
    }

    if (triggerDialogHits (hits.popOut, p))
    {
        if (onPopOutToggle != nullptr)
            onPopOutToggle();

        return;
    }

    // Only the docked dialog moves itself; popped out, the window's native title bar does that.
    if (! poppedOut && p.y < 38.0f)
    {
        dragger.startDraggingComponent (this, e);
        draggingWindow = true;
        return;
    }

    if (triggerDialogHits (hits.loopWhileHeld, p))
    {
        loopWhileHeld = ! loopWhileHeld;
        notify();
        return;
    }

    if (triggerDialogHits (hits.tieAtLoop, p))
    {
        tieAtLoop = ! tieAtLoop;
        notify();
        return;
    }

    if (triggerDialogHits (hits.monoPoly, p))
    {
        if (processor != nullptr)
        {
            // The halves are split at the centre, as they are drawn. Pressing the half already
            // selected sets the same mode again.
            processor->triggers().setTriggerPolyMode (p.x > hits.monoPoly.getCentreX() ? 1 : 0);
            notify();
        }

        return;
    }

    if (triggerDialogHits (hits.modMatrixHeader, p))
    {
        if (host != nullptr)
            host->setModMatrixOpen (! host->isModMatrixOpen());

        // Has to follow the toggle, because the height is calculated from the new open state.
        updateSize();
        repaint();
        return;
    }

    // An open matrix may claim the press by returning true; otherwise it goes on to the list.
    if (isModMatrixOpen() && modMatrix->mouseDown (e))
        return;

    // Rows can be recorded with areas beyond the visible list, so presses outside the viewport
    // must stop here.
    if (! triggerDialogHits (hits.listViewport, p))
        return;

    // Tested before the rows, which receive whatever is left over.
    if ((int) triggers.size() < maxCues && triggerDialogHits (hits.addTrigger, p))
    {
        rows->addTrigger();
        return;
    }

    rows->pressRows (e);
}

void MidiTriggerDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (draggingWindow)
    {
        dragger.dragComponent (this, e, nullptr);

        if (auto* parent = getParentComponent())
            parent->repaint();

        return;
    }

    // Passed on for every other drag, wherever it began; telling its own drags apart is left to
    // the matrix.
    modMatrix->mouseDrag (e);
}

void MidiTriggerDialog::mouseUp (const juce::MouseEvent& e)
{
    draggingWindow = false;
    modMatrix->mouseUp();
    // JUCE sends no mouseMove while a button is down, so the cursor may be out of date after a
    // drag.
    updateHoverCursor (e.position);
}

void MidiTriggerDialog::mouseMove (const juce::MouseEvent& e) { updateHoverCursor (e.position); }

void MidiTriggerDialog::updateHoverCursor (juce::Point<float> p)
{
    bool hand = false;

    for (const auto& r :
         { hits.close, hits.popOut, hits.loopWhileHeld, hits.tieAtLoop, hits.monoPoly, hits.addTrigger })
        hand = hand || triggerDialogHits (r, p);

    for (const auto& row : hits.rows)
        hand = hand || triggerDialogHits (row.row, p);

    setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void MidiTriggerDialog::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (triggerDialogHits (hits.listViewport, p))
    {
        for (int i = 0; i < (int) hits.rows.size(); ++i)
        {
            if (triggerDialogHits (hits.rows[(size_t) i].name, p))
            {
                // The index into the painted rows is used as the row number, so hits.rows has to
                // keep the order of the cues.
                rows->showRenameWindow (i);
                return;
            }
        }
    }

    // Reached by a double click anywhere but on a visible name; it clears the selection, and
    // without one nothing is reported.
    if (selectedRow >= 0)
    {
        selectedRow = -1;
        notify();
    }
}

void MidiTriggerDialog::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A deltaY of 0.25 scrolls up by 20 units. Only the lower limit is applied here, the upper one
    // in paint.
    if (triggerDialogHits (hits.listViewport, e.position))
        listScroll = std::max (0.0f, listScroll - wheel.deltaY * 80.0f);

    modMatrix->mouseWheelMove (e, wheel);
    repaint();
}

bool MidiTriggerDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // With Shift, Ctrl or Alt held, Escape is left unhandled, so a parent can still use it.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown())
    {
        if (onClose != nullptr)
            onClose();

        return true;
    }

    return false;
}

juce::String MidiTriggerDialog::getTooltip() { return getTooltipAt (getMouseXYRelative().toFloat()); }

juce::String MidiTriggerDialog::getTooltipAt (juce::Point<float> p) const
{
    using Row = TriggerDialogHitAreas::Row;
    struct RowTip
    {
        // A pointer to member lets one table pair each field of a row with its text, and one loop
        // serve them all.
        juce::Rectangle<float> Row::*area;
        const char* text;
    };
    static const RowTip rowTips[] {
        { &Row::note, "Which MIDI note fires this trigger.\nClick to pick a note.  Right-click: LEARN - play a key and "
                      "it assigns itself.\nTIP: ANY KEY fires from every note - right for a single one-shot cue." },
        { &Row::oct, "Fire from this note in EVERY octave.\nOff, only the exact note fires." },
        { &Row::start, "Where this cue starts playing.\nClick to type a bar:beat, or drag its marker in the ruler." },
        { &Row::end, "Where this cue stops.\nLoop End follows the pattern's own loop marker." },
        { &Row::loopBack,
          "Where a held loop jumps back to - which need not be the start.\nAuto returns to Start.\nTIP: "
          "put it after the attack to loop a sustain without re-striking it." },
        { &Row::sync,
          "Keep this phrase locked to the song's bars.\n\nOff:  every trigger starts the phrase from its top.\nSynced:  "
          "the phrase runs with the bar grid and the key GATES it - trigger mid-bar and you drop in mid-phrase, "
          "always in time.\n\nTIP: match the sync length to the phrase length (4-bar phrase - 4 bars). Click cycles, "
          "right-click lists." },
        { &Row::play, "How the key plays it.\n\nHold:  plays while the key is down.\nOnce:  the whole thing from its "
                      "top, one time - let go whenever.\nToggle:  starts on a press, keeps looping, stops on the next "
                      "press.\n\nClick cycles." },
        { &Row::after, "What the gesture does once its drawn length runs out while the key is still down.\n\nHold:  "
                       "stays on its last value.\nLoop:  starts the curves over (a vibrato keeps going).\nStop:  the "
                       "note ends.\n\nClick cycles." },
        { &Row::does, "Plays:  the key sounds the note, with its curves.\nAdds:  the key is silent - while it is held, "
                      "the note's curves are ADDED to everything playing.\n\nClick switches." },
        { &Row::release, "Let go of the key: how long the added bend takes to glide back to nothing.\n0 ms snaps "
                         "straight back. Click cycles." },
        { &Row::pitch, "With key:  the gesture moves to the key you press (press a fifth up, it plays a fifth "
                       "up).\nFixed:  it always plays at its own note." },
        { &Row::velocity,
          "Key:  how hard you press sets the velocity.\nNote:  the drawn note's own velocity, every time." },
        { &Row::mute, "Mute or unmute this trigger." },
        { &Row::remove, "Delete this trigger." },
    };

    // The table is the outer loop, so if areas overlap, the earlier entry wins.
    for (const auto& tip : rowTips)
        for (const auto& row : hits.rows)
            if (triggerDialogHits (row.*(tip.area), p))
                return tip.text;

    if (triggerDialogHits (hits.loopWhileHeld, p))
        return "Hold the key and the cue repeats until you release it.";

    if (triggerDialogHits (hits.monoPoly, p))
        return "MONO: one cue at a time - a new one replaces it.\nPOLY: cues overlap, each with its own playhead.";

    if (triggerDialogHits (hits.addTrigger, p))
        return "Add a trigger.\nTIP: it takes its range from the red ruler selection if there is one, otherwise from "
               "the selected notes.";

    // An empty answer means the matrix has nothing at this point, and the search continues.
    if (auto routeTip = modMatrix->getTooltipAt (p); routeTip.isNotEmpty())
        return routeTip;

    if (triggerDialogHits (hits.addRoute, p))
        return "Add a modulation route.\nA source you play drives a playback parameter through a shapeable curve, "
               "live, while phrases run.";

    if (triggerDialogHits (hits.modMatrixHeader, p))
        return "Live modulation while triggering.\nRoute wheels, pressure, slide or the trigger key's velocity onto "
               "pitch, pressure, slide or any CC - on top of what the scrivet already plays.";

    return {};
}

//==============================================================================
void MidiTriggerDialog::timerTick()
{
    auto* host = getTriggerHost();

    if (host == nullptr)
        return;

    // The bar number starts at 1: bar 3 in 4/4 gives an offset of 8, which formatBarBeat adds to
    // cue positions.
    barOffsetBeats = (host->getLoopStartBar() - 1.0) * getBeatsPerBar();

    if (learnRow >= 0)
    {
        // The editor's timer applies a caught key as well; whichever runs first ends the learn
        host->applyTriggerLearn();
        repaint();

        // A negative index means the learn is over, no matter which of the two timers finished it.
        if (host->getTriggerLearnIndex() < 0)
        {
            const int r = learnRow;
            // Cleared before notify, so the end of a learn is handled once and not again on the
            // next tick.
            learnRow = -1;
            justLearnedRow = r;
            // processor cannot be null here, because the host above was obtained through it.
            const auto learned = processor->triggers().copyTriggerCues();

            // Both lists are checked, since either may have become shorter while learning was in
            // progress.
            if (r < (int) triggers.size() && r < (int) learned.size())
            {
                // Only the two learned fields are taken over; the rest of the row stays as the
                // dialog has it.
                triggers[(size_t) r].note = learned[(size_t) r].note;
                triggers[(size_t) r].anyKey = learned[(size_t) r].anyKey;
            }

            notify();
        }
    }

    modMatrix->timerTick();
    repaint();
}

//==============================================================================
TriggerPopoutWindow::TriggerPopoutWindow()
    : juce::DocumentWindow ("MIDI Triggers - Velmora", juce::Colours::black, juce::DocumentWindow::closeButton, false)
{
    auto& themes = getThemeManager();
    const auto shaded = juce::Colour (themes.getCurrentTheme().getShadedBackground());
    setBackgroundColour (themes.isLightTheme() ? juce::Colours::white.interpolatedWith (shaded, 0.12f) : shaded);
    // A setting of 150 percent becomes 1.5. It has to be set before addToDesktop, which needs the
    // scale when it creates the native window.
    uiScale = (float) getAppSettings().scale().getUiScalePercent() / 100.0f;
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setAlwaysOnTop (getAppSettings().getBool ("detachedSynthOnTop"));
    // The base class was told not to do this itself: during its constructor the override of
    // getDesktopScaleFactor would not yet be in effect, nor the title bar choice made.
    addToDesktop();
}

void TriggerPopoutWindow::closeButtonPressed()
{
    // The window neither hides nor deletes itself; that is up to whoever set onClose.
    if (onClose != nullptr)
        onClose();
}

float TriggerPopoutWindow::getDesktopScaleFactor() const
{
    // Multiplied with JUCE's own factor, so both apply. A scale of 0 or less counts as 1.
    return juce::Component::getDesktopScaleFactor() * (uiScale > 0.0f ? uiScale : 1.0f);
}

std::unique_ptr<TriggerPopoutWindow> createTriggerPopoutWindow (juce::Component& content, std::function<void()> onClose)
{
    auto window = std::make_unique<TriggerPopoutWindow>();
    window->onClose = std::move (onClose);
    // The window does not own the content, so the caller must keep it alive while it is shown
    // here. The second argument makes the window follow the content's size, including later
    // updateSize calls.
    window->setContentNonOwned (&content, true);
    return window;
}

} // namespace velmora::ui
