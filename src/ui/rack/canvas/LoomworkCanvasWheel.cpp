// The quick wheel of the right button: held for a moment (or dragged away from the press) it opens around the
// press point with the sections the page gives for the card or empty canvas under it; the release over an item
// runs that item. A quick right click opens no wheel and runs the context actions instead.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Distances are screen pixels measured from the wheel's centre. The three radii are ordered: the
// ring ends at 88, the square kept free around it reaches 92, and lists start at 102, so a list at
// its normal distance leaves the ring uncovered.
constexpr int openDelayMs = 260;
constexpr float openDragDistance = 8.0f, ringOuter = 88.0f, hubRadius = 24.0f, listGap = 102.0f, listWidth = 210.0f,
                margin = 6.0f, wheelBox = 92.0f;

// Angles are in radians and grow clockwise on screen, because y points down: -pi/2 is straight up
// and 0 is to the right.
float middleAngle (float start, float span, int section) { return start + ((float) section + 0.5f) * span; }
} // namespace

//==============================================================================
float LoomworkCanvas::Wheel::wheelSectionSpan() const
{
    // With no section or a single one the span is the full circle, which also keeps the division
    // away from zero.
    const auto n = quickWheel.sections.size();
    return n < 2 ? juce::MathConstants<float>::twoPi : juce::MathConstants<float>::twoPi / (float) n;
}

float LoomworkCanvas::Wheel::wheelStartAngle() const
{
    // Starting half a span before straight up puts the middle of section 0 at the top. With four
    // sections the start is -135 degrees and the middles lie at -90, 0, 90 and 180.
    return -juce::MathConstants<float>::halfPi - wheelSectionSpan() / 2.0f;
}

int LoomworkCanvas::Wheel::wheelListSide (int section) const
{
    const float m = middleAngle (wheelStartAngle(), wheelSectionSpan(), section);

    // Only a section pointing almost straight up or down gets its list above or below the wheel.
    // With four sections, 0 gives -1, 2 gives 1, and sections 1 and 3 give 0.
    if (std::abs (std::cos (m)) > 0.2f)
        return 0;

    return std::sin (m) < 0.0f ? -1 : 1;
}

float LoomworkCanvas::Wheel::wheelRowHeight (int section) const
{
    const int side = wheelListSide (section);

    if (side == 0 || ! juce::isPositiveAndBelow (section, (int) quickWheel.sections.size()))
        return 30.0f;

    // Rows of a list above or below shrink to fit between the wheel and the canvas edge, but not
    // under 22 pixels. With the centre at y 300 and eight entries above, 300 - 102 - 6 leaves 192,
    // so each row is 24 high.
    const float c = quickWheel.centre.y;
    const float space =
        side < 0 ? c - listGap - margin : juce::jmax ((float) canvas.getHeight() - 12.0f, 0.0f) + margin - c - listGap;
    const int items = juce::jmax ((int) quickWheel.sections[(size_t) section].entries.size(), 1);
    return juce::jlimit (22.0f, 30.0f, std::floor (space / (float) items));
}

juce::Rectangle<float> LoomworkCanvas::Wheel::wheelListBounds (int section) const
{
    if (! juce::isPositiveAndBelow (section, (int) quickWheel.sections.size()))
        return {};

    const auto c = quickWheel.centre;
    const int items = (int) quickWheel.sections[(size_t) section].entries.size();
    // The far edges stay usable on a tiny canvas: the subtraction stops at 0, and maxX and maxY
    // below never drop under the margin, so each jlimit gets its bounds in order.
    const float right = juce::jmax ((float) canvas.getWidth() - 12.0f, 0.0f) + margin;
    const float bottom = juce::jmax ((float) canvas.getHeight() - 12.0f, 0.0f) + margin;
    const float maxX = juce::jmax (right - listWidth, margin);
    const int side = wheelListSide (section);

    if (side != 0)
    {
        const float height = (float) items * wheelRowHeight (section);
        const float x = juce::jlimit (margin, maxX, c.x - listWidth / 2.0f);
        return { x, side < 0 ? c.y - listGap - height : c.y + listGap, listWidth, height };
    }

    const float m = middleAngle (wheelStartAngle(), wheelSectionSpan(), section);
    const float cosM = std::cos (m), sinM = std::sin (m);
    const float height = 30.0f * (float) items;
    const float maxY = juce::jmax (bottom - height, margin);
    // A list on the left is moved by its own width so that its right edge faces the wheel.
    // Vertically, the list grows away from the wheel for sections pointing up or down and is
    // centred on the anchor for nearly level ones.
    float x = c.x + listGap * cosM - (cosM < -0.2f ? listWidth : 0.0f);
    float y = c.y + listGap * sinM;

    if (sinM < -0.3f)
        y -= height;
    else if (std::abs (sinM) <= 0.3f)
        y -= height / 2.0f;

    juce::Rectangle<float> list (juce::jlimit (margin, maxX, x), juce::jlimit (margin, maxY, y), listWidth, height);
    const juce::Rectangle<float> box (c.x - wheelBox, c.y - wheelBox, 2.0f * wheelBox, 2.0f * wheelBox);

    if (height > 0.0f && list.intersects (box))
    {
        // Pushed back against the wheel by the edges: the list goes beside it, level with its centre
        const float rightX = c.x + listGap, leftX = c.x - listGap - listWidth;
        const bool rightFits = right >= rightX + listWidth, leftFits = leftX >= margin;
        // The list keeps to its section's side unless only the other side has room; if neither
        // has, it still stays on its own side. The new x is not limited to the canvas, since
        // staying clear of the wheel matters more here.
        const bool toRight = cosM >= 0.0f ? rightFits || ! leftFits : ! leftFits && rightFits;
        list.setPosition (toRight ? rightX : leftX, juce::jlimit (margin, maxY, c.y - height / 2.0f));
    }

    return list;
}

