/*
 * Checks what the editor window paints in its header and over its children, and what presses there
 * do. Most tests size and paint the editor first, so that the areas they use are current, then
 * read pixels from the image or send mouse events to the middle of those areas. Fades, panels and
 * delayed switches advance through timer ticks called by hand. The HeaderPainting fixture supplies
 * the editor and guards the theme, while the painter's static rules and the default layout record
 * are tested without it.
 */
#include "ui/editor/header/HeaderTestSupport.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"

#include "model/platform/BuildInfo.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderPainter.h"
#include "ui/editor/pages/SynthQuickStartCard.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/editor/header/HeaderPaintControl.h"
#include "ui/roll/design/RollDesignColours.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignThemes.h"

using namespace velmora::ui;

namespace
{
/** An editor at a size, with the theme of a test; the theme the process had comes back afterwards. */
struct HeaderPainting : editortest::EditorFixture
{
    // Filled in SetUp and written back in TearDown, because the theme manager outlives the test
    // and a theme left behind would reach the next one.
    int themeBefore = 0;

    void SetUp() override
    {
        EditorFixture::SetUp();
        themeBefore = getThemeManager().getCurrentThemeIndex();
    }

    void TearDown() override
    {
        // Cards dismissed by a click are deleted by a message of their own
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        getThemeManager().setCurrentThemeIndex (themeBefore);
        EditorFixture::TearDown();
    }

    // Checks through the painter that the header really counts as light or dark now, since the
    // expectations hang on that. A failed ASSERT leaves only this helper, and the calling test
    // runs on.
    void useTheme (bool light)
    {
        getThemeManager().setCurrentThemeIndex (light ? ThemeManager::defaultLightThemeIndex
                                                      : ThemeManager::defaultDarkThemeIndex);
        ASSERT_EQ (HeaderPainter::isLightHeader(), light);
    }

    /** Lays the window out at a size and paints only what the window draws itself (behind its children). */
    juce::Image paintWindow (int width, int height)
    {
        editor->setSize (width, height);
        // setSize calls resized only when the size changes, so a second paint at the same size
        // would otherwise go without a layout.
        editor->resized();
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        editor->paint (g);
        return image;
    }

    static int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

    /** Columns of a row inside a range that stand out from both neighbours in the same direction. */
    static int countLines (const juce::Image& image, int y, int fromX, int toX)
    {
        int lines = 0;

        for (int x = fromX; x < toX; ++x)
        {
            const int here = brightness (image.getPixelAt (x, y));
            const int left = brightness (image.getPixelAt (x - 1, y));
            const int right = brightness (image.getPixelAt (x + 1, y));

            // A difference of 3 or less is taken as shading. Brightness 90, 120, 90 counts as one
            // line; 90, 120, 120, 90 counts as none, because neither middle column stands out from
            // both its neighbours.
            if ((here - left > 3 && here - right > 3) || (left - here > 3 && right - here > 3))
                ++lines;
        }

        return lines;
    }
};
} // namespace

TEST_F (HeaderPainting, ShadowsFallUnderTheControlsOnlyInADarkHeaderAtBothSizes)
{
    const struct
    {
        int width, height;
        bool light;
    } rows[] = { { 1400, 850, false }, { 1400, 850, true }, { 900, 600, false }, { 900, 600, true } };

    for (const auto& r : rows)
    {
        useTheme (r.light);
        const auto image = paintWindow (r.width, r.height);
        const auto settings = editor->getHeader().settingsButton.getBounds();
        ASSERT_FALSE (settings.isEmpty());

        // Under the Settings button, and in the free margin right of it at the same height
        const int y = settings.getBottom() + 3;
        const int under = brightness (image.getPixelAt (settings.getCentreX(), y));
        const int free = brightness (image.getPixelAt (r.width - 3, y));

        // Both samples come from the same row, so a vertical shade of the header cannot pass for a
        // shadow. In a light header they have to be exactly equal; in a dark one the point under
        // the button has to be darker.
        if (r.light)
            EXPECT_EQ (under, free) << r.width;
        else
            EXPECT_LT (under, free) << r.width;
    }
}

