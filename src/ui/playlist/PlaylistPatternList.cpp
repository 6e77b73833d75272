/*
 * Draws the pattern column and turns mouse events in it into callbacks. Painting lays out the
 * buttons, rows and arm dots and stores their rectangles; hover, tooltips and clicks on buttons
 * and dots test against those, so they follow the last paint. The pattern under a click is instead
 * worked out from the scroll offset. A left press on a row is remembered until release, and drags
 * and the drop report that pattern. The list changes no pattern data itself: it reads through its
 * source and leaves changes to the callbacks.
 */
#include "ui/playlist/PlaylistPatternList.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/arrangement/Arrangement.h"
#include "ui/playlist/PlaylistTimelinePainter.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float buttonWidth = 20.0f, buttonHeight = 17.0f, buttonTop = 3.0f;
constexpr float armDotSize = 10.0f;
const juce::Colour armRed { 0xffef4444 };
const juce::Colour idleIcon { 0xffcbd5e1 };

/** An arrow from one point to another with a filled head 3.2 long and 2 to each side at its end. */
void drawArrow (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
{
    g.drawLine ({ from, to }, 1.2f);
    // The lower limit avoids a division by zero when both points coincide; the direction is then
    // zero and the head collapses to a point.
    const auto direction = (to - from) / std::max (to.getDistanceFrom (from), 1.0e-3f);
    // The direction turned by a right angle, for example (1, 0) to (0, 1), which gives the two
    // base corners of the head.
    const juce::Point<float> side { -direction.y, direction.x };
    const auto base = to - direction * 3.2f;
    juce::Path head;
    head.addTriangle (to, base + side * 2.0f, base - side * 2.0f);
    g.fillPath (head);
}
} // namespace

//==============================================================================
int ArrangementPatternListSource::getNumPatterns() const { return (int) arrangement.patterns.size(); }

PatternListEntry ArrangementPatternListSource::getPattern (int index) const
{
    // The index is not checked here, so callers must keep it within 0 to getNumPatterns() - 1, as
    // paintList and patternIdAt do.
    const auto& pattern = *arrangement.patterns[(size_t) index];
    PatternListEntry entry { pattern.id, pattern.name, pattern.isTrigger, false };
    // The live notes may be read only under the sequence's mutex. Just a flag is taken out, so no
    // reference to the notes outlives the lock.
    const NoteSequence::ScopedLock lock (pattern.sequence->getMutex());
    entry.hasNotes = ! pattern.sequence->liveNotesLocked().empty();
    return entry;
}

int ArrangementPatternListSource::getArmedPatternId() const { return arrangement.armedPatternId; }

// Clips that share a pattern yield its id once: clips 4 and 9 of pattern 2 give {2}. Clip ids
// found in no track add nothing.
std::set<int> ArrangementPatternListSource::patternsOfClips (const std::set<int>& clipIds) const
{
    std::set<int> ids;

    for (const auto& track : arrangement.tracks)
        for (const auto& clip : track.clips)
            if (clipIds.count (clip.id) > 0)
                ids.insert (clip.patternId);

    return ids;
}

//==============================================================================
PatternListColours PatternListColours::fromTheme()
{
    // Takes the shared colours from the timeline's set, so that the list and the timeline match.
    const auto paint = PlaylistPaintColours::fromTheme();
    const auto& theme = getThemeManager().getCurrentTheme();
    PatternListColours c;
    c.background = paint.background;
    c.accent = paint.accent;
    c.text = paint.text;
    c.edge = paint.grid;
    c.light = paint.light;
    c.trigger = juce::Colour (theme.getTriggerColour());
    c.button = juce::Colour (theme.getButtonOrDefaultColour());
    return c;
}

//==============================================================================
PlaylistPatternList::PlaylistPatternList() { listWidth = getAppSettings().getInt ("playlistListW"); }

PlaylistPatternList::~PlaylistPatternList() = default;

void PlaylistPatternList::setSource (const PatternListSource* newSource)
{
    // The pointer is kept without ownership, so the source must live until another one or null is
    // set. With null the list paints nothing and ignores presses.
    source = newSource;
    repaint();
}

void PlaylistPatternList::setListWidth (int width)
{
    if (width != listWidth)
    {
        listWidth = width;
        repaint();
    }
}

void PlaylistPatternList::setListScroll (float pixels)
{
    // Stored as given; the next paint brings it into range, since the limit depends on the current
    // height and pattern count.
    listScroll = pixels;
    repaint();
}

