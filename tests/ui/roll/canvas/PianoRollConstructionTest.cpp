/*
 * Builds PianoRollEditor canvases on the fixture's note store and checks what they hold right
 * after construction, what they read from settings, and how they behave with and without an owner.
 * The application settings, the colour hook and the quick start flag outlive a single canvas, so
 * the cases put those they depend on into a known state before the constructor runs, and TearDown
 * writes fixed values back afterwards. The last case covers releaseChildAsync, which needs the
 * message loop to finish its work.
 */
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStartupPrompts.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/types/ModelHelpers.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/tools/ArpDialog.h"
#include "ui/widgets/PlayheadPicture.h"

using namespace velmora::ui;

namespace
{
/** Restores the settings a construction test changes. */
class PianoRollConstructionTest : public ::testing::Test
{
protected:
    // Writes back fixed values, not those found before the case, so a case that changes another
    // lasting setting has to be matched by a line here.
    void TearDown() override
    {
        auto& settings = getAppSettings();
        settings.setBool ("navBarVisible", true, false);
        settings.setInt ("mpeBaseMode", 0, false);
        // The colour hook answers 0 for a slot without an override, so storing 0 takes the test's
        // colour for slot 2 out again.
        settings.look().setThemeExprColour (getThemeManager().getCurrentThemeName(), 2, 0, false);
    }

