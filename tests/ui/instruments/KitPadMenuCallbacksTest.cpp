/*
 * Exercises a kit's pad menus from both ends: some tests build a menu or apply an item id directly
 * on a KitPlayer, others open the menu through the panel's pages part and answer it later. The
 * fixture replaces the part's showMenu hook, so an opened menu is stored with its callback until
 * choose() hands that callback an id. Results are then read from the editable pad and, where
 * publishing matters, from the published snapshot. Item ids are the contract throughout, since
 * several encode a value as a base plus an offset. A menu must be opened before it can be
 * answered, and pads are set up before the menu that describes them is built.
 */
#include "ui/instruments/KitOutputs.h"
#include "ui/instruments/KitPadMenus.h"
#include "ui/instruments/KitPagesPart.h"
#include "ui/instruments/KitRouteDrag.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/tuning/NoteNames.h"

#include "KitPageTestSupport.h"
#include "support/GuiTestHelpers.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::ui;
using velmora::engine::midiNoteName;
using velmora::engine::PadRouteSource;
using velmora::engine::PadRouteTarget;

namespace
{
/** One item of a menu as it was built: its text, whether it can be chosen and whether it is ticked. */
struct PadMenuCallbackItem
{
    juce::String text;
    bool enabled = false, ticked = false;
};

// The iterator is told to descend into sub-menus, so nested choices land in one flat map. Entries
// with id 0 can't be chosen and are dropped. Ids must be unique across the whole menu, as a
// repeated one would overwrite the earlier item.
std::map<int, PadMenuCallbackItem> padMenuCallbackItems (const juce::PopupMenu& menu)
{
    std::map<int, PadMenuCallbackItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (const auto& item = it.getItem(); item.itemID != 0)
            items[item.itemID] = { item.text, item.isEnabled, item.isTicked };

    return items;
}

// Collects the titles that open a sub-menu, at whatever depth. They need their own pass because a
// title with id 0 never reaches the item map.
juce::StringArray padMenuCallbackSubMenus (const juce::PopupMenu& menu)
{
    juce::StringArray names;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().subMenu != nullptr)
            names.add (it.getItem().text);

    return names;
}

/** A kit panel with its pages part whose menus wait for the test to answer them, one at a time. */
struct KitPadMenuCallbacks : ::testing::Test
{
    kitpagetests::KitTestFolder temp;
    // Declared before the panel, so it is destroyed after it: the panel and its part both refer to
    // this kit.
    KitPlayer kit;
    BuiltInKitPanel panel;
    // Not owned here; the panel takes ownership in SetUp and this pointer stays for the tests to
    // call.
    KitPagesPart* part = nullptr;
    // Keeps the last menu even after it has been answered, so a test must open a new one before
    // reading fresh ticks.
    juce::PopupMenu openMenu;
    // Null whenever no menu is waiting.
    std::function<void (int)> pendingAnswer;

    void SetUp() override
    {
        kit.prepareToPlay (48000.0, 256);
        panel.setSize (960, 600);
        panel.setKit (&kit);
        auto owned = std::make_unique<KitPagesPart> (panel, kit);
        part = owned.get();
        // Nothing is shown on screen, so the test decides when the answer comes and can change the
        // state in between.
        part->showMenu = [this] (juce::PopupMenu menu, std::function<void (int)> done)
        {
            openMenu = std::move (menu);
            pendingAnswer = std::move (done);
        };
        // The raw pointer and the hook are set before this move, because owned is empty
        // afterwards.
        panel.addPart (std::move (owned));
    }

    /** Answers the menu that is open; the answer may open the next one. */
    void choose (int id)
    {
        // A fatal assertion in a helper returns from the helper only; the calling test carries on
        // after it.
        ASSERT_TRUE (pendingAnswer != nullptr) << "no menu is open for " << id;
        // The callback is taken out and the member set to null before the call. Cleared
        // afterwards, it would wipe the callback of a menu that the answer itself had just opened.
        auto done = std::move (pendingAnswer);
        pendingAnswer = nullptr;
        done (id);
    }

