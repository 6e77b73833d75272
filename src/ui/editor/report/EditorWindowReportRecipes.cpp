// The window report's lines about recipes, while a synth is loaded or a recipe state is held: whether a recording
// runs and for which synth, the undo step and, while the Save Recipe dialog is open, its card, buttons, fields and
// change lines in the window's coordinates.

#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/files/RecipeActions.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/recipes/RecipeSaveDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeRecipeReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    auto& actions = const_cast<VelmoraAudioProcessorEditor&> (editor).getRecipes();
    const auto word = [] (const juce::String& text)
    { return text.isEmpty() ? juce::String ("-") : text.replaceCharacter (' ', '_'); };

    // Nothing to say while no synth is loaded and no recipe state is held
    juce::String lines;

    if (actions.getSynthName().isEmpty() && ! actions.isRecording() && actions.getUndoState().isEmpty()
        && actions.getSaveDialog() == nullptr)
        return lines;

    lines << "\nrecipe_recording " << (actions.isRecording() ? "yes" : "no")
          << " synth=" << word (actions.isRecording() ? actions.getRecordingSynth() : juce::String());
    lines << "\nrecipe_undo " << (actions.getUndoState().isEmpty() ? juce::String ("-") : word (actions.getUndoName()))
          << " synth=" << word (actions.getUndoState().isEmpty() ? juce::String() : actions.getUndoSynth());

    const auto* dialog = actions.getSaveDialog();

    if (dialog == nullptr || ! dialog->isShowing())
        return lines;

    auto& open = const_cast<RecipeSaveDialog&> (*dialog);
    const auto place = [&window] (const juce::Component& from, juce::Rectangle<float> area)
    { return platform::formatRectangleText (window.getLocalArea (&from, area.toNearestInt())); };

    lines << "\nrecipe_dialog " << place (open, open.getLocalBounds().toFloat()) << " card "
          << place (open, open.getCardBounds()) << " save " << place (open, open.getSaveButtonBounds()) << " cancel "
          << place (open, open.getCancelButtonBounds()) << " name "
          << place (open, open.getNameField().getBounds().toFloat()) << " description "
          << place (open, open.getDescriptionField().getBounds().toFloat()) << " folder "
          << place (open, open.getFolderBox().getBounds().toFloat()) << " ticked " << open.countTicked() << "/"
          << open.getLines().size() << " can_save " << (open.canSave() ? "yes" : "no");

    for (int i = 0; i < open.getLines().size(); ++i)
        lines << "\nrecipe_dialog_line " << i << " " << place (open.getList(), open.getList().getTickBoxBounds (i))
              << " " << (open.getTicks()[(size_t) i] ? "ticked" : "unticked") << " " << open.getLines()[i];

    return lines;
}

} // namespace velmora::ui
