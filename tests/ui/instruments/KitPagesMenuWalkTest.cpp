// Every menu of the kit panel's pages, item by item: the save menu, a pad's menu (a pad with a sound and a pad whose
// sound is missing), the note, colour, filter type, bend, root and output menus of the detail area, the outputs
// menu and a knob's route menu. Each enabled, unticked pick, made on a fresh panel through the part's own press,
// changes the kit, asks for a file, opens a dialog, a menu or a message, colours the notes or changes a setting.

#include "ui/instruments/BuiltInKitPanel.h"
#include "ui/instruments/KitPagesPart.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/settings/AppSettings.h"

#include "KitPageTestSupport.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace kitpagesmenuwalktest
{
namespace
{
/** A kit whose pad 0 holds a sound and whose pad 1 misses its file, in a panel whose menus and choosers the walk
    answers; pad 0 is the current pad.
*/
struct KitWalkPanel
{
    explicit KitWalkPanel (const juce::File& sound, const juce::File& folder)
        : documents (folder)
    {
        kit.prepareToPlay (48000.0, 256);
        EXPECT_TRUE (kit.loadPadSampleFile (0, sound.getFullPathName()));
        kit.getPad (1).missingFile = folder.getChildFile ("gone.wav").getFullPathName();
        kit.publishPadSnapshot();
        panel.setSize (960, 600);
        panel.setKit (&kit);
        auto owned = std::make_unique<KitPagesPart> (panel, kit);
        part = owned.get();
        part->showMenu = [this] (juce::PopupMenu menu, std::function<void (int)> done)
        {
            ++menusOpened;
            openMenu = std::move (menu);
            pendingAnswer = std::move (done);
        };
        panel.chooseFile = [this] (const ChooserRequest&, std::function<void (const juce::File&)> result)
        {
            ++chooserAsks;
            result ({});
        };
        panel.onColourNotesByPad = [this] { ++notesColoured; };
        panel.isOutputBusActive = [] (int) { return true; };
        panel.addPart (std::move (owned));
        panel.setCurrentPad (0);
    }

    ~KitWalkPanel() { panel.getDialogs().dismissOverlay(); }

    /** Presses a region of the detail area (a right-click when popup); the menu it opens waits for an answer. */
    void press (int region, int index, bool popup)
    {
        const KitHitRegion hit { {}, region, index };

        if (! popup)
        {
            part->pressRegion (hit, testsupport::mouseEventAt (panel, { 10.0f, 10.0f }));
            return;
        }

        const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f },
                                      juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &panel, &panel, juce::Time::getCurrentTime(), { 10.0f, 10.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        part->pressRegion (hit, right);
    }

    /** Answers the open menu; false when none is open. */
    bool choose (int id)
    {
        if (pendingAnswer == nullptr)
            return false;

        auto done = std::move (pendingAnswer);
        pendingAnswer = nullptr;
        done (id);
        return true;
    }

    /** What a pick can change or open, to compare before and after it. */
    juce::StringArray trace()
    {
        juce::StringArray t;
        const auto document = kit.writeKitDocument (documents);
        t.add (document != nullptr ? document->toString() : "-");
        t.add (juce::String ((int) kit.getEditGeneration()));
        t.add (panel.getDialogs().getRecentStatuses().joinIntoString ("/"));
        t.add (panel.getDialogs().getOverlay() != nullptr ? "dialog" : "-");
        t.add (juce::String (chooserAsks) + ":" + juce::String (menusOpened) + ":" + juce::String (notesColoured));
        t.add (juce::String (part->getNoteLearn().getLearnPad()));
        t.add (juce::String (juce::Desktop::getInstance().getNumComponents()));
        t.add (juce::String ((int) getAppSettings().getChangeCount()));
        return t;
    }

    juce::File documents;
    KitPlayer kit;
    BuiltInKitPanel panel;
    KitPagesPart* part = nullptr;
    juce::PopupMenu openMenu;
    std::function<void (int)> pendingAnswer;
    int menusOpened = 0, chooserAsks = 0, notesColoured = 0;
};

/** One menu of the pages: the region whose press opens it. */
struct KitWalkMenu
{
    const char* name;
    int region, index;
    bool popup;
    size_t atLeast; ///< the fewest items the walk expects to pick
};

/** The alert windows a pick opened (the outputs help), closed so the next pick starts without them. */
void kitWalkCloseAlerts()
{
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            alert->exitModalState (0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace

TEST (KitPagesMenuWalk, EveryEnabledItemOfEveryMenuAnswers)
{
    kitpagetests::KitTestFolder temp;
    const auto sound = kitpagetests::makeSoxHit (temp.folder.getChildFile ("hit.wav"));
    const auto originalLabels = getAppSettings().getBool ("kitLabelsRoll");

    const KitWalkMenu menus[] = {
        { "save", KitRegion::saveMenu, 0, false, 6 },
        { "pad with a sound", KitRegion::pad, 0, true, 6 },
        { "pad missing its sound", KitRegion::pad, 1, true, 7 },
        { "note", KitRegion::padNote, 0, false, 10 },
        { "colour", KitRegion::colourSwatch, 0, false, 4 },
        { "filter type", KitRegion::filterType, 0, false, 4 },
        { "bend", KitRegion::bendButton, 0, false, 1 },
        { "root", KitRegion::rootButton, 0, false, 1 },
        { "pad output", KitRegion::padOutput, 0, false, 2 },
        { "outputs", KitRegion::outputsMenu, 0, false, 1 },
        { "level knob route", KitRegion::knob, (int) KitKnob::level, true, 1 },
    };

    for (const auto& menu : menus)
    {
        std::vector<std::pair<int, juce::String>> items;
        {
            KitWalkPanel built (sound, temp.folder);
            built.press (menu.region, menu.index, menu.popup);
            ASSERT_TRUE (built.pendingAnswer != nullptr) << menu.name << " opened no menu";
            items = testsupport::walkableMenuItems (built.openMenu);
        }

        EXPECT_GE (items.size(), menu.atLeast) << menu.name;
        juce::StringArray silent;

        for (const auto& [id, text] : items)
        {
            KitWalkPanel walk (sound, temp.folder);
            walk.press (menu.region, menu.index, menu.popup);
            const auto before = walk.trace();
            ASSERT_TRUE (walk.choose (id)) << menu.name << " " << text;

            if (walk.trace() == before)
                silent.add (juce::String (id) + " " + text);

            kitWalkCloseAlerts();
        }

        EXPECT_TRUE (silent.isEmpty()) << menu.name << " menu items that did nothing: " << silent.joinIntoString ("; ");
    }

    getAppSettings().setBool ("kitLabelsRoll", originalLabels);
}
} // namespace kitpagesmenuwalktest