    juce::File sound (const juce::String& name, const juce::StringArray& effects)
    {
        return kitpagetests::makeSoxSound (temp.folder.getChildFile (name), effects);
    }

    // Null when no dialog is up, which the tests use to tell that a card was closed.
    ConfirmDialog* confirmCard() { return panel.getDialogs().getOverlay(); }
};
} // namespace

//==============================================================================
TEST_F (KitPadMenuCallbacks, DetectThePitchSetsTheRootOrLeavesItWithTheHandSetHint)
{
    const auto hint = juce::String ("No clear pitch in that sound - set the root by hand");

    struct Row
    {
        const char* name;
        juce::StringArray effects; // empty: the pad holds no sound
        juce::String status;
        int root, keys;
    };

    // 440 Hz is note 69, so the tone gives root 69 and turns key mode on. Silence, noise and an
    // empty pad have no pitch to find and must keep root 50 and key mode 0.
    const Row rows[] = {
        { "tone.wav", { "synth", "1", "sine", "440", "vol", "0.5" }, "Root: " + midiNoteName (69, true), 69, 1 },
        { "silence.wav", { "synth", "1", "sine", "440", "vol", "0" }, hint, 50, 0 },
        { "noise.wav", { "synth", "1", "whitenoise", "vol", "0.5" }, hint, 50, 0 },
        { "none", {}, hint, 50, 0 },
    };

    for (const auto& row : rows)
    {
        // Removes the sound of the row before; otherwise the last row, which loads nothing, would
        // still have the noise.
        kit.clearPad (5);
        auto& p = kit.getPad (5);

        if (! row.effects.isEmpty())
            ASSERT_TRUE (kit.loadPadSampleFile (5, sound (row.name, row.effects).getFullPathName())) << row.name;

        // 50 differs from the detected 69, so an untouched root can be told from a set one.
        // Publishing it makes the snapshot start from the same value.
        p.rootNote = 50;
        p.keyMode = 0;
        kit.publishPadSnapshot();

        // Item 1 is the detection, and it is enabled just when the pad has a sound.
        const auto menu = padMenuCallbackItems (KitPadMenus::buildRootMenu (kit, 5));
        EXPECT_EQ (menu.at (1).enabled, ! row.effects.isEmpty()) << row.name;

        panel.setCurrentPad (5);
        // Goes through the panel's current pad, as a click would. The answer is given even in the
        // row where item 1 is disabled, so the callback has to cope with an empty pad itself.
        EXPECT_TRUE (part->pressRegion ({ {}, KitRegion::rootButton, 0 }, testsupport::mouseEventAt (panel, {})));
        choose (1);

        EXPECT_EQ (panel.getDialogs().getVisibleStatus(), row.status) << row.name;
        EXPECT_EQ (p.rootNote, row.root) << row.name;
        EXPECT_EQ (p.keyMode, row.keys) << row.name;
        // The snapshot must agree with the pad, which shows that a detected root was published
        // too.
        EXPECT_EQ (kit.getPublishedSnapshot()->at (5).rootNote, row.root) << row.name;
    }
}

