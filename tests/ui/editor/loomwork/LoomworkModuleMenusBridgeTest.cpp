// Module cards through the editor's bridge, on a real processor and rack: the module card menu, the menus inside
// an opened module and the roll's macro lanes reach the module actions and change the rack.

#include "engine/settings/AppSettings.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/rack/graph/ModuleDefinitions.h"
#include "support/RackTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"

using namespace velmora::ui;
namespace rk = velmora::processor::rack;

namespace loomworkmodulemenusbridgetest
{
namespace
{
/** An editor on a prepared processor whose rack plays recorders, with its menus answered by the test. */
struct LoomworkModuleMenusBridge : editortest::RackEditorFixture
{
    // Copies of the menus in the order they were shown, so the last one is the newest.
    std::vector<LoomworkMenu> menus;
    int nextPick = 0;

    void SetUp() override
    {
        RackEditorFixture::SetUp();
        // Answers at once instead of waiting for a click: when the call that opened the menu
        // returns, the pick has already run and the rack can be checked on the next line. The pick
        // stays set until a test changes it, so a second menu gets the same answer.
        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> answer)
        {
            menus.push_back (menu);
            answer (nextPick);
        };
    }

    void TearDown() override
    {
        // The editor goes first, while the processor still has its resources and its plug-in
        // factory.
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkPage& page() { return editor->getLoomworkPage(); }
    rk::RackCommands& commands() { return processor.getRacks().getRackCommands(); }

    juce::ValueTree graphNode (const juce::String& id)
    {
        // A temporary Graph lends its lookup to the rack's tree. The ValueTree returned is a
        // handle that stays usable after the Graph is gone, and is invalid when no node has the
        // id.
        rk::graph::Graph g (nullptr);
        g.tree = processor.getRacks().getRackGraph();
        return g.findNodeByLegacyId (id);
    }

    juce::ValueTree definition (const juce::String& defId)
    {
        rk::graph::Graph g (nullptr);
        g.tree = processor.getRacks().getRackGraph();
        return rk::graph::findDefinition (g, defId);
    }

    // Counts direct children of the definition. Without a node type each child of the given type
    // counts, as for "Macro"; with one, as for "Node" and "nfilter", the child's own type has to
    // match too.
    int countInDefinition (const juce::String& defId, const juce::String& type, const juce::String& nodeType = {})
    {
        int n = 0;

        for (const auto& child : definition (defId))
            if (child.hasType (type) && (nodeType.isEmpty() || child["type"].toString() == nodeType))
                ++n;

        return n;
    }

    /** A module card of one mix with this many macros; its card id. */
    juce::String addModule (const juce::String& name, int macros)
    {
        juce::String message;
        // A module is made by grouping nodes that exist already, so the mix comes first; the id
        // returned is that of the card that takes its place.
        const auto mix = commands().addRackNode ("mix", {}, message);
        const auto card = commands().groupRackNodesIntoModule ({ mix }, name, message);
        EXPECT_FALSE (card.isEmpty()) << message;

        for (int i = 0; i < macros; ++i)
        {
            // Parsed anew in each pass: a var holding an object is a shared reference, so one
            // command used for all passes would be the same object each time.
            auto command = juce::JSON::parse (R"({"op":"macro_add"})");
            commands().applyModuleEditCommand (graphNode (card)["def"], command, message);
        }

        // Lets the page read the rack with the new card in it before a test acts on that card.
        page().pollSnapshot();
        return card;
    }

    /** The editor on the desktop with the rack page showing (its guide already seen); the editor's window. */
    juce::ComponentPeer* showRackPage()
    {
        getAppSettings().setBool ("rackGuideSeen", true);
        editor->setSize (1200, 800);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
        // Puts the editor in a native window of its own; without one getPeer() would return null.
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->runTimerTick();

        // Five short runs of the message loop, so that what showing the window has posted is
        // handled before a test sends keys to it.
        for (int i = 0; i < 5; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return editor->getPeer();
    }

    /** Plays one block; how many All Notes Off it hands out. */
    int notesOffInNextBlock()
    {
        // At least two channels, even when the processor reports fewer outputs.
        juce::AudioBuffer<float> audio (juce::jmax (2, processor.getTotalNumOutputChannels()), 256);
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);
        int n = 0;

        // The buffer went in empty and is filled in place, so what it holds now was put there by
        // the processor.
        for (const auto meta : midi)
            n += meta.getMessage().isAllNotesOff() ? 1 : 0;

        return n;
    }

    /** Right-clicks a card with the given pick waiting; the menu shown. */
    const LoomworkMenu& rightClick (const juce::String& card, int pick)
    {
        nextPick = pick;
        // Calls the canvas's callback directly, so the card need not lie under the point given.
        // The reference returned holds until the next menu is added, which may move the vector's
        // contents.
        page().getCanvas().getCallbacks().onContextMenu ({ 10, 10 }, card);
        EXPECT_FALSE (menus.empty());
        return menus.back();
    }
};
} // namespace

TEST_F (LoomworkModuleMenusBridge, TheModuleCardMenuOpensTheModuleAndItsItemsChangeTheRack)
{
    const auto card = addModule ("Lead", 25);
    const auto def = graphNode (card)["def"].toString();

    const auto& menu = rightClick (card, 0);
    EXPECT_EQ (menu.items.front().text, "Module  -  Lead  (its linked copies share it)");
    EXPECT_NE (menu.find (619), nullptr);
    EXPECT_EQ (menu.find (620), nullptr);

    rightClick (card, 5);
    // The 25 macros made above and the one this pick adds.
    EXPECT_EQ (countInDefinition (def, "Macro"), 26);

    rightClick (card, 1);
    // Each step of the path is a pair of card id and definition id, and one step means one module
    // deep.
    ASSERT_EQ (page().getModulePath().size(), 1u);
    EXPECT_EQ (page().getModulePath().back().first, card);
    EXPECT_EQ (page().getModulePath().back().second, def);

    page().leaveModule();
    rightClick (card, 2);
    // The card now points at a definition other than the one read at the start, so it no longer
    // shares its contents with that one, and its name has gained a number.
    EXPECT_NE (graphNode (card)["def"].toString(), def);
    EXPECT_EQ (graphNode (card)["name"].toString(), "Lead 2");

    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet")) << statuses.joinIntoString ("|");
}

TEST_F (LoomworkModuleMenusBridge, EscapeThroughTheWindowLeavesAnOpenedModuleAndSilencesOnlyAtTheTop)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    const auto card = addModule ("Lead", 0);
    auto* peer = showRackPage();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (page().isShowing());
    ASSERT_FALSE (page().hasKeyboardFocus (true)) << "the page takes no keyboard focus: the window gets the keys";

