// The Create / Edit Custom Chord card over the roll: its painted parts, the keyboard's toggles, Save into
// custom_chords.json and the Custom family, an edit in place, Delete with the chosen chord kept valid, the limit of
// 32 intervals, the name prompt, Escape and Enter, a write that fails, and the roll's presses, drags and keys while it
// is open.

#include "ui/roll/stamp/RollCustomChordCard.h"
#include "engine/settings/ThemeManager.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace rollcustomchordcardtest
{
std::vector<CustomChord> chordsNamed (std::initializer_list<const char*> names)
{
    std::vector<CustomChord> chords;

    for (const auto* name : names)
    {
        CustomChord chord;
        chord.name = name;
        chord.intervals = { 0, 4, 7 + (int) chords.size() };
        chords.push_back (chord);
    }

    return chords;
}

/** Folders first, so the roll built after them reads and writes its custom chords in the temporary tree. */
class CardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (chordsFile().getParentDirectory().createDirectory());
        roll.setSize (1046, 588);
    }

    void TearDown() override { juce::PopupMenu::dismissAllActiveMenus(); }

    juce::File chordsFile() const { return getSettingsFolder().getChildFile ("custom_chords.json"); }

    /** Writes the chords as the file and reads them into the roll, as it does when it is built. */
    void useChords (const std::vector<CustomChord>& chords)
    {
        ASSERT_TRUE (saveCustomChordsFile (chordsFile(), chords));
        tool().loadCustomChords (chordsFile());
    }

    RollChordTool& tool() { return roll.getTools().getChordTool(); }
    RollCustomChordCard& card() { return roll.getTools().getCustomChordCard(); }

    /** Paints the card's layer, which records its rectangles and places the name field. */
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawCustomChordCard", g);
        return image;
    }

    void press (juce::Point<float> p)
    {
        auto& component = static_cast<juce::Component&> (roll);
        component.mouseDown (testsupport::mouseEventAt (roll, p));
        component.mouseUp (testsupport::mouseEventAt (roll, p));
        paint();
    }

    /** A press low on the key, below the black keys that lie over the white ones. */
    void pressKey (int interval)
    {
        const auto key = card().keyRect (interval);
        press ({ key.getCentreX(), key.getBottom() - 6.0f });
    }

    bool rollKey (int code) { return static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (code)); }

    /** The roll's open prompt and its text field, or null. */
    ConfirmDialog* prompt() { return roll.getPanels().getConfirmDialog(); }

    juce::TextEditor* promptField()
    {
        if (auto* dialog = prompt())
            for (auto* child : dialog->getChildren())
                if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                    return field;

        return nullptr;
    }

    /** A press on the name field, the name typed into its prompt, and Return (or Escape, which keeps the name). */
    void typeName (const juce::String& name, int key = juce::KeyPress::returnKey)
    {
        press (card().nameFieldRect().getCentre());
        auto* field = promptField();
        ASSERT_NE (field, nullptr);
        field->setText (name, false);
        EXPECT_TRUE (field->keyPressed (juce::KeyPress (key)));
        EXPECT_EQ (prompt(), nullptr) << "the prompt goes with its answer";
        paint();
    }

    /** The brightest pixel of the name field's box: the name is painted white, the placeholder grey. */
    float nameBrightness()
    {
        const auto image = paint();
        const auto box = card().nameFieldRect().reduced (4.0f).toNearestInt();
        float brightest = 0.0f;

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());

        return brightest;
    }

    std::vector<std::string> fileNames() const
    {
        std::vector<std::string> names;

        for (const auto& chord : loadCustomChordsFile (chordsFile()))
            names.push_back (chord.name.toStdString());

        return names;
    }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("home") };
    NoteSequence store;
    PianoRollEditor roll { store };
};
} // namespace rollcustomchordcardtest

using RollCustomChordCardTest = rollcustomchordcardtest::CardFixture;
using rollcustomchordcardtest::chordsNamed;