void PlaylistPatternList::setPoppedOut (bool isPoppedOut)
{
    poppedOut = isPoppedOut;
    repaint();
}

void PlaylistPatternList::setAlwaysOnTop (bool isOnTop)
{
    // Records what the pin button and its tooltip show; the stacking of the window is not changed
    // here.
    alwaysOnTop = isOnTop;
    repaint();
}

void PlaylistPatternList::setPlayingPatternIds (std::set<int> ids)
{
    // Comparing first makes repeated calls with the same ids cost no repaint.
    if (ids != playingPatternIds)
    {
        playingPatternIds = std::move (ids);
        repaint();
    }
}

float PlaylistPatternList::maxListScroll() const
{
    const int patterns = source != nullptr ? source->getNumPatterns() : 0;
    // The scroll range is the height of the rows less the space under the title: 480 pixels of
    // rows in 300 give 180, and rows that all fit give 0.
    return (float) std::max (0, patterns * rowHeight - std::max (getHeight() - titleHeight, 1));
}

int PlaylistPatternList::patternIdAt (juce::Point<float> point) const
{
    if (source == nullptr || point.x < 0.0f || point.x >= (float) listWidth || point.y < (float) titleHeight)
        return -1;

    // Reverses the row layout of paintList. A point 50 pixels below the title with a scroll of 30
    // lies 80 into the rows, which is index 3 if rows are 24 high.
    const int index = (int) std::floor ((point.y - (float) titleHeight + listScroll) / (float) rowHeight);

    if (index < 0 || index >= source->getNumPatterns())
        return -1;

    return source->getPattern (index).id;
}

bool PlaylistPatternList::isHovered (juce::Rectangle<float> area) const
{
    // The last position stays stored after the mouse leaves, so the flag is needed to end the
    // hover.
    return mouseInside && area.contains (mousePosition);
}

// The result points into the vector passed in. For rows and dots the next paint refills that
// vector, so the pointer must not be kept.
const PlaylistPatternList::Area* PlaylistPatternList::areaAt (const std::vector<Area>& areas,
                                                              juce::Point<float> point) const
{
    for (const auto& area : areas)
        if (area.bounds.contains (point))
            return &area;

    return nullptr;
}

//==============================================================================
void PlaylistPatternList::paint (juce::Graphics& g)
{
    if (source != nullptr)
        paintList (g, PatternListColours::fromTheme());
}

void PlaylistPatternList::paintList (juce::Graphics& g, const PatternListColours& colours)
{
    const auto width = (float) listWidth;
    const auto height = (float) getHeight();
    const auto& bg = colours.background;

    // Light themes shade the background darker towards the bottom; dark themes lift it, more at
    // the top than at the bottom.
    if (colours.light)
        g.setGradientFill ({ bg.darker (0.07f), 0.0f, 0.0f, bg.darker (0.13f), 0.0f, height, false });
    else
        g.setGradientFill ({ bg.brighter (0.17f), 0.0f, 0.0f, bg.brighter (0.09f), 0.0f, height, false });

    g.fillRect (0.0f, 0.0f, width, height);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (colours.light ? 0x30 : 0x14)));
    g.fillRect (0.0f, 0.0f, width, 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (colours.light ? 0x40 : 0x66)));
    g.fillRect (width - 1.0f, 0.0f, 1.0f, height);
    g.setColour (colours.edge.withAlpha (0.9f));
    // This line sits at x = listWidth, just past the list's own columns, so it shows only when the
    // component is wider than the list.
    g.fillRect (width, 0.0f, 1.0f, height);

    paintTitle (g, colours);
    paintButtons (g, colours);

    // Rebuilt on each paint, so rows scrolled out of view cannot be hovered or hit.
    rowAreas.clear();
    armDotAreas.clear();
    const int patterns = source != nullptr ? source->getNumPatterns() : 0;
    // Patterns may have gone or the height may have changed since the scroll was set: a scroll of
    // 180 drops to 60 if that is the new limit.
    listScroll = juce::jlimit (0.0f, maxListScroll(), listScroll);

    {
        // Keeps a half-scrolled row from painting over the title. The scope ends the limit before
        // the scroll bar is drawn.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (0, titleHeight, listWidth, getHeight() - titleHeight);
        const int openId = getOpenPatternId ? getOpenPatternId() : -1;
        const int armedId = source != nullptr ? source->getArmedPatternId() : 0;

        for (int i = 0; i < patterns; ++i)
        {
            // Rounding the scroll keeps rows on whole pixels, so that their text and thin lines
            // stay sharp.
            const float y = (float) titleHeight - std::round (listScroll) + (float) (rowHeight * i);

            if (y + (float) rowHeight <= (float) titleHeight)
                continue;

            // Rows run downwards, so once one starts below the bottom the rest do too.
            if (y >= height)
                break;

            paintRow (g, colours, source->getPattern (i), y, openId, armedId);
        }
    }

    paintScrollbar (g, colours, patterns);
}

