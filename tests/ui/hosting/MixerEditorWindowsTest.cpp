// The mixer panel's windows part with plain components as editors: a stored frame replaces and deletes the one before,
// frames follow their slots and everything goes at the end.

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
    const int keptScale = getAppSettings().getUiScalePercent();
    int deletions = 0;

    void SetUp() override { getAppSettings().setUiScalePercent (100); }
    void TearDown() override { getAppSettings().setUiScalePercent (keptScale); }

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

} // namespace mixereditorwindowstest