TEST_F (HeaderPainting, TheTransportGroupHasFiveSeparatorsWithTheMicAndFourWithoutInBothThemes)
{
    for (const bool light : { false, true })
    {
        useTheme (light);
        auto& header = editor->getHeader();
        header.micButton.setVisible (true);
        auto image = paintWindow (1400, 850);
        const auto group = header.transportGroupArea;
        ASSERT_FALSE (group.isEmpty());
        // The inset of 3 pixels at both ends keeps the group's own edges out of the count.
        EXPECT_EQ (countLines (image, group.getCentreY(), group.getX() + 3, group.getRight() - 3), 5) << light;

        header.micButton.setVisible (false);
        // Painted directly and not through paintWindow, so this paint asks for no new layout and
        // the group area read above still fits the image.
        juce::Image without (juce::Image::ARGB, 1400, 850, true);
        {
            juce::Graphics g (without);
            editor->paint (g);
        }
        EXPECT_EQ (countLines (without, group.getCentreY(), group.getX() + 3, group.getRight() - 3), 4) << light;
        header.micButton.setVisible (true);
    }
}

TEST_F (HeaderPainting, TheWordmarkIsMeasuredAndBuiltOnceAndANarrowHeaderShowsTheMonogram)
{
    useTheme (false);
    paintWindow (1400, 850);
    auto& painter = editor->getHeaderPainter();
    // The wordmark's scale: 1888 units become about 107.6 pixels. Starting at x 30 and with 6
    // pixels after it, logoEnd comes to about 143.6.
    const float u = 11.0f / 193.0f;
    EXPECT_NEAR (painter.logoEnd, 30.0f + 1888.0f * u + 6.0f, 0.01f);
    EXPECT_NEAR (painter.logoArea.getX(), 30.0f, 0.01f);
    EXPECT_NEAR (painter.logoArea.getWidth(), 1888.0f * u, 0.01f);
    EXPECT_GT (painter.titleEnd, painter.logoEnd + 14.0f);
    EXPECT_EQ (painter.getWordmarkBuildCount(), 1);

    paintWindow (1400, 850);
    EXPECT_EQ (painter.getWordmarkBuildCount(), 1); // same colours: the cached drawable

    useTheme (true);
    paintWindow (1400, 850);
    EXPECT_EQ (painter.getWordmarkBuildCount(), 2); // other colours: rebuilt once

    // Without the wordmark the 22 x 22 monogram stands at x 30, in the header's text colour
    useTheme (false);
    // Set by hand and then drawn through the painter itself: paintWindow would run the layout,
    // which decides this flag anew.
    editor->getHeader().layout.wordmarkShown = false;
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    {
        juce::Graphics g (image);
        painter.paintHeader (g, 1400, 850, editor->getHeader(), {});
    }
    EXPECT_EQ (painter.logoArea, juce::Rectangle<float> (30.0f, 13.0f, 22.0f, 22.0f));
    EXPECT_LT (headertest::closestDistance (image, { 30, 13, 22, 22 }, juce::Colours::white), 30);
}

