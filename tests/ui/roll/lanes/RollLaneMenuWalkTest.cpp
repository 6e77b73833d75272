// The roll's smaller menus, item by item: the expression panel's lane tabs (pressure, the other note lanes, a CC
// lane, the target menu of "Change CC Number..." and of the "+" tab), the point menus of an expression curve, a CC
// lane and a pitch curve, the ruler's loop menu and the mode pills' menus (snapping, grid division, meter). Each
// enabled, unticked pick, made on a fresh roll, edits the notes or the lanes, changes a setting, the loop, the
// snapping or the meter, copies a value, opens a window, card, prompt or menu, or tells the user.

#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/commands/RollPointMenus.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/LaneNames.h"
#include "ui/roll/lanes/RollLaneLearn.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollLaneTabMenus.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/pointer/RollModePillPresses.h"
#include "ui/roll/tools/RollSimplify.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollSnapping.h"

#include <memory>
#include <set>

using namespace velmora::ui;

namespace rolllanemenuwalktest
{
namespace
{
/** A processor in single-channel output (so the pressure tab's output choices are enabled) that keeps them. */
struct LaneWalkHost : StubRollHost
{
    bool isSingleChannelOutput() const override { return true; }
    bool isPressureAsPolyAftertouch() const override { return poly; }
    void setPressureAsPolyAftertouch (bool on) override { poly = on; }
    bool toggleTimeSignatureFollowsHost() override { return followsHost = ! followsHost; }

    bool poly = true, followsHost = false;
};

/** A roll over one note (60 at beat 0, two beats, four pitch points and three pressure points), selected, and a
    CC lane of three points; the pressure tab shows, the ruler has a time selection from beat 1 to 3.
*/
struct LaneWalkRoll
{
    LaneWalkRoll()
    {
        roll.setSize (1046, 588);
        roll.setRollHost (&host);
        NoteData n;
        n.pitch = 60;
        n.start = 0.0;
        n.length = 2.0;
        n.pitchPoints = { point (0.0, 0.0), point (0.3, 1.0), point (0.6, 0.5), point (1.0, 0.0) };
        n.pressurePoints = { point (0.0, 0.2), point (0.5, 0.9), point (1.0, 0.4) };
        note = store.addNote (n);
        lane = store.getCCLanes().addLane (7, "Volume");
        store.getCCLanes().findLaneForEdit (lane,
                                            [] (CCAutomationLane& l) {
                                                l.points = { point (0.0, 0.2), point (1.0, 0.8), point (2.0, 0.5) };
                                            });
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();
        roll.getSelection().setNoteIds ({ note });
        roll.getSelection().setPrimaryId (note);
        roll.getExpressionPanel().showNoteLane (1);
        auto& selection = roll.getPaintPass().getHeaderChrome().getTimeSelection();
        selection.on = true;
        selection.startBeat = 1.0;
        selection.endBeat = 3.0;
    }

    ~LaneWalkRoll() { roll.setRollHost (nullptr); }

