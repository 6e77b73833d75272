/*
 * Joins the Design modal to the roll that shows it. The modal reaches the roll through a small
 * adapter, and its pages are subclasses that paint at scale 1. Modal, adapter and preview are
 * built together on the first getDesignModal call and kept in the canvas's commandParts.
 * DesignModalSwitch opens and closes the modal and runs the eyedropper, whose overlay sits on the
 * top-level component and reports back through callbacks that check that the roll still exists.
 */
#include "ui/platform/ScreenPixel.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignModalLook.h"
#include "ui/roll/design/RollDesignModalPlayhead.h"
#include "ui/roll/design/RollDesignPreview.h"
#include "ui/roll/design/RollDesignThemes.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollGridCache.h"
#include "ui/roll/paint/RollGridPainter.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/widgets/DeferredDelete.h"

#include "engine/settings/ThemeManager.h"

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
        auto& look = roll.getPainters().getThemeLook();
        // The old note colours come from the caller because the theme has already switched by now;
        // they tell applyThemeToNotes which colours to replace.
        look.refreshThemeMetric();
        look.applyThemeToNotes (oldBottomColour, oldTopColour);
        roll.repaint();

        // The roll's own repaint covers its bounds only, while a theme switch can change the rest
        // of the window. A roll that is its own top level has just been repainted.
        if (auto* top = roll.getTopLevelComponent(); top != nullptr && top != &roll)
            top->repaint();
    }

    void setUiScalePercent (int percent) override { roll.setUiScalePercent (percent); }

    void showStatusMessage (const juce::String& text, int milliseconds) override
    {
        roll.getServices().showStatusMessage (text, milliseconds);
    }

    void repaintRoll() override
    {
        roll.repaint();

        // The editor's floating panel paints the modal while it shows it
        if (auto* host = roll.getPanels().getDesignModal().getDesignHost())
            host->repaint();
    }

    void showEyedropper (bool on) override { roll.getPanels().getDesignModalSwitch().showEyedropper (on); }
    bool isEyedropperActive() const override { return roll.getPanels().getDesignModalSwitch().isEyedropperActive(); }

    juce::Image snapshotRollFrame() override
    {
        // A roll that is not on screen changes at once: nobody would see the fade
        if (! roll.isShowing() || roll.getWidth() <= 0 || roll.getHeight() <= 0)
            return {};

        // Reached only when a picture will be returned, so a hidden or empty roll does not get its
        // timer started from here.
        roll.getPlayback().startTimerIfStopped (33);
        return roll.createComponentSnapshot (roll.getLocalBounds(), false);
    }

private:
    PianoRollEditor& roll;
};

/** A NOTES, GRID or ROLL page of the Design modal. The editor's transform applies the UI scale to everything the
    roll draws: lengths stay logical here.
*/
class RollOwnedDesignLookSection final : public RollDesignModalLook
{
public:
    using RollDesignModalLook::RollDesignModalLook;

    void paint (juce::Graphics& g, juce::Rectangle<float> body, float) override
    {
        RollDesignModalLook::paint (g, body, 1.0f);
    }
};

class RollOwnedDesignPlayheadSection final : public RollDesignModalPlayhead
{
public:
    // The modal is only needed for its state here; the playhead picture belongs to the canvas and
    // is passed by reference.
    RollOwnedDesignPlayheadSection (RollDesignModal& modal, PianoRollEditor& roll, RollPlayheadPicture& picture)
        : RollDesignModalPlayhead (modal.getState(), picture, roll.getCommands().getDropTargets(), roll)
    {
    }

    // The editor's transform applies the UI scale to everything the roll draws: lengths stay logical here
    void paint (juce::Graphics& g, juce::Rectangle<float> body, float) override
    {
        RollDesignModalPlayhead::paint (g, body, 1.0f);
    }
};
} // namespace

// Builds the modal on the first call and returns the same one afterwards. Only the modal's own
// pointer is tested, so the adapter and the preview have to be made in the same block.
RollDesignModal& PianoRollEditor::Panels::getDesignModal()
{
    if (canvas.commandParts->designModal == nullptr)
    {
        // The adapter comes first because the modal's constructor takes a reference to it.
        canvas.commandParts->designModalCanvas = std::make_unique<RollDesignModalRollSide> (canvas);
        canvas.commandParts->designModal = std::make_unique<RollDesignModal> (*canvas.commandParts->designModalCanvas);
        // The saved-themes rows, the NOTES, GRID and MORE settings and the PLAYHEAD section install their sections
        RollDesignThemes::installIn (*canvas.commandParts->designModal, *canvas.commandParts->designModalCanvas,
                                     canvas);
        auto& modal = *canvas.commandParts->designModal;
        // The preview has to exist before lookParts is filled, since that dereferences it.
        canvas.commandParts->designPreview = std::make_unique<RollDesignPreview> (
            canvas.getViewport(), canvas.getSelection(), canvas.getPaintPass().getNotePainter(),
            canvas.getPointerRouter(), canvas.getPainters().getNoteLayerView(), canvas.getToolState(),
            canvas.getPaintPass().getHeaderChrome());
        // One bundle serves the three look pages, so they work on the same preview, painter, tool
        // state and grid cache.
        const RollDesignModalLook::RollParts lookParts { *canvas.commandParts->designPreview,
                                                         canvas.getPaintPass().getNotePainter(),
                                                         canvas.getPainters().getNoteLayerView(),
                                                         canvas.getPainters().getThemeLook(),
                                                         canvas.getToolState(),
                                                         canvas.getPaintPass().getGrid().getCache(),
                                                         canvas };
        auto& sliders = canvas.getPanels().getDesignSliders();
        using Page = RollDesignModalLook::Page;
        modal.setSection (DesignModalSection::notes, std::make_unique<RollOwnedDesignLookSection> (
                                                         Page::notes, modal.getState(), lookParts, sliders));
        modal.setSection (DesignModalSection::grid, std::make_unique<RollOwnedDesignLookSection> (
                                                        Page::grid, modal.getState(), lookParts, sliders));
        modal.setSection (DesignModalSection::more, std::make_unique<RollOwnedDesignLookSection> (
                                                        Page::roll, modal.getState(), lookParts, sliders));
        modal.setSection (DesignModalSection::playhead, std::make_unique<RollOwnedDesignPlayheadSection> (
                                                            modal, canvas, canvas.paintParts->playheadPicture));
    }

    return *canvas.commandParts->designModal;
}