    // Blocks that use up any All Notes Off left from preparing the processor. The check after them
    // has to find none, or a later count could not be put down to the Escape key.
    for (int block = 0; block < 4; ++block)
        notesOffInNextBlock();

    ASSERT_EQ (notesOffInNextBlock(), 0);

    // A key as the window system hands it over: to the focused component, else to the window
    const auto press = [peer] (juce::ModifierKeys mods = {})
    { return peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0)); };

    // The order matters, as each case starts at the depth the one before left. The first ends at
    // the top, where the second has to begin; the third stays inside the module and so comes last.
    const struct
    {
        bool insideModule;
        juce::ModifierKeys mods;
        std::size_t depthAfter;
        bool silences;
    } cases[] = {
        { true, {}, 0u, false }, // leaves the module, nothing is silenced
        { false, {}, 0u, true }, // at the top level: all notes off
        { true, juce::ModifierKeys::shiftModifier, 1u, true }, // not the page's key: stays inside, silences
    };

    for (const auto& c : cases)
    {
        if (c.insideModule)
            rightClick (card, 1); // "Open it  (edit inside)"

        ASSERT_EQ (page().getModulePath().size(), c.insideModule ? 1u : 0u);
        EXPECT_TRUE (press (c.mods));
        EXPECT_EQ (page().getModulePath().size(), c.depthAfter) << c.insideModule;
        EXPECT_EQ (notesOffInNextBlock() > 0, c.silences) << c.insideModule;
    }
}

TEST_F (LoomworkModuleMenusBridge, SavingToMyModulesWritesANewFileEachTime)
{
    // The colon and the slash are dropped from the file name, which gives "Bridge checkmodule".
    const auto card = addModule ("Bridge: check/module", 1);
    const auto folder = rk::getLoomworkModulesFolder();
    const auto first = folder.getChildFile ("Bridge checkmodule.vlmodule");
    const auto second = folder.getChildFile ("Bridge checkmodule2.vlmodule");
    // A file already there would push the first save on to another name, and the checks below
    // would no longer tell which save wrote what.
    ASSERT_FALSE (first.exists());

    rightClick (card, 3);
    rightClick (card, 3);
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (second.existsAsFile());
    EXPECT_EQ (statuses.joinIntoString ("|"),
               "Saved to My modules: Bridge checkmodule|Saved to My modules: Bridge checkmodule2");

    // Removed again, since a file left behind would stop the next run at the check that the first
    // does not exist.
    first.deleteFile();
    second.deleteFile();
}