    /** What a pick can change or open, to compare before and after it. */
    juce::StringArray trace()
    {
        juce::StringArray t;
        const auto& menus = roll.getContext().menus;
        t.add (juce::String ((juce::int64) store.getVersion()));
        t.add (juce::String ((juce::int64) store.getCCLanes().getLaneVersion()));

        for (const auto& l : store.getCCLanes().copyLanes())
            t.add (juce::String (l.id) + ":" + juce::String (l.cc) + ":" + l.name + ":" + juce::String (l.channel) + ":"
                   + juce::String::toHexString ((juce::int64) l.colour) + ":" + l.lowLabel + "/" + l.highLabel + ":"
                   + juce::String ((int) l.points.size()));

        t.add (juce::String ((int) roll.getSelection().getNoteIds().size()) + "/"
               + juce::String ((int) roll.getSelection().getPoints().size()));
        t.add (juce::String (menus.copiedPitch) + "/" + juce::String (menus.exprValueClipboard) + "/"
               + juce::String (menus.laneValueClipboard) + "/" + juce::String (menus.learningLaneId));
        t.add (roll.getToolWindows().isAnyShowing() ? "tool" : "-");
        t.add (roll.getToast().isVisible() ? roll.getToast().getTitle() + roll.getToast().getText() : "-");
        t.add (roll.getStatusLine().read());
        t.add (juce::String (juce::Desktop::getInstance().getNumComponents()));
        t.add (juce::String ((int) getAppSettings().getChangeCount()));
        t.add (roll.getCommands().getGridMenus().gridDivisionLabel());
        t.add (juce::String (roll.getExpressionPanel().getTab()) + ":"
               + juce::String (roll.getExpressionPanel().getSelectedLaneId()));
        t.add (juce::String (host.poly ? "poly" : "channel") + (host.followsHost ? " follows" : ""));
        t.add (juce::String (host.meter.first) + "/" + juce::String (host.meter.second));
        t.add (juce::String (roll.getCommands().getLoop().isLoopOff() ? 1 : 0) + ":"
               + juce::String (roll.getCommands().getLoop().getLoopStartBeats()) + ":"
               + juce::String (roll.getCommands().getLoop().getLoopEndBeats()));
        t.add (juce::String (roll.getContext().snapping.isTimeSnapEnabled() ? 1 : 0)
               + juce::String (roll.getContext().snapping.isPitchSnapEnabled() ? 1 : 0));

        for (int slot = LaneNames::pitchBendSlot; slot <= LaneNames::velocitySlot; ++slot)
            t.add (LaneNames::laneColour (slot).toString());

        int visibleChildren = 0;

        for (auto* child : roll.getChildren())
            visibleChildren += child->isVisible() ? 1 : 0;

        t.add (juce::String (visibleChildren));
        return t;
    }

    NoteSequence store;
    LaneWalkHost host;
    PianoRollEditor roll { store };
    int note = -1, lane = -1;
};

/** One menu of the walk: how a roll builds it and how a pick reaches its handler. */
struct LaneWalkMenu
{
    juce::String name;
    std::function<void (LaneWalkRoll&)> prepare; ///< what the menu's press finds, set before the trace is read
    std::function<juce::PopupMenu (LaneWalkRoll&)> build;
    std::function<void (LaneWalkRoll&, int)> pick;
    int atLeast = 1;
};

/** Items whose answer this fixture cannot see, keyed by menu name and id, each with its reason. */
const std::set<std::pair<juce::String, int>> laneWalkUnseen = {
    // The lane's own controller, CC 7: the target menu is the "+" tab's too, so it ticks nothing; picking it keeps it
    { "cc number", 107 },
    // The auto grid's triplet flag: the header's label names the auto division alone (the grid menu walk's reason)
    { "grid pill", 59 },
};

/** Picks each enabled item of the menu a fresh roll builds; returns "id label" of those that changed nothing. */
juce::StringArray walkLaneMenu (const LaneWalkMenu& m, int& walked)
{
    std::vector<std::pair<int, juce::String>> items;
    {
        LaneWalkRoll built;
        m.prepare (built);
        items = testsupport::walkableMenuItems (m.build (built));
    }

    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        if (laneWalkUnseen.count ({ m.name, id }) > 0)
            continue;

        auto fresh = std::make_unique<LaneWalkRoll>();
        m.prepare (*fresh);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5); // the last pick's windows go
        // The last pick's windows save the settings as they close: the trace settles first
        auto first = fresh->trace();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        auto before = fresh->trace();

        for (int i = 0; i < 50 && before != first; ++i)
        {
            first = before;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            before = fresh->trace();
        }

        EXPECT_EQ (first.joinIntoString ("|"), before.joinIntoString ("|")) << "the roll's trace moves by itself";
        m.pick (*fresh, id);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        if (fresh->trace() == before)
            silent.add (juce::String (id) + " " + text);

        ++walked;
        juce::PopupMenu::dismissAllActiveMenus();

        // A colour call-out the pick opened over the roll closes (and saves) as a user's click elsewhere closes it
        auto& modal = *juce::ModalComponentManager::getInstance();

        for (int tries = 0; tries < 20 && modal.getNumModalComponents() > 0; ++tries)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (modal.getModalComponent (0)))
            {
                box->exitModalState (0);
                box->dismiss();
            }
            else
                modal.getModalComponent (0)->exitModalState (0);

        fresh.reset();

        // What the pick opened goes before the next roll reads its trace (a colour call-out saves as it closes)
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
                box->dismiss();
            else if (auto* window = dynamic_cast<juce::TopLevelWindow*> (juce::Desktop::getInstance().getComponent (i)))
                window->setVisible (false);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return silent;
}

