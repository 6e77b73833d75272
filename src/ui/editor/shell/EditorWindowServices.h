#pragma once

#include "ui/choosers/ChooserSlot.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ScrivetOpenDialog;

/** The last texts a window's status line was asked to show (at most eight, oldest first, of every window of the
    process): the window report lists them, so a message that has faded by the time of the report is still told.
    Message thread. */
juce::StringArray getRecentStatusTexts();
/** The titles of the last toasts the window services showed, the same way (at most eight, oldest first). */
juce::StringArray& recentToastTitles();

/** The window's own answers to what the commands ask: JUCE's file choosers (one open and one save slot), the open
    dialog over the whole window, the in-window alert, the roll's status line and toast, the system clock, the
    processor's state block, the real mouse buttons and the process-wide log's marker poll.
*/
class VelmoraAudioProcessorEditor::WindowServices final : public EditorServices
{
public:
    explicit WindowServices (VelmoraAudioProcessorEditor& ownerEditor);
    ~WindowServices() override;

    void launchChooser (const ChooserRequest& request, ChooserResult onResult) override;
    void askOpenChoice (const juce::String& name, OpenChoiceResult onResult) override;
    void showAlert (const juce::String& title, const juce::String& text) override;
    void showStatus (const juce::String& text, int milliseconds) override;
    void showToast (const juce::String& title, const juce::String& text, float level = 0.0f) override;
    juce::int64 currentTimeMillis() override;
    void fetchState (juce::MemoryBlock& block) override;
    bool isMouseButtonDown() override;
    void pollDebugMarkers() override;

private:
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> owner;
    ChooserSlot openChooser, saveChooser;
    std::shared_ptr<std::unique_ptr<ScrivetOpenDialog>>
        pendingOpenDialog; ///< made in the constructor, where the dialog is known

    JUCE_DECLARE_NON_COPYABLE (WindowServices)
};

} // namespace velmora::ui
