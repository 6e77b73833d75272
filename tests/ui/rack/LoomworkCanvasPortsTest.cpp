/*
 * Checks how a card's ports are drawn and how they take the mouse: names, menus with their
 * choices, badges, info marks and sockets. Most drawing tests show a card, paint it, change one
 * thing, show it again and look at the box around the changed pixels. Input tests send synthetic
 * mouse events and read the hover state or the calls that reach the callbacks. Expected positions
 * come from the geometry class through the canvas's transform, so they follow the zoom, while the
 * pan stays at zero.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/RackStyle.h"

#include "support/GuiTestHelpers.h"
#include "support/RackCanvasTestSupport.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"
#include "ui/widgets/Fonts.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkcanvasportstest
{
namespace
{
using Canvas = LoomworkCanvas;
using P = juce::Point<float>;

// Asks for one input and one output at y = 100; the tests reach for inputs[0] and outputs[0]
// without a check. `kind` is passed on for the ports.
Canvas::Card makeCard (const juce::String& id, float x, int kind = Canvas::notesKind)
{
    return rackcanvastest::makeCard (id, x, 100.0f, 1, 1, kind);
}

// The sum over the three colour channels, from 0 to 765. A shade of one level in each of them
// therefore gives 3, which is the most that changedBox() overlooks.
int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
           + std::abs (a.getBlue() - b.getBlue());
}

/** The smallest rectangle holding every pixel in which two images differ visibly (empty when none does); a
    shade of one level is what painting an area again may leave at the edges of shapes. */
juce::Rectangle<int> changedBox (const juce::Image& a, const juce::Image& b)
{
    // Loops over the size of `a` and reads `b` at the same coordinates, so both have to be paints
    // of the same canvas size.
    juce::Rectangle<int> box;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (colourDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 3)
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });

    return box;
}

struct Ports : ::testing::Test
{
    Canvas canvas;

    void SetUp() override
    {
        canvas.setSize (900, 500);
        // A fatal failure in SetUp() keeps the test body from running, so a light style is
        // reported here rather than as puzzling colours later on.
        ASSERT_FALSE (getRackStyle().isLight);
    }

    // Replaces the whole model, so references got from findCard() earlier must not be used
    // afterwards. Without a pan, a screen position is the canvas position times the zoom.
    void show (std::vector<Canvas::Card> cards, std::vector<Canvas::Link> links = {}, float zoom = 1.0f)
    {
        canvas.setModel (std::move (cards), std::move (links));
        canvas.setView (zoom, {});
    }

    juce::Image paint() { return testsupport::paintComponent (canvas); }

    // The event wants a pointer to a component it may change, hence the casts in a const helper.
    // `down` is where the press began: the same as `p` for a click, the start of the wire for a
    // drag.
    juce::MouseEvent event (P p, P down) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, const_cast<Canvas*> (&canvas), const_cast<Canvas*> (&canvas), now, down, now, 1,
                                 false);
    }

    void click (P at)
    {
        canvas.mouseDown (event (at, at));
        canvas.mouseUp (event (at, at));
    }

    void moveTo (P at) { canvas.mouseMove (event (at, at)); }

    // The id has to be in the model, as the card that is found is used at once. The result is in
    // pixels and moves with the zoom.
    P socket (const juce::String& id, int port, bool isOutput) const
    {
        return canvas.toScreen (LoomworkCardGeometry::portAnchor (*canvas.findCard (id), port, isOutput));
    }

    // Maps two opposite corners instead of scaling the size, so position and size follow the same
    // transform.
    juce::Rectangle<float> badgeOnScreen (const juce::String& id, int port, bool isOutput) const
    {
        const auto area = LoomworkCardGeometry::portBadgeBounds (*canvas.findCard (id), port, isOutput);
        return { canvas.toScreen (area.getTopLeft()), canvas.toScreen (area.getBottomRight()) };
    }
};
} // namespace

