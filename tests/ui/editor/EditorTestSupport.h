/*
 * Gives editor tests a fixture that runs a real processor and editor against a temporary folder
 * tree. SetUp redirects the app folders, creates the editor and replaces its chooser, alert,
 * status, toast, clock and mouse hooks with lambdas that record the call or answer from a field. A
 * test sets the answer first, triggers the action, then reads the recorded lists. TearDown undoes
 * the global folder and settings overrides, so a derived fixture that overrides either method must
 * call this one too.
 */
#pragma once

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "support/TestSupport.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace editortest
{
/** A processor and its editor on a private folder tree, with every dialog answered by the test. */
struct EditorFixture : ::testing::Test
{
    testsupport::TemporaryFolder temp;
    juce::File documents = temp.folder.getChildFile ("Docs");
    VelmoraAudioProcessor processor;
    // Declared after the processor it refers to, so it is also destroyed first.
    std::unique_ptr<VelmoraAudioProcessorEditor> editor;

    juce::File nextChoice; ///< what the next chooser answers
    std::vector<VelmoraAudioProcessorEditor::ChooserRequest> choosers;
    juce::StringArray alerts, statuses, toasts;
    // The clock stands still until a test changes this value.
    juce::int64 now = 1'000'000'000'000;
    bool mouseDown = false;

    void SetUp() override
    {
        // The folder override comes before the settings reset, so settings created afterwards find
        // the private root already in place.
        setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        AppSettings::resetInstanceForTests();
        documents.createDirectory();

        editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        editor->launchChooser = [this] (const VelmoraAudioProcessorEditor::ChooserRequest& request,
                                        VelmoraAudioProcessorEditor::ChooserResult onResult)
        {
            choosers.push_back (request);
            // Answers before launchChooser returns, so nextChoice must be set before the action
            // that opens the chooser.
            onResult (nextChoice);
        };
        editor->showAlert = [this] (const juce::String& title, const juce::String& text)
        { alerts.add (title + "|" + text); };
        editor->showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        editor->showToast = [this] (const juce::String& title, const juce::String& text)
        { toasts.add (title + "|" + text); };
        editor->currentTimeMillis = [this] { return now; };
        editor->isMouseButtonDown = [this] { return mouseDown; };
    }

    void TearDown() override
    {
        // The editor goes first, while the settings and folders it ran with are still in place.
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

    /** Saves as `file` through the Save As chooser. */
    void saveAs (const juce::File& file)
    {
        nextChoice = file;
        editor->showSaveScrivetAsChooser();
    }
};
} // namespace editortest
