// The trigger window's menus, item by item: a row's key, SYNC, END, LOOP BACK and pattern menus and a MOD MATRIX
// route's source and target menus. Each enabled, unticked pick, made on a fresh window, changes the cue or the
// route, starts or stops a learn, or opens the entry window that asks for a value.

#include "processor/plugin/sides/TriggerDialogHost.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/midi/TriggerModMatrix.h"
#include "ui/midi/TriggerRows.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velmora::ui;
using velmora::processor::TriggerCue;
using velmora::processor::TriggerModRoute;

namespace triggermenuwalktest
{
namespace
{
// The same list serves the dialog's getPatternList and the pattern menu's builder and handler, so
// an id offered by the menu can be looked up on both sides. The ids 3 and 9 differ from the list
// positions 0 and 1.
const std::vector<std::pair<int, juce::String>> trigWalkPatterns { { 3, "Verse" }, { 9, "Lead" } };

/** A window without a processor over one phrase cue (key 60, START 4, END 12), counting its notifications. */
struct TrigWalkRows
{
    MidiTriggerDialog dialog;
    int changes = 0;

    // Sets only the start, end and name; the key and the other fields that trace() prints keep the
    // defaults of TriggerCue.
    TrigWalkRows()
    {
        TriggerCue cue;
        cue.beat = 4.0;
        cue.endBeat = 12.0;
        cue.name = "Drop";
        dialog.triggers = { cue };
        dialog.getPatternList = [] { return trigWalkPatterns; };
        // The callback holds this, so a bench must stay where it was built and be neither copied
        // nor moved; trigWalk() makes each one as a local.
        dialog.onChange = [this] { ++changes; };
        dialog.updateSize();
    }

    ~TrigWalkRows()
    {
        // A pick may have left an entry window modal. It is told to close here, while the dialog
        // member still exists, but JUCE finishes a modal state asynchronously, so the message loop
        // has to run afterwards.
        if (auto* entry = dialog.getRows().getOpenEntryWindow())
            entry->exitModalState (0);
    }

    // Puts everything a pick may alter into one string, so that a single comparison finds any
    // reaction. A pick that only opens an entry window turns the third part from "-" into "entry";
    // one that only notifies raises the leading count. Needs at least one cue, as it reads the
    // first.
    juce::String trace()
    {
        const auto& c = dialog.triggers.front();
        juce::StringArray t { juce::String (changes), juce::String (dialog.learnRow),
                              dialog.getRows().getOpenEntryWindow() != nullptr ? "entry" : "-" };
        t.add (juce::String (c.note) + (c.anyKey ? "any" : "") + (c.allOctaves ? "oct" : ""));
        t.add (juce::String (c.beat) + ":" + juce::String (c.endBeat) + ":" + juce::String (c.loopDur) + ":"
               + juce::String (c.loopBack));
        t.add (juce::String (c.sync) + ":" + juce::String (c.pat));
        return t.joinIntoString ("|");
    }
};

/** The processor's route list and its route learn. */
struct TrigWalkHost : velmora::processor::TriggerDialogHost
{
    std::vector<TriggerModRoute> list;
    bool armed = false;
    // Hands out the address of the list itself, so an edit made through the pointer is what
    // trace() reads next.
    std::vector<TriggerModRoute>* getTriggerModRoutes() override { return &list; }
    bool isModMatrixOpen() const override { return true; }
    bool isRouteLearnArmed() const override { return armed; }
    void setRouteLearnArmed (bool on) override { armed = on; }
};

/** A MOD MATRIX of one route (Velocity -> Pressure) under a window with two cues. */
struct TrigWalkMatrix
{
    TrigWalkHost host;
    juce::Component window;
    int changes = 0;
    // Declared last and so destroyed first, while the host and the window it was given pointers to
    // are still alive.
    std::unique_ptr<TriggerModMatrix> matrix;

    TrigWalkMatrix()
    {
        TriggerModRoute route;
        route.source = 6;
        route.target = 2;
        route.resetOutputRange();
        host.list = { route };
        window.setSize (400, 500);
        TriggerModMatrix::Window w;
        w.component = &window;
        w.getHost = [this] { return &host; };
        w.getCueNames = [] { return juce::StringArray { "Drop", "" }; };
        w.notify = [this] { ++changes; };
        matrix = std::make_unique<TriggerModMatrix> (std::move (w));
    }