TEST_F (KitPadMenuCallbacks, TheRootMenuListsEveryRootAndItsChoicesSetRootKeysAndHighestKey)
{
    auto& p = kit.getPad (2);
    p.note = 40;
    p.rootNote = -1;
    p.keyMode = 0;
    p.highestKey = 64;

    const auto built = KitPadMenus::buildRootMenu (kit, 2);
    const auto items = padMenuCallbackItems (built);
    int roots = 0;

    // A root's id is 1000 plus its note, so 1045 is note 45. With rootNote at -1 the pad has no
    // root of its own and none of these may be ticked.
    for (const auto& [id, item] : items)
        if (id >= 1000 && id < 2000)
        {
            ++roots;
            EXPECT_EQ (item.text, midiNoteName (id - 1000, true));
            EXPECT_FALSE (item.ticked);
        }

    // Nine octaves of twelve notes, matching the sub-menus "Octave -1" to "Octave 7" below.
    EXPECT_EQ (roots, 108) << "notes 0 to 107";
    EXPECT_EQ (items.at (2).text, "As recorded on its note (" + midiNoteName (40, true) + ")");
    EXPECT_TRUE (items.at (2).ticked);
    EXPECT_EQ (items.at (4).text, "Play across keys");
    // Highest key has two id ranges: 2000 plus an absolute key, so 2127 is key 127, and 3000 plus
    // semitones above the pad's note, so 3024 on note 40 is key 64.
    EXPECT_FALSE (items.at (2127).ticked);
    EXPECT_TRUE (items.at (3024).ticked) << "40 + 24 is the highest key";
    EXPECT_EQ (items.at (3036).text, "3 octaves up");

    const auto subMenus = padMenuCallbackSubMenus (built);
    EXPECT_TRUE (subMenus.contains ("Root note"));
    EXPECT_TRUE (subMenus.contains ("Highest key"));
    EXPECT_TRUE (subMenus.contains ("Octave -1"));
    EXPECT_TRUE (subMenus.contains ("Octave 7"));
    EXPECT_FALSE (subMenus.contains ("Octave 8"));

    struct Row
    {
        // The id and note go in; root, keys and highest are what the pad must hold afterwards. Id
        // 3012 on note 40 gives 52, while 3036 on note 100 would give 136 and stops at 127. Ids
        // 999 and 0 match no choice and leave everything as it was.
        int id, note, root, keys, highest;
    };

    // Each row starts from root -1, one note and a highest key of 64.
    const Row rows[] = {
        { 1000 + 45, 40, 45, 1, 64 }, // a root note switches the pad to across keys
        { 1000, 40, 0, 1, 64 },       { 2, 40, -1, 0, 64 },    { 4, 40, -1, 1, 64 },
        { 2127, 40, -1, 0, 127 },     { 3012, 40, -1, 0, 52 }, { 3036, 100, -1, 0, 127 }, // never above 127
        { 999, 40, -1, 0, 64 },       { 0, 40, -1, 0, 64 },
    };

    for (const auto& row : rows)
    {
        // The rows share one pad, so all four fields are put back before each choice.
        p.note = row.note;
        p.rootNote = -1;
        p.keyMode = 0;
        p.highestKey = 64;
        // These choices have no message to show, unlike the detection, so the returned text is
        // empty even for an id that is ignored.
        EXPECT_EQ (KitPadMenus::applyRootChoice (kit, 2, row.id), juce::String());
        EXPECT_EQ (p.rootNote, row.root) << row.id;
        EXPECT_EQ (p.keyMode, row.keys) << row.id;
        EXPECT_EQ (p.highestKey, row.highest) << row.id;
    }

    p.keyMode = 1;
    EXPECT_FALSE (padMenuCallbackItems (KitPadMenus::buildRootMenu (kit, 2)).count (4) > 0)
        << "no \"Play across keys\" on a pad that already does";
}

