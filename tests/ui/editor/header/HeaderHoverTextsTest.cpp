// The header's buttons with the real pointer on them: the editor in a window on the desktop and the system's pointer
// moved onto each button in turn. The status line shows the button's help line while the pointer stays, and the
// window's tooltip window comes up with the button's tooltip, painted as the look draws that text.

#include "ui/editor/shell/EditorTestSupport.h"

#include "support/DisplayInputLock.h"
#include "support/GuiTestHelpers.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderPaint.h"
#include "ui/editor/header/HeaderTestSupport.h"

namespace
{
// Puts the fixture's editor into a real desktop window, which the system pointer needs in order to
// hover over its buttons. The window borrows the editor, so SetUp builds the base first and
// TearDown takes things apart in the reverse order.
struct HeaderHoverTexts : editortest::EditorFixture
{
    std::unique_ptr<juce::DocumentWindow> window;

    void SetUp() override
    {
        editortest::EditorFixture::SetUp();
        // The size is set before the editor becomes the content, because the window then fits
        // itself to 1400 x 850.
        editor->setSize (1400, 850);
        window = std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (60, 60);
    }

    void TearDown() override
    {
        // SetUp may have stopped before the window was made, hence the check. The editor is
        // detached and the window destroyed before the base fixture cleans up, so the window never
        // refers to an editor that is gone.
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editortest::EditorFixture::TearDown();
    }

    // Runs the message loop in slices of 20 ms until the condition holds, at most 500 slices with
    // the default timeout. A condition that is true at once costs no wait. It is evaluated one
    // more time for the return value, so a condition with side effects must tolerate being
    // repeated.
    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
    {
        for (int waited = 0; ! done() && waited < timeoutMs; waited += 20)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        return done();
    }

    // The tooltip window is searched among the editor's direct children; the result is null if
    // there is none.
    juce::TooltipWindow* tooltipWindow() const
    {
        for (auto* child : editor->getChildren())
            if (auto* tip = dynamic_cast<juce::TooltipWindow*> (child))
                return tip;

        return nullptr;
    }

    /** Whether the tooltip window shows exactly this text: its size and picture are what the look makes of it. */
    bool tooltipShows (juce::TooltipWindow& tip, const juce::String& text) const
    {
        if (! tip.isShowing())
            return false;

        auto& look = tip.getLookAndFeel();
        // Only the width and height of these bounds are used, so the empty position passed in has
        // no influence.
        const auto wanted = look.getTooltipBounds (text, {}, editor->getLocalBounds());

        // Sizes are compared before pictures, so the pixel comparison below works on two images of
        // equal size.
        if (tip.getWidth() != wanted.getWidth() || tip.getHeight() != wanted.getHeight())
            return false;

        juce::Image drawn (juce::Image::ARGB, tip.getWidth(), tip.getHeight(), true);
        {
            juce::Graphics g (drawn);
            look.drawTooltip (g, text, tip.getWidth(), tip.getHeight());
        }
        // One differing pixel is enough to reject the text, so a tooltip left over from the
        // previous button does not pass even when its size happens to match.
        return testsupport::differingPixels (testsupport::paintComponent (tip), drawn) == 0;
    }
};

TEST_F (HeaderHoverTexts, RestingOnEachHeaderButtonShowsItsHelpLineAndItsTooltip)
{
    // There is one system pointer for the whole desktop, so the lock is taken before the first
    // move and held until the test returns.
    testsupport::DisplayInputLock input;
    ASSERT_TRUE (input.isHeld());

    ASSERT_TRUE (testsupport::showInFront (*window));
    ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); }));
    auto* tip = tooltipWindow();
    ASSERT_NE (tip, nullptr) << "the window has no tooltip window";

    auto& header = editor->getHeader();
    const juce::String none;
    // The rows refer to the header's live buttons. Tooltip and help line are separate texts with
    // different wording, so they are listed and checked separately.
    const struct
    {
        const char* name;
        juce::Component& button;
        juce::String tooltip; ///< empty: the loop's own description, which follows the loop's state
        juce::String help;
    } cases[] = {
        { "play", header.playButton, "Play / Pause", "Play/Pause - toggle local playback from the playhead marker" },
        { "record", header.recordButton,
          juce::String::fromUTF8 ("Arm MIDI recording \xe2\x80\x94 right-click for record options"),
          "Record - capture MIDI input as you play" },
        { "mic", header.micButton, "Voice input on/off - right-click for voice settings",
          "Mic - voice input on/off: sing or play into Velmora and it writes notes. Right-click for voice settings" },
        { "sound", header.soundButton, "Toggle audio output", "Mute/unmute audio output" },
        { "loop", header.loopButton, none,
          "Loop - click: loop on/off. Drag on the ruler to set the range, right-click the ruler for loop options" },
        { "file", header.fileButton, "File menu", "File menu - load, save, import, undo/redo" },
        { "undo", header.undoButton, "Undo (Ctrl+Z)", "Undo last action (Ctrl+Z)" },
        { "redo", header.redoButton, "Redo (Ctrl+Shift+Z)", "Redo last undone action (Ctrl+Shift+Z)" },
        { "page tab", header.synthTabButton, "Switch between the Piano Roll and the Sound page",
          "Switch between the Piano Roll and the Sound page - right-click to unload" },
        { "follow", header.followButton, "Follow playback",
          "Follow playback - click: on/off. Right-click a note > Follow Note to set a camera path" },
        { "reveal", header.revealButton,
          juce::String::fromUTF8 ("Reveal mode \xe2\x80\x94 highlights active notes during playback"),
          "Reveal mode - highlights active notes during playback" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.button.isShowing());

        // The pointer comes to rest in the middle of the button (and follows it while the header settles)
        juce::Point<int> placed;
        // Moves the pointer only when the button's centre has changed. JUCE shows a tooltip once
        // the pointer has rested, so moving it on every poll could keep the tooltip from ever
        // appearing.
        const auto onButton = [&]
        {
            const auto centre = c.button.localPointToGlobal (c.button.getLocalBounds().getCentre());

            if (centre != placed)
            {
                // The step to the neighbouring pixel and back produces real movement even if the
                // pointer already sits on the centre.
                juce::Desktop::setMousePosition (centre + juce::Point<int> (1, 0));
                juce::Desktop::setMousePosition (centre);
                placed = centre;
            }
        };

        EXPECT_TRUE (pumpUntil (
            [&]
            {
                onButton();
                // The text alone is not enough: the status line could hold the right words while
                // hidden.
                return editor->getStatusLineText() == c.help && editor->isStatusLineShown();
            }))
            << "the status line shows \"" << editor->getStatusLineText() << "\"";

        // The loop button's text is fetched only now, so it matches the loop's state at the moment
        // of hovering.
        const auto tooltip = c.tooltip.isNotEmpty() ? c.tooltip : header.loopButton.getTooltip();
        ASSERT_TRUE (tooltip.isNotEmpty());
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                onButton();
                return tooltipShows (*tip, tooltip);
            }))
            << "the tooltip does not show \"" << tooltip << "\"";
    }

    // Off the header the help line goes
    juce::Desktop::setMousePosition (editor->localPointToGlobal (editor->getLocalBounds().getCentre()));
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            // Waits until none of the listed help lines is showing, rather than for an empty line,
            // because the status line may have something else to say once the pointer is over the
            // page.
            for (const auto& c : cases)
                if (editor->getStatusLineText() == c.help)
                    return false;

            return true;
        }))
        << "the help line stayed after the pointer left the header";
}