TEST_F (RollCustomChordCardTest, ANewCardPaintsItsPartsOverAVeil)
{
    roll.getTools().getCustomChordCard().openCustomChordDialog();
    ASSERT_TRUE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
    const auto image = paint();

    // Centred over the roll at its fixed size
    const auto bounds = card().customChordDialogBounds;
    EXPECT_EQ (bounds, juce::Rectangle<float> (523.0f - 170.0f, 294.0f - 180.0f, 340.0f, 360.0f));
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0x99000000u) << "the veil";

    // The root lit with the accent, the other keys off, the box ticked, Save disabled
    const auto light = RollCustomChordCard::lightenedAccent (juce::Colour (getThemeManager().getAccentColour()));
    const auto at = [&image] (juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y); };
    const auto whiteKeyLow = [this] (int interval)
    { return card().keyRect (interval).getBottomLeft() + juce::Point<float> (9.0f, -4.0f); };

    EXPECT_EQ (at (whiteKeyLow (4)).getARGB(), 0xffe2e8f0u) << "a white key off";
    EXPECT_NE (at (whiteKeyLow (0)).getARGB(), 0xffe2e8f0u) << "the root";
    EXPECT_EQ (at (card().keyRect (3).getCentre()).getARGB(), 0xff1a2236u) << "a black key off";
    EXPECT_EQ (at (card().saveRect().getTopLeft() + juce::Point<float> (4.0f, 4.0f)).getARGB(), 0xff0f0f14u);
    const auto onTick = card().inversionBoxRect().getTopLeft() + juce::Point<float> (4.0f, 8.0f);
    EXPECT_NE (at (onTick).getARGB(), 0xff1a2236u) << "the tick";
    EXPECT_EQ (at (onTick.translated (6.0f, 2.0f)).getARGB(), 0xff1a2236u) << "the box beside it";

    // The name box shows the grey placeholder; a press on it asks for the name in the roll's prompt
    const float placeholder = nameBrightness();
    EXPECT_GT (placeholder, 0.2f);
    EXPECT_LT (placeholder, 0.7f);
    EXPECT_FALSE (card().canSaveCustomChord());
    press (card().nameFieldRect().getCentre());
    ASSERT_NE (prompt(), nullptr);
    EXPECT_EQ (prompt()->getParentComponent(), &roll);
    EXPECT_EQ (prompt()->getTitle(), "Chord Name");
    EXPECT_EQ (prompt()->getMessage(), "A name for your custom chord.");
    EXPECT_EQ (prompt()->getConfirmButton()->getButtonText(), "OK");
    ASSERT_NE (promptField(), nullptr);
    EXPECT_TRUE (promptField()->isEmpty());
    EXPECT_EQ (promptField()->getTextToShowWhenEmpty(), "Name");
    prompt()->answer (false);
    EXPECT_TRUE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen()) << "the card stays";

    press (card().inversionBoxRect().getCentre());
    EXPECT_EQ (paint().getPixelAt ((int) onTick.x, (int) onTick.y).getARGB(), 0xff1a2236u) << "unticked";
    press (card().inversionBoxRect().getCentre());

    // One more key and a name enable Save, drawn in the accent
    pressKey (7);
    typeName ("Mine");
    EXPECT_EQ (card().customChordDraftName, "Mine");
    EXPECT_TRUE (card().canSaveCustomChord());
    EXPECT_GT (nameBrightness(), 0.9f) << "the name, in white";
    const auto lit = paint();
    EXPECT_NE (lit.getPixelAt ((int) whiteKeyLow (7).x, (int) whiteKeyLow (7).y).getARGB(), 0xffe2e8f0u);
    EXPECT_NE (lit.getPixelAt ((int) card().saveRect().getX() + 4, (int) card().saveRect().getY() + 4).getARGB(),
               0xff0f0f14u);

    // A lit black key is filled with the lightened accent
    pressKey (3);
    const auto black = card().keyRect (3).getTopLeft() + juce::Point<float> (6.0f, 8.0f);
    EXPECT_EQ (paint().getPixelAt ((int) black.x, (int) black.y).getARGB(), light.getARGB());
    pressKey (3);

    press ({ 2.0f, 2.0f });
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
}

TEST_F (RollCustomChordCardTest, TheKeysToggleTheSortedIntervals)
{
    roll.getTools().getCustomChordCard().openCustomChordDialog();
    paint();

    const struct
    {
        int key;
        std::vector<int> after;
    } steps[] = {
        { 16, { 0, 16 } },        { 4, { 0, 4, 16 } },      { 4, { 0, 16 } },
        { 0, { 0, 16 } }, // the root stays
        { 3, { 0, 3, 16 } },      { 22, { 0, 3, 16, 22 } }, { 24, { 0, 3, 16, 22, 24 } },
        { 3, { 0, 16, 22, 24 } },
    };

    for (const auto& step : steps)
    {
        pressKey (step.key);
        EXPECT_EQ (card().customChordDraftIntervals, step.after) << step.key;
    }

    // A black key over two white ones is its own
    const auto black = card().keyRect (1);
    EXPECT_TRUE (card().keyRect (0).intersects (black));
    press (black.getCentre());
    EXPECT_EQ (card().customChordDraftIntervals, (std::vector<int> { 0, 1, 16, 22, 24 }));

    press (card().inversionBoxRect().getCentre());
    EXPECT_FALSE (card().customChordDraftAllowInversions);
    press (card().inversionBoxRect().getCentre());
    EXPECT_TRUE (card().customChordDraftAllowInversions);
    EXPECT_TRUE (tool().getCustomChords().empty()) << "nothing is kept before Save";
}

