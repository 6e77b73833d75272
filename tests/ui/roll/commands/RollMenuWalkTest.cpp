// The note menu and the selection menu, item by item: each enabled pick, made on a fresh roll with two notes
// selected, edits the notes, changes the selection or the clipboard, opens a window or card, or tells the user.

#include "support/PianoRollTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollSelectionMenu.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollSnapping.h"

#include <memory>
#include <set>

using namespace velmora::ui;

namespace rollmenuwalktest
{
namespace
{
/** A roll over three notes (60 at beat 0, 64 at beat 1 bent from +0.5 to +2, 67 at beat 2), the first two selected.
    The first note leads the third, which is also its smart copy, so the unlink and detach items show.
*/
struct WalkRoll
{
    WalkRoll()
    {
        roll.setSize (1046, 588);
        a = add (60, 0.0, {});
        b = add (64, 1.0, { point (0.0, 0.5), point (1.0, 2.0) });
        const int c = add (67, 2.0, {});
        tie (a, c);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ a, b });
        roll.getSelection().setPrimaryId (a);
    }

    int add (int pitch, double start, CurvePointList points)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.pitchPoints = std::move (points);
        return store.addNote (n);
    }

    /** Makes the second note a smart copy of the first and attaches it to the first. */
    void tie (int lead, int copy)
    {
        auto first = *NoteEdits::findNote (store, lead);
        auto second = *NoteEdits::findNote (store, copy);
        first.stackGroup = second.stackGroup = NoteEdits::newStackGroupId (store);
        first.attachKey = second.attachedTo = 1;
        store.replaceNoteById (first);
        store.replaceNoteById (second);
    }

    /** What a pick can change or open, to compare before and after it. */
    juce::StringArray trace()
    {
        juce::StringArray t;
        t.add (juce::String ((juce::int64) store.getVersion()));
        t.add (juce::String ((int) roll.getSelection().getNoteIds().size()));
        t.add (juce::String ((int) roll.getCommands().getNoteMenu().getClipboard().getNotes().size()));
        t.add (roll.getToolWindows().isAnyShowing() ? "tool" : "-");
        t.add (roll.getToast().isVisible() ? roll.getToast().getTitle() + roll.getToast().getText() : "-");
        t.add (roll.getStatusLine().read());
        t.add (juce::String (juce::Desktop::getInstance().getNumComponents()));
        t.add (juce::String (roll.getContext().menus.copiedPitch));
        t.add (juce::String ((int) getAppSettings().getChangeCount()));
        t.add (roll.getCommands().getGridMenus().gridDivisionLabel()
               + roll.getCommands().getGridMenus().scaleItemLabel());
        t.add (juce::String (roll.getFollow().getMode()) + ":" + juce::String (roll.getFollow().getNoteId()));
        int visibleChildren = 0;

        for (auto* child : roll.getChildren())
            visibleChildren += child->isVisible() ? 1 : 0;

        t.add (juce::String (visibleChildren));
        t.add (juce::String (roll.getContext().snapping.isTimeSnapEnabled() ? 1 : 0)
               + juce::String (roll.getContext().snapping.isPitchSnapEnabled() ? 1 : 0));
        t.add (juce::String (roll.getContext().snapping.getTimeSigNumerator()) + "/"
               + juce::String (roll.getContext().snapping.getTimeSigDenominator()));

        return t;
    }

    NoteSequence store;
    PianoRollEditor roll { store };
    int a = -1, b = -1;
};

void collectRollWalkItems (const std::vector<RollMenuItem>& items, std::vector<RollMenuItem>& out)
{
    for (const auto& item : items)
    {
        if (item.kind == RollMenuItem::Kind::submenu && item.enabled)
            collectRollWalkItems (item.children, out);
        else if (item.kind == RollMenuItem::Kind::item && item.enabled && ! item.ticked && item.id != 0
                 && ! item.label.endsWith (juce::CharPointer_UTF8 ("\xe2\x9c\x93")))
            out.push_back (item);
    }
}