LaneNames::UnitsState laneWalkUnits (LaneWalkRoll& w, int tab) { return LaneNames::currentUnitsState (tab, &w.host); }

CCAutomationLane laneWalkLane (LaneWalkRoll& w)
{
    CCAutomationLane l;
    w.store.getCCLanes().getLane (w.lane, l);
    return l;
}

/** The menus walked, in the order the user meets them. */
std::vector<LaneWalkMenu> laneWalkMenus()
{
    using Tabs = RollLaneTabMenus;
    const auto nothing = [] (LaneWalkRoll&) {};
    std::vector<LaneWalkMenu> menus;

    menus.push_back (
        { "pressure tab", nothing,
          [] (LaneWalkRoll& w) {
              return Tabs::buildPressureTabMenu ({ true, w.host.poly }, laneWalkUnits (w, 1)).toPopupMenu();
          },
          [] (LaneWalkRoll& w, int id)
          { Tabs::handlePressureTabResult (w.roll.getContext(), w.roll.getCommands().getLaneTabMenuParts(), id, {}); },
          3 });

    // The velocity, slide and pan tabs: the units section, here on the slide tab
    menus.push_back ({ "slide tab", [] (LaneWalkRoll& w) { w.roll.getExpressionPanel().showNoteLane (2); },
                       [] (LaneWalkRoll& w) { return Tabs::buildLaneTabMenu (laneWalkUnits (w, 2)).toPopupMenu(); },
                       [] (LaneWalkRoll& w, int id)
                       { LaneNames::handleLaneUnitsResult (w.roll.getContext(), w.roll, id, 2, {}); },
                       3 });

    menus.push_back ({ "cc lane", [] (LaneWalkRoll& w) { w.roll.getExpressionPanel().showCCLane (w.lane); },
                       [] (LaneWalkRoll& w)
                       { return Tabs::buildCcLaneMenu (laneWalkLane (w), false, laneWalkUnits (w, 4)).toPopupMenu(); },
                       [] (LaneWalkRoll& w, int id) {
                           Tabs::handleCcLaneResult (w.roll.getContext(), w.roll.getCommands().getLaneTabMenuParts(),
                                                     w.lane, id, {});
                       },
                       10 });

    // "Change CC Number...": the chosen target becomes the lane's
    menus.push_back (
        { "cc number", nothing, [] (LaneWalkRoll& w) { return Tabs::buildTargetMenu (&w.host).toPopupMenu(); },
          [] (LaneWalkRoll& w, int id)
          {
              auto& ctx = w.roll.getContext();
              const int lane = w.lane;
              Tabs::handleTargetResult (w.roll.getCommands().getLaneTabMenuParts(), id,
                                        [&ctx, lane] (int code) { Tabs::applyLaneTarget (ctx, lane, code); });
          },
          100 });

    // The "+" tab: the chosen target adds a lane, or shows the one there is
    menus.push_back ({ "add lane", nothing,
                       [] (LaneWalkRoll& w) { return Tabs::buildTargetMenu (&w.host).toPopupMenu(); },
                       [] (LaneWalkRoll& w, int id)
                       {
                           auto& ctx = w.roll.getContext();
                           Tabs::handleTargetResult (
                               w.roll.getCommands().getLaneTabMenuParts(), id,
                               [&ctx] (int code)
                               { RollLaneLearn::handleAddLaneResult (ctx, code, RollLaneLearn::learnSourceOf (ctx)); });
                       },
                       100 });

    // The pressure curve's three points, a value copied before
    menus.push_back (
        { "expression points", [] (LaneWalkRoll& w) { w.roll.getContext().menus.exprValueClipboard = 0.5; },
          [] (LaneWalkRoll&) { return RollLanePresses::buildPointMenu (3, true, 0.2, 0.5); },
          [] (LaneWalkRoll& w, int id)
          {
              // The canvas sends "Simplify" to the count-based window, everything else to the handler
              if (id == 5)
                  w.roll.getToolLaunchers().getSimplify().showExpressionSimplifyDialog (1);
              else
                  RollPointMenus::handleExpressionPointMenu (w.roll.getContext(), w.note, 1, { 0, 1, 2 }, id);
          },
          5 });

    menus.push_back ({ "cc points", [] (LaneWalkRoll& w) { w.roll.getContext().menus.laneValueClipboard = 0.5; },
                       [] (LaneWalkRoll&) { return RollLanePresses::buildPointMenu (3, false, 0.2, 0.5); },
                       [] (LaneWalkRoll& w, int id) {
                           RollPointMenus::handleLanePointMenu (w.roll.getContext(), w.lane, { 0, 1, 2 }, id);
                       },
                       3 });

    // Three pitch points selected with the point tool, a pitch copied before
    menus.push_back ({ "pitch points",
                       [] (LaneWalkRoll& w)
                       {
                           w.roll.getToolState().currentTool = RollTool::point;
                           w.roll.getSelection().setPoints ({ { w.note, 1 }, { w.note, 2 }, { w.note, 3 } });
                           w.roll.getContext().menus.copiedPitch = 62.0;
                       },
                       [] (LaneWalkRoll& w)
                       {
                           return RollPitchPointMenu::build (
                                      RollPitchPointMenu::gather (
                                          w.roll.getContext(), w.roll.getCommands().getPitchPointMenuParts(), w.note, 1)
                                          .facts)
                               .toPopupMenu();
                       },
                       [] (LaneWalkRoll& w, int id)
                       {
                           RollPitchPointMenu::handlePointMenuResult (
                               w.roll.getContext(), w.roll.getCommands().getPitchPointMenuParts(),
                               RollPitchPointMenu::gather (w.roll.getContext(),
                                                           w.roll.getCommands().getPitchPointMenuParts(), w.note, 1),
                               id);
                       },
                       8 });

    // The ruler's loop menu, pressed in bar 2
    menus.push_back ({ "ruler loop", nothing,
                       [] (LaneWalkRoll& w)
                       {
                           RollLoop::LoopMenuFacts facts;
                           return w.roll.getCommands().getLoop().buildLoopMenu (5.0, facts).toPopupMenu();
                       },
                       [] (LaneWalkRoll& w, int id)
                       {
                           RollLoop::LoopMenuFacts facts;
                           w.roll.getCommands().getLoop().buildLoopMenu (5.0, facts);
                           w.roll.getCommands().getLoop().handleLoopMenuResult (id, facts);
                       },
                       3 });

    menus.push_back (
        { "snapping pill", nothing,
          [] (LaneWalkRoll& w) { return w.roll.getCommands().getModePillPresses().buildSnappingMenu().toPopupMenu(); },
          [] (LaneWalkRoll& w, int id) { w.roll.getCommands().getModePillPresses().handleSnappingMenuResult (id); },
          2 });

    menus.push_back (
        { "grid pill", nothing,
          [] (LaneWalkRoll& w) { return w.roll.getCommands().getGridMenus().buildSnapMenu().toPopupMenu(); },
          [] (LaneWalkRoll& w, int id) { w.roll.getCommands().getGridMenus().handleSnapMenuResult (id); }, 5 });

    menus.push_back ({ "meter pill", nothing,
                       [] (LaneWalkRoll& w)
                       { return w.roll.getCommands().getModePillPresses().buildMeterMenu().toPopupMenu(); },
                       [] (LaneWalkRoll& w, int id) { w.roll.runTimeSignatureCommand (id); }, 5 });

    return menus;
}
} // namespace

TEST (RollLaneMenuWalk, EveryEnabledItemOfTheLanePointRulerAndPillMenusAnswers)
{
    for (const auto& menu : laneWalkMenus())
    {
        SCOPED_TRACE (menu.name.toStdString());
        int walked = 0;
        const auto silent = walkLaneMenu (menu, walked);
        ::testing::Test::RecordProperty (("walked " + menu.name).toStdString(), walked);
        EXPECT_GE (walked, menu.atLeast);
        EXPECT_TRUE (silent.isEmpty()) << menu.name << ": items that did nothing: " << silent.joinIntoString ("; ");

        // Nothing a pick opened stays modal over the next menu (or the next test)
        auto& modal = *juce::ModalComponentManager::getInstance();
        juce::StringArray left;

        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* c = modal.getModalComponent (i))
                left.add (typeid (*c).name() + juce::String (" ") + c->getName());

        EXPECT_EQ (modal.getNumModalComponents(), 0) << menu.name << ": " << left.joinIntoString ("; ");
    }
}
} // namespace rolllanemenuwalktest