TEST_F (RollCustomChordCardTest, SaveWritesTheFileAndChoosesTheNewChord)
{
    useChords (chordsNamed ({ "First" }));
    tool().chordInversion = 2;
    roll.getTools().getCustomChordCard().openCustomChordDialog();
    paint();
    pressKey (3);
    pressKey (10);
    press (card().inversionBoxRect().getCentre());

    // Save while disabled changes nothing
    press (card().saveRect().getCentre());
    EXPECT_TRUE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
    EXPECT_EQ (fileNames(), (std::vector<std::string> { "First" }));

    typeName ("Minor 7");
    press (card().saveRect().getCentre());
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());

    const auto written = loadCustomChordsFile (chordsFile());
    ASSERT_EQ (written.size(), 2u);
    EXPECT_EQ (written[1].name, "Minor 7");
    EXPECT_EQ (written[1].intervals, (std::vector<int> { 0, 3, 10 }));
    EXPECT_EQ (written[1].family, "Custom");
    EXPECT_FALSE (written[1].allowInversions);

    const auto& family = tool().getChordFamilyList (RollChordTool::customFamily);
    ASSERT_EQ (family.size(), 2u);
    EXPECT_STREQ (family[1].name, "Minor 7");
    EXPECT_EQ (tool().chordFamilyIndex, RollChordTool::customFamily);
    EXPECT_EQ (tool().chordTypeIndex, 1);
    EXPECT_EQ (tool().chordInversion, 0);
    EXPECT_STREQ (tool().getSelectedChordType().name, "Minor 7");

    // A name of spaces is a name: it is kept as typed and saved
    roll.getTools().getCustomChordCard().openCustomChordDialog();
    paint();
    pressKey (5);
    typeName ("   ");
    press (card().saveRect().getCentre());
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
    EXPECT_EQ (fileNames(), (std::vector<std::string> { "First", "Minor 7", "   " }));
}

TEST_F (RollCustomChordCardTest, EditReplacesTheChordInPlaceAndEnterSaves)
{
    useChords (chordsNamed ({ "One", "Two", "Three" }));
    EXPECT_FALSE (roll.getTools().getCustomChordCard().openCustomChordDialog (3));
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());

    ASSERT_TRUE (roll.getTools().getCustomChordCard().openCustomChordDialog (1));
    paint();
    EXPECT_EQ (card().customChordEditIndex, 1);
    EXPECT_EQ (card().customChordDraftName, "Two");
    EXPECT_EQ (card().customChordDraftIntervals, (std::vector<int> { 0, 4, 8 }));

    // The prompt holds the chord's name; Escape there keeps it, OK takes the text as typed
    press (card().nameFieldRect().getCentre());
    ASSERT_NE (promptField(), nullptr);
    EXPECT_EQ (promptField()->getText(), "Two");
    prompt()->answer (false);
    typeName ("Dropped", juce::KeyPress::escapeKey);
    EXPECT_EQ (card().customChordDraftName, "Two");
    typeName ("Two wide");
    pressKey (14);
    EXPECT_TRUE (rollKey (juce::KeyPress::returnKey));
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());

    EXPECT_EQ (fileNames(), (std::vector<std::string> { "One", "Two wide", "Three" }));
    EXPECT_EQ (tool().getCustomChords()[1].intervals, (std::vector<int> { 0, 4, 8, 14 }));
    EXPECT_EQ (tool().chordTypeIndex, 1);

    // The menu's Edit opens the same card; a new opening is centred again and says "Create" or "Edit"
    card().customChordDialogOffset = { 40.0f, 40.0f };
    const auto menu = card().makeCustomChordMenu (2);
    ASSERT_EQ (menu.getNumItems(), 2);
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Edit \"Three\"");
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Delete \"Three\"");
    EXPECT_EQ (card().makeCustomChordMenu (3).getNumItems(), 0);

    card().applyCustomChordMenuResult (2, RollCustomChordCard::menuEdit);
    EXPECT_TRUE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
    EXPECT_EQ (card().customChordEditIndex, 2);
    EXPECT_EQ (card().customChordDialogOffset, juce::Point<float>());
}