TEST_F (KitPadMenuCallbacks, BendsColoursAndFilterTypesTickWhatThePadHas)
{
    auto& p = kit.getPad (7);

    // Fixed pitch ticks only the fourth item, whatever style is kept for later.
    KitPadMenus::applyBendChoice (kit, 7, 2);
    // Choice 2 has set style 1, and choice 4 must leave it there: fixed pitch is kept apart from
    // the style.
    KitPadMenus::applyBendChoice (kit, 7, 4);
    EXPECT_EQ (p.bendStyle, 1);
    auto bends = padMenuCallbackItems (KitPadMenus::buildBendMenu (kit, 7));
    EXPECT_FALSE (bends.at (1).ticked || bends.at (2).ticked || bends.at (3).ticked);
    EXPECT_TRUE (bends.at (4).ticked);

    // Picking a style also ends fixed pitch, so the tick moves from item 4 to item 1.
    KitPadMenus::applyBendChoice (kit, 7, 1);
    bends = padMenuCallbackItems (KitPadMenus::buildBendMenu (kit, 7));
    EXPECT_TRUE (bends.at (1).ticked);
    EXPECT_FALSE (bends.at (4).ticked);

    // Listed in menu order: the colour for an id is at index id - 1. The values are opaque ARGB
    // and must all differ, since the tick is found by comparing colours.
    const std::pair<const char*, juce::uint32> colours[] = {
        { "Orange", 0xFFE8774A }, { "Yellow", 0xFFE0C050 }, { "Gold", 0xFFC9A94A }, { "Pink", 0xFFD86FA6 },
        { "Red", 0xFFE85A5A },    { "Cyan", 0xFF4FC1D9 },   { "Blue", 0xFF3F9FD8 }, { "Violet", 0xFF9A7BE0 },
        { "Green", 0xFF5FD38A },  { "Teal", 0xFF3FAF8A },   { "Lime", 0xFFD0D870 }, { "Silver", 0xFFC9CED8 },
    };

    for (int id = 1; id <= 12; ++id)
    {
        KitPadMenus::applyColourChoice (kit, 7, id);
        EXPECT_EQ (p.colour, colours[id - 1].second) << id;
        const auto items = padMenuCallbackItems (KitPadMenus::buildColourMenu (kit, 7));
        EXPECT_EQ (items.at (id).text, colours[id - 1].first);

        // Walks the entire menu rather than the chosen item alone, so a tick left on a second
        // colour fails as well.
        for (const auto& [other, item] : items)
            EXPECT_EQ (item.ticked, other == id) << id << " " << other;
    }

    const char* const types[] = { "LP 12", "LP 24", "HP 12", "BP 12",  "Notch",
                                  "HP 24", "BP 24", "Peak",  "Comb +", "Comb -" };

    for (int id = 1; id <= 10; ++id)
    {
        // Switched off again for every type, to show that choosing one turns the filter on by
        // itself.
        p.filterOn = false;
        KitPadMenus::applyFilterTypeChoice (kit, 7, id);
        EXPECT_TRUE (p.filterOn);
        EXPECT_EQ (p.filterType, id - 1);
        const auto items = padMenuCallbackItems (KitPadMenus::buildFilterTypeMenu (kit, 7));
        EXPECT_EQ (items.at (id).text, types[id - 1]);
        EXPECT_TRUE (items.at (id).ticked);
    }
}

// Pads are counted from 0, so 16 is the first index out of range. Pad 15 is watched because an
// index clamped to the last pad would change that one.
TEST_F (KitPadMenuCallbacks, APadAboveFifteenChangesNothing)
{
    // A copy, so later edits to the pad can't alter it; the "after" below is a reference to the
    // live pad.
    const auto before = kit.getPad (15);
    // An unchanged generation covers pads and settings that aren't compared field by field.
    const auto generation = kit.getEditGeneration();

    KitPadMenus::applyNoteChoice (kit, 16, 100 + 60);
    KitPadMenus::applyBendChoice (kit, 16, 4);
    KitPadMenus::applyColourChoice (kit, 16, 5);
    KitPadMenus::applyFilterTypeChoice (kit, 16, 3);
    EXPECT_EQ (KitPadMenus::applyRootChoice (kit, 16, 1000 + 30), juce::String());
    EXPECT_EQ (KitPadMenus::detectPadRoot (kit, 16), juce::String());
    EXPECT_FALSE (KitOutputs::applyPadOutputChoice (kit, 16, 4));
    KitRouteDrag::applyRouteMenuChoice (kit, 16, 0, "LEVEL", 1);

    const auto& after = kit.getPad (15);
    EXPECT_EQ (after.note, before.note);
    EXPECT_EQ (after.followBend, before.followBend);
    EXPECT_EQ (after.colour, before.colour);
    EXPECT_EQ (after.filterType, before.filterType);
    EXPECT_EQ (after.rootNote, before.rootNote);
    EXPECT_EQ (after.output, before.output);
    EXPECT_TRUE (after.routes.empty());
    EXPECT_EQ (kit.getEditGeneration(), generation) << "nothing was published";
}

