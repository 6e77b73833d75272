#include "ui/editor/EditorDialogs.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/EditorWindowFrame.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RackPage.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/widgets/ConfirmDialog.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The tempo display's width in logical units: 50 for a whole tempo, else 7 per character + 29. */
float tempoDisplayWidth (double bpm)
{
    if (std::abs (bpm - std::round (bpm)) <= 0.0005)
        return 50.0f;

    auto text = juce::String (bpm, 4);

    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);

    return (float) std::max (7 * text.length() + 29, 50);
}
} // namespace

void VelmoraAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const auto m = EditorHeader::getMetrics();

    layoutOverlays();

    // The window size worth remembering, in physical pixels: the user's own choice on the Piano Roll page
    const auto physical = windowFrame->getPhysicalSize();

    if (currentPage == Page::pianoRoll && physical.x >= 600 && physical.y >= 400 && ! windowFrame->isFullscreen()
        && ! windowFrame->isResizingItself())
    {
        processor.getSettings().editorW.store (physical.x);
        processor.getSettings().editorH.store (physical.y);
    }

    layoutHeader();
    layoutBody (std::min (h, m.headerHeight));

    windowFrame->layoutGrips (w, h);
}

void VelmoraAudioProcessorEditor::layoutOverlays()
{
    const auto all = getLocalBounds();

    for (auto* overlay :
         { (juce::Component*) dialogs->soundSetupCard.get(), (juce::Component*) dialogs->loomworkGuideCard.get(),
           (juce::Component*) dialogs->routingDialog.get(), (juce::Component*) dialogs->inWindowAlert.get(),
           dialogs->mpeGuideCard.get(), dialogs->mpeCheckCard.get() })
        if (overlay != nullptr)
            overlay->setBounds (all);

    // A floating design panel is pulled back so that part of it stays reachable
    if (pages->roll->designHostPanel.isVisible())
    {
        auto bounds = pages->roll->designHostPanel.getBounds();
        const int x =
            bounds.getX() < 80 - bounds.getWidth() ? 80 - bounds.getWidth() : std::min (bounds.getX(), getWidth() - 80);
        const int y = bounds.getY() < 0 ? 0 : std::min (bounds.getY(), std::max (getHeight() - 60, 0));

        if (x != bounds.getX() || y != bounds.getY())
            pages->roll->designHostPanel.setBounds (bounds.withPosition (x, y));
    }
}