TEST_F (RollCustomChordCardTest, DeleteRemovesTheChordAndKeepsTheChoiceValid)
{
    useChords (chordsNamed ({ "One", "Two", "Three" }));
    tool().chordFamilyIndex = RollChordTool::customFamily;
    tool().chordTypeIndex = 2;
    tool().chordInversion = 2;

    EXPECT_FALSE (roll.getTools().getCustomChordCard().deleteCustomChord (3));
    EXPECT_FALSE (roll.getTools().getCustomChordCard().deleteCustomChord (-1));

    // The chosen last chord goes: the choice moves to the new last one
    EXPECT_TRUE (roll.getTools().getCustomChordCard().deleteCustomChord (2));
    EXPECT_EQ (fileNames(), (std::vector<std::string> { "One", "Two" }));
    EXPECT_EQ (tool().chordTypeIndex, 1);
    EXPECT_STREQ (tool().getSelectedChordType().name, "Two");

    // Through the chip's menu
    card().applyCustomChordMenuResult (0, RollCustomChordCard::menuDelete);
    EXPECT_EQ (fileNames(), (std::vector<std::string> { "Two" }));
    EXPECT_EQ (tool().chordTypeIndex, 0);
    card().applyCustomChordMenuResult (5, RollCustomChordCard::menuDelete);
    EXPECT_EQ (tool().getCustomChords().size(), 1u);

    // The only one goes: index 0 on an empty Custom family, which reads as the single note
    EXPECT_TRUE (roll.getTools().getCustomChordCard().deleteCustomChord (0));
    EXPECT_TRUE (fileNames().empty());
    EXPECT_TRUE (tool().getChordFamilyList (RollChordTool::customFamily).empty());
    EXPECT_EQ (tool().chordTypeIndex, 0);
    EXPECT_EQ (tool().chordInversion, 0);
    EXPECT_STREQ (tool().getSelectedChordType().name, "Single");

    // The chip menu's result on a chord that is gone does nothing
    card().applyCustomChordMenuResult (0, RollCustomChordCard::menuEdit);
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
}

TEST_F (RollCustomChordCardTest, AChordKeepsAtMostThirtyTwoIntervals)
{
    CustomChord wide;
    wide.name = "Wide";
    wide.intervals = { 0 };

    for (int i = 30; i < 70; ++i)
        wide.intervals.push_back (i);

    useChords ({ wide });
    ASSERT_EQ ((int) tool().getCustomChords()[0].intervals.size(), maxCustomChordIntervals) << "read capped";

    ASSERT_TRUE (roll.getTools().getCustomChordCard().openCustomChordDialog (0));
    paint();
    pressKey (4);
    EXPECT_EQ ((int) card().customChordDraftIntervals.size(), maxCustomChordIntervals);
    EXPECT_TRUE (card().customChordDialogMessage.contains ("at most 32")) << card().customChordDialogMessage;

    // A 33rd interval put in by hand cannot be saved
    card().customChordDraftIntervals.push_back (4);
    EXPECT_FALSE (card().canSaveCustomChord());
    EXPECT_FALSE (card().saveCustomChord());

    card().customChordDraftIntervals.pop_back();
    pressKey (0); // the root: nothing
    ASSERT_TRUE (card().saveCustomChord());
    EXPECT_EQ ((int) loadCustomChordsFile (chordsFile())[0].intervals.size(), maxCustomChordIntervals);
}

TEST_F (RollCustomChordCardTest, EscapeClosesWithoutAChange)
{
    useChords (chordsNamed ({ "One" }));
    const auto before = chordsFile().loadFileAsString();

    ASSERT_TRUE (roll.getTools().getCustomChordCard().openCustomChordDialog (0));
    paint();
    pressKey (11);
    typeName ("Changed");
    EXPECT_TRUE (rollKey (juce::KeyPress::escapeKey));
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
    EXPECT_EQ (chordsFile().loadFileAsString(), before);
    EXPECT_EQ (tool().getCustomChords()[0].name, "One");
    EXPECT_EQ (tool().getCustomChords()[0].intervals, (std::vector<int> { 0, 4, 7 }));

    // Cancel does the same
    roll.getTools().getCustomChordCard().openCustomChordDialog();
    paint();
    press (card().cancelRect().getCentre());
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
    EXPECT_EQ (chordsFile().loadFileAsString(), before);

    // While it was open the card took every key: none reached the roll's own bindings
    roll.getTools().getCustomChordCard().openCustomChordDialog();
    EXPECT_TRUE (rollKey ('a'));
    EXPECT_TRUE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
}