//==============================================================================
TEST_F (KitPadMenuCallbacks, ThePadMenuOffersWhatThePadCanDo)
{
    const auto hit = sound ("hit.wav", { "synth", "0.2", "pinknoise" });
    ASSERT_TRUE (kit.loadPadSampleFile (0, hit.getFullPathName()));
    // Pad 1 now names a file but holds no sample, while pad 2 has neither.
    kit.getPad (1).missingFile = temp.folder.getChildFile ("gone.wav").getFullPathName();

    struct Row
    {
        int pad;
        bool load, locate, clearEnabled;
    };

    // Only a loaded sample gives "Replace sound"; a missing file still reads "Load sound" and adds
    // item 6. Clearing is possible for pad 1 as well, because its file name is something to clear.
    for (const auto& row :
         { Row { 0, false, false, true }, Row { 1, true, true, true }, Row { 2, true, false, false } })
    {
        part->showPadMenu (row.pad);
        const auto items = padMenuCallbackItems (openMenu);
        // The bytes are the UTF-8 form of the ellipsis and need the explicit wrapper, as a plain
        // char literal given to juce::String is expected to be ASCII.
        const auto ellipsis = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
        EXPECT_EQ (items.at (1).text, (row.load ? "Load sound" : "Replace sound") + ellipsis) << row.pad;
        EXPECT_EQ (items.count (6) > 0, row.locate) << row.pad;
        EXPECT_EQ (items.at (2).text, "Rename" + ellipsis);
        EXPECT_EQ (items.at (3).text, "Note" + ellipsis + "  (" + midiNoteName (kit.getPad (row.pad).note, true) + ")");
        EXPECT_EQ (items.at (7).text, "Colour");
        EXPECT_EQ (items.at (4).text, "Clear sound");
        EXPECT_EQ (items.at (4).enabled, row.clearEnabled) << row.pad;
        EXPECT_EQ (items.at (5).text, "Reset pad");
        // 0 is what a menu returns when it is dismissed. It also empties pendingAnswer before the
        // next pad's menu.
        choose (0);
    }
}

TEST_F (KitPadMenuCallbacks, ClearSoundAndResetPadAskFirstAndDoNothingWhenCancelled)
{
    const auto hit = sound ("hit.wav", { "synth", "0.2", "pinknoise" });

    struct Row
    {
        int item;
        const char* title;
        const char* messageStart;
        const char* confirm;
    };

    for (const auto& row : { Row { 4, "Clear sound", "Remove ", "Clear" }, Row { 5, "Reset pad", "Put ", "Reset" } })
    {
        for (const bool confirmed : { false, true })
        {
            // Rebuilt for each pass, since a confirmed pass leaves the pad empty.
            kit.clearPad (3);
            ASSERT_TRUE (kit.loadPadSampleFile (3, hit.getFullPathName()));
            auto& p = kit.getPad (3);
            // Values unlike the defaults, so that kept settings and reset ones can be told apart
            // afterwards.
            p.name = "Tambo";
            p.note = 71;
            p.start = 100;
            p.output = 4;
            kit.publishPadSnapshot();

            part->showPadMenu (3);
            choose (row.item);
            auto* card = confirmCard();
            ASSERT_NE (card, nullptr) << row.title;
            EXPECT_EQ (card->getTitle(), row.title);
            EXPECT_EQ (card->getMessage(), row.item == 4 ? juce::String ("Remove Tambo's sound from the pad?")
                                                         : juce::String ("Put Tambo back to an empty default pad?"));
            ASSERT_NE (card->getConfirmButton(), nullptr);
            EXPECT_EQ (card->getConfirmButton()->getButtonText(), row.confirm);
            // The answer closes the card, so the pointer isn't used past this call.
            card->answer (confirmed);
            EXPECT_EQ (confirmCard(), nullptr);

            if (! confirmed)
            {
                EXPECT_TRUE (p.hasSample()) << row.title;
                EXPECT_EQ (p.name, "Tambo");
                continue;
            }

            // Both actions drop the sample, its path and the positions that belonged to it: start
            // goes from 100 to 0 and the loop start to -1.
            EXPECT_FALSE (p.hasSample()) << row.title;
            EXPECT_TRUE (p.filePath.isEmpty());
            EXPECT_EQ (p.start, 0);
            EXPECT_EQ (p.loopStart, -1);
            EXPECT_FALSE (kit.getPublishedSnapshot()->at (3).sample != nullptr);

            if (row.item == 4)
            {
                // The sound only: the other settings stay.
                EXPECT_EQ (p.name, "Tambo");
                EXPECT_EQ (p.note, 71);
                EXPECT_EQ (p.output, 4);
            }
            else
            {
                // Reset brings back this pad's own default name and note, which depend on its
                // index, and returns it to output 0.
                EXPECT_EQ (p.name, velmora::engine::getKitPadDefault (3).name);
                EXPECT_EQ (p.note, velmora::engine::getKitPadDefault (3).note);
                EXPECT_EQ (p.output, 0);
                EXPECT_EQ (kit.getPublishedSnapshot()->at (3).note, p.note);
            }
        }
    }
}