void PlaylistPatternList::paintTitle (juce::Graphics& g, const PatternListColours& colours)
{
    const auto font = makeLabelFontSemiBold (10.5f);
    g.setFont (font);
    g.setColour (colours.text.withAlpha (0.6f));
    float x = 7.0f;

    // Letters are drawn one by one to add 1.3 pixels of spacing after each.
    for (const auto character : juce::String ("PATTERNS"))
    {
        const juce::String letter = juce::String::charToString (character);
        g.drawText (letter, juce::Rectangle<float> (x, 0.0f, 12.0f, 24.0f), juce::Justification::centredLeft, false);
        x += font.getStringWidthFloat (letter) + 1.3f;
    }

    if ((float) listWidth - 4.0f > 4.0f)
    {
        g.setColour (colours.edge.withAlpha (0.7f));
        g.fillRect (4.0f, 23.0f, (float) listWidth - 8.0f, 1.0f);
    }
}

void PlaylistPatternList::paintButtons (juce::Graphics& g, const PatternListColours& colours)
{
    const auto width = (float) listWidth;
    // Buttons are placed from the right edge in steps of 24: at a width of 150 they start at 126,
    // 102 and, when popped out, 78.
    newButton = { width - 24.0f, buttonTop, buttonWidth, buttonHeight };
    dockButton = { width - 48.0f, buttonTop, buttonWidth, buttonHeight };
    // An empty rectangle while docked, which the tooltip and the press handler take as no pin
    // button.
    pinButton = poppedOut ? juce::Rectangle<float> (width - 72.0f, buttonTop, buttonWidth, buttonHeight)
                          : juce::Rectangle<float>();

    const auto iconColour = [this] (juce::Rectangle<float> r)
    { return isHovered (r) ? juce::Colours::white : idleIcon; };
    const auto frame = [&] (juce::Rectangle<float> r, bool pressed)
    { drawCardFrame (g, r, pressed, colours.button.getARGB(), CardStyle::single, isHovered (r)); };

    frame (newButton, false);
    g.setColour (iconColour (newButton));
    const auto centre = newButton.getCentre();
    g.drawLine (centre.x - 4.0f, centre.y, centre.x + 4.0f, centre.y, 1.4f);
    g.drawLine (centre.x, centre.y - 4.0f, centre.x, centre.y + 4.0f, 1.4f);

    frame (dockButton, false);
    g.setColour (iconColour (dockButton));
    const float x0 = dockButton.getX() + 5.5f, y0 = dockButton.getY() + 4.0f, s = 9.0f;
    juce::Path box;
    // The outline stays open at its top right corner, where the arrow passes through.
    box.startNewSubPath (x0 + 0.55f * s, y0);
    box.lineTo (x0, y0);
    box.lineTo (x0, y0 + s);
    box.lineTo (x0 + s, y0 + s);
    box.lineTo (x0 + s, y0 + 0.45f * s);
    g.strokePath (box, juce::PathStrokeType (1.1f));
    const juce::Point<float> boxCentre { x0 + 4.5f, y0 + 4.5f }, corner { x0 + s, y0 };

    // The arrow shows what a click will do: into the box to dock, out of it to pop out.
    if (poppedOut)
        drawArrow (g, corner, boxCentre);
    else
        drawArrow (g, boxCentre, corner);

    if (! poppedOut)
        return;

    frame (pinButton, alwaysOnTop);
    // While the pin is on, its icon contrasts with the button colour and no longer reacts to
    // hover.
    g.setColour (alwaysOnTop ? juce::Colour (pickReadableTextColour (colours.button.getARGB()))
                             : iconColour (pinButton));
    const auto pin = pinButton.getCentre();
    g.fillEllipse (pin.x - 2.5f, pin.y - 1.8f - 2.5f, 5.0f, 5.0f);
    g.drawLine (pin.x, pin.y + 0.5f, pin.x, pin.y + 4.0f, 1.2f);
}