//==============================================================================
TEST_F (Ports, EachPartOfAPortShowsInItsPlaceAndOnlyWhenItShould)
{
    // Where the changed pixels have to lie. Each value stands for one set of checks in the switch
    // below, and `nowhere` means that the change must leave the picture as it was.
    enum class Where
    {
        nowhere,
        rightOfInputName,
        leftOfOutputName,
        inBadge,
        onInputRow,
        nearOutput1
    };

    struct Case
    {
        const char* name;
        float zoom;
        // `base` shapes the card before the first paint and `change` is applied before the second,
        // so what the two have in common drops out of the comparison.
        std::function<void (Canvas::Card&)> base, change;
        Where where;
    };

    const auto none = [] (Canvas::Card&) {};
    // The returned function keeps the bare pointer, so callers pass string literals, which outlive
    // it. The first output's badge decides the layout: when it is empty the two outputs share a
    // row without names, and with "JOIN" the second output shows its own name.
    const auto wireModeCard = [] (const char* firstBadge)
    {
        return [firstBadge] (Canvas::Card& c)
        {
            c.wireModes = true;
            c.outputs = { { "A", Canvas::notesKind }, { "B", Canvas::notesKind } };
            c.outputs[0].badge = firstBadge;
        };
    };

    // The cases come mostly in pairs that mark a boundary. A chevron shows at 0.4 as well, while
    // badges and info marks do not; a choice needs a menu beside it, and on an output it is not
    // drawn even then; info shows on outputs and not on inputs.
    const Case cases[] = {
        { "input chevron", 1.0f, none, [] (Canvas::Card& c) { c.inputs[0].hasMenu = true; }, Where::rightOfInputName },
        { "input chevron at 0.4", 0.4f, none, [] (Canvas::Card& c) { c.inputs[0].hasMenu = true; },
          Where::rightOfInputName },
        { "input choice", 1.0f, [] (Canvas::Card& c) { c.inputs[0].hasMenu = true; },
          [] (Canvas::Card& c) { c.inputs[0].choice = "OMNI"; }, Where::rightOfInputName },
        { "input choice without a menu", 1.0f, none, [] (Canvas::Card& c) { c.inputs[0].choice = "OMNI"; },
          Where::nowhere },
        { "output chevron", 1.0f, none, [] (Canvas::Card& c) { c.outputs[0].hasMenu = true; },
          Where::leftOfOutputName },
        { "output choice", 1.0f, [] (Canvas::Card& c) { c.outputs[0].hasMenu = true; },
          [] (Canvas::Card& c) { c.outputs[0].choice = "OMNI"; }, Where::nowhere },
        { "input badge", 1.0f, none, [] (Canvas::Card& c) { c.inputs[0].badge = "SPLIT"; }, Where::inBadge },
        { "input badge at 0.4", 0.4f, none, [] (Canvas::Card& c) { c.inputs[0].badge = "SPLIT"; }, Where::nowhere },
        { "output info", 1.0f, none, [] (Canvas::Card& c) { c.outputs[0].info = "MORE"; }, Where::leftOfOutputName },
        { "output info at 0.4", 0.4f, none, [] (Canvas::Card& c) { c.outputs[0].info = "MORE"; }, Where::nowhere },
        { "input info", 1.0f, none, [] (Canvas::Card& c) { c.inputs[0].info = "MORE"; }, Where::nowhere },
        { "bypassed through card: audio name", 1.0f,
          [] (Canvas::Card& c)
          {
              // With both flags set, the name of an audio input is not drawn, so renaming it
              // changes nothing. The next case has a notes input under the same flags, and there
              // the name still shows.
              c.bypassed = c.throughPath = true;
              c.inputs[0].kind = Canvas::audioKind;
          },
          [] (Canvas::Card& c) { c.inputs[0].name = "SIDECHAIN"; }, Where::nowhere },
        { "bypassed through card: notes name", 1.0f, [] (Canvas::Card& c) { c.bypassed = c.throughPath = true; },
          [] (Canvas::Card& c) { c.inputs[0].name = "SIDECHAIN"; }, Where::onInputRow },
        { "shared wire row: second output", 1.0f, wireModeCard (""),
          [] (Canvas::Card& c) { c.outputs[1].name = "OTHER"; }, Where::nowhere },
        { "shared wire row: first output's name", 1.0f, wireModeCard (""),
          [] (Canvas::Card& c) { c.outputs[0].name = "OTHER"; }, Where::nowhere },
        { "multi-strand group: second output", 1.0f, wireModeCard ("JOIN"),
          [] (Canvas::Card& c) { c.outputs[1].name = "OTHER"; }, Where::nearOutput1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto card = makeCard ("C", 100.0f);
        c.base (card);
        show ({ card }, {}, c.zoom);
        const auto before = paint();
        // The canvas was given a copy of the card, so the change has to be shown again before it
        // can be painted.
        c.change (card);
        show ({ card }, {}, c.zoom);
        const auto box = changedBox (before, paint()).toFloat();
        const float z = c.zoom;
        // Looked up after the last show(), since an earlier reference would point into the model
        // that was replaced.
        const auto& shown = *canvas.findCard ("C");

        switch (c.where)
        {
            case Where::nowhere:
                EXPECT_TRUE (box.isEmpty()) << box.toString();
                break;
            case Where::rightOfInputName:
            {
                const auto s = socket ("C", 0, false);
                // An input's name starts 10 units to the right of its socket. At zoom 0.4 that is
                // 4 px, with a font of size 4, and whatever was added has to start behind the
                // text, give or take a pixel.
                const float nameEnd = s.x + 10.0f * z + makeLabelFont (10.0f * z).getStringWidthFloat ("IN") - 1.0f;
                EXPECT_FALSE (box.isEmpty());
                EXPECT_GE (box.getX(), nameEnd) << box.toString();
                EXPECT_NEAR (box.getCentreY(), s.y, 2.0f);
                break;
            }
            case Where::leftOfOutputName:
            {
                const auto s = socket ("C", 0, true);
                // The mirror image of the input: the name ends 10 units to the left of the socket,
                // so its start is found by taking off its width, and the addition has to end
                // before it.
                const float nameStart = s.x - 10.0f * z - makeLabelFont (10.0f * z).getStringWidthFloat ("OUT");
                EXPECT_FALSE (box.isEmpty());
                EXPECT_LE (box.getRight(), nameStart + 1.0f) << box.toString();
                EXPECT_NEAR (box.getCentreY(), s.y, 2.0f);
                break;
            }
            case Where::inBadge:
                EXPECT_FALSE (box.isEmpty());
                // The 1.5 px around the badge allow for soft edges of its outline.
                EXPECT_TRUE (badgeOnScreen ("C", 0, false).expanded (1.5f).contains (box)) << box.toString();
                EXPECT_NEAR (badgeOnScreen ("C", 0, false).getCentreY(), socket ("C", 0, false).y, 0.5f);
                break;
            case Where::onInputRow:
                EXPECT_FALSE (box.isEmpty());
                // The name itself changes here, so the box may begin where the name does, 10 units
                // from the socket, less one unit for soft edges.
                EXPECT_GE (box.getX(), socket ("C", 0, false).x + 9.0f * z);
                EXPECT_NEAR (box.getCentreY(), socket ("C", 0, false).y, 2.0f);
                break;
            case Where::nearOutput1:
                EXPECT_FALSE (box.isEmpty());
                EXPECT_NEAR (box.getCentreY(), socket ("C", 1, true).y, 3.0f);
                // Makes sure the two outputs have rows of their own; on a shared row the check
                // above would also pass for the first output.
                EXPECT_NE (LoomworkCardGeometry::portY (shown, 1, true), LoomworkCardGeometry::portY (shown, 0, true));
                break;
        }
    }
}

TEST_F (Ports, AnOutputsInfoMarkRegistersItsHelpOnlyWhereItIsDrawn)
{
    for (const float zoom : { 1.0f, 0.4f })
    {
        auto card = makeCard ("C", 100.0f);
        card.outputs[0].info = "MORE OUTPUTS";
        show ({ card }, {}, zoom);
        // Called for its side effect: painting is what registers the help regions, so the list is
        // read after it and the image is dropped.
        paint();
        const auto& tips = canvas.getGestureState().tooltipRegions;
        const auto found =
            std::find_if (tips.begin(), tips.end(), [] (const auto& t) { return t.second == "MORE OUTPUTS"; });

        if (zoom < 0.5f)
        {
            // At 0.4 the mark is not drawn, and then its help must not be registered either, or a
            // tip would open over an empty place.
            EXPECT_EQ (found, tips.end());
            continue;
        }

        // Stops the test before the end iterator is read through in the lines below.
        ASSERT_NE (found, tips.end());
        const auto s = socket ("C", 0, true);
        EXPECT_NEAR (found->first.getCentreY(), s.y, 0.5f);
        EXPECT_NEAR (found->first.getWidth(), 11.0f + 4.0f, 0.01f);
        // The mark lies to the left of the output's name, which ends 10 px before the socket at
        // zoom 1.
        EXPECT_LT (found->first.getRight(), s.x - 10.0f - makeLabelFont (10.0f).getStringWidthFloat ("OUT"));
    }
}

//==============================================================================
TEST_F (Ports, ASocketIsFaintUntilItIsWiredHoveredOrCanTakeTheDraggedWire)
{
    const auto& style = getRackStyle();
    // A colour of the port's own, set in the last case; it has to win over the colour that goes
    // with the port's kind.
    const juce::Colour own (0xffff3030);

    enum class State
    {
        idle,
        connected,
        draggingNotes
    };

    struct Case
    {
        int kind;
        juce::Colour colour;
        State state;
        juce::Colour expected;
    };

    // A dragged notes wire lights the sockets that can take it, those of the notes and any kinds,
    // each in the colour of its own kind. The expression socket stays as faint as an idle one.
    const Case cases[] = {
        { Canvas::notesKind, {}, State::idle, style.textFaint },
        { Canvas::notesKind, {}, State::connected, style.notesColour },
        { Canvas::notesKind, {}, State::draggingNotes, style.notesColour },
        { Canvas::expressionKind, {}, State::draggingNotes, style.textFaint },
        { Canvas::anyKind, {}, State::draggingNotes, style.anyColour },
        { Canvas::audioKind, own, State::connected, own },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << c.kind << ", state " << (int) c.state);
        auto target = makeCard ("B", 100.0f, c.kind);
        target.inputs[0].colour = c.colour;
        std::vector<Canvas::Link> links;

        if (c.state == State::connected)
        {
            // The link names its two cards and its kind; the port numbers keep their defaults, as
            // both cards have their first port in use.
            links.push_back ({});
            links.back().fromCard = "A";
            links.back().toCard = "B";
            links.back().kind = c.kind;
        }

        // The source never gets the any kind: its output is a notes output when the target takes
        // anything, and otherwise matches the target.
        show ({ target, makeCard ("A", 500.0f, c.kind == Canvas::anyKind ? Canvas::notesKind : c.kind) }, links);

        if (c.state == State::draggingNotes)
        {
            auto source = *canvas.findCard ("A");
            // Whatever kind the target has, the dragged wire carries notes. The changed copy has
            // to be shown again, and the socket is looked up after that.
            source.outputs[0].kind = Canvas::notesKind;
            show ({ target, source });
            const auto from = socket ("A", 0, true);
            canvas.mouseDown (event (from, from));
            // The wire is left hanging far from B, so that B's colour comes from what it can take
            // and not from the pointer being over it.
            canvas.mouseDrag (event ({ 600.0f, 450.0f }, from));
        }

        const auto s = socket ("B", 0, false).roundToInt();
        // Four pixels to the right of the centre the sample falls on the socket's ring.
        const auto ring = paint().getPixelAt (s.x + 4, s.y);
        EXPECT_LT (colourDistance (ring, c.expected), 24) << ring.toDisplayString (false);

        // Ends the drag, so that the next case does not start with a wire still in the hand.
        if (c.state == State::draggingNotes)
            canvas.mouseUp (event ({ 600.0f, 450.0f }, socket ("A", 0, true)));
    }
}