TEST_F (KitPadMenuCallbacks, ANameIsTrimmedAndCutToFortyCharacters)
{
    const auto original = kit.getPad (6).name;
    const juce::String fifty = "abcdefghij0123456789ABCDEFGHIJ9876543210klmnopqrst";

    struct Row
    {
        juce::String typed;
        juce::String expected;
    };

    // Blank text trims to nothing and the old name stays. In the second row trimming must come
    // before cutting: the other way round, the two leading spaces would use up places and leave 38
    // characters instead of 40.
    for (const auto& row : { Row { "   ", original }, Row { "  " + fifty + "  ", fifty.substring (0, 40) } })
    {
        part->showRenamePad (6);
        auto* card = confirmCard();
        ASSERT_NE (card, nullptr);
        card->addTextField (row.typed, "Name");
        card->answer (true);
        EXPECT_EQ (kit.getPad (6).name, row.expected);
    }
}

//==============================================================================
TEST_F (KitPadMenuCallbacks, ARouteMenuLeftOpenWhileAnotherPadIsChosenDoesNothing)
{
    const int level = (int) PadRouteTarget::level, vel = (int) PadRouteSource::velocity;
    // Full negative depth, so that later steps can show whether the sign survives.
    ASSERT_TRUE (kit.setPadRoute (0, vel, level, -1.0f, false));

    panel.setCurrentPad (0);
    part->showRouteMenu ((int) KitKnob::level);
    EXPECT_TRUE (padMenuCallbackSubMenus (openMenu).contains ("Velocity  -100%"));
    // The open menu was built for pad 0, and its answer arrives while pad 1 is current. It must
    // not be applied to pad 0 behind the user's back.
    panel.setCurrentPad (1);
    // A route item's id is 100, plus ten times the source, plus the operation in the last digit.
    choose (100 + 10 * vel + 1); // 25 %
    EXPECT_FLOAT_EQ (kit.getPad (0).routes[0].depth, -1.0f);

    // "25%" keeps the sign of the depth.
    panel.setCurrentPad (0);
    part->showRouteMenu ((int) KitKnob::level);
    choose (100 + 10 * vel + 1);
    EXPECT_FLOAT_EQ (kit.getPad (0).routes[0].depth, -0.25f);

    struct Row
    {
        int operation;
        float depth;
        bool bipolar;
    };

    // The rows build on each other, starting from -0.25: operation 2 sets half depth and keeps the
    // sign, 4 flips it to 0.5, 3 sets full depth, and 5 toggles bipolar on and then off. Their
    // order can't be changed without new expected values.
    for (const auto& row : { Row { 2, -0.5f, false }, Row { 4, 0.5f, false }, Row { 3, 1.0f, false },
                             Row { 5, 1.0f, true }, Row { 5, 1.0f, false } })
    {
        part->showRouteMenu ((int) KitKnob::level);
        choose (100 + 10 * vel + row.operation);
        // Index 0 each time means the existing route was edited and no second one was added ahead
        // of it.
        ASSERT_EQ (kit.findPadRoute (0, vel, level), 0);
        EXPECT_FLOAT_EQ (kit.getPad (0).routes[0].depth, row.depth) << row.operation;
        EXPECT_EQ (kit.getPad (0).routes[0].bipolar, row.bipolar) << row.operation;
    }

    // A route the menu names but the pad no longer has is left alone; Remove takes the route out.
    part->showRouteMenu ((int) KitKnob::level);
    // The pad has no slide route, and asking for full depth on it must not create one.
    choose (100 + 10 * (int) PadRouteSource::slide + 3);
    EXPECT_EQ (kit.getPad (0).routes.size(), 1u);
    part->showRouteMenu ((int) KitKnob::level);
    choose (100 + 10 * vel + 6);
    EXPECT_TRUE (kit.getPad (0).routes.empty());
    EXPECT_EQ (kit.getPublishedSnapshot()->at (0).routeCount, 0);
}

