#include "ui/editor/EditorDialogs.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/EditorWindowFit.h"
#include "ui/editor/EditorWindowFrame.h"
#include "ui/editor/HeaderPainter.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/PlaylistPage.h"
#include "ui/editor/RackPage.h"
#include "ui/editor/RecipeActions.h"
#include "ui/editor/RollPage.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/StartupNews.h"
#include "ui/editor/SynthQuickStartCard.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/scan/ScanAudio.h"
#include "ui/lessons/news/WhatsNewDialog.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/EditorSide.h"
#include "ui/editor/PanelWindows.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const auto m = EditorHeader::getMetrics();

    layoutOverlays();

    // The window size worth remembering, in physical pixels: the user's own choice on the Piano Roll page
    const auto physical = windowFrame->getPhysicalSize();

    if (currentPage == Page::pianoRoll && physical.x >= 600 && physical.y >= 400
        && ! windowFrame->getFit().isFullscreen() && ! windowFrame->isResizingItself())
    {
        side.getSettings().editorW.store (physical.x);
        side.getSettings().editorH.store (physical.y);
    }

    layoutHeader();
    layoutBody (std::min (h, m.headerHeight));

    windowFrame->layoutGrips (w, h);

    // The mixer panel floats over the pages, pulled back inside the window
    if (panelWindows != nullptr) // the first size comes before the panels' part exists
        panelWindows->layoutMixerPanel();
}

void VelmoraAudioProcessorEditor::layoutOverlays()
{
    const auto all = getLocalBounds();

    for (auto* overlay :
         { (juce::Component*) dialogs->soundSetupCard.get(), (juce::Component*) dialogs->guideCard.get(),
           (juce::Component*) dialogs->routingDialog.get(), (juce::Component*) dialogs->inWindowAlert.get(),
           dialogs->mpeGuideCard.get(), dialogs->mpeCheckCard.get() })
        if (overlay != nullptr)
            overlay->setBounds (all);

    if (auto* whatsNew = startupNews != nullptr ? startupNews->getWhatsNewDialog() : nullptr)
        whatsNew->setBounds (all);

    // The Save Recipe dialog covers the whole window while it is open
    recipeActions->layoutSaveDialog (all);

    if (scanAudio != nullptr)
        scanAudio->layoutScanCard (all);

    // A floating design panel is pulled back so that part of it stays reachable
    if (pages->roll->designHostPanel.isVisible())
        pages->roll->designHostPanel.keepInsideParent();

    // The Synth Section card's click catcher covers the whole window
    if (synthCard != nullptr)
        synthCard->windowResized();
}

void VelmoraAudioProcessorEditor::layoutHeader()
{
    EditorHeader::LayoutInput in;
    in.width = getWidth();
    // The status word keeps its TIMELINE / PATTERN suffix as painting last found it
    in.playingTimeline = headerPainter != nullptr ? headerPainter->suffixKept : pages->playlist->isVisible();
    in.scopeShown = getAppSettings().getBool ("headerScopeShown");
    in.pillText = outputModePill->getLabelText();
    in.pillCompactText = outputModePill->getCompactText();

    if (header->layOutWidgets (in, *outputModePill))
        repaint (0, 0, in.width, EditorHeader::getMetrics().headerHeight + 2);

    outputModePill->compact = header->layout.compactPill;
    updateViewSwitchTip();
}

void VelmoraAudioProcessorEditor::layoutBody (int top)
{
    const int w = getWidth();
    int y = top;
    int r = getHeight() - top;

    // The update banner takes the full width under the header while it shows
    if (const auto [bannerHeight, gap] =
            startupNews != nullptr ? startupNews->getBannerHeightAndGap (r) : std::pair<int, int> (0, 0);
        bannerHeight + gap > 0)
    {
        startupNews->getBanner().setBounds (0, y, w, bannerHeight);
        y += bannerHeight + gap;
        r -= bannerHeight + gap;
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

void VelmoraAudioProcessorEditor::placeStatusBar (bool overRackPage)
{
    const int barHeight = 22;

    // Over the rack page the line sits low in the middle of the page, above the canvas's bottom bar
    if (overRackPage)
    {
        const auto rack = pages->rack->getBounds();
        const int width = std::max (100, std::min (rack.getWidth() - 200, 700));
        const int x = rack.getCentreX() - width / 2;
        statusBar->setBounds (x, rack.getBottom() - 48 - barHeight - 20, width, barHeight + 20);
        statusBar->centreX = (float) width / 2.0f;
        return;
    }

    if (statusAnchor.getWidth() <= 0 || statusAnchor.getHeight() <= 0)
    {
        statusBar->setVisible (false);
        return;
    }

    const auto roll = pages->roll->getPosition() + pages->roll->pianoRoll.getPosition();
    const int x = roll.x + statusAnchor.getX();
    const int y = roll.y + statusAnchor.getY() + (statusAnchor.getHeight() - barHeight) / 2 - 20;

    statusBar->setBounds (x, y, std::max (100, statusAnchor.getWidth()), barHeight + 20);
    statusBar->centreX = (float) getWidth() / 2.0f - (float) x;
}

} // namespace velmora::ui
