// The rack page's presets menu, its save card, Init and leaving the rack, through the editor's bridge on a real
// processor: each item reaches the rack's actions, and each confirmation that is cancelled changes nothing.

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/SoundFontSynthTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/widgets/ConfirmDialog.h"

#include <optional>

using namespace velmora::ui;

namespace loomworkrackfilesbridgetest
{
namespace
{
/** An editor on a processor with the rack on, its hosted synth loaded, and the page's menus answered by the test. */
struct LoomworkRackFilesBridge : editortest::RackEditorFixture
{
    // Grows over the whole test: a menu opened later is added at the back, so a test reads the
    // latest with back() or compares sizes to see whether one opened.
    std::vector<LoomworkMenu> menus;
    // The id given to the next menu that opens; 0 means dismissed without a choice, so pick (0)
    // just opens the menu for a look.
    int nextPick = 0;
    // Calls of the closeLayerWindows hook in order, as text: a call with -1 is kept as "windows
    // -1".
    juce::StringArray windowCalls;

    // The base fixture goes first because the menu launcher and the hook are set on the editor it
    // creates.
    void SetUp() override
    {
        RackEditorFixture::SetUp();
        // Answers inside the call that opens the menu, so whatever a pick does directly is done
        // when pick() returns and the tests can check it on the next line.
        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> answer)
        {
            menus.push_back (menu);
            answer (nextPick);
        };
        bridge().getActions().hooks.closeLayerWindows = [this] (int layer)
        { windowCalls.add ("windows " + juce::String (layer)); };
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkRackFiles& files() { return bridge().getActions().getRackFiles(); }
    velmora::processor::rack::RackDocument& doc() { return processor.getRacks().getRackDocument(); }

    // nextPick is set before the menu opens because launchMenu reads it during onPresetsMenu; set
    // afterwards, the menu would get the previous test step's answer.
    void pick (int id)
    {
        nextPick = id;
        bridge().onPresetsMenu ({ 10, 10, 100, 20 });
    }

    /** Saves through the menu's card with the name typed; true when a card showed. */
    bool saveAs (const juce::String& typed)
    {
        pick (LoomworkRackFiles::saveId);
        // The title check tells the save card from any other question, such as the one about
        // replacing a preset, so the name is never typed into the wrong card.
        auto* card = shownConfirmation();

        if (card == nullptr || card->getTitle() != "Save Loomwork preset")
            return false;

        card->addTextField (typed, "Name");
        card->answer (true);
        // True says only that the card was shown and answered, not that a file was written: a name
        // of spaces also returns true and saves nothing.
        return true;
    }

    /** Paints the rack page and clicks its PRESETS button; the menu it opened, or none. */
    std::optional<LoomworkMenu> pressPresets()
    {
        auto& page = editor->getLoomworkPage();
        // Size and paint come before the zones are read, so the click is aimed at the header as it
        // is laid out for a 1200 by 700 page.
        page.setSize (1200, 700);
        juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
        const auto shown = menus.size();
        // The menu is dismissed, so looking at it changes nothing; a pick left from an earlier
        // step would otherwise be carried out here.
        nextPick = 0;

        for (const auto& zone : page.getHeader().getHeaderZones())
        {
            // Zone 1 is the one expected to open the presets menu; no other header zone is
            // clicked.
            if (zone.id != 1)
                continue;

            const auto at = zone.area.getCentre();
            const auto time = juce::Time (5000);
            // Press position and current position are the same, as are the two times, with a click
            // count of 1 and no drag, so the page sees a plain left click.
            const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), at,
                                          juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &page, &page, time, at, time, 1, false);
            page.mouseDown (click);
            page.mouseUp (click.withNewPosition (at));
        }

        // Compares with the size from before the click, since menus is not cleared between calls:
        // on a second call the list starts at 1 and must reach 2, or the result is empty.
        return menus.size() > shown ? std::optional<LoomworkMenu> (menus.back()) : std::nullopt;
    }

    // Loads the synth, makes it the rack's single instance and adds a recorder layer, which the
    // tests then find at layers[1]. It returns void because the ASSERT macros need that.
    void startRack()
    {
        ASSERT_TRUE (proctest::loadSoundFontSynth (processor));
        bridge().getActions().useSingleSynthInstance();
        juce::String message;
        // Index 0 is the main layer, so an added layer has to come back as 1 or more.
        ASSERT_GE (processor.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
        // Tests compare the whole status list, so anything said during the setup has to go first.
        statuses.clear();
    }
};
} // namespace