TEST_F (KitPadMenuCallbacks, TheWhereMenuPutsThePadOnEachOutput)
{
    panel.setCurrentPad (9);

    // Item ids start at 1 and outputs at 0, so id 1 is output 0 and id 16 is output 15.
    for (int id = 1; id <= 16; ++id)
    {
        EXPECT_TRUE (part->pressRegion ({ {}, KitRegion::padOutput, 0 }, testsupport::mouseEventAt (panel, {})));
        const auto items = padMenuCallbackItems (openMenu);
        // Read before choosing, so this is the output left by the previous pass; the first pass
        // relies on a new pad being on output 0.
        EXPECT_TRUE (items.at (kit.getPad (9).output + 1).ticked) << "the output the pad has";
        // Compares the first word only, as the rest of the item text isn't required to equal the
        // bus name.
        EXPECT_EQ (items.at (id).text.upToFirstOccurrenceOf (" ", false, false),
                   velmora::engine::kitOutputBusName (id - 1).upToFirstOccurrenceOf (" ", false, false));
        choose (id);
        EXPECT_EQ (kit.getPad (9).output, id - 1);
        EXPECT_EQ (kit.getPublishedSnapshot()->at (9).output, id - 1);
    }

    EXPECT_TRUE (padMenuCallbackItems (KitOutputs::buildPadOutputMenu (kit, 9, {})).at (16).ticked);

    // The help item sets no output.
    EXPECT_FALSE (KitOutputs::applyPadOutputChoice (kit, 9, KitOutputs::helpItemId));
    EXPECT_EQ (kit.getPad (9).output, 15);
}

TEST_F (KitPadMenuCallbacks, TheOutputsHelpIsTheWholeText)
{
    // The literals join into one string that is compared exactly, so any change of wording,
    // spacing or line breaks in the help has to be made here too.
    const juce::String expected =
        "Each pad can play on its own output so it lands on its own mixer track.\n\n1. Pick an output per pad here (or "
        "OUTPUTS > Each pad to its own output).\n2. Turn those outputs on in your DAW:\n   FL Studio: plugin wrapper > "
        "Processing > Connections (Auto map outputs).\n   Bitwig: the device's multi-out button > Add Missing "
        "Chains.\n   Ableton: another track's Audio From > Velmora > Out 3-4 ...\n   Logic: load Velmora as Multi "
        "Output (16x Stereo), then + on the channel strip.\n   Cubase / Studio One: activate the outputs in the "
        "instrument rack.\n   Reaper: plugin outputs / Pin Connector.\n\nAn output the DAW has off plays on Main, so "
        "nothing is ever lost. Outputs go out dry: add effects on the DAW's mixer tracks.";
    EXPECT_EQ (KitOutputs::kitOutputsHelpText (KitOutputs::padOutputsHelpIntro()), expected);

    const auto items = padMenuCallbackItems (KitOutputs::buildKitOutputsMenu());
    EXPECT_EQ (items.at (1).text, "Each pad to its own output (pad 1 -> Out 3-4, pad 2 -> Out 5-6 ...)");
    EXPECT_EQ (items.at (2).text, "Each SOUNDING pad to its own output (skips empty pads)");
    EXPECT_EQ (items.at (3).text, "All pads to Main");
    EXPECT_EQ (items.at (100).text, "How to use outputs in your DAW...");
}
