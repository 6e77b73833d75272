#include "ui/roll/PianoRollEditor.h"

#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollDropTargets.h"
#include "ui/roll/RollLessonHooks.h"
#include "ui/roll/RollNoteTheme.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollThemeLook.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollLessonHooks& PianoRollEditor::getLessonHooks() noexcept
{
    if (commandParts->lessonHooks == nullptr)
        commandParts->lessonHooks = std::make_unique<RollLessonHooks> (*this);

    return *commandParts->lessonHooks;
}

void PianoRollEditor::ensureTutorialOverlay()
{
    auto& overlay = commandParts->toolWindows.tutorialOverlay;

    // The overlay is made here, in the plug-in window's editor (else the roll), with getLessonHooks().install on
    // it, once the lessons exist; until then there is none to cover its parent.
    if (overlay == nullptr)
        return;

    if (auto* parent = overlay->getParentComponent())
        overlay->setBounds (0, 0, parent->getWidth(), parent->getHeight());
}

void PianoRollEditor::startTutorialChapter (int chapter)
{
    ensureTutorialOverlay();
    getOpenPanels().setOpen (RollOpenPanels::Panel::preferences, false);
    getLessonHooks().setLessonNoteId (-1);

    // The chapter's first unsatisfied step starts here with the lesson overlay's lesson engine.
    juce::ignoreUnused (chapter);
    repaint();
}

void PianoRollEditor::applyReloadedTheme (int oldColourA, int oldColourB)
{
    auto& look = getThemeLook();
    look.refreshThemeMetric();

    // Notes are recoloured only when the note colours changed: a roll that has not seen a theme yet only takes this
    // one, and a reload of the same colours (another instance saved the theme it already shows) leaves the notes and
    // the document as they are
    const auto& signature = look.getNoteTheme().getSignature();

    if (signature.isEmpty())
        look.computeThemeSignature();
    else if (RollNoteTheme::signatureOf (getThemeManager().getCurrentTheme().getNoteColour()) != signature)
        look.applyThemeToNotes (oldColourA, oldColourB);

    // The Design modal's colour picker reloads its edited slot here once the design colour slots exist.

    repaint();

    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (parent->getParentComponent() == nullptr)
            parent->repaint();
}

void PianoRollEditor::advanceImageOverlayFrame()
{
    if (getDropTargets().getImageOverlay().advanceFrame (juce::Time::getMillisecondCounter()))
        repaint();
}

} // namespace velmora::ui
