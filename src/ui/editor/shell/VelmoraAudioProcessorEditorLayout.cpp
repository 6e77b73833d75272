#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/files/StartupNews.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderPainter.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/pages/SynthQuickStartCard.h"
#include "ui/editor/scan/ScanAudio.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorWindowFit.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"
#include "ui/lessons/news/WhatsNewDialog.h"

#include "engine/notes/InstanceSettings.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/PanelWindows.h"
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
    const auto physical = parts->windowFrame->getPhysicalSize();

    if (parts->currentPage == Page::pianoRoll && physical.x >= 600 && physical.y >= 400
        && ! parts->windowFrame->getFit().isFullscreen() && ! parts->windowFrame->isResizingItself())
    {
        side.getSettings().editorW.store (physical.x);
        side.getSettings().editorH.store (physical.y);
    }

    layoutHeader();
    layoutBody (std::min (h, m.headerHeight));

    parts->windowFrame->layoutGrips (w, h);

    // The mixer panel floats over the pages, pulled back inside the window
    if (parts->panelWindows != nullptr) // the first size comes before the panels' part exists
        parts->panelWindows->layoutMixerPanel();
}

void VelmoraAudioProcessorEditor::layoutOverlays()
{
    const auto all = getLocalBounds();

    for (auto* overlay :
         { (juce::Component*) parts->dialogs->soundSetupCard.get(), (juce::Component*) parts->dialogs->guideCard.get(),
           (juce::Component*) parts->dialogs->routingDialog.get(),
           (juce::Component*) parts->dialogs->inWindowAlert.get(), parts->dialogs->mpeGuideCard.get(),
           parts->dialogs->mpeCheckDialog.get() })
        if (overlay != nullptr)
            overlay->setBounds (all);

    if (auto* whatsNew = parts->startupNews != nullptr ? parts->startupNews->getWhatsNewDialog() : nullptr)
        whatsNew->setBounds (all);

    // The Save Recipe dialog covers the whole window while it is open
    parts->recipeActions->layoutSaveDialog (all);

    if (parts->scanAudio != nullptr)
        parts->scanAudio->layoutScanCard (all);

    // A floating design panel is pulled back so that part of it stays reachable
    if (parts->pages->roll->designHostPanel.isVisible())
        parts->pages->roll->designHostPanel.keepInsideParent();

    // The Synth Section card's click catcher covers the whole window
    if (parts->synthQuickStartCard != nullptr)
        parts->synthQuickStartCard->windowResized();
}

void VelmoraAudioProcessorEditor::layoutHeader()
{
    EditorHeader::LayoutInput in;
    in.width = getWidth();
    // The status word keeps its TIMELINE / PATTERN suffix as painting last found it
    in.playingTimeline =
        parts->headerPainter != nullptr ? parts->headerPainter->suffixKept : parts->pages->playlist->isVisible();
    in.scopeShown = getAppSettings().getBool ("headerScopeShown");
    in.pillText = parts->outputModePill->getLabelText();
    in.pillCompactText = parts->outputModePill->getCompactText();

    if (parts->header->layOutWidgets (in, *parts->outputModePill))
        repaint (0, 0, in.width, EditorHeader::getMetrics().headerHeight + 2);

    parts->outputModePill->compact = parts->header->layout.compactPill;
    updateViewSwitchTip();
}

void VelmoraAudioProcessorEditor::layoutBody (int top)
{
    const int w = getWidth();
    int y = top;
    int r = getHeight() - top;

    // The update banner takes the full width under the header while it shows
    if (const auto [bannerHeight, gap] =
            parts->startupNews != nullptr ? parts->startupNews->getBannerHeightAndGap (r) : std::pair<int, int> (0, 0);
        bannerHeight + gap > 0)
    {
        parts->startupNews->getBanner().setBounds (0, y, w, bannerHeight);
        y += bannerHeight + gap;
        r -= bannerHeight + gap;
    }

    const int playlistHeight = parts->pages->playlist->layoutDocked (y, w, r);
    y += playlistHeight;
    r -= playlistHeight;

    parts->pageArea = { 0, y, w, r };
    parts->pages->roll->setBounds (parts->pageArea);

    parts->statusBar->setBounds (100, y + r - 24, std::min (w - 120, 700), 22);
    parts->statusBar->toFront (false);

    // The mapping strip and the side panel come and go at the same size: the Sound page lays itself out again
    if (parts->pages->sound->getBounds() == parts->pageArea)
        parts->pages->sound->resized();
    else
        parts->pages->sound->setBounds (parts->pageArea);

    parts->pages->rack->setBounds (parts->pages->sound->getContentArea() + parts->pages->sound->getPosition());
    parts->pages->sound->fitHostedContent();
}

} // namespace velmora::ui