// Converts between a row counted from the top and an entry index; the reversal is its own inverse,
// so one function serves both directions. In a reversed list of five, the bottom row 4 is entry 0.
int LoomworkCanvas::Wheel::wheelDisplayRow (int section, int item) const
{
    const auto list = wheelListBounds (section);
    const int items = juce::isPositiveAndBelow (section, (int) quickWheel.sections.size())
                          ? (int) quickWheel.sections[(size_t) section].entries.size()
                          : 0;

    // A list above the wheel starts at its bottom, next to the wheel
    return quickWheel.centre.y - 30.0f > list.getCentreY() ? items - 1 - item : item;
}

//==============================================================================
void LoomworkCanvas::Wheel::pressWheel (juce::Point<float> p)
{
    quickWheel.pending = true;
    quickWheel.open = false;
    quickWheel.centre = p;
    canvas.cardDrag.pressedCard = -1;
    canvas.gesture.pressedToolbarItem = -1;
    canvas.gesture.pressedActionCard = {};

    // Each press, release or early opening by a drag raises this number, so a delayed call that
    // still holds an older one does nothing. The safe pointer covers a canvas deleted during the
    // delay.
    const int generation = ++quickWheel.generation;
    juce::Component::SafePointer<LoomworkCanvas> safe (&canvas);
    juce::Timer::callAfterDelay (openDelayMs,
                                 [safe, generation]
                                 {
                                     auto* owner = safe.getComponent();

                                     if (owner != nullptr && owner->wheelMenu->quickWheel.generation == generation
                                         && owner->wheelMenu->quickWheel.pending && ! owner->wheelMenu->quickWheel.open)
                                         owner->wheelMenu->openWheel();
                                 });
}

void LoomworkCanvas::Wheel::dragWheel (juce::Point<float> p)
{
    if (quickWheel.open)
    {
        updateWheelHover (p);
    }
    else if (p.getDistanceFrom (quickWheel.centre) > openDragDistance)
    {
        // Makes the delayed opening stale before opening here. If openWheel refuses, the wheel
        // stays closed and a later drag event tries again.
        ++quickWheel.generation;

        if (openWheel())
            updateWheelHover (p);
    }
}

void LoomworkCanvas::Wheel::releaseWheel (juce::Point<float> p)
{
    quickWheel.pending = false;
    ++quickWheel.generation;

    // Covers a quick click as well as a wheel that openWheel refused to open. The press point is
    // passed on, not the release point.
    if (! quickWheel.open)
    {
        canvas.pointerGestures->releaseRightButton (canvas.gesture.pressPoint,
                                                    canvas.localPointToGlobal (canvas.gesture.pressPoint.roundToInt()));
        return;
    }

    // The hover is worked out again at the release point, so the choice doesn't depend on a drag
    // event having arrived there first.
    updateWheelHover (p);
    const int section = quickWheel.hoverSection, entry = quickWheel.hoverEntry;
    const bool picked = juce::isPositiveAndBelow (section, (int) quickWheel.sections.size())
                        && juce::isPositiveAndBelow (entry, (int) quickWheel.sections[(size_t) section].entries.size());
    // The command and the card id are copied out before the sections are cleared. The callback
    // comes last, when the wheel is already closed and its state reset.
    const int command = picked ? quickWheel.sections[(size_t) section].entries[(size_t) entry].second : 0;
    const auto cardId = quickWheel.cardId;

    quickWheel.open = false;
    quickWheel.sections.clear();
    quickWheel.hoverSection = quickWheel.hoverEntry = -1;
    canvas.repaint();

    if (picked && canvas.callbacks.onWheelCommand)
        canvas.callbacks.onWheelCommand (cardId, command);
}

