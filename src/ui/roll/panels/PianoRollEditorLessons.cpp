/*
 * Connects the roll to the lessons, and holds two repaint steps of the canvas, for a reloaded
 * theme and for an animated image overlay. An adapter answers the lesson hooks' questions by
 * asking the roll's parts and its host. The overlay, the hooks and the adapter are made on first
 * need and kept in the canvas's command parts. Each way of opening the overlay first ensures it
 * exists, then hides the Quick Start card, shows its page and repaints. The status queries and
 * action reports never create it.
 */
#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteTheme.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/panels/RollLessonHooks.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollToolWindows.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The lesson hooks' side of the roll: its controls, cards and windows and the main editor's answers. */
class RollLessonCanvasOfRoll final : public RollLessonCanvas
{
public:
    explicit RollLessonCanvasOfRoll (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Rectangle<float> lessonDragOutBounds() override { return roll.getPainters().getDragOutButton().getBounds(); }
    MidiTriggerDialog* lessonTriggerDialog() override { return roll.getTriggers().getTriggerDialog(); }
    LFODialog* lessonLfoWindow() override { return roll.getToolWindows().lfoDialog.get(); }

    bool lessonFreeTransformRightEdge (juce::Point<float>& midpoint) override
    {
        return roll.getTools().getFreeTransform().getRightEdgeMidpoint (midpoint);
    }

    int lessonPitchLfoEditIndex() override { return roll.getTools().getPitchLfoBinding().getEditIndex(); }

    // True while the help overlay or an open panel covers the roll, and also while the computer
    // keyboard plays MIDI.
    bool lessonRollCardOpen() override
    {
        return roll.getCommands().getKeys().helpOverlayOpen || roll.getPanels().getOpenPanels().isOverlayOpen()
               || roll.getTools().getComputerKeyboard().keyboardMidiOn;
    }

    // A roll can run without a host. This and the other host questions then answer with an empty
    // rectangle or false, so a caller needs no check of its own.
    juce::Rectangle<int> lessonEditorAnchorBounds (const juce::String& name) override
    {
        return roll.hasHost() ? roll.getHost().getEditorAnchorBounds (name) : juce::Rectangle<int>();
    }

    bool lessonEditorStepReached (const juce::String& id) override
    {
        return roll.hasHost() && roll.getHost().isEditorStepReached (id);
    }

    bool lessonEditorDialogOpen() override { return roll.hasHost() && roll.getHost().isEditorDialogOpen(); }

    juce::Rectangle<int> lessonBendRangeAnchorBounds() override
    {
        return roll.hasHost() ? roll.getHost().getBendRangeAnchorBounds() : juce::Rectangle<int>();
    }

    void lessonShowQuickStart() override
    {
        roll.getPanels().getQuickStartCard().show();
        roll.repaint();
    }

    void lessonSetUiScalePercent (int percent) override { roll.setUiScalePercent (percent); }

private:
    // Not owned: the canvas's command parts hold this adapter, and it must not be used after the
    // roll is gone.
    PianoRollEditor& roll;
};
} // namespace

RollLessonHooks& PianoRollEditor::Commands::getLessonHooks() noexcept
{
    // Both objects are made together on the first call, so testing the hooks is enough. The
    // adapter comes first because the hooks are built with a reference to it.
    if (canvas.commandParts->lessonHooks == nullptr)
    {
        canvas.commandParts->lessonCanvas = std::make_unique<RollLessonCanvasOfRoll> (canvas);
        canvas.commandParts->lessonHooks = std::make_unique<RollLessonHooks> (
            canvas.getContext(), canvas, canvas.getPointerRouter(), *canvas.commandParts->lessonCanvas);
    }

    return *canvas.commandParts->lessonHooks;
}

void PianoRollEditor::LessonOverlay::ensureTutorialOverlay()
{
    // A reference to the owning pointer, so the overlay made below is stored in the tool windows.
    auto& overlay = canvas.commandParts->toolWindows.tutorialOverlay;

    if (overlay == nullptr)
    {
        overlay = std::make_unique<TutorialOverlay>();
        // The plug-in editor is preferred so that the overlay can also cover the controls around
        // the roll. The parent is chosen once, so the canvas should already sit in its editor at
        // the first call.
        juce::Component* parent = canvas.findParentComponentOfClass<juce::AudioProcessorEditor>();

        if (parent == nullptr)
            parent = &canvas;

        // Added without being made visible; JUCE does not take ownership, so the tool windows'
        // pointer still owns it.
        parent->addChildComponent (*overlay);
        canvas.getCommands().getLessonHooks().install (*overlay);
    }

    // Done on every call, not just the first, so an overlay made earlier fits a parent resized
    // since.
    if (auto* parent = overlay->getParentComponent())
        overlay->setBounds (parent->getLocalBounds());
}