TEST_F (HeaderHoverTexts, ThePointerOnAButtonLightsItsGlyphUnlessTheButtonIsDisabled)
{
    testsupport::DisplayInputLock input;
    ASSERT_TRUE (input.isHeld());

    ASSERT_TRUE (testsupport::showInFront (*window));
    ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); }));

    using namespace velmora::ui::headerpaint;
    auto& header = editor->getHeader();
    editor->runTimerTick(); // the header's flags follow the roll's history
    // The expected colours below hold only for these states: redo disabled, recording not armed,
    // playback stopped and the host not in charge of the loop. A different state stops the test
    // before it can compare against the wrong colour.
    ASSERT_FALSE (header.redoButton.enabled) << "nothing to redo in a new window";
    ASSERT_FALSE (header.recordButton.armed);
    ASSERT_FALSE (header.playButton.playing);
    ASSERT_FALSE (header.loopButton.hostLoopInCharge);

    // The loop's colour is picked from its current loopOn flag, so that row works whether the loop
    // starts on or off.
    const struct
    {
        const char* name;
        juce::Component& button;
        juce::Colour hovered; ///< transparent: the picture does not change
    } cases[] = {
        { "record ring", header.recordButton, juce::Colour (0xffef4444) },
        { "play triangle", header.playButton, towardWhite (playColour(), 2.0f / 3.0f) },
        { "loop", header.loopButton,
          header.loopButton.loopOn ? towardWhite (playColour(), 20.0f / 23.0f) : greyOrHoverTint (true) },
        { "disabled redo", header.redoButton, juce::Colours::transparentBlack },
    };

    // Calls the button's own paint on a clear image, so neither the header behind it nor any child
    // component adds pixels.
    const auto paintButton = [] (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paint (g);
        return image;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.button.isShowing());

        // A resting place away from the header: halfway across and 40 pixels above the bottom
        // edge, which is (700, 810) in an editor of 1400 x 850.
        const auto away =
            editor->localPointToGlobal (juce::Point<int> (editor->getWidth() / 2, editor->getHeight() - 40));
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                // Unlike in the tooltip test, the pointer may be nudged on every poll, since only
                // isMouseOver has to change and nothing waits for it to rest.
                juce::Desktop::setMousePosition (away + juce::Point<int> (1, 0));
                juce::Desktop::setMousePosition (away);
                return ! c.button.isMouseOver (false);
            }));
        // The resting picture is taken for each button after the pointer has left it, so a
        // highlight from the previous round cannot slip in.
        const auto resting = paintButton (c.button);

        ASSERT_TRUE (pumpUntil (
            [&]
            {
                const auto centre = c.button.localPointToGlobal (c.button.getLocalBounds().getCentre());
                juce::Desktop::setMousePosition (centre + juce::Point<int> (1, 0));
                juce::Desktop::setMousePosition (centre);
                return c.button.isMouseOver (false);
            }));
        const auto hovered = paintButton (c.button);

        // Transparent marks the row in which hovering must have no effect; there the two pictures
        // have to match pixel for pixel.
        if (c.hovered.isTransparent())
        {
            EXPECT_EQ (testsupport::differingPixels (resting, hovered), 0) << "a disabled button ignores the pointer";
        }
        else
        {
            // The hover colour must appear within a distance of 24 while hovered and must be
            // further away than that at rest. The second check matters because a colour already
            // present in the resting glyph would satisfy the first one without any highlight.
            EXPECT_LE (headertest::closestDistance (hovered, c.button.getLocalBounds(), c.hovered), 24);
            EXPECT_GT (headertest::closestDistance (resting, c.button.getLocalBounds(), c.hovered), 24)
                << "the colour is the hover's own";
        }
    }
}

} // namespace