TEST (HeaderPainterRules, TheCalloutNeedsRoomAndTheStatusWordFollowsTheTransport)
{
    const juce::Rectangle<int> pill (500, 12, 120, 24);
    // The callout's right edge, 17 pixels left of the pill: 483. Another 10 pixels stay free after
    // the logo, so a logo ending at 349 leaves 124, too little, and one ending at 348 leaves 125,
    // just enough. A logo ending at 20 would leave 453, but the width stops at 300.
    const float r = 500.0f - 17.0f;
    const struct
    {
        float logoRight;
        float width; // 0: not drawn
    } rows[] = { { r - 10.0f - 124.0f, 0.0f }, { r - 10.0f - 125.0f, 125.0f }, { 20.0f, 300.0f } };

    for (const auto& row : rows)
    {
        const auto area = HeaderPainter::computeCalloutArea (pill, row.logoRight);
        EXPECT_NEAR (area.getWidth(), row.width, 0.01f) << row.logoRight;

        if (row.width > 0.0f)
        {
            EXPECT_NEAR (area.getRight(), r, 0.01f);
            EXPECT_NEAR (area.getHeight(), 40.0f, 0.01f);
        }
    }

    EXPECT_TRUE (HeaderPainter::computeCalloutArea ({}, 0.0f).isEmpty());
    // The argument is the room for the text: with plenty the full sentence is chosen, with 10 the
    // short one.
    EXPECT_EQ (HeaderPainter::chooseCalloutBody (2000.0f),
               "Keep this matched to your synth's bend range, or bends won't sound right. PW for non-MPE synths.");
    EXPECT_EQ (HeaderPainter::chooseCalloutBody (10.0f), "Match your synth's bend range.");

    const struct
    {
        // The first four go into the painter's state; shortStatus is passed beside it. The last
        // row has both transports playing: the own one wins over the host's, and the short form
        // drops TIMELINE. Of these rows only the plain one loses its suffix.
        bool own, host, timeline, plain, shortStatus;
        const char* word;
        bool kept;
    } words[] = {
        { true, false, true, false, false, "PLAYING TIMELINE", true },
        { false, true, false, false, false, "DAW PATTERN", true },
        { false, false, false, true, false, "IDLE", false },
        { true, true, true, false, true, "PLAYING", true },
    };

    for (const auto& w : words)
    {
        HeaderPainter::State s;
        s.ownPlaying = w.own;
        s.hostPlaying = w.host;
        s.timelineScope = w.timeline;
        s.plainWithoutPlaylist = w.plain;
        const auto made = HeaderPainter::makeStatusWord (s, w.shortStatus, false);
        EXPECT_EQ (made.text, w.word);
        EXPECT_EQ (made.suffixKept, w.kept) << w.word;
    }

    EXPECT_EQ (HeaderPainter::makeStatusWord ({}, false, true).colour, juce::Colour (0xff555555));
    EXPECT_EQ (HeaderPainter::makeStatusWord ({}, false, false).colour, juce::Colour (0xff94a3b8));
    EXPECT_FALSE (getBuildVersion().isEmpty());
    EXPECT_EQ (getBuildVersion(), VELMORA_TEST_PROJECT_VERSION);
}

TEST (HeaderPainterRules, TheBevelFramesTheWindow)
{
    juce::Image image (juce::Image::ARGB, 100, 80, true);
    {
        juce::Graphics g (image);
        // A mid-grey ground, so that both a lighter and a darker edge show against it. The corners
        // carry the frame's dark colour, which is why light and shade are read one pixel further
        // in, at 1, 98 and 78.
        g.fillAll (juce::Colour (0xff808080));
        HeaderPainter::paintBevel (g, 100, 80);
    }

    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff01030au);
    EXPECT_EQ (image.getPixelAt (99, 79).getARGB(), 0xff01030au);
    EXPECT_GT (image.getPixelAt (50, 1).getRed(), 0x80); // the top is lit
    EXPECT_GT (image.getPixelAt (1, 40).getRed(), 0x80); // and the left
    EXPECT_LT (image.getPixelAt (50, 78).getRed(), 0x40); // the bottom falls into shade
    EXPECT_LT (image.getPixelAt (98, 40).getRed(), 0x40); // and the right
    EXPECT_EQ (image.getPixelAt (50, 40).getARGB(), 0xff808080u);
}

