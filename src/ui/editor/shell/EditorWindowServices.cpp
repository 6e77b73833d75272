#include "ui/editor/shell/EditorWindowServices.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "engine/notes/EngineDebugLog.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/ScrivetChunk.h"
#include "ui/editor/files/ScrivetOpenDialog.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/pages/SoundPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VelmoraAudioProcessorEditor::WindowServices::WindowServices (VelmoraAudioProcessorEditor& ownerEditor)
    : owner (&ownerEditor)
    , pendingOpenDialog (std::make_shared<std::unique_ptr<ScrivetOpenDialog>>())
{
}

VelmoraAudioProcessorEditor::WindowServices::~WindowServices() = default;

void VelmoraAudioProcessorEditor::WindowServices::launchChooser (const ChooserRequest& request, ChooserResult onResult)
{
    if (owner == nullptr)
        return;

    // Each slot holds one chooser; launching replaces the one it held.
    auto& slot = request.saveMode ? saveChooser : openChooser;
    slot.launch (request,
                 [safeThis = owner, onResult = std::move (onResult)] (const juce::File& file)
                 {
                     if (safeThis != nullptr)
                         onResult (file);
                 });
}

// One open dialog at a time, over the whole window; a new one replaces (and deletes) the one before. The
// hosted plug-in's window is hidden meanwhile, so it cannot cover the dialog.
void VelmoraAudioProcessorEditor::WindowServices::askOpenChoice (const juce::String& name, OpenChoiceResult onResult)
{
    if (owner == nullptr)
        return;

    auto& editor = *owner;
    auto slot = pendingOpenDialog;
    editor.parts->pages->sound->hostedPluginEditor.hidePluginEditor();
    *slot = std::make_unique<ScrivetOpenDialog> (name);
    auto* shown = slot->get();
    shown->onResult = [safeThis = owner, weakSlot = std::weak_ptr (slot), shown, onResult] (int result)
    {
        const bool add = shown->addsToRoll(), keepLook = shown->keepsLook();

        if (safeThis == nullptr)
            return;

        safeThis->removeChildComponent (shown);
        safeThis->parts->pages->sound->hostedPluginEditor.showPluginEditor();

        // The dialog is inside its own callback: it goes once the callback has returned
        juce::MessageManager::callAsync (
            [weakSlot, shown]
            {
                if (auto held = weakSlot.lock(); held != nullptr && held->get() == shown)
                    held->reset();
            });

        onResult (result, add, keepLook);
    };

    editor.addAndMakeVisible (*shown);
    shown->setBounds (editor.getLocalBounds());
    shown->toFront (true);
}

void VelmoraAudioProcessorEditor::WindowServices::showAlert (const juce::String& title, const juce::String& text)
{
    if (owner != nullptr)
        owner->showInWindowAlert (title, text);
}

// The roll carries the status messages and the toasts; the editor timer fades the toasts.
namespace
{
juce::StringArray& recentStatusTexts()
{
    static juce::StringArray texts;
    return texts;
}
} // namespace

juce::StringArray getRecentStatusTexts() { return recentStatusTexts(); }

juce::StringArray& recentToastTitles()
{
    static juce::StringArray titles;
    return titles;
}

void VelmoraAudioProcessorEditor::WindowServices::showStatus (const juce::String& text, int milliseconds)
{
    if (auto& recent = recentStatusTexts(); text.isNotEmpty())
    {
        recent.add (text);
        recent.removeRange (0, recent.size() - 8);
    }

    if (owner != nullptr)
        owner->parts->pages->roll->pianoRoll.getServices().showStatusMessage (text, milliseconds);
}

void VelmoraAudioProcessorEditor::WindowServices::showToast (const juce::String& title, const juce::String& text,
                                                             float level)
{
    if (auto& recent = recentToastTitles(); title.isNotEmpty())
    {
        recent.add (title);
        recent.removeRange (0, recent.size() - 8);
    }

    if (owner != nullptr)
        owner->parts->pages->roll->pianoRoll.getServices().showToast (title, text, level);
}

juce::int64 VelmoraAudioProcessorEditor::WindowServices::currentTimeMillis() { return juce::Time::currentTimeMillis(); }

void VelmoraAudioProcessorEditor::WindowServices::fetchState (juce::MemoryBlock& block)
{
    if (owner == nullptr)
        return;

    // Scrivet files and templates hold the plain block, as they always have: only a host keeps the packed chunk.
    juce::MemoryBlock chunk;
    owner->side.getAudioProcessor().getStateInformation (chunk);
    juce::String error;

    if (! scrivetchunk::isPacked (chunk.getData(), chunk.getSize()))
        block.swapWith (chunk);
    else if (! scrivetchunk::unpack (chunk.getData(), chunk.getSize(), block, error))
        block.reset();
}

bool VelmoraAudioProcessorEditor::WindowServices::isMouseButtonDown()
{
    return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}

void VelmoraAudioProcessorEditor::WindowServices::pollDebugMarkers() { EngineDebugLog::instance().pollMarkerFiles(); }

} // namespace velmora::ui