void VelmoraAudioProcessorEditor::layoutHeader()
{
    const auto m = EditorHeader::getMetrics();
    const int w = getWidth();
    const int k = m.buttonSize;
    const int y0 = m.buttonTop;

    // The header's widgets are laid out in the window's coordinates: the header sits at its top edge
    header->setBounds (0, 0, w, m.headerHeight);

    // Measured widths
    const int viewSwitchMax = (int) std::ceil (
        getTextWidthWithFallback (makeLabelFontBold (15.0f), juce::String::fromUTF8 ("Piano Roll  \xe2\x96\xbe"))
        + 12.0f + 10.0f);
    const auto pillFont = makeLabelFontSemiBold (15.0f);
    const int pillFullWidth = (int) getTextWidthWithFallback (pillFont, outputModePill->getLabelText()) + 24;
    const int pillCompactWidth = (int) getTextWidthWithFallback (pillFont, outputModePill->getCompactText()) + 24;
    const int tempoMax = (int) tempoDisplayWidth (header->bpmDisplay.getShownBpm());

    const auto statusFont = makeUiFontSemiBold (9.0f);
    EditorHeader::Layout r;
    r.scopeShown = getAppSettings().getBool ("headerScopeShown");
    r.playingTimeline = pages->playlist->playlistView.isVisible();
    r.scopeWidth = 56.0f;
    r.viewSwitchWidth = viewSwitchMax;

    const float longWordWidth =
        getTextWidthWithFallback (statusFont, r.playingTimeline ? "PLAYING TIMELINE" : "PLAYING");
    const float shortWordWidth = getTextWidthWithFallback (statusFont, "PLAYING");
    const int fullscreenPart = header->fullscreenButton.isVisible() ? 28 + 4 : 0;
    const bool followOn = header->followButton.followMode != 0;
    const bool revealOn = header->revealButton.revealOn;

    int x = k; // transport button size
    int tempoWidth = tempoMax;
    int pillWidth = pillFullWidth;
    float g = 0.0f; // centre group width

    const auto overflow = [&]
    {
        const float wordWidth = r.shortStatus ? shortWordWidth : longWordWidth;

        if (! r.wordmarkShown)
            r.statusX = 64.0f;
        else
            r.statusX = r.longTitle ? 24.0f + header->titleEnd : 14.0f + header->logoEnd;

        if (! r.statusShown)
            r.statusWidth = 12.0f;
        else if (r.scopeShown)
            r.statusWidth = 10.0f + wordWidth + 12.0f + r.scopeWidth + 12.0f;
        else
            r.statusWidth = 16.0f + wordWidth;

        r.statusTextBox = 10.0f + wordWidth + 2.0f;
        r.leftBlockEnd = r.statusX + r.statusWidth;
        r.rightGroupLeft = w - 6 - 48 - (2 * 34 - 1 + 4) - 4 - r.viewSwitchWidth - 28 - 4 - 10 - fullscreenPart
                           - (r.undoRedoShown ? 2 * 26 - 1 + 4 : 0);

        const int transportWidth = 28 + 5 * x;
        g = (float) (pillWidth + 8 + transportWidth + 6 + tempoWidth + (r.followRevealShown ? 6 + 34 + 34 : 0));
        return g - ((float) r.rightGroupLeft - r.leftBlockEnd - 24.0f);
    };

    // Raises one width a pixel at a time while everything still fits; the pixel that overflows is undone
    const auto growOne = [&] (int& value, int upperBound)
    {
        while (value < upperBound)
        {
            ++value;

            if (overflow() > 0.0f)
            {
                --value;
                break;
            }
        }
    };

    const auto growBack = [&]
    {
        growOne (r.viewSwitchWidth, viewSwitchMax);
        growOne (tempoWidth, tempoMax);
        growOne (x, k);
        overflow();
    };

    float u = overflow();

    if (u > 0.0f && r.scopeShown)
    {
        r.scopeWidth = 56.0f - std::min (32.0f, u);
        u = overflow();
    }

    if (u > 0.0f)
    {
        r.undoRedoShown = false;
        u = overflow();
    }

    if (u > 0.0f && ! followOn && ! revealOn)
    {
        r.followRevealShown = false;
        u = overflow();
    }

    if (u > 0.0f)
    {
        r.longTitle = false;
        u = overflow();
    }

    while (u > 0.0f)
    {
        if (x > 20)
            --x;
        else if (tempoWidth > 44)
            --tempoWidth;
        else
            break;

        u = overflow();
    }

    if (u > 0.0f && r.viewSwitchWidth > 60)
    {
        r.viewSwitchWidth = std::max (r.viewSwitchWidth - (int) std::ceil (u), 60);
        u = overflow();
    }

    if (u > 0.0f && longWordWidth > shortWordWidth)
    {
        r.shortStatus = true;
        growBack();
        u = overflow();
    }

    if (u > 0.0f && r.scopeShown)
    {
        r.scopeShown = false;
        growBack();
        u = overflow();
    }

    if (u > 0.0f)
    {
        r.statusShown = false;
        u = overflow();
    }

    if (u > 0.0f)
    {
        r.compactPill = true;
        pillWidth = pillCompactWidth;
        u = overflow();

        if (u > 0.0f)
        {
            r.wordmarkShown = false;
            u = overflow();
        }
    }

    if (u < 0.0f && r.scopeShown && r.statusShown)
    {
        const float spare = -u - 40.0f;

        if (spare > 0.0f)
        {
            r.scopeWidth += std::min (132.0f - r.scopeWidth, spare / 2.0f);
            u = overflow();
        }
    }

    // Commit: repaint the header strip when its painted parts moved
    const auto& old = header->layout;
    const bool changed = old.longTitle != r.longTitle || old.scopeShown != r.scopeShown
                         || old.shortStatus != r.shortStatus || old.statusShown != r.statusShown
                         || old.undoRedoShown != r.undoRedoShown || old.wordmarkShown != r.wordmarkShown
                         || std::abs (old.statusX - r.statusX) > 0.5f
                         || std::abs (old.scopeWidth - r.scopeWidth) > 0.5f;
    header->layout = r;

    if (changed)
        repaint (0, 0, w, m.headerHeight + 2);

    outputModePill->compact = r.compactPill;

    // Right group, from the right edge
    int right = w - m.margin;
    const auto placeLeftOf = [&] (juce::Component& c, int width, int gapAfter)
    {
        right -= width;
        c.setBounds (right, y0, width, k);
        right -= gapAfter;
    };

    if (header->fullscreenButton.isVisible())
        placeLeftOf (header->fullscreenButton, 28, m.gap);

    placeLeftOf (header->settingsButton, 28, m.gap);
    placeLeftOf (header->synthTabButton, r.viewSwitchWidth, m.gap);
    placeLeftOf (header->mixerNavButton, 34, -1);
    placeLeftOf (header->playlistNavButton, 34, m.gap);
    placeLeftOf (header->fileButton, 48, m.gap);
    placeLeftOf (header->redoButton, 26, -1);
    placeLeftOf (header->undoButton, 26, 0);
    header->undoButton.setVisible (r.undoRedoShown);
    header->redoButton.setVisible (r.undoRedoShown);
    header->undoButton.segment = header->playlistNavButton.segment = 1;
    header->redoButton.segment = header->mixerNavButton.segment = 2;
    updateViewSwitchTip();

    // Centre group: centred in the free space, never left of the left block
    const float cg = 12.0f + r.leftBlockEnd;
    const int x0 = juce::roundToInt (cg + std::max (0.0f, ((float) r.rightGroupLeft - 12.0f - cg - g) / 2.0f));
    outputModePill->setBounds (x0, (48 - 24) / 2, pillWidth, 24);

    const int xt = x0 + pillWidth + 8;
    const int transportWidth = 28 + 5 * x;
    int tx = xt;

    for (auto* button : std::initializer_list<HeaderButtonFrame*> { &header->soundButton, &header->playButton,
                                                                    &header->micButton, &header->recordButton,
                                                                    &header->metronomeButton, &header->loopButton })
    {
        const int width = button == &header->soundButton ? 28 : x;
        button->setBounds (tx, y0, width, k);
        button->grouped = true;
        tx += width;
    }

    header->transportGroupArea = { xt, y0, transportWidth, k };
    header->bpmDisplay.setBounds (xt + transportWidth + 6, y0, tempoWidth, k);

    const int xf = header->bpmDisplay.getRight() + 6;

    if (xf + 2 + 68 < r.rightGroupLeft || (followOn && revealOn))
    {
        header->followButton.setBounds (xf, y0, 34, k);
        header->revealButton.setBounds (xf + 34, y0, 34, k);
        header->followButton.setVisible (true);
        header->revealButton.setVisible (true);
    }
    else
    {
        header->followButton.setVisible (followOn);
        header->revealButton.setVisible (revealOn);

        if (followOn)
            header->followButton.setBounds (xf, y0, 34, k);
        else if (revealOn)
            header->revealButton.setBounds (xf, y0, 34, k);
    }

    // Oscilloscope in the status block
    if (r.scopeShown)
    {
        if (std::abs (header->headerScope.labelWidth - r.statusTextBox) > 0.5f)
        {
            header->headerScope.labelWidth = r.statusTextBox;
            header->headerScope.repaint();
        }

        header->headerScope.setBounds ((int) r.statusX, (48 - 24) / 2, (int) std::ceil (r.statusWidth), 24);
    }

    if (header->headerScope.isVisible() != r.scopeShown)
    {
        header->headerScope.setVisible (r.scopeShown);

        if (r.scopeShown)
            header->headerScope.resetTrigger();

        header->headerScope.setAnimating (r.scopeShown);
    }
}

