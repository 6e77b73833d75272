// The marks left of a note's start, pressed where the roll paints them: a linked note's link icon opens the
// smart-copies menu and an attach badge the attached-notes menu; their items, pressed in the open menu as the user
// presses them, select, unlink, follow and detach. Hovering a mark shows the hand and what a click on it does.

#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "engine/tuning/NoteNames.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollLinkBadges.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/view/RollViewport.h"

#include <functional>
#include <set>

using namespace velmora::ui;

namespace rolllinkbadgemenustest
{
namespace
{
juce::MouseEvent pointerEvent (juce::Component& c, juce::Point<float> pos, int buttons)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (buttons), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

/** The showing item of an open pop-up menu with that text, as a screen reader finds it; null when none shows. */
juce::Component* findShownMenuItem (const juce::String& text)
{
    std::function<juce::Component*(juce::Component&)> walk = [&] (juce::Component& c) -> juce::Component*
    {
        if (auto* handler = c.isShowing() ? c.getAccessibilityHandler() : nullptr;
            handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem
            && handler->getTitle() == text)
            return &c;

        for (auto* child : c.getChildren())
            if (auto* found = walk (*child))
                return found;

        return nullptr;
    };

    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i))
            if (auto* found = walk (*window))
                return found;

    return nullptr;
}

/** Runs the message loop until done holds, for at most 5 s; whether it held. */
bool waitFor (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return done();
}

bool anyMenuOpen() { return juce::PopupMenu::dismissAllActiveMenus(); }

class LinkBadgeMenus : public KnownViewFixture
{
protected:
    void TearDown() override
    {
        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        KnownViewFixture::TearDown();
    }

    int add (int pitch, double start)
    {
        const int id = NoteEdits::addNoteAt (store, pitch, start, 2.0);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    NoteData note (int id) const { return *NoteEdits::findNote (store, id); }

    void edit (int id, const std::function<void (NoteData&)>& change)
    {
        auto n = note (id);
        change (n);
        store.replaceNoteById (n);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    void paintRoll()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
    }

    /** Paints the roll, then presses and releases the left button at the centre of the mark; the kept menu's
        lines, empty when no menu opened.
    */
    juce::StringArray pressMark (juce::Rectangle<float> mark)
    {
        RollMenu().keepAsLastShown();
        windowsBeforeMenu = juce::Desktop::getInstance().getNumComponents();
        paintRoll();
        const auto at = mark.getCentre();
        testsupport::treeMouseDown (roll, pointerEvent (roll, at, juce::ModifierKeys::leftButtonModifier));
        testsupport::treeMouseUp (roll, pointerEvent (roll, at, juce::ModifierKeys::leftButtonModifier));
        return RollMenu::lastShownKeyPaths();
    }

    /** Presses the open menu's item with that text and waits until the menu's window has gone, which the
        framework deletes when it hands the menu's answer over.
    */
    void pressItem (const juce::String& text)
    {
        auto* item = findShownMenuItem (text);
        ASSERT_NE (item, nullptr) << "the open menu shows no \"" << text << "\"";
        auto* handler = item->getAccessibilityHandler();
        ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
        ASSERT_TRUE (waitFor ([this] { return juce::Desktop::getInstance().getNumComponents() <= windowsBeforeMenu; }))
            << "the menu stayed open after \"" << text << "\"";
    }

    juce::Rectangle<float> linkIcon (int id) const
    {
        return RollLinkBadges::linkIconRect (roll.getViewport(), note (id));
    }

    juce::Rectangle<float> attachBadge (int id)
    {
        return roll.getPaintPass().getCanvasChrome().getAttachBadgeRect (note (id));
    }

    juce::String hoverHintAt (juce::Rectangle<float> mark)
    {
        paintRoll();
        testsupport::treeMouseMove (roll, pointerEvent (roll, mark.getCentre(), 0));
        EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        return roll.getHover().getHoverHintText();
    }

    int windowsBeforeMenu = 0;
};
} // namespace

TEST_F (LinkBadgeMenus, TheLinkIconOpensTheSmartCopiesMenuWhoseItemsSelectAndUnlink)
{
    const int a = add (60, 4.0), b = add (64, 8.0), c = add (67, 12.0), loose = add (62, 16.0);
    roll.getSelection().setNoteIds ({ a, b, c });
    roll.getSelection().setPrimaryId (a);
    roll.getCommands().getNoteMenu().getLinkedNotes().linkNotesAsSmartCopies (a);
    ASSERT_GT (note (a).stackGroup, 0);
    roll.getSelection().clearNotes();
    roll.getSelection().clearPrimary();
    const auto notesBefore = NoteEdits::noteCount (store);

    EXPECT_EQ (hoverHintAt (linkIcon (b)), RollHoverHints::lfo (RollHoverHints::Lfo::linkedNotes));

    // A note alone: its icon offers to unlink that note
    EXPECT_EQ (pressMark (linkIcon (b)),
               (juce::StringArray { "1 Select the 3 linked notes", "2 Unlink this note", "3 Unlink all 3" }));
    EXPECT_EQ (NoteEdits::noteCount (store), notesBefore) << "the press on the icon placed no note";
    pressItem ("Select the 3 linked notes");
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { a, b, c }));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), a);

    // With two of them selected the icon of a selected one acts on both
    roll.getSelection().setNoteIds ({ a, b });
    roll.getSelection().setPrimaryId (a);
    const auto undoBefore = store.getNumUndoStates();
    EXPECT_TRUE (pressMark (linkIcon (a)).contains ("2 Unlink 2 selected notes"));
    pressItem ("Unlink 2 selected notes");
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1) << "one undo step";
    EXPECT_EQ (note (a).stackGroup, 0);
    EXPECT_EQ (note (b).stackGroup, 0);
    EXPECT_EQ (note (c).stackGroup, 0) << "a group left with one note dissolves";
    EXPECT_EQ (note (loose).stackGroup, 0);

    // An unlinked note has no icon, so the press there opens nothing
    EXPECT_TRUE (pressMark (linkIcon (b)).isEmpty());
    EXPECT_FALSE (anyMenuOpen());
}