// Returns false with the wheel still closed when there is nothing to show. The sections must be
// stored before wheelListSide is asked below, since their number decides each section's angle.
bool LoomworkCanvas::Wheel::openWheel()
{
    const auto c = quickWheel.centre;

    // A right press on a copy cell or a wire is for their menus
    if (! canvas.callbacks.getWheelSections || canvas.hitAreas->cellAt (c).card >= 0
        || canvas.hitAreas->linkAt (c) >= 0)
        return false;

    const int index = canvas.hitAreas->cardAt (canvas.toCanvas (c));
    // An empty id asks the page for the sections of the empty canvas.
    quickWheel.cardId = index >= 0 ? canvas.cards[(size_t) index].id : juce::String();
    quickWheel.sections = canvas.callbacks.getWheelSections (quickWheel.cardId);

    if (quickWheel.sections.empty())
        return false;

    quickWheel.centreLabel = index >= 0 ? canvas.cards[(size_t) index].name.toUpperCase() : juce::String ("ADD");

    // The lists above and below the wheel are kept on the canvas
    size_t above = 0, below = 0;

    for (int i = 0; i < (int) quickWheel.sections.size(); ++i)
    {
        const auto items = quickWheel.sections[(size_t) i].entries.size();
        const int side = wheelListSide (i);

        if (side < 0)
            above = std::max (above, items);
        else if (side > 0)
            below = std::max (below, items);
    }

    // 108 is the list gap plus the margin, and 22 the smallest row height: five entries above need
    // a centre at y 218 or lower. The limit for the lists below is applied last, so it wins on a
    // canvas too short for both.
    quickWheel.centre.y = juce::jmax (quickWheel.centre.y, 22.0f * (float) above + 108.0f);
    quickWheel.centre.y = juce::jmin (quickWheel.centre.y, juce::jmax ((float) canvas.getHeight() - 12.0f, 0.0f)
                                                               + margin - listGap - 22.0f * (float) below);
    quickWheel.open = true;
    quickWheel.locked = false;
    quickWheel.hoverSection = quickWheel.hoverEntry = -1;
    canvas.painter->hideCellTip();
    canvas.repaint();
    return true;
}

void LoomworkCanvas::Wheel::updateWheelHover (juce::Point<float> p)
{
    const auto d = p - quickWheel.centre;
    const float r = d.getDistanceFromOrigin();
    const int n = (int) quickWheel.sections.size();

    // Coming back inside the ring frees the choice again, so another section can be picked.
    if (r < ringOuter)
        quickWheel.locked = false;

    if (! quickWheel.locked)
    {
        if (r <= hubRadius || n == 0)
        {
            quickWheel.hoverSection = -1;
        }
        else
        {
            const float span = n < 2 ? 360.0f : 360.0f / (float) n;
            const float angle = juce::radiansToDegrees (std::atan2 (d.y, d.x));
            // The angle is measured from the start of section 0 and brought into 0 to 360; the
            // second fmod is needed because the first keeps a negative sign. With four sections,
            // pointing left at -180 gives -45, then 315, which is section 3.
            const float turned = std::fmod (std::fmod (angle - (-90.0f - span / 2.0f), 360.0f) + 360.0f, 360.0f);
            quickWheel.hoverSection = juce::jlimit (0, n - 1, (int) std::floor (turned / span));
        }

        if (r >= ringOuter && quickWheel.hoverSection >= 0)
            quickWheel.locked = true; // the section stays chosen on the way out to its list
    }

    quickWheel.hoverEntry = -1;

    if (juce::isPositiveAndBelow (quickWheel.hoverSection, n))
    {
        const int items = (int) quickWheel.sections[(size_t) quickWheel.hoverSection].entries.size();
        const auto list = wheelListBounds (quickWheel.hoverSection);
        // The list catches the pointer 4 pixels beyond its left and right edges too.
        const auto reach = list.withX (list.getX() - 4.0f).withWidth (list.getWidth() + 8.0f);

        if (items > 0 && reach.contains (p))
        {
            // The upper limit guards against rounding at the bottom edge. The result is a row on
            // screen, which wheelDisplayRow turns into an entry.
            const int row = juce::jmin (
                items - 1, (int) std::floor ((p.y - list.getY()) / wheelRowHeight (quickWheel.hoverSection)));
            quickWheel.hoverEntry = wheelDisplayRow (quickWheel.hoverSection, row);
        }
    }

    canvas.repaint();
}

} // namespace velmora::ui