void VelmoraAudioProcessorEditor::layoutBody (int top)
{
    const int w = getWidth();
    int y = top;
    int r = getHeight() - top;

    if (updateBanner.isVisible())
    {
        const int bannerHeight = std::min (r, 26);
        updateBanner.setBounds (0, y, w, bannerHeight);
        y += bannerHeight;
        r -= bannerHeight;

        const int gap = std::min (r, 4);
        y += gap;
        r -= gap;
    }

    const int playlistHeight = pages->playlist->layoutDocked (y, w, r);
    y += playlistHeight;
    r -= playlistHeight;

    pageArea = { 0, y, w, r };
    pages->roll->setBounds (pageArea);

    statusBar->setBounds (100, y + r - 24, std::min (w - 120, 700), 22);
    statusBar->toFront (false);

    // The mapping strip and the side panel come and go at the same size: the Sound page lays itself out again
    if (pages->sound->getBounds() == pageArea)
        pages->sound->resized();
    else
        pages->sound->setBounds (pageArea);

    pages->rack->setBounds (pages->sound->getContentArea() + pages->sound->getPosition());
    pages->sound->fitHostedContent();
}

void VelmoraAudioProcessorEditor::placeStatusBar()
{
    if (statusAnchor.getWidth() <= 0 || statusAnchor.getHeight() <= 0)
    {
        statusBar->setVisible (false);
        return;
    }

    const int barHeight = 22;
    const auto roll = pages->roll->getPosition() + pages->roll->pianoRoll.getPosition();
    const int x = roll.x + statusAnchor.getX();
    const int y = roll.y + statusAnchor.getY() + (statusAnchor.getHeight() - barHeight) / 2 - 20;

    statusBar->setBounds (x, y, std::max (100, statusAnchor.getWidth()), barHeight + 20);
    statusBar->centreX = (float) getWidth() / 2.0f - (float) x;
}

} // namespace velmora::ui
