#pragma once

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/TestSupport.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/shell/ToastHook.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace velmora::ui;

namespace editortest
{
/** An editor's services as a test answers them: a hook that is set answers, else the window's own service does.
    install() puts them in place of the editor's; they must outlive the editor's use of them.
*/
struct ScriptedServices
{
    std::function<void (const EditorServices::ChooserRequest&, EditorServices::ChooserResult)> launchChooser;
    std::function<void (const juce::String& name, EditorServices::OpenChoiceResult)> askOpenChoice;
    std::function<void (const juce::String& title, const juce::String& text)> showAlert;
    std::function<void (const juce::String& text, int milliseconds)> showStatus;
    ToastHook showToast; ///< takes the level or leaves it out
    std::function<juce::int64()> currentTimeMillis;
    std::function<void (juce::MemoryBlock&)> fetchState;
    std::function<bool()> isMouseButtonDown;
    std::function<void()> pollDebugMarkers;

    void install (VelmoraAudioProcessorEditor& editor)
    {
        adapter.window = &editor.getWindowServices();
        editor.setServices (&adapter);
    }

private:
    struct Adapter final : EditorServices
    {
        explicit Adapter (ScriptedServices& hooks)
            : h (hooks)
        {
        }

        ScriptedServices& h;
        EditorServices* window = nullptr;

        void launchChooser (const ChooserRequest& r, ChooserResult onResult) override
        {
            h.launchChooser ? h.launchChooser (r, std::move (onResult))
                            : window->launchChooser (r, std::move (onResult));
        }
        void askOpenChoice (const juce::String& name, OpenChoiceResult onResult) override
        {
            h.askOpenChoice ? h.askOpenChoice (name, std::move (onResult))
                            : window->askOpenChoice (name, std::move (onResult));
        }
        void showAlert (const juce::String& title, const juce::String& text) override
        {
            h.showAlert ? h.showAlert (title, text) : window->showAlert (title, text);
        }
        void showStatus (const juce::String& text, int ms) override
        {
            h.showStatus ? h.showStatus (text, ms) : window->showStatus (text, ms);
        }
        void showToast (const juce::String& title, const juce::String& text, float level) override
        {
            h.showToast ? h.showToast (title, text, level) : window->showToast (title, text, level);
        }
        juce::int64 currentTimeMillis() override
        {
            return h.currentTimeMillis ? h.currentTimeMillis() : window->currentTimeMillis();
        }
        void fetchState (juce::MemoryBlock& block) override
        {
            h.fetchState ? h.fetchState (block) : window->fetchState (block);
        }
        bool isMouseButtonDown() override
        {
            return h.isMouseButtonDown ? h.isMouseButtonDown() : window->isMouseButtonDown();
        }
        void pollDebugMarkers() override { h.pollDebugMarkers ? h.pollDebugMarkers() : window->pollDebugMarkers(); }
    };

    Adapter adapter { *this };
};

/** A processor and its editor on a private folder tree, with every dialog answered by the test. */
struct EditorFixture : ::testing::Test
{
    testsupport::TemporaryFolder temp;
    juce::File documents = temp.folder.getChildFile ("Docs");
    VelmoraAudioProcessor processor;
    ScriptedServices services; ///< declared before the editor, so it outlives it
    std::unique_ptr<VelmoraAudioProcessorEditor> editor;

    juce::File nextChoice; ///< what the next chooser answers
    std::vector<VelmoraAudioProcessorEditor::ChooserRequest> choosers;
    juce::StringArray alerts, statuses, toasts;
    juce::int64 now = 1'000'000'000'000;
    bool mouseDown = false;

    void SetUp() override
    {
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        AppSettings::resetInstanceForTests();
        documents.createDirectory();

        editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        services.launchChooser = [this] (const VelmoraAudioProcessorEditor::ChooserRequest& request,
                                         VelmoraAudioProcessorEditor::ChooserResult onResult)
        {
            choosers.push_back (request);
            onResult (nextChoice);
        };
        services.showAlert = [this] (const juce::String& title, const juce::String& text)
        { alerts.add (title + "|" + text); };
        services.showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        services.showToast = [this] (const juce::String& title, const juce::String& text)
        { toasts.add (title + "|" + text); };
        services.currentTimeMillis = [this] { return now; };
        services.isMouseButtonDown = [this] { return mouseDown; };
        services.install (*editor);
    }

    void TearDown() override
    {
        editor.reset();
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
    }

    juce::MemoryBlock state()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    /** A window on the desktop whose content the editor is, as the Standalone shows it; it lets go of the editor as
        it goes. */
    struct DesktopWindow final : juce::DocumentWindow
    {
        explicit DesktopWindow (juce::Component& content)
            : juce::DocumentWindow ("Velmora", juce::Colours::black, 0)
        {
            setUsingNativeTitleBar (true);
            setContentNonOwned (&content, true);
            addToDesktop();
            setVisible (true);
        }

        ~DesktopWindow() override { clearContentComponent(); }
    };

    /** The editor in a window on the desktop, on the Sound page, with the processor prepared (48 kHz, 512). */
    std::unique_ptr<DesktopWindow> showOnSoundPage()
    {
        auto window = std::make_unique<DesktopWindow> (*editor);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
        processor.prepareToPlay (48000.0, 512);
        return window;
    }

    /** The in-window confirmation the editor shows, or null. */
    ConfirmDialog* shownConfirmation() const { return dynamic_cast<ConfirmDialog*> (editor->getInWindowAlert()); }

    /** Answers the in-window confirmation the editor shows; false when it shows none. */
    bool answerConfirmation (bool confirmed)
    {
        auto* dialog = shownConfirmation();

        if (dialog == nullptr)
            return false;

        dialog->answer (confirmed);
        return true;
    }

    /** Runs the message loop a little, so that the window's first timer ticks have written its view into the
        state before a test compares states across file work (which answers through the message loop).
    */
    void settleTheWindow()
    {
        for (int i = 0; i < 10; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    /** Runs the message loop until the file work (the read of a file chosen for Import or Merge or dropped on the
        roll, an export's write) has ended and what it left has landed (notes, a question, a file or an alert), at
        most 10 s.
    */
    void finishFileWork (VelmoraAudioProcessorEditor* which = nullptr)
    {
        auto& files = (which != nullptr ? which : editor.get())->getFiles();

        for (int i = 0; i < 1000 && files.isFileWorkRunning(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    /** Saves as `file` through the Save As chooser. */
    void saveAs (const juce::File& file)
    {
        nextChoice = file;
        editor->getFiles().showSaveScrivetAsChooser();
    }
};

} // namespace editortest