TEST_F (LoomworkModuleMenusBridge, InsideAModuleTheAddMenuAndTheNodeMenusReachTheDefinition)
{
    const auto card = addModule ("Pad", 2);
    const auto def = graphNode (card)["def"].toString();
    // Takes the page inside the module, so the add menu's pick lands in the definition and not at
    // the rack's top level.
    page().setViewValue (card, def);

    nextPick = 4; // "Note filter"
    page().getCanvas().getCallbacks().onAddMenu ({ 100, 100, 1, 1 });
    ASSERT_FALSE (menus.empty());
    EXPECT_EQ (menus.back().items.front().text, "Into this module  (every linked copy gets it)");
    EXPECT_EQ (countInDefinition (def, "Node", "nfilter"), 1);

    // The number of menus so far: the OUT node must leave it as it is, and the IN node after it
    // must raise it by one.
    const auto shown = menus.size();
    bridge().onModuleNodeMenu (def, "OUT", card + ".OUT", { 10, 10 });
    EXPECT_EQ (menus.size(), shown); // no menu

    nextPick = 1; // "Add a macro knob"
    bridge().onModuleNodeMenu (def, "IN", card + ".IN", { 10, 10 });
    ASSERT_EQ (menus.size(), shown + 1);
    EXPECT_EQ (menus.back().items.front().text, "Macros  -  knobs on the module card");
    // Two macros from the set-up and the one just added.
    EXPECT_EQ (countInDefinition (def, "Macro"), 3);

    // The rack chose the filter's id, so it is looked up by type; the count of one above says
    // there is a single match.
    juce::String filter;

    for (const auto& child : definition (def))
        if (child["type"].toString() == "nfilter")
            filter = child["id"];

    nextPick = 2; // "Remove from this module"
    bridge().onModuleNodeMenu (def, filter, card + "." + filter, { 10, 10 });
    EXPECT_EQ (menus.back().find (1), nullptr); // no effect: no window to open
    EXPECT_EQ (countInDefinition (def, "Node", "nfilter"), 0);
}

TEST_F (LoomworkModuleMenusBridge, TheRollListsTheMacrosAndDrawsOneAsALane)
{
    const auto card = addModule ("Lead", 2);
    auto& host = editor->getPianoRoll().getHost();
    EXPECT_EQ (host.getRackMacroNames(), juce::StringArray ({ "Lead  -  Macro 1", "Lead  -  Macro 2" }));

    // An index into the list of names just checked, so 1 is "Lead  -  Macro 2".
    host.onAddMacroLane (1);

    // The rack's side of the pick: a lane node whose lane number is 0.
    bool found = false;

    for (const auto& n : processor.getRacks().getRackGraph())
        if (n["type"].toString() == "lane")
            found = (int) n["lane"] == 0;

    EXPECT_TRUE (found);

    // The roll's side of the same pick, in the main sequence. Other lanes may stand beside it,
    // since one match is enough.
    bool lane = false;

    for (const auto& l : processor.getDocument().getMainSequence().getCCLanes().copyLanes())
        lane = lane || (l.cc == -500 && l.name == "Lead Macro 2");

    EXPECT_TRUE (lane);
    EXPECT_TRUE (statuses.contains ("Draw Lead Macro 2 in the roll's lane - it moves the knob as it plays"))
        << statuses.joinIntoString ("|");
    juce::ignoreUnused (card);
}

TEST_F (LoomworkModuleMenusBridge, RenamingAMacroInItsDialogKeepsTwentyFourCharacters)
{
    const auto card = addModule ("Pad", 1);
    const auto def = graphNode (card)["def"].toString();

    nextPick = 1001; // the first macro's "Rename..."
    bridge().onModuleNodeMenu (def, "IN", card + ".IN", { 10, 10 });
    // The menu answered at once, so the dialog is already the modal component. The cast gives null
    // when there is none or when it is of another kind.
    auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Rename macro");
    ASSERT_NE (dialog->getTextEditor ("name"), nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Macro 1");

    // The spaces go before the cut. Trimmed, the text has 29 characters, and its first 24 end at
    // "charact"; cut first, two of the 24 would have been spaces and the name would end at
    // "chara".
    dialog->getTextEditor ("name")->setText ("  A name of thirty characters!!  ");
    // Closes the dialog with the result 1. JUCE delivers a modal result from the message loop, so
    // the loop has to run before the new name can be read.
    dialog->exitModalState (1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (definition (def).getChildWithName ("Macro")["name"].toString(), "A name of thirty charact");
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
} // namespace loomworkmodulemenusbridgetest