    // The learn state is included because a pick that starts a learn may leave the route's own
    // fields as they were. Reads the first route, so the list must not be empty.
    juce::String trace() const
    {
        const auto& r = host.list.front();
        return juce::StringArray { juce::String (changes),
                                   host.armed ? "armed" : "-",
                                   juce::String (matrix->getRouteLearnIndex()),
                                   juce::String (r.source) + ":" + juce::String (r.cc),
                                   juce::String (r.target) + ":" + juce::String (r.targetCc),
                                   juce::String (r.binding) + ":" + juce::String (r.boundCue) }
            .joinIntoString ("|");
    }
};

/** Picks every enabled item of a menu on a fresh bench; returns "id label" of those that changed nothing. */
template <typename Bench>
juce::StringArray trigWalk (const std::function<juce::PopupMenu (Bench&)>& build,
                            const std::function<void (Bench&, int)>& pick, int& walked)
{
    std::vector<std::pair<int, juce::String>> items;
    {
        // This bench serves only to list the ids and labels and is gone before the first pick. The
        // ids stay valid on later benches because the constructor sets up the same state each
        // time.
        Bench built;
        items = testsupport::walkableMenuItems (build (built));
    }

    juce::StringArray silent;

    for (const auto& [id, text] : items)
    {
        Bench fresh;
        // Taken after construction, so a notification raised while the bench was set up does not
        // pass for an answer to the pick.
        const auto before = fresh.trace();
        pick (fresh, id);

        if (fresh.trace() == before)
            silent.add (juce::String (id) + " " + text);

        // Counts silent items too and is never reset here, so the caller must start it at 0.
        ++walked;
    }

    return silent;
}
} // namespace

TEST (TriggerMenuWalk, EveryEnabledItemOfARowsMenusAnswers)
{
    using Build = std::function<juce::PopupMenu (TrigWalkRows&)>;
    using Pick = std::function<void (TrigWalkRows&, int)>;
    const struct
    {
        const char* name;
        Build build;
        Pick pick;
        // The lowest acceptable number of walked items. Without it an empty menu would pass, since
        // it has no silent items: a sync menu of 7 fails against 8 even when all 7 answer.
        int atLeast;
    } menus[] = {
        { "key", [] (TrigWalkRows& b) { return b.dialog.getRows().buildNoteMenu (0); },
          [] (TrigWalkRows& b, int id) { b.dialog.getRows().handleNoteMenuResult (0, id); }, 129 },
        { "sync", [] (TrigWalkRows& b) { return b.dialog.getRows().buildSyncMenu (0); },
          [] (TrigWalkRows& b, int id) { b.dialog.getRows().handleSyncMenuResult (0, id); }, 8 },
        { "end", [] (TrigWalkRows& b) { return b.dialog.getRows().buildEndMenu (0); },
          [] (TrigWalkRows& b, int id) { b.dialog.getRows().handleEndMenuResult (0, id); }, 6 },
        { "loop back", [] (TrigWalkRows& b) { return b.dialog.getRows().buildLoopBackMenu (0); },
          [] (TrigWalkRows& b, int id) { b.dialog.getRows().handleLoopBackMenuResult (0, id); }, 7 },
        { "pattern", [] (TrigWalkRows& b) { return b.dialog.getRows().buildPatternMenu (0, trigWalkPatterns); },
          [] (TrigWalkRows& b, int id) { b.dialog.getRows().handlePatternMenuResult (0, id, trigWalkPatterns); }, 2 },
    };

    for (const auto& m : menus)
    {
        // Starts again for each menu, so a long one cannot make up for a short one.
        int walked = 0;
        const auto silent = trigWalk<TrigWalkRows> (m.build, m.pick, walked);
        EXPECT_GE (walked, m.atLeast) << m.name;
        EXPECT_TRUE (silent.isEmpty()) << m.name << ": items that did nothing: " << silent.joinIntoString ("; ");
    }

    // Lets the pending ends of the modal states be delivered within this test instead of reaching
    // a later one.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the entry windows go
}

// Here a pick counts as answered when it changes the host's route or armed flag, moves the
// matrix's learn index or calls notify.
TEST (TriggerMenuWalk, EveryEnabledItemOfARoutesMenusAnswers)
{
    using Build = std::function<juce::PopupMenu (TrigWalkMatrix&)>;
    using Pick = std::function<void (TrigWalkMatrix&, int)>;
    const struct
    {
        const char* name;
        Build build;
        Pick pick;
        int atLeast;
    } menus[] = {
        { "source", [] (TrigWalkMatrix& b) { return b.matrix->buildSourceMenu (0); },
          [] (TrigWalkMatrix& b, int id) { b.matrix->handleSourceMenuResult (0, id); }, 12 },
        { "target", [] (TrigWalkMatrix& b) { return b.matrix->buildTargetMenu (0); },
          [] (TrigWalkMatrix& b, int id) { b.matrix->handleTargetMenuResult (0, id); }, 130 },
    };

    for (const auto& m : menus)
    {
        int walked = 0;
        // A failed expectation does not stop the loop, so a fault in the source menu still leaves
        // the target menu walked and reported.
        const auto silent = trigWalk<TrigWalkMatrix> (m.build, m.pick, walked);
        EXPECT_GE (walked, m.atLeast) << m.name;
        EXPECT_TRUE (silent.isEmpty()) << m.name << ": items that did nothing: " << silent.joinIntoString ("; ");
    }
}
} // namespace triggermenuwalktest
