#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollDesignModal.h"
#include "ui/roll/RollDesignThemes.h"
#include "ui/roll/RollThemeLook.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The roll as its Design modal sees it: theme refresh, UI scale, status line and repaint. */
class RollDesignModalRollSide final : public RollDesignModalCanvas
{
public:
    explicit RollDesignModalRollSide (PianoRollEditor& rollToUse)
        : roll (rollToUse)
    {
    }

    void themeSwitched (int oldBottomColour, int oldTopColour) override
    {
        auto& look = roll.getThemeLook();
        look.refreshThemeMetric();
        look.applyThemeToNotes (oldBottomColour, oldTopColour);
        roll.repaint();

        if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
            top->repaint();
    }

    void setUiScalePercent (int percent) override { roll.setUiScalePercent (percent); }

    void showStatusMessage (const juce::String& text, int milliseconds) override
    {
        roll.getServices().showStatusMessage (text, milliseconds);
    }

    void repaintRoll() override { roll.repaint(); }

    juce::Image snapshotRollFrame() override
    {
        // A roll that is not on screen changes at once: nobody would see the fade
        if (! roll.isShowing() || roll.getWidth() <= 0 || roll.getHeight() <= 0)
            return {};

        roll.getPlayback().startTimerIfStopped (33);
        return roll.createComponentSnapshot (roll.getLocalBounds(), false);
    }

private:
    PianoRollEditor& roll;
};
} // namespace

RollDesignModal& PianoRollEditor::getDesignModal()
{
    if (commandParts->designModal == nullptr)
    {
        commandParts->designModalCanvas = std::make_unique<RollDesignModalRollSide> (*this);
        commandParts->designModal = std::make_unique<RollDesignModal> (*commandParts->designModalCanvas);
        // The saved-themes rows, the NOTES, GRID and MORE settings and the PLAYHEAD section install their sections
        RollDesignThemes::installIn (*commandParts->designModal, *commandParts->designModalCanvas, *this);
        CanvasSides::installDesignLookSections (*commandParts->designModal, *this);
    }

    return *commandParts->designModal;
}

bool PianoRollEditor::isDesignModalOpen() const noexcept
{
    return commandParts->designModal != nullptr && commandParts->designModal->isOpen();
}

void PianoRollEditor::setDesignModalOpen (bool open)
{
    if (open == isDesignModalOpen())
        return;

    // Opening takes the theme's note colours first, so that a theme switch in the modal recolours the right notes
    if (open)
    {
        getThemeLook().computeThemeSignature();
        getDesignModal().open();
    }
    else
    {
        getDesignModal().close();
    }

    repaint();
}

} // namespace velmora::ui
