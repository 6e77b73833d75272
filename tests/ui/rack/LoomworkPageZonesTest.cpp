// A zone card edited with the pointer on a laid-out rack page, through the editor's bridge to a real processor:
// a split, a line drag and a typed value each make one rack undo step; flat note names are read as sharps, an
// unreadable value changes nothing; an unlinked line offers to link again.

#include "processor/plugin/shell/ProcessorRacks.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"

using namespace velmora::ui;

namespace loomworkpagezonestest
{
namespace
{
using P = juce::Point<float>;
using Leaves = std::vector<velmora::processor::rack::ZoneLeaf>;

// Wires a real processor, editor and rack page together. Tests make a gesture, read the result
// from the processor's rack document, and call refresh() before aiming at a line that has moved.
struct LoomworkPageZones : editortest::EditorFixture
{
    // The canvas's id for the zone card: "Z" followed by the card's id in the rack document.
    juce::String cardId;

    void SetUp() override
    {
        // The processor is prepared and the rack flag is set before the base class's SetUp() runs.
        processor.prepareToPlay (48000.0, 256);
        processor.getRacks().getRackDocument().rackDrivesSound.store (true);
        EditorFixture::SetUp();
        page().setBounds (0, 0, 1400, 900);
        editor->getLoomworkBridge().onZoneEdit (-1, 5, -1, 0, 0); // a zone card for layer 0
        // Stops the set-up unless there is exactly one card, because front() below needs it.
        ASSERT_EQ (zoneCards().size(), 1u);
        cardId = "Z" + juce::String (zoneCards().front().id);
        refresh();
    }

    void TearDown() override
    {
        // Undoes the set-up in reverse: the base fixture goes first, then the processor's
        // resources.
        EditorFixture::TearDown();
        processor.releaseResources();
    }

    LoomworkPage& page() { return editor->getLoomworkPage(); }
    LoomworkCanvas& canvas() { return page().getCanvas(); }
    const std::vector<velmora::processor::rack::ZoneLayout>& zoneCards()
    {
        return processor.getRacks().getRackDocument().zoneCards;
    }
    // Returns a copy, so leaves kept from before an edit can be compared after it. Without a zone
    // card the list is empty.
    Leaves leaves() { return zoneCards().empty() ? Leaves() : zoneCards().front().leaves; }

    /** A fresh snapshot, with the zone card's plane brought to a known place on the canvas. */
    void refresh()
    {
        // An edit changes the rack document, while the canvas draws from the page's snapshot.
        // Polling brings the two together before the card's position is read and its corner is
        // placed at (100, 100).
        page().pollSnapshot();
        const auto* card = canvas().findCard (cardId);
        ASSERT_NE (card, nullptr);
        canvas().setView (1.0f, { 100.0f - card->x, 100.0f - card->y });
    }

    // The card must be on the canvas, since the result of findCard() is used directly.
    juce::Rectangle<float> plane() { return canvas().getHitAreas().faceHotArea (*canvas().findCard (cardId)); }
    // The plane's width stands for 128 keys, so key 60 in a plane 256 pixels wide lies 60 * 256 /
    // 128 = 120 pixels from its left edge. A height of 0.5 is halfway down.
    P atKey (float key, float height = 0.5f)
    {
        const auto p = plane();
        return { p.getX() + key * p.getWidth() / 128.0f, p.getY() + height * p.getHeight() };
    }

    juce::MouseEvent event (P p, P down, juce::ModifierKeys mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        auto& c = canvas();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, now, down, now, clicks, false);
    }

    void doubleClick (P at)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        canvas().mouseDown (event (at, at, left, 2));
        canvas().mouseUp (event (at, at, left, 2));
        canvas().mouseDoubleClick (event (at, at, left, 2));
    }

    // The move is sent in two parts, so an edit recorded per mouse move would show up as more than
    // one undo step.
    void drag (P from, P to)
    {
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        canvas().mouseDown (event (from, from, left));
        canvas().mouseDrag (event ((from + to) / 2.0f, from, left));
        canvas().mouseDrag (event (to, from, left));
        canvas().mouseUp (event (to, from, left));
    }

    /** Types into the edge editor opened by a double-click on a line and presses Return. */
    std::shared_ptr<juce::TextEditor> typeOnLine (P line, const juce::String& text)
    {
        doubleClick (line);
        // Sharing ownership keeps the field alive for the caller even if the canvas lets go of it
        // after Return.
        auto field = canvas().getZoneEdit().zoneEditor;

        if (field == nullptr)
        {
            ADD_FAILURE() << "no edge editor";
            return nullptr;
        }

        // Passing false sends no text-change message, so the value is taken through Return.
        field->setText (text, false);
        field->onReturnKey();
        return field;
    }