    // A fixture member outlives the canvases, which are locals of the cases and keep a pointer to
    // this store.
    NoteSequence store;
};

TEST_F (PianoRollConstructionTest, NewCanvasStartsWithoutDisplayOrOwner)
{
    PianoRollEditor roll (store);

    // Compared by address: the canvas edits the caller's store and not a copy of it.
    EXPECT_EQ (roll.getWorkingCopy().getStore(), &store);
    EXPECT_EQ (roll.getContext().rollHost, nullptr);
    EXPECT_EQ (roll.getPlayback().getTimerInterval(), 33);
    EXPECT_TRUE (roll.getWantsKeyboardFocus());
    EXPECT_TRUE (roll.isOpaque());
    // The 88 includes the navigation bar, so this case relies on navBarVisible being on. The sum
    // below ties the viewport's header to the three bands, which have to change together.
    EXPECT_EQ (roll.getViewport().getHeaderHeight(), 88);
    EXPECT_EQ (roll.getHeaderBands().getStripHeight() + roll.getHeaderBands().getRulerHeight()
                   + roll.getHeaderBands().getNavBarHeight(),
               roll.getViewport().getHeaderHeight());
    EXPECT_FALSE (roll.getToast().isVisible());
    EXPECT_FALSE (roll.getPainters().getPlayheadPicture().isValid());
    EXPECT_TRUE (roll.getPainters().getPlayheadPicture().getName().isEmpty());

    // The canvas starts without an owner, and a canvas without an owner still lays itself out
    EXPECT_FALSE (roll.hasHost());
    // Nothing is asserted from here on: the case passes if layout, toast and toast step get
    // through without an owner to ask. The toast is advanced by hand because no message loop runs
    // here.
    roll.setSize (800, 500);
    roll.getServices().showToast ("Saved", "all good");
    roll.getToast().advanceToast();
}

TEST_F (PianoRollConstructionTest, AsksItsOwnerAndANullHostWithoutOne)
{
    // Declared before the canvas and therefore destroyed after it, since the canvas is handed a
    // plain pointer to it.
    TestRollOwner owner;
    PianoRollEditor roll (store);
    // Set before the owner is attached, so the false answer below can only come from the null host
    // that getHost() falls back on.
    owner.fullscreen = true;

    EXPECT_FALSE (roll.getHost().isFullscreen());

    roll.setHost (&owner);
    EXPECT_TRUE (roll.hasHost());
    EXPECT_TRUE (roll.getHost().isFullscreen());
    roll.getHost().onTogglePlayback (4.0);
    EXPECT_EQ (owner.playbackToggles, std::vector<double> { 4.0 });

    // The owner still says fullscreen, so a false answer afterwards shows that it is no longer
    // asked.
    roll.setHost (nullptr);
    EXPECT_FALSE (roll.hasHost());
    EXPECT_FALSE (roll.getHost().isFullscreen());
}

TEST_F (PianoRollConstructionTest, ToolOptionsStartFromTheSavedStateDefaults)
{
    PianoRollEditor roll (store);
    // A default-constructed InstanceSettings supplies the expected values. The canvas and the
    // saved state each have their own defaults, and a default changed on one side has to change on
    // the other too.
    const InstanceSettings saved;

    EXPECT_EQ (toStoredToolValue (roll.getToolState().currentTool), saved.uiTool.load());
    EXPECT_EQ (roll.getSnapping().getGridDivisionChoice(), saved.uiGridFixed.load());
    EXPECT_DOUBLE_EQ (roll.getToolState().quickRamp.depth, saved.uiRampD.load());
    EXPECT_DOUBLE_EQ (roll.getToolState().quickRamp.time, saved.uiRampT.load());
    EXPECT_EQ (roll.getToolState().quickRamp.extend, saved.uiRampExt.load());
    EXPECT_EQ (roll.getToolState().quickRamp.toEnd, saved.uiRampEnd.load());
    EXPECT_DOUBLE_EQ (roll.getToolState().strum.amount, saved.uiStrumAmt.load());
    EXPECT_EQ (roll.getToolState().strum.direction, saved.uiStrumDir.load());
    EXPECT_EQ (roll.getToolState().strum.keep, saved.uiStrumKeep.load());
    EXPECT_DOUBLE_EQ (roll.getToolState().noteLengthSetting, saved.uiNoteLen.load());
    EXPECT_EQ (roll.getToolState().keyboardOctave, saved.uiKbOctave.load());
    EXPECT_DOUBLE_EQ (roll.getTuningSnap().getReferencePitchHz(), saved.tuneSnapHz.load());
}

TEST_F (PianoRollConstructionTest, ReadsNavigationBarAndBaseNoteRuleFromSettings)
{
    auto& settings = getAppSettings();
    settings.setBool ("navBarVisible", false, false);
    settings.setInt ("mpeBaseMode", 2, false);
    // Set to a value other than the stored 2, so that the 2 found at the end must have been
    // written by the constructor.
    defaultBaseNoteRule.store (0);

    PianoRollEditor roll (store);

    EXPECT_FALSE (roll.getHeaderBands().isNavBarVisible());
    EXPECT_EQ (roll.getHeaderBands().getNavBarHeight(), 0);
    EXPECT_EQ (roll.getViewport().getHeaderHeight(),
               roll.getHeaderBands().getStripHeight() + roll.getHeaderBands().getRulerHeight());
    EXPECT_EQ (defaultBaseNoteRule.load(), 2);
}

TEST_F (PianoRollConstructionTest, InstallsThemeNameProviderAndColourOverrideHook)
{
    auto& settings = getAppSettings();
    // An earlier canvas in this process may have installed both already. Clearing them first means
    // that what is found below came from this constructor.
    settings.look().setThemeNameProvider (nullptr);
    getColourOverrideHook().reset();

    PianoRollEditor roll (store);

    ASSERT_TRUE (settings.look().hasThemeNameProvider());
    const auto themeName = getThemeManager().getCurrentThemeName();
    EXPECT_EQ (settings.look().getCurrentThemeName(), themeName);

    // Stored after the canvas was built, so the hook has to answer from the current settings. The
    // colour's alpha is ff, which keeps it distinct from the 0 that means no override.
    settings.look().setThemeExprColour (themeName, 2, 0xff123456, false);
    EXPECT_EQ (getColourOverrideHook() (2), 0xff123456u);
    EXPECT_EQ (getColourOverrideHook() (3), 0u);
    EXPECT_EQ (getColourOverrideHook() (0), 0u);
    EXPECT_EQ (getColourOverrideHook() (7), 0u);
}

TEST_F (PianoRollConstructionTest, QuickStartPromptIsOfferedOncePerProcess)
{
    // As in a process where no canvas offered it yet, whichever cases of the run did before
    RollStartupPrompts::forgetQuickStartShownForTests();
    // The prompt needs this setting as well as the cleared process flag, and both must be in place
    // before the first canvas is built.
    getAppSettings().setBool ("showQuickStartOnOpen", true, false);

    PianoRollEditor first (store);
    EXPECT_TRUE (first.getCommands().getStartupPrompts().isQuickStartPending());
    first.getCommands().getStartupPrompts().markQuickStartShown();
    EXPECT_FALSE (first.getCommands().getStartupPrompts().isQuickStartPending());

    // Built after the first canvas marked the prompt as shown. The setting is still on, so it is
    // the shared flag that keeps the prompt from being pending again.
    PianoRollEditor second (store);
    EXPECT_FALSE (second.getCommands().getStartupPrompts().isQuickStartPending());
    EXPECT_EQ (second.getCommands().getStartupPrompts().wereReleaseNotesSeenBefore(),
               first.getCommands().getStartupPrompts().wereReleaseNotesSeenBefore());
}

TEST_F (PianoRollConstructionTest, ReleasedChildIsRemovedAtOnceAndDeletedLater)
{
    PianoRollEditor roll (store);

    // The roll's own children (its keyboard and the layers over it) stay
    const int ownChildren = roll.getNumChildComponents();

    // An empty slot is left alone
    releaseChildAsync (roll, roll.getToolWindows().arpDialog);
    EXPECT_EQ (roll.getToolWindows().arpDialog, nullptr);

    roll.getToolWindows().arpDialog = std::make_unique<ArpDialog>();
    roll.addAndMakeVisible (*roll.getToolWindows().arpDialog);
    // A SafePointer turns null when its component is deleted, so the test can ask whether the
    // window still exists without touching freed memory.
    juce::Component::SafePointer<juce::Component> window (roll.getToolWindows().arpDialog.get());

    releaseChildAsync (roll, roll.getToolWindows().arpDialog);

    EXPECT_EQ (roll.getToolWindows().arpDialog, nullptr);
    EXPECT_EQ (roll.getNumChildComponents(), ownChildren);
    // The slot is empty and the parent gone, yet the object lives on until the message loop runs.
    // A call still on the stack inside the window can therefore return before the deletion.
    ASSERT_NE (window.getComponent(), nullptr);
    EXPECT_EQ (window->getParentComponent(), nullptr);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (window.getComponent(), nullptr);
}
} // namespace
