/*
 * Works out the size and inner layout of a card and holds the canvas state that other code sets
 * directly: background, selection and view. The geometry functions work in canvas units before
 * zoom and pan, and only read the card, so callers that share them agree on where a port or face
 * lies. groupLayout stacks the outputs of a card with wire modes, and both cardHeight and portY
 * build on its result. The view and background setters clamp their input, store it and ask for a
 * repaint. Selection is kept as ids and matched against the cards when it is read.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasBackdrop.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/LoomworkCanvasStill.h"
#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"
#include "ui/rack/canvas/LoomworkCanvasWireDrag.h"

#include "engine/tuning/NoteNames.h"
#include "ui/rack/canvas/RackStyle.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool LoomworkCanvas::Row::operator== (const Row& o) const
{
    // A field missing from this chain would let two rows that differ in it compare as equal.
    return label == o.label && value == o.value && chip == o.chip && engaged == o.engaged && knob == o.knob
           && bipolar == o.bipolar && level == o.level && toggle == o.toggle && toggleAtLeft == o.toggleAtLeft
           && mix == o.mix;
}

bool LoomworkCanvas::Monitor::operator== (const Monitor& o) const
{
    return kind == o.kind && traces == o.traces && traceColours == o.traceColours && bipolar == o.bipolar
           && notes == o.notes && label == o.label && level == o.level && lines == o.lines
           && lineColours == o.lineColours;
}

juce::Rectangle<float> LoomworkCanvas::Card::getBounds() const
{
    return { x, y, width, LoomworkCardGeometry::cardHeight (*this) };
}

LoomworkCanvas::LoomworkCanvas()
    : pointerGestures (std::make_unique<Pointer> (*this))
    , painter (std::make_unique<Painter> (*this))
    , wireDrag (std::make_unique<WireDrag>())
    , valueEdit (std::make_unique<ValueEdit> (*this))
    , hitAreas (std::make_unique<HitAreas> (*this))
    , wireLayer (std::make_unique<Wires> (*this))
    , wheelMenu (std::make_unique<Wheel> (*this))
{
    setOpaque (true);
    setWantsKeyboardFocus (false);
}

// Clearing the master first makes weak references to the canvas read null before its helper
// objects are destroyed.
LoomworkCanvas::~LoomworkCanvas() { masterReference.clear(); }

//==============================================================================
float LoomworkCardGeometry::faceHeight (int kind)
{
    switch (kind)
    {
        case 0:
            return 98.0f;
        case 1:
            return 72.0f;
        case 2:
            return 58.0f;
        case 3:
            return 210.0f;
        default:
            return 236.0f;
    }
}

// Adds one block of height per feature the card has. Inputs and outputs sit side by side, so the
// longer side sets the port rows: 2 inputs, 1 output and a kind 1 note module give 88 + 50 + 72 +
// 6 = 216. A card with wire modes stacks its inputs below the groups instead and returns early.
float LoomworkCardGeometry::cardHeight (const Card& card)
{
    const auto inputs = (int) card.inputs.size(), outputs = (int) card.outputs.size();
    const float m = (float) juce::jmax (inputs, outputs);
    const float a = inputs == 0 ? 0.0f : 25.0f * (float) inputs + 12.0f;

    if (card.wireModes)
        return LoomworkCardGeometry::groupLayout (card).height + 16.0f + a;

    float h = 88.0f + 25.0f * m;

    if (! card.cells.empty())
        h += 32.0f;

    if (card.monitor.kind > 0)
        h += card.monitor.kind == 4 ? 268.0f : card.monitor.kind == 5 ? 98.0f : 80.0f;

    if (card.footerButtons)
        h += 34.0f;

    if (card.noteModule.kind >= 0)
        h += LoomworkCardGeometry::faceHeight (card.noteModule.kind) + 6.0f;

    if (card.hasPads)
        h += card.padsExpanded ? 200.0f : 48.0f;

    if (! card.steppers.empty())
        h += 44.0f;

    const auto notToggles =
        std::count_if (card.rows.begin(), card.rows.end(), [] (const Row& r) { return ! r.toggle; });

    if (notToggles > 0)
    {
        const bool anyMix = std::any_of (card.rows.begin(), card.rows.end(), [] (const Row& r) { return r.mix; });
        const bool anyKnob = std::any_of (card.rows.begin(), card.rows.end(), [] (const Row& r) { return r.knob; });

        if (anyMix)
            h += 54.0f;
        else if (anyKnob)
            h += card.knobRowHeight() + 4.0f;
        else
            h += 22.0f * (float) card.rows.size() + 8.0f;
    }

    return h;
}

juce::Rectangle<float> LoomworkCardGeometry::faceArea (const Card& card)
{
    const float face = LoomworkCardGeometry::faceHeight (card.noteModule.kind);

    // A kind 3 face sits above the ports, so portY pushes its ports down by the face height plus
    // 8. The other faces start below the last port row.
    if (card.noteModule.kind == 3)
        return { card.x + 10.0f, card.y + 68.0f, card.width - 20.0f, face };

    const float m = (float) juce::jmax (card.inputs.size(), card.outputs.size());
    return { card.x + 10.0f, card.y + 80.0f + 25.0f * m, card.width - 20.0f, face };
}

float LoomworkCardGeometry::portY (const Card& card, int index, bool isOutput)
{
    if (card.wireModes)
    {
        const auto layout = LoomworkCardGeometry::groupLayout (card);

        if (isOutput)
            return index >= 0 && index < (int) layout.portY.size() ? layout.portY[(size_t) index] : 78.0f;

        return layout.height + 20.0f + 25.0f * (float) index;
    }

    const float y = 78.0f + 25.0f * (float) index;
    return card.noteModule.kind == 3 ? y + LoomworkCardGeometry::faceHeight (3) + 8.0f : y;
}

LoomworkCanvas::GroupLayout LoomworkCardGeometry::groupLayout (const Card& card)
{
    GroupLayout layout;
    const auto& outs = card.outputs;
    const int n = (int) outs.size();
    layout.portY.assign ((size_t) n, 0.0f);
    float y = 70.0f;

    // A group takes its first output and the ones after it that have no badge and no hidden
    // socket. An output with a hidden socket forms a group alone.
    for (int i = 0; i < n;)
    {
        int j = i + 1;

        while (j < n && ! outs[(size_t) i].socketHidden && outs[(size_t) j].badge.isEmpty()
               && ! outs[(size_t) j].socketHidden)
            ++j;

        OutputGroup group;
        group.first = i;
        group.end = j;
        group.top = y;

        if (outs[(size_t) i].socketHidden)
        {
            group.ccLanes = true;
            group.segments = 0;
            group.header = "CC LANES";
            group.height = 18.0f * (float) juce::jmin ((int) card.ccLanes.size(), 8) + 40.0f;
            layout.portY[(size_t) i] = y + 18.0f;
        }
        else
        {
            const auto& badge = outs[(size_t) i].badge;
            group.header = outs[(size_t) i].kind != notesKind ? "EXPRESSION" : "NOTES";
            group.multiStrand = badge == "JOIN" || badge == "SOURCES";
            group.mode = badge == "SOURCES" ? 2 : badge == "JOIN" ? 1 : 0;
            group.segments = 2;

            // Here each output gets its own strand. With y at 70 and three outputs the height is
            // 70 + 54 = 124, the ports lie at 145, 163 and 181, and the next group starts at 204.
            // In the other case all outputs of the group share one port position.
            if (group.multiStrand)
            {
                group.height = 70.0f + 18.0f * (float) (j - i);

                for (int k = i; k < j; ++k)
                    layout.portY[(size_t) k] = y + 66.0f + 18.0f * ((float) (k - i) + 0.5f);
            }
            else
            {
                group.height = 62.0f;

                for (int k = i; k < j; ++k)
                    layout.portY[(size_t) k] = y + 31.0f;
            }
        }

        y += group.height + 10.0f;
        layout.groups.push_back (std::move (group));
        i = j;
    }

    // Takes back the gap added after the last group; with no outputs this leaves 60.
    layout.height = y - 10.0f;
    return layout;
}

juce::String LoomworkCardGeometry::clampedNoteName (int note)
{
    return midiNoteName (juce::jlimit (0, 127, note), true);
}

juce::Point<float> LoomworkCardGeometry::portAnchor (const Card& card, int port, bool isOutput)
{
    return { isOutput ? card.x + card.width : card.x, card.y + LoomworkCardGeometry::portY (card, port, isOutput) };
}

//==============================================================================
int LoomworkCanvas::cardIndex (const juce::String& id) const
{
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i].id == id)
            return (int) i;

    return -1;
}

const LoomworkCanvas::Card* LoomworkCanvas::findCard (const juce::String& id) const
{
    const int i = cardIndex (id);
    return i < 0 ? nullptr : &cards[(size_t) i];
}

void LoomworkCanvas::setBackgroundStyle (int style)
{
    if (style == backgroundStyle)
        return;

    backgroundStyle = juce::jlimit (0, 2, style);
    repaint();
}

void LoomworkCanvas::setBrightness (float b)
{
    b = juce::jlimit (0.0f, 1.0f, b);

    if (b == brightness)
        return;

    brightness = b;
    repaint();
}

juce::Colour LoomworkCanvas::getBackgroundColour() const
{
    const auto& style = getRackStyle();
    const auto base = style.canvasBackground;
    // Brightness 0.5 leaves the style's colour as it is. At 1 it moves a quarter of the way to
    // white; at 0 it moves 0.7 of the way to black on a dark style but only 0.2 on a light one.
    const float t = brightness - 0.5f;

    if (t >= 0.0f)
        return base.interpolatedWith (juce::Colours::white, 0.5f * t);

    return base.interpolatedWith (juce::Colours::black, -t * (style.isLight ? 0.4f : 1.4f));
}

juce::StringArray LoomworkCanvas::getSelectedCardIds() const
{
    juce::StringArray ids;

    // Walking the cards returns the ids in card order and drops selected ids whose card no longer
    // exists.
    for (const auto& card : cards)
        if (selectedIds.count (card.id) != 0)
            ids.add (card.id);

    // With nothing selected, the focused card counts as the selection, provided it still exists.
    if (ids.isEmpty() && cardDrag.focusCardId.isNotEmpty() && findCard (cardDrag.focusCardId) != nullptr)
        ids.add (cardDrag.focusCardId);

    return ids;
}

void LoomworkCanvas::selectCards (const juce::StringArray& ids)
{
    selectedIds.clear();

    for (const auto& id : ids)
        selectedIds.insert (id);

    // Without this, selecting an empty list would still report the previously focused card through
    // getSelectedCardIds.
    cardDrag.focusCardId = {};
    repaint();
}

void LoomworkCanvas::setView (float newZoom, juce::Point<float> newPan)
{
    viewState.zoom = juce::jlimit (0.1f, 4.0f, newZoom);
    viewState.pan = newPan;
    viewState.viewMovedByUser = true;
    repaint();
}

} // namespace velmora::ui