//==============================================================================
TEST_F (Ports, BadgesTakeTheirPressesAndHoverBeforeTheMenuLabelUnderThem)
{
    struct Case
    {
        const char* name;
        std::function<void (Canvas::Card&)> shape;
        int port;
        bool isOutput;
        float zoom;
        bool pressed;
    };

    // Each case puts a badge on a port in another setting. `pressed` tells whether it should
    // react: at 0.45 the badge has bounds, as the check below shows, but takes neither hover nor
    // click.
    const Case cases[] = {
        { "input with a menu and a choice",
          [] (Canvas::Card& c)
          {
              c.inputs[0].hasMenu = true;
              c.inputs[0].choice = "CH 1-16";
              c.inputs[0].badge = "SPLIT";
          },
          0, false, 1.0f, true },
        { "output with a menu",
          [] (Canvas::Card& c)
          {
              c.outputs[0].hasMenu = true;
              c.outputs[0].badge = "JOIN";
          },
          0, true, 1.5f, true },
        { "below half zoom", [] (Canvas::Card& c) { c.inputs[0].badge = "SPLIT"; }, 0, false, 0.45f, false },
        { "on a MAP card, beside its port",
          [] (Canvas::Card& c)
          {
              c.noteModule.kind = 3;
              c.inputs[0].badge = "SPLIT";
          },
          0, false, 1.0f, true },
        { "a wire-mode group's chooser",
          [] (Canvas::Card& c)
          {
              c.wireModes = true;
              c.outputs = { { "N", Canvas::notesKind }, { "N2", Canvas::notesKind } };
              c.outputs[0].badge = "SOURCES";
          },
          0, true, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto card = makeCard ("C", 100.0f);
        c.shape (card);
        show ({ card }, {}, c.zoom);
        // The callbacks refer to these vectors, which last for one pass of the loop. Each pass
        // installs new callbacks before it sends an event, so the old references are not used.
        std::vector<std::pair<int, bool>> badges, menus;
        canvas.getCallbacks().onBadgeClicked = [&] (const juce::String& id, int port, bool isOutput)
        {
            EXPECT_EQ (id, "C");
            badges.push_back ({ port, isOutput });
        };
        canvas.getCallbacks().onPortMenu = [&] (const juce::String&, int port, bool isOutput, juce::Rectangle<int>) {
            menus.push_back ({ port, isOutput });
        };

        const auto area = badgeOnScreen ("C", c.port, c.isOutput);
        ASSERT_FALSE (area.isEmpty());

        // The chooser of a wire-mode group is left out, as it need not be level with the first
        // output's socket.
        if (! c.isOutput || ! card.wireModes)
            EXPECT_NEAR (area.getCentreY(), socket ("C", c.port, c.isOutput).y, 0.5f);

        moveTo (area.getCentre());
        // The card is alone in the model, so its index is 0. A default Hit means that nothing is
        // hovered.
        EXPECT_EQ (canvas.getHover().hoveredBadge, (c.pressed ? Canvas::Hit { 0, c.port, c.isOutput } : Canvas::Hit()));

        // Badge and menu label may overlap; the hover must go to the badge alone, so that it
        // agrees with what a click would do.
        if (c.pressed)
            EXPECT_EQ (canvas.getGestureState().hoveredPortMenu, Canvas::Hit());

        click (area.getCentre());
        // Exactly one call for a click, which also rules out that press and release both report.
        EXPECT_EQ (badges.size(), c.pressed ? 1u : 0u);

        if (c.pressed)
        {
            EXPECT_EQ (badges.front(), std::make_pair (c.port, c.isOutput));
            EXPECT_TRUE (menus.empty());
        }

        show ({ card }, {}, c.zoom); // a rebuild forgets the hover
        EXPECT_EQ (canvas.getHover().hoveredBadge, Canvas::Hit());
    }

    // A "CC LANES" group has no chooser
    auto lanes = makeCard ("C", 100.0f);
    // The badge has a text, and still its bounds are empty because the output's socket is hidden.
    // This asks the geometry directly, without showing the card.
    lanes.wireModes = true;
    lanes.outputs[0].socketHidden = true;
    lanes.outputs[0].badge = "LANES";
    EXPECT_TRUE (LoomworkCardGeometry::portBadgeBounds (lanes, 0, true).isEmpty());
}

TEST_F (Ports, AnInputsBadgeStaysClearOfItsChoiceAndChevron)
{
    // A short choice and one long enough to crowd the row, at two zooms, as the room for the badge
    // depends on how wide the text turns out.
    for (const auto* choice : { "ALL", "CH 1 2 3 4 5 6 7 8 9 10 OMNI" })
        for (const float zoom : { 1.0f, 1.6f })
        {
            SCOPED_TRACE (testing::Message() << choice << " at " << zoom);
            auto card = makeCard ("C", 100.0f);
            card.width = 320.0f;
            show ({ card }, {}, zoom);
            // Painted without menu or choice, so that the difference to the next picture is the
            // choice with its chevron, as wide as it was really drawn.
            const auto bare = paint();
            card.inputs[0].hasMenu = true;
            card.inputs[0].choice = choice;
            show ({ card }, {}, zoom);
            const auto drawn = changedBox (bare, paint());
            ASSERT_FALSE (drawn.isEmpty());

            // Added after the measurement, or the badge's own pixels would count as part of the
            // label. The right edge of the box is the first free column, so the badge may begin
            // right there.
            card.inputs[0].badge = "SPLIT";
            show ({ card }, {}, zoom);
            EXPECT_GE (badgeOnScreen ("C", 0, false).getX(), (float) drawn.getRight()) << drawn.toString();
        }
}

TEST_F (Ports, HoveringAMenuLabelOrABadgeLightsItAndLeavingPutsItBack)
{
    auto card = makeCard ("C", 100.0f);
    card.inputs[0].hasMenu = true;
    card.outputs[0].badge = "SPLIT";
    show ({ card });
    // Stays valid for the rest of the test, since the model is not shown again.
    const auto& shown = *canvas.findCard ("C");
    const auto idle = paint();
    // Above and to the right of the card, so that moving there leaves whatever was hovered.
    const P away (800.0f, 20.0f);

    // The label is entered 40 px to the right of its middle, the badge in its middle. Each point
    // comes with the area that may light up.
    for (const auto& [at, area] :
         { std::pair (canvas.getHitAreas().portMenuBounds (shown, 0, false).getCentre() + P (40.0f, 0.0f),
                      canvas.getHitAreas().portMenuBounds (shown, 0, false)),
           std::pair (badgeOnScreen ("C", 0, true).getCentre(), badgeOnScreen ("C", 0, true)) })
    {
        moveTo (at);
        const auto box = changedBox (idle, paint()).toFloat();
        EXPECT_FALSE (box.isEmpty());
        EXPECT_TRUE (area.expanded (1.5f).contains (box)) << box.toString() << " in " << area.toString();
        moveTo (away);
        // Compared with the picture from before the first hover, in both passes, so a highlight
        // left behind by the label would show up here before the badge is tried.
        EXPECT_TRUE (changedBox (idle, paint()).isEmpty());
    }
}
} // namespace loomworkcanvasportstest