    juce::StringArray lineMenu (P at, int pick)
    {
        juce::StringArray texts;
        // Works on a copy of the edit state and sets it back with just the menu function replaced.
        // That function collects the item texts without separators and answers pick at once, so no
        // real menu opens.
        auto state = canvas().getZoneEdit();
        state.showLineMenu = [&texts, pick] (const juce::PopupMenu& menu, std::function<void (int)> answer)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                if (! it.getItem().isSeparator)
                    texts.add (it.getItem().text);

            answer (pick);
        };
        canvas().setZoneEdit (state);
        const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
        canvas().mouseDown (event (at, at, right));
        canvas().mouseUp (event (at, at, right));
        return texts;
    }
};
} // namespace

TEST_F (LoomworkPageZones, EachGestureIsOneRackUndoStep)
{
    ASSERT_EQ (leaves().size(), 1u);
    const auto whole = leaves();

    // Splitting at 60 ends the lower zone at 59 and starts the upper one at 60.
    doubleClick (atKey (60.0f)); // split by key at 60
    ASSERT_EQ (leaves().size(), 2u);
    EXPECT_EQ (leaves()[0].hi, 59);
    refresh();
    const auto split = leaves();

    drag (atKey (60.0f), atKey (70.0f)); // the line between the zones, in several steps
    EXPECT_EQ (leaves()[0].hi, 69);
    EXPECT_EQ (leaves()[1].lo, 70);
    refresh();
    const auto dragged = leaves();

    typeOnLine (atKey (70.0f), "64");
    EXPECT_EQ (leaves()[1].lo, 64);

    auto& racks = processor.getRacks();
    // Undo runs backwards through the three gestures. Had the drag been stored per move, its first
    // undo would stop near the midpoint, key 65, instead of at the split.
    ASSERT_TRUE (racks.undoRackEdit (false));
    EXPECT_EQ (leaves(), dragged) << "the typed value, undone";
    ASSERT_TRUE (racks.undoRackEdit (false));
    EXPECT_EQ (leaves(), split) << "the whole drag, undone at once";
    ASSERT_TRUE (racks.undoRackEdit (false));
    EXPECT_EQ (leaves(), whole) << "the split, undone";
}

TEST_F (LoomworkPageZones, TypedNoteNamesReadFlatsAsSharpsAndUnreadableTextChangesNothing)
{
    doubleClick (atKey (60.0f));
    refresh();

    typeOnLine (atKey (60.0f), "C#3");
    // The key is read from the result instead of being written as a number, so the test does not
    // depend on how octaves are numbered.
    const int sharp = leaves()[1].lo;
    refresh();
    // Moves the line away first; otherwise Db3 would match C#3 even if it were ignored.
    typeOnLine (atKey ((float) sharp), "E3");
    ASSERT_NE (leaves()[1].lo, sharp);
    refresh();
    typeOnLine (atKey ((float) leaves()[1].lo), "Db3");
    EXPECT_EQ (leaves()[1].lo, sharp) << "Db3 reads as C#3";
    refresh();

    const auto before = leaves();
    const auto field = typeOnLine (atKey ((float) sharp), "abc");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (leaves(), before);
    // The refused value is marked with a red outline.
    EXPECT_EQ (field->findColour (juce::TextEditor::outlineColourId), juce::Colour (0xFFFF0000));
    EXPECT_EQ (canvas().getZoneEdit().zoneEditor, field) << "it stays open for another try";
}

TEST_F (LoomworkPageZones, AnUnlinkedLineOffersToLinkAgain)
{
    doubleClick (atKey (60.0f));
    refresh();

    // Pick 2 is the answer for Unlink. In the second menu "Link again" answers to 3, although it
    // is the second entry there.
    EXPECT_EQ (lineMenu (atKey (60.0f), 2),
               (juce::StringArray { "Set value...", "Unlink  (each side moves alone)", "Remove line" }));
    EXPECT_FALSE (zoneCards().front().unlinked.empty()) << "the rack holds the unlinked line";
    // The canvas has to see the unlinked line in a new snapshot before it can offer the other
    // menu.
    refresh();
    EXPECT_EQ (lineMenu (atKey (60.0f), 3), (juce::StringArray { "Set value...", "Link again" }));
    EXPECT_TRUE (zoneCards().front().unlinked.empty());
}

} // namespace loomworkpagezonestest