//==============================================================================
TEST_F (HeaderPainting, HoveringThePowerDotSaysWhatAClickDoesOncePerEntry)
{
    paintWindow (1400, 850);
    const auto dot = editor->getHeaderPainter().powerDotArea;
    EXPECT_EQ (dot, juce::Rectangle<float> (12.0f, 19.5f, 9.0f, 9.0f));

    // Two moves inside the dot count as one entry: the text is announced on the first and not
    // repeated on the second.
    editor->mouseMove (headertest::mouseAt (*editor, dot.getCentre()));
    editor->mouseMove (headertest::mouseAt (*editor, dot.getCentre() + juce::Point<float> (1.0f, 1.0f)));
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_EQ (statuses[0], "Velmora is ON  |  Click to turn it off: no notes, no MIDI out");
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    editor->mouseMove (headertest::mouseAt (*editor, { 300.0f, 400.0f }));
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    // Written straight to the setting, without a click, which shows that the hover text follows
    // the flag as it is when the pointer comes back.
    processor.getSettings().outputEnabled.store (false);
    editor->mouseMove (headertest::mouseAt (*editor, dot.getCentre()));
    ASSERT_EQ (statuses.size(), 2);
    EXPECT_EQ (statuses[1], "Velmora is OFF  |  Click to turn it back on");

    // Leaving the window from the dot ends its hover: coming back says it again
    editor->mouseExit (headertest::mouseAt (*editor, dot.getCentre()));
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    editor->mouseMove (headertest::mouseAt (*editor, dot.getCentre()));
    EXPECT_EQ (statuses.size(), 3);
}

// Turning off takes two steps: the click only asks for it, and the next processed block fades out
// and clears the output flag. Turning on needs no block.
TEST_F (HeaderPainting, ClickingThePowerDotSilencesAfterOneFadedBlockAndTurnsBackOnAtOnce)
{
    paintWindow (1400, 850);
    processor.prepareToPlay (48000.0, 64);
    const auto dot = editor->getHeaderPainter().powerDotArea.getCentre();

    // The hit area reaches 4 pixels beyond the dot
    editor->mouseDown (headertest::mouseAt (*editor, dot + juce::Point<float> (8.0f, 0.0f)));
    // The dot's edge is 4.5 pixels from its centre, so a press 8 pixels to the right is 3.5 beyond
    // the edge and still hits.
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_EQ (statuses[0], "Velmora OFF  |  No notes or MIDI out - click the dot to turn it back on");
    EXPECT_TRUE (processor.isOutputEnabled()); // until a block faded out

    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    audio.clear();
    processor.processBlock (audio, midi);
    EXPECT_FALSE (processor.isOutputEnabled());

    editor->mouseDown (headertest::mouseAt (*editor, dot));
    EXPECT_TRUE (processor.isOutputEnabled());
    EXPECT_EQ (statuses[1], "Velmora ON");
    processor.releaseResources();
}

// Covers a processor that gets no audio callbacks: processBlock is not called here, so the
// editor's timer has to finish the switch-off.
TEST_F (HeaderPainting, APowerOffThatNoBlockCompletesIsCompletedByTheTimer)
{
    paintWindow (1400, 850);
    editor->getHeaderControl().togglePower();
    editor->runTimerTick();
    EXPECT_TRUE (processor.isOutputEnabled());

    // The wait runs on real time, not on a count of ticks: the tick right after the click changes
    // nothing, the one after 320 milliseconds completes it.
    juce::Thread::sleep (320);
    editor->runTimerTick();
    EXPECT_FALSE (processor.isOutputEnabled());
}

TEST_F (HeaderPainting, TheCalloutsCloseMarkDismissesItForGood)
{
    // An earlier dismissal kept in the settings would hide the callout, so it is cleared first.
    getAppSettings().setBool ("pillCalloutDismissed", false);
    paintWindow (1400, 850);
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    {
        juce::Graphics g (image);
        // The callout belongs to the paint over the children, so it takes this call, and not just
        // paintWindow, before the close mark's area can be read.
        editor->paintOverChildren (g);
    }

    const auto close = editor->getHeaderPainter().calloutCloseArea;
    ASSERT_FALSE (close.isEmpty());
    EXPECT_LT (headertest::closestDistance (image, editor->getHeaderPainter().calloutArea.toNearestInt(),
                                            juce::Colour (0xff0e1220)),
               40);

    editor->mouseDown (headertest::mouseAt (*editor, close.getCentre()));
    EXPECT_TRUE (getAppSettings().getBool ("pillCalloutDismissed"));

    {
        // Painted onto the same image, where the old callout's pixels may remain, so the check
        // looks at the painter's area, which is now empty, and not at the picture.
        juce::Graphics g (image);
        editor->paintOverChildren (g);
    }
    EXPECT_TRUE (editor->getHeaderPainter().calloutArea.isEmpty());
}