// One run through the card's outcomes, in an order that matters: cancelled, saved under a cleaned
// name, blank name, replace refused, replace accepted. The later steps need the file that the
// second one leaves.
TEST_F (LoomworkRackFilesBridge, TheSaveCardWritesALegalNameAndAsksBeforeReplacingAPreset)
{
    startRack();
    pick (LoomworkRackFiles::saveId);
    auto* card = shownConfirmation();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getTitle(), "Save Loomwork preset");
    EXPECT_EQ (card->getMessage(), "Every layer - its synth, sound, keys, routes and outputs.");
    // The suggested name comes from the hosted synth, so startRack has to have loaded it.
    EXPECT_EQ (card->getText(), processor.getSoundSources().getSynthHost().getPluginName() + " rack");
    EXPECT_EQ (card->getConfirmButton()->getButtonText(), "Save");
    card->answer (false);
    EXPECT_EQ (shownConfirmation(), nullptr);
    EXPECT_TRUE (files().listPresets().isEmpty());

    // The colon and the question mark are dropped and the space stays: "My: rack?" becomes "My
    // rack", both in the file name and in the status.
    ASSERT_TRUE (saveAs ("My: rack?"));
    const auto file = files().getPresetsFolder().getChildFile ("My rack.loomwork");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (statuses.joinIntoString ("|"), "Loomwork preset saved: My rack");
    // A name not used before is saved at once, with no question about replacing.
    EXPECT_EQ (shownConfirmation(), nullptr);

    // Only spaces: nothing saved, nothing said.
    statuses.clear();
    ASSERT_TRUE (saveAs ("   "));
    EXPECT_EQ (shownConfirmation(), nullptr);
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");

    // The same name again asks first; cancelled, the file stays as it was.
    ASSERT_TRUE (file.replaceWithText ("kept"));
    ASSERT_TRUE (saveAs ("My rack"));
    auto* replace = shownConfirmation();
    ASSERT_NE (replace, nullptr);
    EXPECT_EQ (replace->getTitle(), "Replace the preset My rack?");
    EXPECT_TRUE (replace->isDestructive());
    replace->answer (false);
    // The marker text put in place of the preset shows any write: after the refusal it is still
    // "kept", and after the accepted replace below the file holds a real preset again.
    EXPECT_EQ (file.loadFileAsString(), "kept");
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");

    ASSERT_TRUE (saveAs ("My rack"));
    ASSERT_TRUE (answerConfirmation (true));
    EXPECT_TRUE (file.loadFileAsString().contains ("LoomworkPreset"));
    // The list was empty before this save, so the single entry also proves that the refused
    // attempt reported nothing.
    EXPECT_EQ (statuses.joinIntoString ("|"), "Loomwork preset saved: My rack");
}

TEST_F (LoomworkRackFilesBridge, APresetItemLoadsItsFileAndTheMenuShowsTheFolder)
{
    startRack();
    // Saved in the reverse of the order the menu must show. The listing ignores case: by plain
    // character codes "B" (66) would come before "a" (97).
    ASSERT_TRUE (files().savePreset ("B rack"));
    ASSERT_TRUE (files().savePreset ("a rack"));
    statuses.clear();

    pick (0);
    ASSERT_EQ (menus.size(), 1u);
    // A preset's id is firstPresetId plus its row, so "a rack" is +0 and "B rack" is +1. Finding
    // the second row first proves that both files were listed.
    ASSERT_NE (menus[0].find (LoomworkRackFiles::firstPresetId + 1), nullptr);
    EXPECT_EQ (menus[0].find (LoomworkRackFiles::firstPresetId)->text, "a rack");
    EXPECT_EQ (menus[0].find (LoomworkRackFiles::firstPresetId + 1)->text, "B rack");
    EXPECT_TRUE (statuses.isEmpty()) << "dismissed";

    pick (LoomworkRackFiles::firstPresetId + 1);
    EXPECT_EQ (statuses.joinIntoString ("|"), "Loomwork preset: B rack");

    // A pick past the listing does nothing.
    statuses.clear();
    // Two presets give rows 0 and 1, so row 5 has no file behind it and the id must be checked
    // against the listing before it is used.
    pick (LoomworkRackFiles::firstPresetId + 5);
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");
}