PianoRollEditor::DesignModalSwitch& PianoRollEditor::Panels::getDesignModalSwitch() noexcept
{
    return canvas.commandParts->designModalSwitch;
}

PianoRollEditor::DesignModalSwitch::DesignModalSwitch (PianoRollEditor& owner) noexcept
    : canvas (owner)
{
}

PianoRollEditor::DesignModalSwitch::~DesignModalSwitch() = default;

bool PianoRollEditor::DesignModalSwitch::isDesignModalOpen() const noexcept
{
    // The null test lets callers ask at any time without building the modal.
    return canvas.commandParts->designModal != nullptr && canvas.commandParts->designModal->isOpen();
}

void PianoRollEditor::DesignModalSwitch::setDesignModalOpen (bool open)
{
    // Besides saving work, this keeps a close request from building a modal that was never made:
    // the else branch below is reached only while one is open.
    if (open == isDesignModalOpen())
        return;

    // Opening takes the theme's note colours first, so that a theme switch in the modal recolours the right notes
    if (open)
    {
        canvas.getPainters().getThemeLook().computeThemeSignature();
        canvas.getPanels().getDesignModal().open();
    }
    else
    {
        canvas.getPanels().getDesignModal().close();
    }

    canvas.repaint();
}

//==============================================================================
bool PianoRollEditor::DesignModalSwitch::isEyedropperActive() const noexcept { return eyedropperActive; }

EyedropperOverlay* PianoRollEditor::DesignModalSwitch::getEyedropperOverlay() const noexcept
{
    return eyedropperOverlay.get();
}

// Switching off works in any state and resets the cursor even when no overlay exists. Switching on
// twice keeps the first overlay.
void PianoRollEditor::DesignModalSwitch::showEyedropper (bool on)
{
    if (! on)
    {
        // The flag is cleared before the overlay is detached, so code that runs during the removal
        // already sees the eyedropper as off.
        eyedropperActive = false;

        if (eyedropperOverlay != nullptr)
        {
            // Deleted on a later message: this may run inside one of the overlay's own callbacks
            std::unique_ptr<juce::Component> leaving (eyedropperOverlay.release());

            // The overlay is taken off its parent now, so it disappears at once although its
            // deletion waits.
            if (auto* parent = leaving->getParentComponent())
                parent->removeChildComponent (leaving.get());

            deleteLater (std::move (leaving));
        }

        canvas.setMouseCursor (juce::MouseCursor::NormalCursor);
        canvas.repaint();
        return;
    }

    eyedropperActive = true;

    if (eyedropperOverlay != nullptr)
        return;

    auto overlay = std::make_unique<EyedropperOverlay>();
    // The overlay is a child of the top-level component, not of the roll, and its deletion is
    // deferred, so a callback could run after the roll is gone. A SafePointer turns null in that
    // case.
    const juce::Component::SafePointer<PianoRollEditor> self (&canvas);

    overlay->sampleColour = [self] (juce::Point<int> screenPoint, juce::Colour& colour)
    { return self != nullptr && platform::readScreenPixel (screenPoint, colour); };

    overlay->onPick = [self] (juce::Colour colour)
    {
        if (self == nullptr)
            return;

        auto& modal = self->getPanels().getDesignModal();

        // A negative id means that no colour is being edited; the pick then changes nothing and
        // only closes the eyedropper.
        if (modal.getState().designColourId >= 0)
        {
            // The sliders take the colour first, then the theme is made custom before the colour
            // is applied to it. The signature is computed last so that it covers the new colour.
            modal.getState().setFromColour (colour);
            makeCurrentThemeCustom();
            modal.applyDesignColour (colour);
            self->getPainters().getThemeLook().computeThemeSignature();

            if (auto* top = self->getTopLevelComponent())
                top->repaint();
        }

        // This detaches the overlay whose callback is running. The deferred deletion keeps the
        // overlay, and with it this lambda and its captures, alive until the call has returned.
        self->getPanels().getDesignModalSwitch().showEyedropper (false);
    };

    overlay->onCancel = [self]
    {
        if (self != nullptr)
            self->getPanels().getDesignModalSwitch().showEyedropper (false);
    };

    // A component without a parent is its own top level, so this pointer is not null.
    auto* top = canvas.getTopLevelComponent();
    // addChildComponent leaves the overlay hidden, so it gets its bounds and its place in front
    // before it is first painted. The parent does not own it.
    top->addChildComponent (*overlay);
    overlay->setBounds (top->getLocalBounds());
    overlay->setAlwaysOnTop (true);
    overlay->setVisible (true);
    overlay->toFront (false);

    // JUCE expects a component to be on screen when it asks for the keyboard focus, which fails
    // while the window is hidden or minimised.
    if (overlay->isShowing())
        overlay->grabKeyboardFocus();

    // From here the member owns the overlay; until this move the local pointer does, and the
    // callbacks hold no pointer to it.
    eyedropperOverlay = std::move (overlay);
    canvas.repaint();
}

} // namespace velmora::ui
