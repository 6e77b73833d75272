// The mixer panel's windows part with plain components as editors: a stored frame replaces and deletes the one before,
// frames follow their slots, everything goes at the end, and which of a host's children a docked frame avoids.

#include "ui/hosting/MixerEditorWindows.h"
#include "engine/settings/AppSettings.h"
#include "ui/hosting/FxEditorWindows.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace mixereditorwindowstest
{
namespace
{
using Frame = FxMixerPanel::FxEditorFrame;

/** A plain editor that counts its deletions. */
struct CountedEditor : juce::Component
{
    explicit CountedEditor (int* deletions)
        : deleted (deletions)
    {
        setSize (120, 80);
    }
    ~CountedEditor() override { ++*deleted; }
    int* deleted;
};

struct MixerEditorWindowsParts : ::testing::Test
{
    const int keptScale = getAppSettings().scale().getUiScalePercent();
    int deletions = 0;

    void SetUp() override { getAppSettings().scale().setUiScalePercent (100); }
    void TearDown() override { getAppSettings().scale().setUiScalePercent (keptScale); }

    FxMixerPanel::EditorPtr editor() { return FxMixerPanel::EditorPtr (new CountedEditor (&deletions)); }
    std::unique_ptr<Frame> frame (const juce::String& title) { return std::make_unique<Frame> (title, editor()); }
};
} // namespace

TEST_F (MixerEditorWindowsParts, FramesAreKeptBySlotAndGoWithTheirEditors)
{
    MixerEditorWindows windows;
    windows.setFrame (1, frame ("A"));
    auto* a = windows.getFrame (1);
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (windows.slotOfFrame (a), 1);
    EXPECT_EQ (windows.getFrame (0), nullptr);
    EXPECT_EQ (windows.getFrame (4), nullptr);
    EXPECT_EQ (windows.slotOfFrame (nullptr), -1);
    EXPECT_EQ (windows.slotOfWindow (a), -1);

    // A second frame for the slot replaces the first, which goes with its editor
    windows.setFrame (1, frame ("B"));
    EXPECT_EQ (deletions, 1);
    EXPECT_EQ (windows.getFrame (1)->getTitle(), "B");

    // Slots that change places take their frames along
    windows.swapSlots (1, 3);
    EXPECT_EQ (windows.getFrame (1), nullptr);
    ASSERT_NE (windows.getFrame (3), nullptr);
    EXPECT_EQ (windows.getFrame (3)->getTitle(), "B");
    windows.swapSlots (3, 7); // outside the slots: nothing moves
    EXPECT_NE (windows.getFrame (3), nullptr);

    // Outside the slots a frame is not kept
    windows.setFrame (-1, frame ("C"));
    EXPECT_EQ (deletions, 2);

    windows.setFrame (3, nullptr);
    EXPECT_EQ (deletions, 3);

    // The end takes every frame and the generator's editor
    windows.setFrame (0, frame ("D"));
    windows.setGeneratorEditor (editor());
    windows.closeAll();
    EXPECT_EQ (deletions, 5);
    EXPECT_EQ (windows.getFrame (0), nullptr);
    EXPECT_EQ (windows.getGeneratorEditor(), nullptr);
}

TEST_F (MixerEditorWindowsParts, ADockedFrameAvoidsTheHostsLargerVisibleChildren)
{
    // A window as the editor lays it out: a header over the page area, a status line, the mixer card over the roll,
    // a hidden page and a small button
    juce::Component host, header, roll, sound, status, mixer, button;
    host.setSize (1000, 800);
    const struct
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
        bool visible;
    } children[] = {
        { &header, { 0, 0, 1000, 40 }, true },   { &roll, { 0, 40, 1000, 740 }, true },
        { &sound, { 0, 40, 1000, 740 }, false }, { &status, { 0, 780, 1000, 20 }, true },
        { &mixer, { 650, 60, 330, 540 }, true }, { &button, { 20, 600, 150, 150 }, true },
    };

    for (const auto& c : children)
    {
        c.child->setBounds (c.bounds);
        host.addChildComponent (c.child);
        c.child->setVisible (c.visible);
    }

    using R = juce::Rectangle<int>;
    EXPECT_EQ (MixerEditorWindows::dockObstacles (host, nullptr),
               (std::vector<R> { R (0, 40, 1000, 740), R (650, 60, 330, 540) }));
    // The frame being placed is no obstacle of its own
    EXPECT_EQ (MixerEditorWindows::dockObstacles (host, &mixer), (std::vector<R> { R (0, 40, 1000, 740) }));

    // Every place covers the roll; the top-left corner covers it least, partly over the header, which is no obstacle
    // (the top middle covers as much, and the earlier place wins)
    const auto obstacles = MixerEditorWindows::dockObstacles (host, nullptr);
    EXPECT_EQ (Frame::placeFor ({ 300, 200 }, { 1000, 800 }, obstacles, 0, 1.0f), juce::Point<int> (16, 16));

    // With the roll hidden only the mixer card is in the way: the slot's cascade place is free
    roll.setVisible (false);
    EXPECT_EQ (
        Frame::placeFor ({ 300, 200 }, { 1000, 800 }, MixerEditorWindows::dockObstacles (host, nullptr), 0, 1.0f),
        juce::Point<int> (60, 70));
}

} // namespace mixereditorwindowstest
