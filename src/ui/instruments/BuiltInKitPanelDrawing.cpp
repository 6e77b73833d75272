/*
 * Paints the kit panel's buttons, selectors and knobs and, in the same pass, records where each
 * can be hit. Each control compares itself with the current pointer position for its hover look,
 * then registers its area through addHitRegion with an id and an index. A knob takes its position,
 * caption and value text from the panel's knob helpers and hands drawPanelKnob a callback that
 * adds rings for the pad's modulation routes. That ring code also writes the shared routes state:
 * handle positions for each ring drawn, and the tip text, anchor and colour of the active route.
 */
#include "ui/instruments/BuiltInKitPanel.h"

#include "engine/instruments/sampler/KitModulation.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::Colour kitModSourceColour (int source)
{
    // The index is clamped, so a source outside 0..3 gets the nearest end colour (7 gives the
    // last) instead of reading past the table.
    static constexpr juce::uint32 colours[4] = { 0xfff5b942, 0xff38d9e8, 0xffa78bfa, 0xfff472b6 };
    return juce::Colour (colours[juce::jlimit (0, 3, source)]);
}

// Cuts the top-left and bottom-right corners by cut pixels and leaves the other two square.
// Closing the sub-path draws the top-left diagonal.
juce::Path makeChamferedRectPath (juce::Rectangle<float> r, float cut)
{
    juce::Path p;
    p.startNewSubPath (r.getX() + cut, r.getY());
    p.lineTo (r.getRight(), r.getY());
    p.lineTo (r.getRight(), r.getBottom() - cut);
    p.lineTo (r.getRight() - cut, r.getBottom());
    p.lineTo (r.getX(), r.getBottom());
    p.lineTo (r.getX(), r.getY() + cut);
    p.closeSubPath();
    return p;
}

void drawSectionHeader (juce::Graphics& g, float x, float y, float width, const juce::String& title,
                        juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (x, y + 2.0f, 3.0f, 10.0f);

    const auto font = uiScaledFont (makeLabelFontSemiBold (10.5f));
    g.setFont (font);
    g.setColour (juce::Colour (0xffa8b8ce));
    g.drawText (title, juce::Rectangle<float> (x + 9.0f, y, 160.0f, 14.0f), juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0x14ffffff));
    // The rule starts after the measured title: text begins at x + 9, so x + 16 plus its width
    // leaves a 7 pixel gap.
    g.drawLine (x + font.getStringWidthFloat (title) + 16.0f, y + 7.0f, x + width, y + 7.0f, 1.0f);
}

void BuiltInKitPanel::drawPillButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label,
                                      juce::Colour colour, bool active, int regionId, int regionIndex)
{
    const bool hover = r.contains (pointer.mousePos);
    const auto shape = makeChamferedRectPath (r, 4.0f);

    // The cast picks the 0..255 overload of withAlpha; a plain int would be ambiguous between that
    // one and the 0..1 float one.
    g.setColour (active ? colour.withAlpha ((juce::uint8) 56) : juce::Colour (hover ? 0x22ffffff : 0x10ffffff));
    g.fillPath (shape);
    g.setColour (active ? colour.withAlpha ((juce::uint8) 217) : juce::Colour (hover ? 0x55ffffff : 0x30ffffff));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    const auto font = uiScaledFont (makeLabelFontSemiBold (10.0f));
    g.setFont (font);
    g.setColour (active ? juce::Colours::white : juce::Colour (0xffb8c4d6));
    // A pill narrower than 7 pixels gets a text width of 0, so the 3 pixel margins can't make it
    // negative.
    const auto textWidth = r.getWidth() < 7.0f ? 0 : juce::roundToInt (r.getWidth() - 6.0f);
    const juce::Rectangle<int> textArea (juce::roundToInt (r.getX() + 3.0f), juce::roundToInt (r.getY()), textWidth,
                                         juce::roundToInt (r.getHeight()));

    // "SAVE ▾", "OUTPUTS ▾": symbols the label font lacks come from the symbol fallback.
    if (textNeedsSymbolFallback (font, label))
        drawTextWithFallback (g, label, font, textArea.toFloat(), juce::Justification::centred, true);
    else
        g.drawFittedText (label, textArea, juce::Justification::centred, 1, 0.75f);

    addHitRegion (r, regionId, regionIndex);
}