void PlaylistPatternList::paintRow (juce::Graphics& g, const PatternListColours& colours, const PatternListEntry& entry,
                                    float y, int openId, int armedId)
{
    const auto width = (float) listWidth;
    const juce::Rectangle<float> row { 0.0f, y, width - 1.0f, (float) rowHeight };
    // One pixel narrower than the list, so that the dark line at its right edge stays visible.
    rowAreas.push_back ({ entry.id, row });
    const bool hovered = isHovered (row);
    const bool open = entry.id == openId;
    const auto rowColour = entry.isTrigger ? colours.trigger : colours.accent;

    // The states exclude one another in this order: an open row shows no hover, and a trigger
    // pattern's faint bar appears only when neither applies.
    if (open)
    {
        g.setGradientFill (
            { rowColour.withAlpha (0.3f), 0.0f, y, rowColour.withAlpha (0.06f), width - 1.0f, y, false });
        g.fillRect (row);
        g.setColour (rowColour);
        g.fillRect (0.0f, y + 1.0f, 2.5f, 22.0f);
    }
    else if (hovered)
    {
        g.setColour (colours.text.withAlpha (0.07f));
        g.fillRect (row);
        g.setColour (rowColour.withAlpha (0.45f));
        g.fillRect (0.0f, y + 3.0f, 1.5f, 18.0f);
    }
    else if (entry.isTrigger)
    {
        g.setColour (rowColour.withAlpha (0.3f));
        g.fillRect (0.0f, y + 4.0f, 1.5f, 16.0f);
    }

    if (playingPatternIds.count (entry.id) > 0)
    {
        juce::Path mark;
        mark.addTriangle (2.5f, y + 8.5f, 2.5f, y + 15.5f, 7.5f, y + 12.0f);
        g.setColour (rowColour);
        g.fillPath (mark);
    }

    g.setFont (makeLabelFontSemiBold (open ? 12.0f : 11.5f));

    if (open)
        g.setColour (colours.light ? juce::Colour (0xff0d1117) : juce::Colours::white);
    else
        g.setColour (colours.text.withAlpha (entry.hasNotes ? 0.82f : 0.42f));

    // The name runs from 9 to width - 16, exactly where the arm dot begins.
    g.drawText (entry.name, juce::Rectangle<float> (9.0f, y, width - 25.0f, (float) rowHeight),
                juce::Justification::centredLeft, false);

    const juce::Rectangle<float> dot { width - 16.0f, y + 7.0f, armDotSize, armDotSize };

    // A dot whose top has scrolled under the title is left out, so that a click on the title
    // cannot arm a pattern.
    if (y + 7.0f >= (float) titleHeight)
        armDotAreas.push_back ({ entry.id, dot });

    if (entry.id == armedId)
    {
        g.setColour (armRed);
        g.fillEllipse (dot.reduced (1.5f));
        g.setColour (juce::Colour (0x73ef4444));
        g.drawEllipse (dot, 1.2f);
    }
    else if (hovered)
    {
        g.setColour (isHovered (dot) ? armRed.withAlpha (0.9f) : colours.text.withAlpha (0.4f));
        g.drawEllipse (dot.reduced (1.5f), 1.2f);
    }

    if (width - 6.0f > 6.0f)
    {
        g.setColour (colours.edge.withAlpha ((juce::uint8) 0x59));
        g.fillRect (6.0f, y + 23.0f, width - 12.0f, 1.0f);
    }
}

