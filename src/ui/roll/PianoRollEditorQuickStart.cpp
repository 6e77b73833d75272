/*
 * Builds the quick start card with its callbacks into the roll, and applies a new interface scale.
 * The card and the preferences window both change the scale through setUiScalePercent, which
 * stores it, recomputes the header and passes it to the host.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollQuickStartCard.h"

#include "engine/settings/AppSettings.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int quickStartPressTimerMs = 33;
} // namespace

std::unique_ptr<RollQuickStartCard> makeRollQuickStartCard (PianoRollEditor& roll)
{
    auto card = std::make_unique<RollQuickStartCard> (roll.getContext(),
                                                      roll.getPointerRouter().getHeaderStripPresses(), roll.getKeys());
    // The callbacks capture this plain pointer, so the roll has to outlive the card.
    auto* rollPtr = &roll;
    card->setUiScalePercent = [rollPtr] (int percent) { rollPtr->setUiScalePercent (percent); };
    card->themeChanged = [rollPtr]
    {
        rollPtr->repaint();

        if (auto* top = rollPtr->getTopLevelComponent())
            top->repaint();
    };
    // Engine 0 is chosen for software and 1 otherwise, which is why at least two must be listed.
    card->rendererChanged = [rollPtr] (bool software)
    {
        // Linux peers have one software engine (no list of engines): the setting is stored and nothing switches
        if (auto* top = rollPtr->getTopLevelComponent())
            if (auto* peer = top->getPeer(); peer != nullptr && peer->getAvailableRenderingEngines().size() > 1)
                peer->setCurrentRenderingEngine (software ? 0 : 1);
    };
    card->pressedInside = [rollPtr]
    {
        // A component that is not on screen cannot take the focus, hence the isShowing test.
        if (! rollPtr->hasKeyboardFocus (true) && rollPtr->isShowing())
            rollPtr->grabKeyboardFocus();

        rollPtr->getPlayback().startTimerIfStopped (quickStartPressTimerMs);
    };
    return card;
}

RollQuickStartCard& PianoRollEditor::getQuickStartCard() noexcept { return *commandParts->quickStartCard; }
RollLayersPanel& PianoRollEditor::getLayersPanel() noexcept { return *commandParts->layersPanel; }

void PianoRollEditor::setUiScalePercent (int percent)
{
    auto& settings = getAppSettings();
    // Read before the new value is stored, because the host needs both.
    const int oldPercent = settings.getUiScalePercent();

    if (percent == oldPercent)
    {
        repaint();
        return;
    }

    settings.setUiScalePercent (percent);
    computeHeaderHeight();
    // The host gets a value held within 75 to 200, so 250 arrives as 200.
    getHost().applyUiScale (oldPercent, juce::jlimit (75, 200, percent));
    repaint();
}

} // namespace velmora::ui