// Draws a title strip above a row of equal segments, one per option. A selected index outside the
// options simply highlights none of them.
void BuiltInKitPanel::drawSegmentedSelector (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title,
                                             const juce::StringArray& options, int selected, int selectorNumber)
{
    g.setFont (uiScaledFont (makeLabelFontSemiBold (8.5f)));
    g.setColour (juce::Colour (0xff8496ad));
    g.drawText (title, r.withHeight (12.0f).toNearestInt(), juce::Justification::centredLeft, false);

    const auto row = r.withTrimmedTop (14.0f);
    const int n = options.size();

    // Leaves before the division by n below; the title has already been drawn.
    if (n == 0)
        return;

    const auto segmentWidth = row.getWidth() / (float) n;

    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<float> seg (row.getX() + (float) i * segmentWidth, row.getY(), segmentWidth,
                                          row.getHeight());
        const bool isSelected = i == selected;
        const bool hover = seg.contains (pointer.mousePos);

        g.setColour (isSelected ? accentColour.withAlpha (0.22f) : juce::Colour (hover ? 0x1effffff : 0x0cffffff));
        g.fillRect (seg.reduced (0.5f));
        g.setColour (isSelected ? accentColour.withAlpha (0.85f) : juce::Colour (0x26ffffff));
        g.drawRect (seg.getX() + 0.5f, seg.getY() + 0.5f, seg.getWidth() - 1.0f, seg.getHeight() - 1.0f, 1.0f);

        g.setFont (uiScaledFont (makeLabelFontSemiBold (9.5f)));
        g.setColour (isSelected ? juce::Colours::white : juce::Colour (0xff9fb0c6));
        g.drawFittedText (options[i], seg.toNearestInt().reduced (2, 0), juce::Justification::centred, 1, 0.7f);

        // Packs selector and option into one index: option 3 of selector 2 gives 35, and 35 / 16
        // and 35 % 16 give them back. This holds while a selector has at most 16 options.
        addHitRegion (seg, KitRegion::selector, i + 16 * selectorNumber);
    }
}

void BuiltInKitPanel::drawKnob (juce::Graphics& g, float centreX, float top, int knob, juce::Colour colour)
{
    auto style = PanelKnobStyle::compact();
    style.captionBox = { -34.0f, 22.0f, 68.0f, 13.0f };

    const juce::Point<float> centre { centreX, top + style.centreBelowTop };
    const auto t = juce::jlimit (0.0f, 1.0f, getKnobValue (knob));

    PanelKnobFace face;
    face.pos = t;
    face.accent = colour;
    face.highlighted = pointer.mousePos.getDistanceFrom (centre) < 22.0f || pointer.draggedKnob == knob;
    // These four knobs have their neutral value at position 0.5.
    face.centred = knob == (int) KitKnob::pan || knob == (int) KitKnob::tune || knob == (int) KitKnob::fine
                   || knob == (int) KitKnob::drop;
    face.label = knobLabel (knob);
    face.valueText = formatKnobValue (knob);

    // activeRoute packs knob * 16 + source, so 162 means knob 10, source 2. The test for >= 0
    // matters because -1 / 16 is 0 in C++ and would match knob 0.
    if (routes.activeRoute >= 0 && routes.activeRoute / 16 == knob && kit != nullptr)
    {
        const int source = routes.activeRoute % 16, target = knobToModTarget (knob);
        const int pad = juce::jlimit (0, 15, currentPad);

        if (const int r = kit->findPadRoute (pad, source, target); r >= 0)
        {
            face.captionOverride = kit->getPad (pad).routes[(size_t) r].bipolar ? "BI" : "UNI";
            face.captionOverrideColour = kitModSourceColour (source);
        }
    }

    // The callback captures locals by reference, so it has to run before this method returns.
    drawPanelKnob (g, style, centre, face, [&] (float valueAngle) { drawKnobRoutes (g, centre, knob, t, valueAngle); });

    addHitRegion ({ centre.x - 22.0f, centre.y - 22.0f, 44.0f, 44.0f }, KitRegion::knob, knob);
}