TEST_F (LinkBadgeMenus, UnlinkAllFromTheIconFreesTheWholeGroup)
{
    const int a = add (60, 4.0), b = add (64, 8.0);
    roll.getSelection().setNoteIds ({ a, b });
    roll.getCommands().getNoteMenu().getLinkedNotes().linkNotesAsSmartCopies (a);
    roll.getSelection().clearNotes();
    roll.getSelection().clearPrimary();

    EXPECT_TRUE (pressMark (linkIcon (a)).contains ("3 Unlink all 2"));
    pressItem ("Unlink all 2");
    EXPECT_EQ (note (a).stackGroup, 0);
    EXPECT_EQ (note (b).stackGroup, 0);
}

TEST_F (LinkBadgeMenus, AttachBadgesOpenTheAttachedNotesMenuWhoseItemsSelectFollowAndDetach)
{
    const int lead = add (60, 4.0), first = add (64, 8.0), second = add (67, 12.0);
    roll.getSelection().setNoteIds ({ lead, first, second });
    roll.getCommands().getNoteMenu().getLinkedNotes().attachSelectedNotesTo (lead, false);
    ASSERT_GT (note (first).attachedTo, 0);
    edit (first, [] (NoteData& n) { n.attachFollowsPitch = true; });
    roll.getSelection().clearNotes();
    roll.getSelection().clearPrimary();
    const auto notesBefore = NoteEdits::noteCount (store);

    EXPECT_EQ (hoverHintAt (attachBadge (lead)), RollHoverHints::lfo (RollHoverHints::Lfo::stackGroup));

    // The lead's badge: one of its two notes follows, so "follow" shows unticked and makes both follow
    const auto leadMenu = pressMark (attachBadge (lead));
    EXPECT_EQ (NoteEdits::noteCount (store), notesBefore) << "the press on the badge placed no note";
    EXPECT_TRUE (leadMenu.contains ("1 Select the 2 attached notes")) << leadMenu.joinIntoString (" | ");
    EXPECT_TRUE (leadMenu.contains ("3 Attached notes follow its pitch too"));
    EXPECT_TRUE (leadMenu.contains ("6 Detach all"));
    pressItem ("Attached notes follow its pitch too");
    EXPECT_TRUE (note (first).attachFollowsPitch);
    EXPECT_TRUE (note (second).attachFollowsPitch);

    pressMark (attachBadge (lead));
    pressItem ("Select it with its attached notes");
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { lead, first, second }));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), lead);

    // An attached note's badge names its lead as every note name does (the user's octave numbering) and detaches
    // that note alone
    roll.getSelection().clearNotes();
    roll.getSelection().clearPrimary();
    const auto selectLead = "Select the lead note (" + velmora::engine::midiNoteName (note (lead).pitch, true) + ")";
    const auto noteMenu = pressMark (attachBadge (second));
    EXPECT_TRUE (noteMenu.contains ("1 " + selectLead)) << noteMenu.joinIntoString (" | ");
    pressItem ("Detach this note");
    EXPECT_EQ (note (second).attachedTo, 0);
    EXPECT_GT (note (first).attachedTo, 0);

    pressMark (attachBadge (first));
    pressItem (selectLead);
    EXPECT_EQ (roll.getSelection().getNoteIds(), (std::set<int> { lead }));
}

TEST_F (LinkBadgeMenus, AnAttachBadgeTakesPressesUpToThreePixelsBeyondItsEdges)
{
    const int lead = add (60, 4.0), attached = add (64, 8.0);
    roll.getSelection().setNoteIds ({ lead, attached });
    roll.getCommands().getNoteMenu().getLinkedNotes().attachSelectedNotesTo (lead, false);
    ASSERT_GT (note (attached).attachedTo, 0);
    roll.getSelection().clearNotes();
    roll.getSelection().clearPrimary();
    const auto badge = attachBadge (lead);
    const auto at = [] (float x, float y) { return juce::Rectangle<float> (x, y, 0.0f, 0.0f); };

    // Just outside the drawn badge, on each side, is still the badge
    for (const auto& near :
         { at (badge.getX() - 2.5f, badge.getCentreY()), at (badge.getRight() + 2.5f, badge.getCentreY()),
           at (badge.getCentreX(), badge.getY() - 2.5f), at (badge.getCentreX(), badge.getBottom() + 2.5f) })
    {
        const auto menu = pressMark (near);
        EXPECT_TRUE (menu.contains ("1 Select the 1 attached notes"))
            << near.getX() << "," << near.getY() << ": " << menu.joinIntoString (" | ");
        anyMenuOpen();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Further out it is not
    const auto menu = pressMark (at (badge.getCentreX(), badge.getY() - 4.0f));
    EXPECT_FALSE (menu.joinIntoString (" | ").contains ("attached note")) << menu.joinIntoString (" | ");
}

} // namespace rolllinkbadgemenustest