/** Items whose answer this fixture cannot see: each reaches a roll part the trace does not read (the solo set, the
    stretch frame, the Design panel and the other panels painted by the canvas; its picture moves by itself) or needs the processor the fixture's roll has none of
    (gesture triggers). Keyed by menu ("note" or "selection") and id.
*/
const std::set<std::pair<juce::String, int>>
    rollWalkUnseen = {
        { "note", 6 },       { "note", 50 },   { "note", 70 },     { "note", 9701 },
        { "note", 9702 },    { "note", 9703 }, { "selection", 7 }, { "selection", 70 },
        { "selection", 28 }, { "grid", 59 }, // the auto grid's triplet flag: the header's label names the auto division alone
        { "grid", 32 },      { "grid", 21 }, // the Tuning and MPE Defaults panels the canvas paints
        { "grid", 23 }, // the pitch points' visibility, painted
        { "grid", 700 }, // following the host's meter: the processor's
    };

/** Picks each enabled item of the menu a fresh roll builds; returns "id label" of those that changed nothing. */
juce::StringArray walkRollMenu (const juce::String& menuName, const std::function<RollMenu (WalkRoll&)>& build,
                                const std::function<void (WalkRoll&, int)>& pick, int& walked)
{
    std::vector<RollMenuItem> items;
    {
        WalkRoll built;
        collectRollWalkItems (build (built).getItems(), items);
    }

    juce::StringArray silent;

    for (const auto& item : items)
    {
        if (rollWalkUnseen.count ({ menuName, item.id }) > 0)
            continue;

        auto fresh = std::make_unique<WalkRoll>();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5); // the last pick's windows go
        const auto first = fresh->trace();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        const auto before = fresh->trace();
        EXPECT_EQ (first.joinIntoString ("|"), before.joinIntoString ("|")) << "the roll's trace moves by itself";
        pick (*fresh, item.id);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        if (fresh->trace() == before)
            silent.add (juce::String (item.id) + " " + item.label);

        ++walked;
        juce::PopupMenu::dismissAllActiveMenus();

        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* window = dynamic_cast<juce::TopLevelWindow*> (juce::Desktop::getInstance().getComponent (i)))
                window->setVisible (false);
    }

    return silent;
}
} // namespace

TEST (RollMenuWalk, EveryEnabledItemOfTheNoteMenuAnswers)
{
    int walked = 0;
    const auto silent = walkRollMenu (
        "note",
        [] (WalkRoll& w)
        {
            NoteMenuContext context;
            NoteMenuFacts facts;
            w.roll.getCommands().getNoteMenu().gatherNoteMenu (w.a, { 60.0f, 300.0f }, context, facts);
            return buildNoteMenu (facts);
        },
        [] (WalkRoll& w, int id)
        {
            NoteMenuContext context;
            NoteMenuFacts facts;
            w.roll.getCommands().getNoteMenu().gatherNoteMenu (w.a, { 60.0f, 300.0f }, context, facts);
            w.roll.getCommands().getNoteMenu().handleNoteMenuResult (id, context);
        },
        walked);

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 20);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

TEST (RollMenuWalk, EveryEnabledItemOfTheSelectionMenuAnswers)
{
    {
        // The fixture's smart copy and attached note bring the unlink and detach items in
        WalkRoll w;
        std::vector<RollMenuItem> shown;
        collectRollWalkItems (
            buildSelectionMenu (
                gatherSelectionMenu (w.roll.getContext(), w.roll.getCommands().getNoteMenu().getClipboard(), w.a))
                .getItems(),
            shown);
        std::set<int> ids;

        for (const auto& item : shown)
            ids.insert (item.id);

        for (const int id : { 91, 94, 95 })
            EXPECT_EQ (ids.count (id), 1u) << id;
    }

    int walked = 0;
    const auto silent = walkRollMenu (
        "selection",
        [] (WalkRoll& w)
        {
            return buildSelectionMenu (
                gatherSelectionMenu (w.roll.getContext(), w.roll.getCommands().getNoteMenu().getClipboard(), w.a));
        },
        [] (WalkRoll& w, int id) { w.roll.getCommands().getNoteMenu().handleSelectionMenuResult (id, w.a); }, walked);

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 5);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}
} // namespace rollmenuwalktest

namespace rollmenuwalktest
{
TEST (RollMenuWalk, EveryEnabledItemOfTheGridMenuAnswers)
{
    int walked = 0;
    const auto silent = walkRollMenu (
        "grid", [] (WalkRoll& w) { return w.roll.getCommands().getGridMenus().buildGridMenu(); },
        [] (WalkRoll& w, int id) { w.roll.getCommands().getGridMenus().handleGridMenuResult (id); }, walked);

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_GE (walked, 10);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}
} // namespace rollmenuwalktest