void PlaylistPatternList::paintScrollbar (juce::Graphics& g, const PatternListColours& colours, int patterns)
{
    const float range = maxListScroll();

    // Skips the bar when there is next to nothing to scroll, which also keeps the division by
    // range below from being one by zero.
    if (range <= 0.5f)
        return;

    const auto height = (float) getHeight();
    const float visible = (float) std::max (getHeight() - titleHeight, 1);
    // The thumb takes the same share of its run as the visible part takes of all rows, but at
    // least 10 pixels. A height of 328 with a 24 pixel title and 608 pixels of rows gives 150 out
    // of 300; half the scroll range, 152, then puts it 75 below the title.
    const float thumb = std::max (10.0f, visible * (height - 28.0f) / (float) (patterns * rowHeight));
    const float top = (height - 28.0f - thumb) * listScroll / range + (float) titleHeight;
    g.setColour (colours.text.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle ((float) listWidth - 4.0f, top, 2.5f, thumb, 1.25f);
}

//==============================================================================
juce::String PlaylistPatternList::tooltipAt (juce::Point<float> point) const
{
    if (! pinButton.isEmpty() && pinButton.contains (point))
        return alwaysOnTop ? "Always on top: on - click to let other windows cover it"
                           : "Always on top: off - click to keep this window above others";

    // Dots are tested before rows because each dot lies inside its row.
    if (areaAt (armDotAreas, point) != nullptr)
        return "Record into this pattern (MIDI you play lands here, whichever pattern the roll shows)";

    if (areaAt (rowAreas, point) != nullptr)
    {
        // The row number counted from 1, scroll included. Rows past the ninth get no shortcut
        // hint.
        const int position = (int) std::floor ((point.y - (float) titleHeight + listScroll) / (float) rowHeight) + 1;

        if (position >= 1 && position <= 9)
            return "Alt+" + juce::String (position) + " opens it from anywhere in the roll";
    }

    if (dockButton.contains (point))
        return poppedOut ? "Dock the Playlist back above the roll" : "Pop the Playlist out into its own window";

    return {};
}

void PlaylistPatternList::mouseMove (const juce::MouseEvent& event)
{
    // Stored for the repaint below, which derives the hover looks from it.
    mousePosition = event.position;
    mouseInside = true;
    setTooltip (tooltipAt (event.position));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    repaint();
}

void PlaylistPatternList::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    repaint();
}

bool PlaylistPatternList::hitTest (int x, int y)
{
    // Declining the hit lets a middle-button press reach whatever lies beneath the list.
    if (juce::ModifierKeys::currentModifiers.isMiddleButtonDown())
        return false;

    // The last 4 pixels, where the scroll bar is drawn, take no mouse events.
    return x >= 0 && y >= 0 && x < listWidth - 4;
}

void PlaylistPatternList::mouseDown (const juce::MouseEvent& event)
{
    // Cleared first, so that a press on a button, a dot or empty space can never start a pattern
    // drag.
    pressedPatternId = -1;

    if (source == nullptr)
        return;

    const auto point = event.position;
    const auto position = event.getPosition();

    if (dockButton.contains (point))
    {
        if (onDockToggle)
            onDockToggle (position);

        return;
    }

    if (! pinButton.isEmpty() && pinButton.contains (point))
    {
        if (onPinToggle)
            onPinToggle (position);

        return;
    }

    if (newButton.contains (point))
    {
        if (onNewPattern)
            onNewPattern (position);

        return;
    }

    if (const auto* dot = areaAt (armDotAreas, point))
    {
        // Clicking the armed pattern's dot sends 0 to disarm: with 5 armed, its own dot sends 0
        // and the dot of 7 sends 7. The repaint then reads the armed id from the source again.
        if (onArmedPatternChanged)
            onArmedPatternChanged (source->getArmedPatternId() == dot->patternId ? 0 : dot->patternId);

        repaint();
        return;
    }

    const int patternId = patternIdAt (point);

    if (patternId < 0)
        return;

    // Returns before the press is remembered, so a right click never leads to a drag or drop.
    if (event.mods.isRightButtonDown())
    {
        if (onPatternMenu)
            onPatternMenu (patternId, position);

        return;
    }

    // Set before the callback. The pattern opens on press, not on release, so a drag opens it as
    // well.
    pressedPatternId = patternId;

    if (onOpenPattern)
        onOpenPattern (patternId);
}

void PlaylistPatternList::mouseDrag (const juce::MouseEvent& event)
{
    // There is no distance threshold here, so the callback also receives the smallest movements.
    if (pressedPatternId >= 0 && onPatternDragged)
        onPatternDragged (pressedPatternId, event);
}

void PlaylistPatternList::mouseUp (const juce::MouseEvent& event)
{
    // Cleared before the callback runs, so a press is reported once. A plain click ends here too,
    // which means onPatternDropped also runs when nothing was dragged.
    const int patternId = std::exchange (pressedPatternId, -1);

    if (patternId >= 0 && onPatternDropped)
        onPatternDropped (patternId, event);
}

void PlaylistPatternList::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (source == nullptr || newButton.contains (event.position))
        return;

    // The title area yields -1, so a double click there renames nothing. The presses of a double
    // click also pass through mouseDown, so the pattern has been opened by then.
    const int patternId = patternIdAt (event.position);

    if (patternId >= 0 && onRenamePattern)
        onRenamePattern (patternId);
}

} // namespace velmora::ui