// Draws one ring per route of the current pad that modulates this knob, centred on the knob
// position t. The angle passed by the callback is ignored; angles are computed from positions
// instead. Knobs without a modulation target draw nothing.
void BuiltInKitPanel::drawKnobRoutes (juce::Graphics& g, juce::Point<float> centre, int knob, float t, float)
{
    const int target = knobToModTarget (knob);

    if (target < 0 || kit == nullptr)
        return;

    const int padIndex = juce::jlimit (0, 15, currentPad);
    const auto& pad = kit->getPad (padIndex);
    const auto clamp01 = [] (float x) { return juce::jlimit (0.0f, 1.0f, x); };
    const auto pointAt = [&] (float position, float radius)
    {
        const auto a = knobValueAngle (position);
        return juce::Point<float> (centre.x + radius * std::sin (a), centre.y - radius * std::cos (a));
    };
    int ring = 0;

    for (const auto& route : pad.routes)
    {
        if (route.target != target)
            continue;

        // Rings sit at radii 22.5, 26.1 and 29.7. Further routes to the same target get neither an
        // arc nor a handle to grab.
        if (ring >= 3)
            break;

        const float radius = 22.5f + 3.6f * (float) ring;
        ++ring;
        // Bend counts as bipolar whatever the route's own flag says.
        const bool bipolar = route.bipolar || route.source == (int) engine::PadRouteSource::bend;
        const float d = route.depth;
        float from = 0.0f, to = 0.0f, end = 0.0f;

        // With t = 0.5 and depth -0.3, a bipolar route spans 0.2 to 0.8 with its handle at 0.8,
        // since only the size of the depth counts. A unipolar one spans 0.2 to 0.5 with its handle
        // at 0.2, so from and to must be put in order.
        if (bipolar)
        {
            from = clamp01 (t - std::abs (d));
            to = clamp01 (t + std::abs (d));
            end = to;
        }
        else
        {
            end = clamp01 (t + d);
            from = juce::jmin (t, end);
            to = juce::jmax (t, end);
        }

        // Keeps a very shallow route visible by widening its arc to about 0.01 either side of t.
        // The handle still uses the unwidened end.
        if (to - from < 0.02f)
        {
            from = juce::jmax (t - 0.01f, 0.0f);
            to = juce::jmin (t + 0.01f, 1.0f);
        }

        const auto sourceColour = kitModSourceColour (route.source);
        const bool active = routes.activeRoute == knob * 16 + route.source;
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, knobValueAngle (from), knobValueAngle (to), true);
        g.setColour (sourceColour.withAlpha (active ? 1.0f : 0.9f));
        g.strokePath (arc, juce::PathStrokeType (2.0f));

        if (active)
        {
            // The tip shows both extremes for a bipolar route, but the unmodulated value and the
            // full-depth value for a unipolar one.
            const float x1 = bipolar ? from : t, x2 = bipolar ? to : end;
            routes.routeTip = modTargetValueText (target, kitRouteTargetValue (target, x1))
                              + juce::String::fromUTF8 (bipolar ? "  \xe2\x86\x94  " : "  \xe2\x86\x92  ")
                              + modTargetValueText (target, kitRouteTargetValue (target, x2));
            routes.routeTipAnchor = { centre.x, centre.y - 42.0f };
            routes.routeTipColour = sourceColour;
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 230));

            for (const auto position : { from, to })
                g.drawLine ({ pointAt (position, 11.0f), pointAt (position, radius + 3.0f) }, 1.4f);
        }

        if (kit->isPadActive (padIndex))
        {
            auto v = kit->getPadModValue (padIndex, route.source);

            // Maps 0..1 to -1..1 so that the middle of the source means no change; bend skips this
            // step. A value of 0.75 becomes 0.5, and with t = 0.5 and depth 0.3 the dot lands at
            // 0.65.
            if (bipolar && route.source != (int) engine::PadRouteSource::bend)
                v = 2.0f * v - 1.0f;

            g.setColour (juce::Colours::white);
            g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (pointAt (clamp01 (t + v * d), radius)));
        }

        const auto handle = pointAt (end, radius);
        g.setColour (juce::Colour (0xff071016));
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (handle));
        g.setColour (active || pointer.mousePos.getDistanceFrom (handle) < 7.0f ? juce::Colours::white : sourceColour);
        g.fillEllipse (juce::Rectangle<float> (5.5f, 5.5f).withCentre (handle));

        // Stores what is needed to find this route again from a pointer position, including the
        // unmodulated t. Entries are only appended here, in paint order.
        routes.routeHandles.push_back ({ handle, centre, knob, route.source, t });
    }
}

} // namespace velmora::ui