//==============================================================================
TEST_F (HeaderPainting, TheSynthCardAnswersItsClicksAsItsControlsLie)
{
    editor->setSize (1400, 850);
    auto& card = editor->getSynthCard();
    const auto l = SynthQuickStartCard::computeLayout (1400, 850);
    // The 560 x 484 card is centred: (1400 - 560) / 2 = 420 and (850 - 484) / 2 = 183. The tick's
    // hit area is wider than its box and reaches 4 pixels above and below it, so a press need not
    // meet the box itself.
    EXPECT_EQ (l.card, juce::Rectangle<float> (420.0f, 183.0f, 560.0f, 484.0f));
    EXPECT_EQ (l.button, juce::Rectangle<float> (824.0f, 599.0f, 124.0f, 38.0f));
    EXPECT_EQ (l.tickBox, juce::Rectangle<float> (452.0f, 610.0f, 16.0f, 16.0f));
    EXPECT_EQ (l.tickHit, juce::Rectangle<float> (452.0f, 606.0f, 200.0f, 24.0f));

    const auto tick = l.tickBox.getCentre().toInt();
    const auto body = l.card.getCentre().toInt();
    const auto button = l.button.getCentre().toInt();
    const struct
    {
        juce::Point<int> at;
        // A press on the card's body hits no control but keeps it open; of these points, the
        // button and the one outside close it.
        bool hitsControl, staysOpen, ticked;
    } rows[] = {
        { tick, true, true, true },
        { body, false, true, false },
        { button, true, false, false },
        { { 10, 10 }, false, false, false }, // outside the card: closes as "Got it" does
    };

    for (const auto& r : rows)
    {
        editor->getSynthCard().showSynthSectionCard();
        ASSERT_TRUE (card.isShowing());
        EXPECT_FALSE (card.isTicked());
        EXPECT_NEAR (card.getFade(), 0.3f, 1.0e-6f);
        ASSERT_NE (card.getClickCatcher(), nullptr);
        // The catcher covers the whole editor, so presses beside the card come to it and not to
        // the window's other children.
        EXPECT_EQ (card.getClickCatcher()->getBounds(), editor->getLocalBounds());

        EXPECT_EQ (card.synthCardHitsControl (r.at.x, r.at.y), r.hitsControl) << r.at.toString();
        card.synthCardMouseDown (r.at.x, r.at.y);
        EXPECT_EQ (card.isShowing(), r.staysOpen) << r.at.toString();

        if (r.staysOpen)
        {
            EXPECT_EQ (card.isTicked(), r.ticked);
            // Closes the card so that each round begins with none showing. In the tick row this
            // also turns the setting off, which is why it is set to true again after the loop.
            card.synthCardMouseDown (button.x, button.y);
        }

        EXPECT_FALSE (card.isShowing());
        EXPECT_EQ (card.getClickCatcher(), nullptr);
    }

    // Ticked and unticked, "Got it" leaves the setting; ticked, it turns the card off for good
    getAppSettings().setBool ("showSynthQuickStart", true);
    editor->getSynthCard().showSynthSectionCard();
    card.synthCardMouseDown (tick.x, tick.y);
    card.synthCardMouseDown (tick.x, tick.y);
    card.synthCardMouseDown (button.x, button.y);
    EXPECT_TRUE (getAppSettings().getBool ("showSynthQuickStart"));

    editor->getSynthCard().showSynthSectionCard();
    card.synthCardMouseDown (tick.x, tick.y);
    card.synthCardMouseDown (button.x, button.y);
    EXPECT_FALSE (getAppSettings().getBool ("showSynthQuickStart"));
}