TEST_F (LoomworkRackFilesBridge, InitAsksThenEmptiesTheRackAndClosesItsWindows)
{
    startRack();
    pick (LoomworkRackFiles::initId);
    auto* card = shownConfirmation();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getTitle(), "Init Loomwork?");
    EXPECT_TRUE (card->isDestructive());
    EXPECT_EQ (card->getConfirmButton()->getButtonText(), "Init");
    card->answer (false);
    // layers[1] is the recorder from startRack; it stands for the rack's content here.
    EXPECT_TRUE (doc().layers[1].inUse) << "cancelled: nothing changes";
    EXPECT_TRUE (processor.getSoundSources().getSynthHost().isPluginReady());
    EXPECT_TRUE (windowCalls.isEmpty());

    pick (LoomworkRackFiles::initId);
    ASSERT_TRUE (answerConfirmation (true));
    EXPECT_EQ (shownConfirmation(), nullptr);
    // Exactly one call, with -1, and none for a single layer number; the cancelled Init before it
    // added nothing.
    EXPECT_EQ (windowCalls.joinIntoString ("|"), "windows -1");
    EXPECT_FALSE (doc().layers[1].inUse);
    // Init empties the rack but leaves it on, and it unloads the main synth as well. Exit does the
    // opposite on both points.
    EXPECT_TRUE (doc().rackDrivesSound.load());
    EXPECT_FALSE (processor.getSoundSources().getSynthHost().isPluginReady());
    EXPECT_TRUE (statuses.contains ("Loomwork: empty - choose a synth to start")) << statuses.joinIntoString ("|");

    // Nothing to save now: the save item is off.
    pick (0);
    EXPECT_FALSE (menus.back().find (LoomworkRackFiles::saveId)->enabled);
}

// The rule is rackOn or mainLayerInUse: of the four combinations, Init is off only when both are
// false.
TEST_F (LoomworkRackFilesBridge, ThePresetsButtonOffersInitWhileTheRackIsOnOrItsMainLayerIsInUse)
{
    struct Case
    {
        const char* what;
        bool rackOn, mainLayerInUse, initEnabled;
    };

    const Case cases[] = {
        { "rack on, main layer unused", true, false, true },
        { "rack off, main layer in use (as a state restores it)", false, true, true },
        { "rack on, main layer in use", true, true, true },
        { "rack off, main layer unused", false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both flags are written straight into the document, without the rack's actions, so each
        // case sets exactly its own pair, whatever the case before left.
        doc().rackDrivesSound.store (c.rackOn);
        doc().layers[0].inUse = c.mainLayerInUse;
        const auto menu = pressPresets();
        ASSERT_TRUE (menu.has_value()) << "PRESETS opened no menu";
        const auto* init = menu->find (LoomworkRackFiles::initId);
        // The item has to be in the menu in every case; only its enabled state differs.
        ASSERT_NE (init, nullptr);
        EXPECT_EQ (init->text, "Init  (back to the default rack)...");
        EXPECT_EQ (init->enabled, c.initEnabled);
    }

    // The last case leaves the rack off, so the state with the rack on and the main layer unused
    // is put back before the fixture is torn down.
    doc().layers[0].inUse = false;
    doc().rackDrivesSound.store (true);
}

TEST_F (LoomworkRackFilesBridge, ExitAsksOnlyWhileTheRackIsOnAndTurnsItOff)
{
    startRack();
    bridge().onExitRack();
    auto* card = shownConfirmation();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getTitle(), "Exit Loomwork?");
    EXPECT_EQ (card->getConfirmButton()->getButtonText(), "Exit");
    EXPECT_TRUE (card->isDestructive());
    card->answer (false);
    EXPECT_EQ (shownConfirmation(), nullptr);
    EXPECT_TRUE (doc().rackDrivesSound.load());
    EXPECT_TRUE (doc().layers[1].inUse);

    bridge().onExitRack();
    ASSERT_TRUE (answerConfirmation (true));
    // The added layer goes and the rack turns off, but the hosted synth stays loaded, because it
    // goes on playing by itself.
    EXPECT_FALSE (doc().rackDrivesSound.load());
    EXPECT_FALSE (doc().layers[1].inUse);
    EXPECT_TRUE (processor.getSoundSources().getSynthHost().isPluginReady());
    EXPECT_TRUE (
        statuses.contains ("Loomwork off  |  the synth plays as itself again (the Loomwork tile turns it back on)"))
        << statuses.joinIntoString ("|");

    bridge().onExitRack();
    EXPECT_EQ (shownConfirmation(), nullptr) << "the rack is off: no question";
}
} // namespace loomworkrackfilesbridgetest