TEST_F (RollCustomChordCardTest, AWriteThatFailsIsSaidAndLosesNothing)
{
    useChords (chordsNamed ({ "One", "Two" }));
    ASSERT_TRUE (chordsFile().deleteFile());
    ASSERT_TRUE (chordsFile().createDirectory()); // a folder in the file's way

    roll.getTools().getCustomChordCard().openCustomChordDialog();
    paint();
    pressKey (5);
    typeName ("Kept");
    EXPECT_FALSE (card().saveCustomChord());
    EXPECT_TRUE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen())
        << "the card stays with the chord as typed";
    EXPECT_EQ (card().customChordDraftName, "Kept");
    EXPECT_EQ (card().customChordDraftIntervals, (std::vector<int> { 0, 5 }));
    EXPECT_TRUE (card().customChordDialogMessage.startsWith ("Couldn't save the chord: "))
        << card().customChordDialogMessage;
    EXPECT_EQ (tool().getCustomChords().size(), 2u) << "the list stays as the file held it";
    EXPECT_EQ (tool().getChordFamilyList (RollChordTool::customFamily).size(), 2u);
    card().closeCustomChordDialog();

    tool().chordFamilyIndex = RollChordTool::customFamily;
    tool().chordTypeIndex = 1;
    EXPECT_FALSE (roll.getTools().getCustomChordCard().deleteCustomChord (1));
    EXPECT_EQ (tool().getCustomChords().size(), 2u);
    EXPECT_EQ (tool().chordTypeIndex, 1);
    EXPECT_EQ (roll.getToast().getTitle(), "Couldn't delete the chord");
}

TEST_F (RollCustomChordCardTest, TheCardTakesTheRollsPressesAndDragsWhileOpen)
{
    roll.getTools().getCustomChordCard().openCustomChordDialog();
    paint();
    const auto start = card().customChordDialogBounds;

    // A press on the card's body does nothing; its top strip drags it, kept inside the roll
    press (start.getTopLeft() + juce::Point<float> (10.0f, 100.0f));
    EXPECT_TRUE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());

    auto& component = static_cast<juce::Component&> (roll);
    const auto grip = start.getTopLeft() + juce::Point<float> (150.0f, 10.0f);
    component.mouseDown (testsupport::mouseEventAt (roll, grip));
    component.mouseDrag (testsupport::mouseEventAt (roll, grip + juce::Point<float> (-30.0f, 20.0f), grip));
    component.mouseUp (testsupport::mouseEventAt (roll, grip + juce::Point<float> (-30.0f, 20.0f), grip));
    paint();
    EXPECT_EQ (card().customChordDialogBounds.getPosition(), start.getPosition() + juce::Point<float> (-30.0f, 20.0f));
    EXPECT_FALSE (card().customChordDialogDragging);

    card().customChordDialogOffset = { -5000.0f, 5000.0f };
    paint();
    EXPECT_EQ (card().customChordDialogBounds.getX(), 0.0f);
    EXPECT_EQ (card().customChordDialogBounds.getBottom(), (float) roll.getHeight());

    // The Stamp tool's wheel leaves the chord alone while the card is up
    roll.getToolState().currentTool = RollTool::stamp;
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    static_cast<juce::Component&> (roll).mouseWheelMove (testsupport::mouseEventAt (roll, { 900.0f, 400.0f }), wheel);
    EXPECT_EQ (tool().chordTypeIndex, 0);

    // A press on the note area beside the card closes it and places nothing
    card().customChordDialogOffset = {};
    paint();
    press ({ 1000.0f, 500.0f });
    EXPECT_FALSE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen());
    EXPECT_TRUE (store.copyNotes().empty());
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

// A custom chord chip's menu, item by item, on each of three chords: Edit opens the card on that chord and Delete
// removes that chord alone
TEST_F (RollCustomChordCardTest, EveryItemOfTheChipMenuAnswers)
{
    for (int index = 0; index < 3; ++index)
    {
        useChords (chordsNamed ({ "One", "Two", "Three" }));
        const auto items = testsupport::walkableMenuItems (card().makeCustomChordMenu (index));
        ASSERT_EQ (items.size(), 2u) << index;

        for (const auto& [id, text] : items)
        {
            useChords (chordsNamed ({ "One", "Two", "Three" }));
            card().applyCustomChordMenuResult (index, id);

            if (id == RollCustomChordCard::menuEdit)
            {
                EXPECT_TRUE (roll.getTools().getCustomChordDialog().isCustomChordDialogOpen()) << text;
                EXPECT_EQ (card().customChordEditIndex, index) << text;
                card().closeCustomChordDialog();
            }
            else
            {
                EXPECT_EQ (id, (int) RollCustomChordCard::menuDelete);
                auto left = std::vector<std::string> { "One", "Two", "Three" };
                left.erase (left.begin() + index);
                EXPECT_EQ (fileNames(), left) << text;
            }
        }
    }
}