TEST_F (HeaderPainting, TheSynthCardFadesInOverTheTimerAndTakesTheWindowsClicks)
{
    editor->setSize (1400, 850);
    auto& card = editor->getSynthCard();
    editor->getSynthCard().showSynthSectionCard();

    for (int i = 0; i < 9; ++i)
        editor->runTimerTick();

    EXPECT_FLOAT_EQ (card.getFade(), 1.0f);

    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        editor->paintOverChildren (g);
    }

    // The backdrop darkens the window; the card's accent button shows at its place
    EXPECT_LT (image.getPixelAt (5, 800).getRed(), 0x40);
    const auto button = SynthQuickStartCard::computeLayout (1400, 850).button.toNearestInt();
    EXPECT_LT (headertest::closestDistance (image, button.reduced (20, 12),
                                            juce::Colour (getThemeManager().getAccentColour())),
               60);

    // A click on the power dot reaches the card (outside it: it closes) and leaves the power alone
    editor->mouseDown (headertest::mouseAt (*editor, { 16.0f, 24.0f }));
    // The point (16, 24) lies on the dot, where a press would ask for power off if the card did
    // not come first.
    EXPECT_FALSE (card.isShowing());
    EXPECT_TRUE (processor.isOutputEnabled());
}

TEST_F (HeaderPainting, ANarrowWindowShowsTheMonogramAndMovesTheStatusTo64)
{
    useTheme (false);

    // Painting measures the title and the wordmark; the layout passes it posts settle the header
    juce::Image image;

    // One pass is not enough: what a paint measures reaches the layout only in a later pass, and
    // the two have to agree before the header is checked.
    for (int pass = 0; pass < 3; ++pass)
        image = paintWindow (650, 500);

    const auto& layout = editor->getHeader().layout;
    ASSERT_FALSE (layout.wordmarkShown);
    EXPECT_FLOAT_EQ (layout.statusX, 64.0f);
    EXPECT_EQ (editor->getHeaderPainter().logoArea, juce::Rectangle<float> (30.0f, 13.0f, 22.0f, 22.0f));
    EXPECT_LT (headertest::closestDistance (image, { 30, 13, 22, 22 }, juce::Colours::white), 30);

    // The wordmark's letters are not drawn: right of the monogram the strip is plain up to the status
    EXPECT_GT (headertest::closestDistance (image, { 70, 14, 60, 20 }, juce::Colours::white), 200);

    for (int pass = 0; pass < 3; ++pass)
        paintWindow (1400, 850);

    EXPECT_TRUE (layout.wordmarkShown);
}

TEST_F (HeaderPainting, TheDesignPanelOpensOverTheWindowAndClosesWithTheRollsModal)
{
    editor->setSize (1400, 850);
    auto& roll = editor->getPianoRoll();
    auto& panel = editor->getPages().getRollPage().designHostPanel;

    editor->getHeaderControl().openDesignPanel();
    EXPECT_TRUE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
    EXPECT_EQ (panel.getParentComponent(), editor.get());
    EXPECT_TRUE (panel.isVisible());
    // Centred in the window: (1400 - 560) / 2 = 420 and (850 - 560) / 2 = 145.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (420, 145, 560, 560));

    // The window's layout keeps it reachable after a resize
    panel.setTopLeftPosition (1300, 100);
    editor->setSize (1000, 700);
    // At x 1300 the panel would lie outside a window 1000 wide; the layout pulls it back to x 920,
    // where 80 pixels of it still show.
    EXPECT_EQ (panel.getX(), 1000 - 80);

    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    panel.runTimerTick();
    EXPECT_FALSE (panel.isVisible());
}

