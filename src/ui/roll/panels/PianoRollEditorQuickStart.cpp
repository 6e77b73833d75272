#include "ui/platform/RendererChoice.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "engine/settings/AppSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int quickStartPressTimerMs = 33;

/** The roll's note tool windows that show (every window of the panel area; the lesson overlay is not one) and its
    open modal panels: the in-canvas panels, the Export and Tuning Snap panels and the shortcut card.
*/
RollQuickStartCard::Coverings quickStartCoveringsOf (PianoRollEditor& roll)
{
    RollQuickStartCard::Coverings coverings;
    const auto& windows = roll.getToolWindows();

    for (auto* child : roll.getChildren())
        if (child->isVisible() && windows.isPanelAreaWindow (child))
            coverings.windows.push_back (child);

    // A bit for each in-canvas panel, in one order (the Export, Tuning Snap and shortcut panels after them)
    const auto& panels = roll.getPanels().getOpenPanels();
    const bool open[] = { panels.isOpen<RollPreferences>(),   panels.isOpen<RollConnectCard>(),
                          panels.isOpen<RollMpeDefaults>(),   panels.isOpen<RollRecordPanel>(),
                          panels.isOpen<RollSetPitchPanel>(), panels.isOpen<RollPlaybackSettings>(),
                          panels.isOpen<RollCameraPanel>(),   panels.isOpen<RollStretchBpm>(),
                          panels.isOpen<RollAdjustTiming>(),  panels.isOpen<RollScanConfirm>(),
                          panels.isOpen<RollSaveStampCard>(), panels.isOpen<RollCustomChordCard>() };
    constexpr auto panelCount = (std::uint32_t) std::size (open);

    for (std::uint32_t i = 0; i < panelCount; ++i)
        if (open[i])
            coverings.panels |= 1u << i;

    // The Design modal is not among them: it only keeps the card out of sight while it is open
    if (roll.getPanels().getExportPanel().exportPanelOpen())
        coverings.panels |= 1u << panelCount;

    if (panels.isTuningSnapPanelOpen())
        coverings.panels |= 1u << (panelCount + 1);

    if (roll.getCommands().getKeys().getShortcutCard().isOpen())
        coverings.panels |= 1u << (panelCount + 2);

    return coverings;
}
} // namespace

/** The roll's card: shown through its header strip, opening its shortcuts reference, its hooks bound to the roll
    (the UI scale, the theme's repaint of the top-level window, the renderer, focus and the animation timer).
*/
std::unique_ptr<RollQuickStartCard> PianoRollEditor::CanvasSides::makeQuickStartCard (PianoRollEditor& roll)
{
    auto card = std::make_unique<RollQuickStartCard> (
        roll.getContext(), roll.getPointerRouter().getHeaderStripPresses(), roll.getCommands().getKeys());
    auto* rollPtr = &roll;
    card->setUiScalePercent = [rollPtr] (int percent) { rollPtr->setUiScalePercent (percent); };
    card->themeChanged = [rollPtr]
    {
        rollPtr->repaint();

        if (auto* top = rollPtr->getTopLevelComponent())
            top->repaint();
    };
    card->rendererChanged = [rollPtr] (bool software)
    {
        platform::applyRendererChoice (*rollPtr, software);
        rollPtr->repaint();
    };
    card->openLessons = [rollPtr] { rollPtr->getCommands().getLessonOverlay().showTutorialLessonList(); };
    card->currentCoverings = [rollPtr] { return quickStartCoveringsOf (*rollPtr); };
    card->pressedInside = [rollPtr]
    {
        if (! rollPtr->hasKeyboardFocus (true) && rollPtr->isShowing())
            rollPtr->grabKeyboardFocus();

        rollPtr->getPlayback().startTimerIfStopped (quickStartPressTimerMs);
    };
    return card;
}

RollQuickStartCard& PianoRollEditor::Panels::getQuickStartCard() noexcept
{
    return *canvas.commandParts->quickStartCard;
}
RollLayersPanel& PianoRollEditor::Panels::getLayersPanel() noexcept { return *canvas.commandParts->layersPanel; }

void PianoRollEditor::setUiScalePercent (int percent)
{
    auto& settings = getAppSettings();
    const int oldPercent = settings.scale().getUiScalePercent();

    if (percent == oldPercent)
    {
        repaint();
        return;
    }

    settings.scale().setUiScalePercent (percent);
    computeHeaderHeight();
    getHost().applyUiScale (oldPercent, juce::jlimit (75, 200, percent));
    repaint();
}

} // namespace velmora::ui
