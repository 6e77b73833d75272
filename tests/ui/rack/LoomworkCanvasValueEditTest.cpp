// The canvas's value editing: what a press, drag, release or double-click on the copies box, a stepper or a row
// reports, the number editor's commit and cancel, and row presses that outlive a rebuild.

#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"
#include "ui/rack/canvas/LoomworkCanvas.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkcanvasvalueedittest
{
namespace
{
using Canvas = LoomworkCanvas;
using P = juce::Point<float>;

// The flags are positional, so row (true, true, true, false, false) is a chip row with its toggle
// at the left. Only a DRY/WET row needs a level, hence the default.
Canvas::Row row (bool chip, bool toggle, bool atLeft, bool knob, bool mix, float level = 0.0f)
{
    Canvas::Row r;
    r.label = "R";
    r.value = "V";
    r.chip = chip;
    r.toggle = toggle;
    r.toggleAtLeft = atLeft;
    r.knob = knob;
    r.mix = mix;
    r.level = level;
    return r;
}

// The id doubles as the card's name, and it is the id that turns up in the recorded calls.
// Position and width are in canvas units; with these numbers the four cards stand in a grid two by
// two without sharing any columns.
Canvas::Card makeCard (const juce::String& id, float x, float y)
{
    Canvas::Card card;
    card.id = id;
    card.name = id;
    card.x = x;
    card.y = y;
    card.width = 260.0f;
    card.colour = juce::Colours::orange;
    card.inputs.push_back ({ "IN", Canvas::audioKind });
    card.outputs.push_back ({ "OUT", Canvas::audioKind });
    return card;
}

/** A: a layer-like card with copies, a typeable and a fixed stepper and a power toggle. M: a DRY/WET slider
    and a mute toggle. K: two knobs. V: a value row and a chip row. */
std::vector<Canvas::Card> makeCards()
{
    auto a = makeCard ("A", 40, 40);
    a.copies = 3;
    // The first stepper shows +-12, but its editor is expected to open with just 12. The second
    // refuses an editor and still steps.
    a.steppers = { { "RANGE", "+-12", true, false, {} }, { "MODE", "BEND", false, true, {} } };
    a.rows = { row (true, true, true, false, false) };
    auto m = makeCard ("M", 340, 40);
    m.rows = { row (false, false, false, false, true, 0.25f), row (true, true, false, false, false) };
    auto k = makeCard ("K", 40, 340);
    k.rows = { row (false, false, false, true, false), row (false, false, false, true, false) };
    auto v = makeCard ("V", 340, 340);
    v.rows = { row (false, false, false, false, false), row (true, false, false, false, false) };
    return { a, m, k, v };
}

// Turns what the canvas reports into lines of text, so that a test can compare the kind, the
// arguments, the order and the number of reports in one go.
struct ValueEditFixture : ::testing::Test
{
    Canvas canvas;
    juce::StringArray calls;

    void SetUp() override
    {
        canvas.setSize (1200, 800);
        show (makeCards());
        // These callbacks only record and leave the model as it is. That is why M's slider still
        // offers 25 for editing after a press on its track has reported 0.75.
        canvas.getCallbacks().onCopiesStep = [this] (const juce::String& id, int d) { add ("copies", id, d); };
        canvas.getCallbacks().onCopiesTyped = [this] (const juce::String& id, const juce::String& t)
        { add ("copies typed", id, t); };
        canvas.getCallbacks().onStepperStep = [this] (const juce::String& id, int s, int d) { add ("step", id, s, d); };
        canvas.getCallbacks().onStepperTyped = [this] (const juce::String& id, int s, const juce::String& t)
        { add ("step typed", id, s, t); };
        canvas.getCallbacks().onRowValueSet = [this] (const juce::String& id, int r, float v)
        { add ("set", id, r, juce::String (v, 2)); };
        canvas.getCallbacks().onRowDragged = [this] (const juce::String& id, int r, float dy, bool shift)
        { add ("drag", id, r, juce::roundToInt (dy), shift ? "fine" : "coarse"); };
        canvas.getCallbacks().onRowClicked = [this] (const juce::String& id, int r) { add ("click", id, r); };
        canvas.getCallbacks().onRowReset = [this] (const juce::String& id, int r) { add ("reset", id, r); };
    }

    // Joins the arguments with spaces through a fold expression: add ("step", "A", 0, -1) records
    // "step A 0 -1". Fractions are formatted by the caller, to two digits, so that float noise
    // can't break a comparison.
    template <typename... Args>
    void add (const char* what, const Args&... args)
    {
        juce::String s (what);
        ((s << " " << juce::String (args)), ...);
        calls.add (s);
    }

    // Zoom 1 without pan makes canvas units and component pixels the same, so the geometry's
    // rectangles serve directly as mouse positions. A test that changes the view has to convert
    // them itself.
    void show (std::vector<Canvas::Card> cards)
    {
        canvas.setModel (std::move (cards), {});
        canvas.setView (1.0f, {});
    }

    // The result of findCard is dereferenced unchecked, so the id must belong to the model shown
    // at that moment.
    const Canvas::Card& card (const juce::String& id) { return *canvas.findCard (id); }

    // Here p is the pointer now and down is where the button was pressed. The last argument stays
    // false for drags too, so in these events a movement shows only as the distance between the
    // two points. The left button is always added to mods.
    juce::MouseEvent event (P p, P down, int mods = 0, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (mods | juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &canvas, &canvas, now, down, now, clicks, false);
    }

    void press (P at) { canvas.mouseDown (event (at, at)); }
    void release (P at, P from) { canvas.mouseUp (event (at, from)); }
    void click (P at)
    {
        press (at);
        release (at, at);
    }

    /** A point u / 112 across a stepper box (canvas units; the view is at zoom 1 without pan). */
    static P across (juce::Rectangle<float> box, float u)
    {
        // Here u = 56 is the middle of the box, where the number is, while 10 and 100 lie near its
        // left and right ends. Scaling by the real width keeps these positions on the same part of
        // a box of any size.
        return { box.getX() + u * box.getWidth() / 112.0f, box.getCentreY() };
    }

    // Null while no editor is open. The canvas's value edit owns the editor and drops it after a
    // commit or cancel, so ask again after the message loop has run and don't keep the pointer.
    juce::TextEditor* editor() { return canvas.getValueEdit().inlineEditor.get(); }

    // Sends the characters as key presses and not through setText, so that the editor's limits on
    // characters and length take part. An editor must be open.
    void type (const juce::String& keys)
    {
        for (auto c : keys)
            editor()->keyPressed (juce::KeyPress ((int) c, 0, c));
    }

    /** A key on the open editor, then what it posted is handled. */
    void pressKey (int key)
    {
        // TextEditor posts Return and Escape as messages. Without the short run of the message
        // loop the editor would still be open and nothing would have been reported.
        editor()->keyPressed (juce::KeyPress (key));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    void pressReturn() { pressKey (juce::KeyPress::returnKey); }
};
} // namespace

//==============================================================================
TEST_F (ValueEditFixture, EachHitAreaReportsItsChange)
{
    const auto copies = LoomworkCardGeometry::copiesBoxBounds (card ("A"));
    const auto range = LoomworkCardGeometry::stepperBounds (card ("A"), 0),
               mode = LoomworkCardGeometry::stepperBounds (card ("A"), 1);
    // The track leaves 4 units free at either side, so the mix track case presses at 4 + (width -
    // 8) * 0.75 from the left and expects 0.75. The number of the same row is at its top, the
    // track 6 units above its bottom.
    const auto mix = canvas.rowBounds (card ("M"), 0);

    const struct
    {
        const char* name;
        P at;
        const char* call; ///< empty: nothing
        const char* editorText; ///< null: no editor opens
    } cases[] = {
        { "copies minus", across (copies, 10), "copies A -1", nullptr },
        { "copies plus", across (copies, 100), "copies A 1", nullptr },
        { "copies number", across (copies, 56), "", "3" },
        { "stepper minus", across (range, 20), "step A 0 -1", nullptr },
        { "stepper plus", across (range, 90), "step A 0 1", nullptr },
        { "stepper number", across (range, 56), "", "12" },
        { "fixed stepper plus", across (mode, 90), "step A 1 1", nullptr },
        { "fixed stepper number", across (mode, 56), "", nullptr },
        { "power toggle", canvas.rowBounds (card ("A"), 0).getCentre(), "click A 0", nullptr },
        { "mute toggle", canvas.rowBounds (card ("M"), 1).getCentre(), "click M 1", nullptr },
        { "mix track",
          { mix.getX() + 4.0f + (mix.getWidth() - 8.0f) * 0.75f, mix.getBottom() - 6.0f },
          "set M 0 0.75",
          nullptr },
        { "mix number", { mix.getCentreX(), mix.getY() + 6.0f }, "", "25" },
        { "chip row", canvas.rowBounds (card ("V"), 1).getCentre(), "click V 1", nullptr },
        { "value row", canvas.rowBounds (card ("V"), 0).getCentre(), "", nullptr },
        { "knob", canvas.rowBounds (card ("K"), 1).getCentre(), "", nullptr },
    };

    for (const auto& c : cases)
    {
        calls.clear();
        click (c.at);
        EXPECT_EQ (calls.joinIntoString ("|"), juce::String (c.call)) << c.name;
        // An assertion that stops the test, because a wrong answer here would leave an editor open
        // over the cases that follow.
        ASSERT_EQ (editor() != nullptr, c.editorText != nullptr) << c.name;

        if (editor() != nullptr)
        {
            EXPECT_EQ (editor()->getText(), juce::String (c.editorText)) << c.name;
            // Escape must close the editor without a report, and the next case starts with none
            // open.
            pressKey (juce::KeyPress::escapeKey);
            EXPECT_EQ (editor(), nullptr) << c.name;
        }
    }

    // Far out nothing is hit
    canvas.setView (0.3f, {});
    calls.clear();
    // The box is in canvas units, so at zoom 0.3 without pan its point is multiplied by 0.3 to
    // give the mouse position. At this zoom the steps and toggles that worked above must stay
    // silent.
    click (across (copies, 10) * 0.3f);
    click (canvas.rowBounds (card ("A"), 0).getCentre());
    EXPECT_TRUE (calls.isEmpty()) << calls.joinIntoString ("|");
}

TEST_F (ValueEditFixture, DragsReportTheMovementSinceTheLastStepAndDoubleClicksReset)
{
    const auto knob = canvas.rowBounds (card ("K"), 0).getCentre();
    press (knob);
    // Upward counts as positive: 10 above the press gives 10. The next event is only 4 above it,
    // so the movement since the last one is 4 - 10 = -6, and Shift, held only then, makes that
    // step a fine one.
    canvas.mouseDrag (event (knob - P (0.0f, 10.0f), knob));
    canvas.mouseDrag (event (knob - P (0.0f, 4.0f), knob, juce::ModifierKeys::shiftModifier));
    release (knob - P (0.0f, 4.0f), knob);
    EXPECT_EQ (calls, (juce::StringArray { "drag K 0 10 coarse", "drag K 0 -6 fine" }));

    // The slider follows x; a chip dragged away from its press is no click
    calls.clear();
    const auto mix = canvas.rowBounds (card ("M"), 0);
    // This is the left end of the track, so the press alone reports 0.00. The drag goes 1000 units
    // further, far past the right end, and is held at 1.00; the release adds no third report.
    const P onTrack (mix.getX() + 4.0f, mix.getBottom() - 6.0f);
    press (onTrack);
    canvas.mouseDrag (event (onTrack + P (1000.0f, 0.0f), onTrack));
    release (onTrack + P (1000.0f, 0.0f), onTrack);
    const auto chip = canvas.rowBounds (card ("V"), 1).getCentre();
    // A chip's click is reported on release, and only if the pointer stayed near the press. Having
    // moved 8 units, this one leaves nothing in the list.
    press (chip);
    canvas.mouseDrag (event (chip + P (0.0f, 8.0f), chip));
    release (chip + P (0.0f, 8.0f), chip);
    EXPECT_EQ (calls, (juce::StringArray { "set M 0 0.00", "set M 0 1.00" }));

    calls.clear();
    // Knob and value row report a reset, the chip row in between does not. The last event has a
    // press point on the chip, yet V 0 is expected: the row is found from the pointer's position.
    canvas.mouseDoubleClick (event (knob, knob, 0, 2));
    canvas.mouseDoubleClick (event (chip, chip, 0, 2));
    canvas.mouseDoubleClick (event (canvas.rowBounds (card ("V"), 0).getCentre(), chip, 0, 2));
    EXPECT_EQ (calls, (juce::StringArray { "reset K 0", "reset V 0" }));
}

TEST_F (ValueEditFixture, TheNumberEditorCommitsOnceAndRefusesLetters)
{
    const auto copies = LoomworkCardGeometry::copiesBoxBounds (card ("A"));
    click (across (copies, 56));
    ASSERT_NE (editor(), nullptr);
    type ("a"); // refused: the selected count stays
    EXPECT_EQ (editor()->getText(), "3");
    editor()->selectAll();
    type ("207"); // two digits at most
    EXPECT_EQ (editor()->getText(), "20");
    // Return goes in without pressKey here, since its message loop would remove the editor before
    // focusLost could be called on it. Both endings are thus pending together, and one report must
    // come out.
    editor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    editor()->focusLost (juce::Component::focusChangedDirectly); // the focus loss that follows acts no more
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (calls, (juce::StringArray { "copies typed A 20" }));
    EXPECT_EQ (editor(), nullptr);

    // A stepper's number and the slider's percentage
    calls.clear();
    click (across (LoomworkCardGeometry::stepperBounds (card ("A"), 0), 56));
    // Selecting first makes the typed digits replace the old number; otherwise they would be added
    // to it.
    editor()->selectAll();
    type ("7");
    pressReturn();
    const auto mix = canvas.rowBounds (card ("M"), 0);
    click ({ mix.getCentreX(), mix.getY() + 6.0f });
    editor()->selectAll();
    // A stepper's text is passed on as typed, but the slider turns its percentage into a level:
    // 150 would be 1.5 and is held at 1.00.
    type ("150");
    pressReturn();
    click ({ mix.getCentreX(), mix.getY() + 6.0f });
    editor()->selectAll();
    editor()->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    pressReturn(); // empty: ignored
    EXPECT_EQ (calls.size(), 2);
    EXPECT_EQ (calls, (juce::StringArray { "step typed A 0 7", "set M 0 1.00" }));
}

TEST_F (ValueEditFixture, ARowPressOutlivesARebuildOnTheSameCard)
{
    const auto knob = canvas.rowBounds (card ("K"), 0).getCentre();
    press (knob);
    // The press remembers its card by index, and K is third in A, M, K, V. A new model can move
    // the card to another index, so the press has to be matched to the card again.
    ASSERT_EQ (canvas.getValueEdit().rowPress.card, 2);

    auto cards = makeCards();
    std::rotate (cards.begin(), cards.begin() + 2, cards.end()); // K comes first now, at the same place
    // Rotated by two, the order is K, V, A, M, and the index must go from 2 to 0. The drag that
    // follows still measures from the old press point: 5 up gives 5.
    show (cards);
    EXPECT_EQ (canvas.getValueEdit().rowPress.card, 0);
    canvas.mouseDrag (event (knob - P (0.0f, 5.0f), knob));
    EXPECT_EQ (calls, (juce::StringArray { "drag K 0 5 coarse" }));

    // A rebuild without the card drops the press
    cards.erase (cards.begin());
    // With K gone the index becomes -1, meaning no press. The drag and release after it must not
    // reach V, which has now moved into index 0, so the count stays at the one earlier report.
    show (cards);
    EXPECT_EQ (canvas.getValueEdit().rowPress.card, -1);
    canvas.mouseDrag (event (knob - P (0.0f, 9.0f), knob));
    release (knob - P (0.0f, 9.0f), knob);
    EXPECT_EQ (calls.size(), 1);
}

} // namespace loomworkcanvasvalueedittest