// Follows the one modal that the roll and the panel share. The modal keeps its areas in its own
// coordinates, and the panel shows the part that starts at its modal origin. A position in the
// panel is therefore the modal's position minus that origin, as in the presses below.
TEST_F (HeaderPainting, ChangeDesignShowsTheRollsOneModalInThePanelAndItsPressesLandOnTheModal)
{
    editor->setSize (1400, 850);
    editor->resized();
    auto& roll = editor->getPianoRoll();
    auto& modal = roll.getPanels().getDesignModal();
    auto& panel = editor->getPages().getRollPage().designHostPanel;
    const int themeBefore = getThemeManager().getCurrentThemeIndex();

    // Settings > "Change Design" (item 2) opens the roll's modal in the panel: the roll no longer takes its input
    editor->getMenus().handleSettingsMenuResult (2);
    ASSERT_TRUE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (modal.getDesignHost(), &panel);

    // The next tick gives the panel the modal's own size; the modal's body is what the panel paints at its corner
    panel.runTimerTick();
    const auto area = modal.getState().areas.panel;
    ASSERT_FALSE (area.isEmpty());
    // Rounded up, so that a fractional width or height does not cut off the last column or row.
    EXPECT_EQ (panel.getWidth(), (int) std::ceil (area.getWidth()));
    EXPECT_EQ (panel.getHeight(), (int) std::ceil (area.getHeight()));
    const auto image = headertest::paintInto (panel);
    EXPECT_EQ (panel.getModalOrigin(), area.getPosition().toInt());
    EXPECT_GT (image.getPixelAt (40, 60).getAlpha(), 200);

    // A press on the roll where the modal would lie is the roll's, not the modal's
    EXPECT_FALSE (modal.press (area.getCentre(), {}));
    EXPECT_FALSE (modal.takesPointerAt (area.getCentre()));

    // A press on a theme cell of the panel reaches the modal at the panel's offset and switches the theme
    const auto& cells = modal.getState().areas.themeCells;
    const auto indexes = RollDesignModal::themeGridIndexes();
    int cell = -1;

    // Takes the first theme that has a cell laid out and is not the current one, since choosing
    // that would leave no change to see. The cells are indexed by theme number, not by position in
    // the grid, hence the lookup through indexes.
    for (int i = 0; i < indexes.size() && cell < 0; ++i)
        if (indexes[i] != themeBefore && ! cells[(size_t) indexes[i]].isEmpty())
            cell = indexes[i];

    ASSERT_GE (cell, 0);
    const auto atCell = cells[(size_t) cell].getCentre() - panel.getModalOrigin().toFloat();
    panel.mouseDown (headertest::mouseAt (panel, atCell));
    panel.mouseUp (headertest::mouseAt (panel, atCell));
    EXPECT_EQ (getThemeManager().getCurrentThemeIndex(), cell);

    // A swatch pressed in the panel opens the colour editor; its hex field is a child of the panel, at the field's
    // place in the panel
    const auto atSwatch = modal.getState().areas.swatches[4].getCentre() - panel.getModalOrigin().toFloat();
    panel.mouseDown (headertest::mouseAt (panel, atSwatch));
    panel.mouseUp (headertest::mouseAt (panel, atSwatch));
    EXPECT_GE (modal.getState().designColourId, 0);
    // The press has only changed the modal's state; this paint lays the colour editor out, so that
    // the hex field has an area to read.
    headertest::paintInto (panel);
    const auto hexArea = modal.getState().areas.hexField;
    ASSERT_FALSE (hexArea.isEmpty());
    ASSERT_NE (modal.beginDesignHexEdit, nullptr);
    modal.beginDesignHexEdit (hexArea);
    auto* themes = dynamic_cast<RollDesignThemes*> (modal.getSection (DesignModalSection::savedThemes));
    ASSERT_NE (themes, nullptr);
    ASSERT_NE (themes->getHexField(), nullptr);
    EXPECT_EQ (themes->getHexField()->getParentComponent(), &panel);
    // A component has whole-pixel bounds, so the area is widened to the integers around it before
    // the origin is taken off.
    EXPECT_EQ (themes->getHexField()->getBounds(), hexArea.getSmallestIntegerContainer() - panel.getModalOrigin());

    // The close button lies in the title strip, yet is the modal's: a press there closes it and the panel goes
    const auto atClose = modal.getState().areas.closeButton.getCentre() - panel.getModalOrigin().toFloat();
    panel.mouseDown (headertest::mouseAt (panel, atClose));
    panel.mouseUp (headertest::mouseAt (panel, atClose));
    EXPECT_FALSE (panel.isDragging());
    EXPECT_FALSE (roll.getPanels().getDesignModalSwitch().isDesignModalOpen());
    panel.runTimerTick();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (modal.getDesignHost(), nullptr);

    // Opened again inside the roll (the note menu's way), the roll takes its presses itself
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    EXPECT_TRUE (modal.acceptsInput());
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (false);
}

