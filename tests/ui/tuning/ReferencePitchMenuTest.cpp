/*
 * Tests the reference pitch menu against a fake host that records what it is told instead of
 * applying it. No menu is shown: item ids go straight into handleMenuResult, which either sets a
 * preset's frequency on the host or opens a text field over the roll. The field's callbacks are
 * then called directly, as if the user had pressed a key or clicked elsewhere. A finished field is
 * hidden at once but goes away only when the message loop runs.
 */
#include "ui/tuning/ReferencePitchMenu.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct FakeHost : ReferencePitchMenu::Host
{
    double hz = 440.0;
    std::vector<double> set;
    int repaints = 0;

    double getReferencePitchHz() const override { return hz; }
    // Records the value and leaves hz alone, so the list shows exactly what the menu handed over
    // and later reads still give 440.
    void setReferencePitch (double value) override { set.push_back (value); }
    juce::Rectangle<float> getReferenceFieldBounds() const override { return { 100.0f, 50.0f, 90.0f, 22.0f }; }
    void repaintRoll() override { ++repaints; }
};

std::vector<int> tickedIds (const juce::PopupMenu& menu)
{
    std::vector<int> ticked;

    // The iterator stays on the top level of the menu and also stops at separators, which are
    // never ticked.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isTicked)
            ticked.push_back (it.getItem().itemID);

    return ticked;
}
} // namespace

TEST (ReferencePitchMenu, PresetsAndTicks)
{
    EXPECT_EQ (ReferencePitchMenu::presetText (5), "A = 440 Hz  (standard)");
    EXPECT_EQ (ReferencePitchMenu::presetText (1), "A = 415 Hz  (Baroque)");
    EXPECT_DOUBLE_EQ (ReferencePitchMenu::presetFrequency (6), 442.0);
    EXPECT_DOUBLE_EQ (ReferencePitchMenu::presetFrequency (9), 0.0);
    EXPECT_EQ (tickedIds (ReferencePitchMenu::buildMenu (440.0)), std::vector<int> { 5 });
    // A pitch between the presets ticks nothing; the nearest preset is not chosen in its place.
    EXPECT_TRUE (tickedIds (ReferencePitchMenu::buildMenu (440.5)).empty());
    EXPECT_EQ (ReferencePitchMenu::buildMenu (440.0).getNumItems(), 9)
        << "eight presets and the entry (and a separator)";

    // The range is 380 to 480 Hz, and a value inside it keeps its fraction.
    const std::pair<double, double> clamps[] = { { 4.0, 380.0 }, { 1000.0, 480.0 }, { 440.5, 440.5 } };

    for (auto [in, out] : clamps)
        EXPECT_DOUBLE_EQ (clampReferencePitch (in), out);
}

TEST (ReferencePitchMenu, MenuResults)
{
    FakeHost host;
    juce::Component roll;
    ReferencePitchMenu menu (host, roll);
    // A JUCE popup reports 0 when it is dismissed without a choice, so this must leave the host
    // untouched and the list ends up with the one value from item 6.
    menu.handleMenuResult (0);
    menu.handleMenuResult (6);
    EXPECT_EQ (host.set, std::vector<double> { 442.0 });
    EXPECT_EQ (menu.getReferencePitchEditor(), nullptr);
}

TEST (ReferencePitchMenu, TypedEntryFinishesOnce)
{
    struct Case
    {
        const char* typed;
        const char* how; // "return", "escape", "focus"
        std::vector<double> set;
    };

    // Losing the focus commits like Return, and Escape drops the text. The 4 arrives as 4.0, so
    // the typed entry does not apply clampReferencePitch itself; an empty text and 0 never reach
    // the host.
    const Case cases[] = {
        { "4", "return", { 4.0 } }, { "440.5", "focus", { 440.5 } }, { "445", "escape", {} },
        { "", "return", {} },       { "0", "return", {} },
    };

    for (const auto& c : cases)
    {
        FakeHost host;
        juce::Component roll;
        roll.setSize (400, 300);
        ReferencePitchMenu menu (host, roll);
        menu.handleMenuResult (ReferencePitchMenu::typeValueId);
        auto* field = menu.getReferencePitchEditor();
        ASSERT_NE (field, nullptr);
        // The field opens on the host's current pitch with one decimal and exactly covers the
        // host's field bounds.
        EXPECT_EQ (field->getText(), "440.0");
        EXPECT_EQ (field->getBounds(), juce::Rectangle<int> (100, 50, 90, 22));
        field->setText (c.typed, false);
        const juce::String how (c.how);

        if (how == "return")
            field->onReturnKey();
        else if (how == "escape")
            field->onEscapeKey();
        else
            field->onFocusLost();

        field->onFocusLost(); // the focus loss that follows hiding does nothing
        // The field must still exist for these late calls, so the loop that deletes it runs only
        // after the last use of the pointer.
        field->onReturnKey();
        EXPECT_EQ (host.set, c.set) << c.typed << " " << c.how;
        EXPECT_FALSE (field->isVisible());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (menu.getReferencePitchEditor(), nullptr);
    }
}

TEST (ReferencePitchMenu, FieldTakesSixCharactersOfDigitsAndPoint)
{
    FakeHost host;
    juce::Component roll;
    ReferencePitchMenu menu (host, roll);
    menu.handleMenuResult (ReferencePitchMenu::typeValueId);
    auto* field = menu.getReferencePitchEditor();
    field->setText ({}, false);
    // Dropping the minus and the comma leaves 441.2345, and six characters of that are 441.23.
    // Limiting the length first would have kept only "-4,41." and so 441.
    field->insertTextAtCaret ("-4,41.2345");
    EXPECT_EQ (field->getText(), "441.23");
}

// Each enabled item of the menu, picked on a fresh menu, sets a reference pitch or opens the typed entry; the ticked
// preset (the pitch in force) is left out.
TEST (ReferencePitchMenu, EveryEnabledItemAnswers)
{
    int walked = 0;
    const auto built = ReferencePitchMenu::buildMenu (440.0);

    for (juce::PopupMenu::MenuItemIterator it (built); it.next();)
    {
        const auto& item = it.getItem();

        // Separators carry the id 0. The ticked item is the 440 Hz preset, as the menu was built
        // for that pitch.
        if (item.itemID == 0 || ! item.isEnabled || item.isTicked)
            continue;

        FakeHost host;
        juce::Component roll;
        roll.setSize (400, 200);
        ReferencePitchMenu menu (host, roll);
        menu.handleMenuResult (item.itemID);
        EXPECT_TRUE (host.set.size() == 1 || menu.getReferencePitchEditor() != nullptr)
            << "item " << item.itemID << " \"" << item.text << "\" did nothing";
        ++walked;
    }

    ::testing::Test::RecordProperty ("walked", walked);
    // Nine items less the ticked one. Without this count the test would also pass if the loop
    // skipped everything.
    EXPECT_EQ (walked, 8);
}