TutorialOverlay* PianoRollEditor::LessonOverlay::getTutorialOverlay() const noexcept
{
    return canvas.commandParts->toolWindows.tutorialOverlay.get();
}

void PianoRollEditor::LessonOverlay::startTutorialChapter (int chapter)
{
    // Must come first: getTutorialOverlay is null until then, and its result is used below without
    // a check.
    ensureTutorialOverlay();
    canvas.getPanels().getQuickStartCard().hide();

    // The lesson takes the screen from the User Preferences panel
    if (auto& preferences = canvas.getPanels().getPreferences(); preferences.preferencesOpen())
        preferences.close();

    // The note id of an earlier lesson is cleared before the new one starts, so its steps do not
    // begin with an old note.
    canvas.getCommands().getLessonHooks().setLessonNoteId (-1);
    getTutorialOverlay()->startLesson (chapter);
    canvas.repaint();
}

void PianoRollEditor::LessonOverlay::showTutorialWelcome (bool returningUser)
{
    ensureTutorialOverlay();
    canvas.getPanels().getQuickStartCard().hide();
    getTutorialOverlay()->showWelcome (returningUser);
    canvas.repaint();
}

void PianoRollEditor::LessonOverlay::showTutorialLessonList()
{
    ensureTutorialOverlay();
    canvas.getPanels().getQuickStartCard().hide();
    getTutorialOverlay()->restartLesson();
    canvas.repaint();
}

bool PianoRollEditor::Services::isTutorialActive() const noexcept
{
    // Read straight from the pointer, so asking does not create the overlay; one never opened
    // counts as inactive.
    const auto* overlay = canvas.commandParts->lessonOverlay.getTutorialOverlay();
    return overlay != nullptr && overlay->isActive();
}

juce::String PianoRollEditor::Services::getCurrentTutorialStepId() const
{
    const auto* overlay = canvas.commandParts->lessonOverlay.getTutorialOverlay();

    // No overlay, a finished lesson and a missing step all give an empty id.
    if (overlay == nullptr || overlay->lessonDone)
        return {};

    const auto* step = overlay->getCurrentStep();
    return step != nullptr ? step->id : juce::String();
}

void PianoRollEditor::Services::notifyTutorialAction (const juce::String& action)
{
    auto* overlay = canvas.commandParts->lessonOverlay.getTutorialOverlay();

    // Actions count only while a lesson step is showing; those made before the overlay exists, on
    // the welcome card or after the lesson's end are dropped, not kept for later. The null test
    // must stay first, as the others read the overlay.
    if (overlay == nullptr || overlay->getCurrentStep() == nullptr || overlay->lessonDone || overlay->welcomeMode)
        return;

    overlay->reportAction (action);
}

// The grid opacity, the notes that still wear one of the two old colours (ARGB) or follow the theme, and a repaint of
// the roll and the window.
void PianoRollEditor::applyReloadedTheme (int oldColourA, int oldColourB)
{
    auto& look = getPainters().getThemeLook();
    // Refreshed whether or not the note colours changed, as a theme can differ in its grid opacity
    // alone.
    look.refreshThemeMetric();

    // Notes are recoloured only when the note colours changed: a roll that has not seen a theme yet only takes this
    // one, and a reload of the same colours (another instance saved the theme it already shows) leaves the notes and
    // the document as they are
    const auto& signature = look.getNoteTheme().getSignature();

    if (signature.isEmpty())
        look.computeThemeSignature();
    else if (RollNoteTheme::signatureOf (getThemeManager().getCurrentTheme().getNoteColour()) != signature)
        look.applyThemeToNotes (oldColourA, oldColourB);

    // The open Design modal's colour editor shows the edited slot in the reloaded theme's colour
    if (auto& modal = getPanels().getDesignModal(); modal.isOpen())
        modal.selectDesignColourSlot (modal.getState().designSlot);

    repaint();

    // Climbs to the component without a parent and repaints that one, which covers everything
    // between it and the roll. A roll without a parent skips the loop.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (parent->getParentComponent() == nullptr)
            parent->repaint();
}

void PianoRollEditor::advanceImageOverlayFrame()
{
    // Repaints just when advanceFrame reports a change, so calling this often costs no needless
    // paints.
    if (getCommands().getDropTargets().getImageOverlay().advanceFrame (juce::Time::getMillisecondCounter()))
        repaint();
}

} // namespace velmora::ui