// The panel publishes its layout in a component property named state, and only once two paints in
// a row agree, so that a reader is not given positions about to change.
TEST_F (HeaderPainting, TheDesignPanelTellsWhatItPaintedOnceASecondPaintLaysItOutTheSame)
{
    editor->setSize (1400, 850);
    editor->resized();
    auto& modal = editor->getPianoRoll().getPanels().getDesignModal();
    auto& panel = editor->getPages().getRollPage().designHostPanel;
    editor->getMenus().handleSettingsMenuResult (2);
    ASSERT_TRUE (panel.isVisible());
    const auto state = [&panel] (const juce::String& key)
    { return panel.getProperties()["state"][juce::Identifier (key)]; };

    // The first paint lays the modal out at a size the panel does not have yet: nothing is told
    headertest::paintInto (panel);
    EXPECT_FALSE (panel.getProperties().contains ("state"));

    // Each pass gives the panel a tick to take the modal's size and then paints. The limit of four
    // keeps a layout that does not settle from hanging the test; the ASSERT after the loop reports
    // that case.
    for (int pass = 0; pass < 4 && ! panel.getProperties().contains ("state"); ++pass)
    {
        panel.runTimerTick();
        headertest::paintInto (panel);
    }

    ASSERT_TRUE (panel.getProperties().contains ("state"));
    const auto swatch = modal.getState().areas.swatches[4] - panel.getModalOrigin().toFloat();
    // The entry is an array of x, y, width and height in the panel's coordinates, which is why the
    // origin was taken off the modal's swatch before the comparison.
    const auto told = state ("swatch_" + RollDesignColours::slotLabel (4));
    ASSERT_TRUE (told.isArray());
    EXPECT_EQ (juce::Rectangle<float> ((float) told[0], (float) told[1], (float) told[2], (float) told[3]), swatch);
    EXPECT_EQ ((int) state ("edit_slot"), -1);

    // A press on the swatch opens the colour editor: the paint after it is told once the next one agrees
    panel.mouseDown (headertest::mouseAt (panel, swatch.getCentre()));
    panel.mouseUp (headertest::mouseAt (panel, swatch.getCentre()));
    ASSERT_GE (modal.getState().designColourId, 0);
    headertest::paintInto (panel);
    // The colour editor is open, but this first paint differs from the one before, so the earlier
    // state still stands, with -1 for no slot.
    EXPECT_EQ ((int) state ("edit_slot"), -1);

    for (int pass = 0; pass < 4 && (int) state ("edit_slot") == -1; ++pass)
    {
        panel.runTimerTick();
        headertest::paintInto (panel);
    }

    EXPECT_EQ ((int) state ("edit_slot"), 4);
    editor->getPianoRoll().getPanels().getDesignModalSwitch().setDesignModalOpen (false);
    panel.runTimerTick();
}

// Reads a record that no layout has touched, so the values are its defaults: the header starts in
// its wide form, with the status not shortened, the pill not compact and the positions at zero.
TEST (HeaderLayoutRecord, StartsWithItsSevenFlagsAndTheScopesWidthBeforeAnyLayout)
{
    const EditorHeader::HeaderLayout r;
    EXPECT_EQ ((std::vector<bool> { r.longTitle, r.scopeShown, r.shortStatus, r.statusShown, r.compactPill,
                                    r.undoRedoShown, r.wordmarkShown }),
               (std::vector<bool> { true, true, false, true, false, true, true }));
    EXPECT_FLOAT_EQ (r.scopeWidth, 56.0f);
    EXPECT_FLOAT_EQ (r.statusX + r.statusWidth + r.statusTextBox + r.leftBlockEnd, 0.0f);
    EXPECT_EQ (r.viewSwitchWidth + r.rightGroupLeft, 0);
}
