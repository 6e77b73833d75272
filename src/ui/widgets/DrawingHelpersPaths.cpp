/*
 * Builds the outlines of cards and notched boxes as juce::Path objects, without drawing or storing
 * anything. makeCardPath picks a shape by style and passes the corner sizes on to the notched
 * builders, while makeCardFramePath makes plain rounded corners. A rectangle without a positive,
 * finite size gives an empty path, which callers can test for before painting.
 */
#include "ui/widgets/DrawingHelpers.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float cardCornerRadius = 2.5f;

/** Radius and cut limited so that the corners of the shape never cross. */
std::pair<float, float> limitCorners (juce::Rectangle<float> r, float radius, float cut) noexcept
{
    // Half the shorter side is the most that two corners can share: a rectangle of 40 by 6 limits
    // a cut of 5 to 3. jlimit needs an upper bound of at least 0, so isDrawable has to be checked
    // first.
    const auto limit = juce::jmin (r.getWidth(), r.getHeight()) * 0.5f;
    return { juce::jlimit (0.0f, limit, radius), juce::jlimit (0.0f, limit, cut) };
}

bool isDrawable (juce::Rectangle<float> r) noexcept
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f && r.isFinite();
}

float cardCut (juce::Rectangle<float> r, float scale) noexcept
{
    // Low cards get a smaller cut: at scale 1 a height of 10 gives 3, and from 20 upwards it stays
    // at 6.
    return juce::jmin (r.getHeight() * 0.3f, 6.0f * scale);
}
} // namespace

void makeNotchedRectPath (juce::Path& out, juce::Rectangle<float> r, float radius, float cut)
{
    // Cleared before the check, so a reused path does not keep its old shape when the rectangle
    // cannot be drawn.
    out.clear();

    if (! isDrawable (r))
        return;

    const auto [rad, cutSize] = limitCorners (r, radius, cut);
    const auto x = r.getX(), y = r.getY(), right = r.getRight(), bottom = r.getBottom();

    // Runs clockwise from the top left. That corner and the bottom right are rounded, the other
    // two are cut.
    out.startNewSubPath (x + rad, y);
    out.lineTo (right - cutSize, y);
    out.lineTo (right, y + cutSize);
    out.lineTo (right, bottom - rad);
    out.quadraticTo (right, bottom, right - rad, bottom);
    out.lineTo (x + cutSize, bottom);
    out.lineTo (x, bottom - cutSize);
    out.lineTo (x, y + rad);
    out.quadraticTo (x, y, x + rad, y);
    out.closeSubPath();
}

juce::Path makeNotchedRectPath (juce::Rectangle<float> r, float radius, float cut)
{
    juce::Path path;
    makeNotchedRectPath (path, r, radius, cut);
    return path;
}

// Side 1 shapes only the left corners and side 2 only the right ones, so the straight edge can sit
// against a neighbour. Other values give the full notched shape.
juce::Path makeNotchedTabPath (juce::Rectangle<float> r, int side, float radius, float cut)
{
    if (side != 1 && side != 2)
        return makeNotchedRectPath (r, radius, cut);

    juce::Path path;

    if (! isDrawable (r))
        return path;

    const auto [rad, cutSize] = limitCorners (r, radius, cut);
    const auto x = r.getX(), y = r.getY(), right = r.getRight(), bottom = r.getBottom();

    if (side == 1)
    {
        path.startNewSubPath (x + rad, y);
        path.lineTo (right, y);
        path.lineTo (right, bottom);
        path.lineTo (x + cutSize, bottom);
        path.lineTo (x, bottom - cutSize);
        path.lineTo (x, y + rad);
        path.quadraticTo (x, y, x + rad, y);
    }
    else
    {
        path.startNewSubPath (x, y);
        path.lineTo (right - cutSize, y);
        path.lineTo (right, y + cutSize);
        path.lineTo (right, bottom - rad);
        path.quadraticTo (right, bottom, right - rad, bottom);
        path.lineTo (x, bottom);
    }

    path.closeSubPath();
    return path;
}

juce::Path makeCardPath (juce::Rectangle<float> r, CardStyle style, float scale)
{
    const auto cut = cardCut (r, scale);

    switch (style)
    {
        case CardStyle::first:
            return makeNotchedTabPath (r, 1, cardCornerRadius, cut);
        case CardStyle::last:
            return makeNotchedTabPath (r, 2, cardCornerRadius, cut);
        case CardStyle::middle:
        {
            juce::Path path;

            if (isDrawable (r))
                path.addRectangle (r);

            return path;
        }
        case CardStyle::single:
        default:
            return makeNotchedRectPath (r, cardCornerRadius, cut);
    }
}

juce::Path makeCardFramePath (juce::Rectangle<float> r, CardStyle style)
{
    juce::Path path;

    if (! isDrawable (r))
        return path;

    // A style outside the range is treated as single. The test relies on single being the lowest
    // and last the highest value of the enum.
    const auto corners = (style >= CardStyle::single && style <= CardStyle::last) ? style : CardStyle::single;
    const bool left = corners == CardStyle::single || corners == CardStyle::first;
    const bool right = corners == CardStyle::single || corners == CardStyle::last;
    const auto radius = juce::jmin (cardCornerRadius, juce::jmin (r.getWidth(), r.getHeight()) * 0.5f);

    // The four flags stand for top left, top right, bottom left and bottom right. A middle card
    // has all of them false and becomes a plain rectangle.
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, left, right, left,
                              right);
    return path;
}

} // namespace velmora::ui
