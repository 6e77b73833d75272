#pragma once

#include "ui/choosers/ChooserRequest.h"

#include <juce_core/juce_core.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** What the editor's commands ask of the world around the window: file choosers, the open dialog's question,
    alerts, the status line, toasts, the clock, the state block to write and the mouse buttons. The window answers
    them itself (VelmoraAudioProcessorEditor::WindowServices); a test installs its own answers with
    VelmoraAudioProcessorEditor::setServices, so that the document commands run without a window.
*/
class EditorServices
{
public:
    virtual ~EditorServices() = default;

    /** What a chooser answers: the chosen file, or an empty File when dismissed. */
    using ChooserResult = std::function<void (const juce::File&)>;

    /** A chooser: title, start, wildcard and mode (ui/choosers/ChooserTable.h has every command's). */
    using ChooserRequest = ui::ChooserRequest;

    /** What the open dialog answers: 0 cancel, 1 "Everything", 2 "MIDI only", 3 "Synth only", and its
        two toggles.
    */
    using OpenChoiceResult = std::function<void (int result, bool add, bool keepLook)>;

    /** Shows a chooser and answers later on the message thread. */
    virtual void launchChooser (const ChooserRequest& request, ChooserResult onResult) = 0;

    /** Asks how to open the Scrivet of the given name. */
    virtual void askOpenChoice (const juce::String& name, OpenChoiceResult onResult) = 0;

    /** Shows a warning alert. */
    virtual void showAlert (const juce::String& title, const juce::String& text) = 0;

    /** Shows the one-line status message. */
    virtual void showStatus (const juce::String& text, int milliseconds) = 0;

    /** Shows a two-line toast; a level above 0 holds it longer and adds its close mark. */
    virtual void showToast (const juce::String& title, const juce::String& text, float level = 0.0f) = 0;

    /** The current time in milliseconds since 1970. */
    virtual juce::int64 currentTimeMillis() = 0;

    /** Fills a block with the state to write: the processor's plain state block, as Scrivet files hold it. */
    virtual void fetchState (juce::MemoryBlock& block) = 0;

    /** True while a mouse button is held down. */
    virtual bool isMouseButtonDown() = 0;

    /** The once-a-second diagnostic poll (the MPE record log's marker files and its flush). */
    virtual void pollDebugMarkers() = 0;
};

} // namespace velmora::ui
