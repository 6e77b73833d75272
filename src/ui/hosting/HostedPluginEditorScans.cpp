/*
 * Runs the catalogue's quick and deep scans for the view and keeps the scan flags, the buttons and
 * the synth list in step with them. Each start sets its flag and disables buttons before calling
 * the catalogue; the matching finish function reverses that and refills the list. A deep scan is
 * first confirmed in a prompt that `scans` owns. Callbacks carry weak references, so one that
 * arrives after the view is gone does nothing.
 */
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/HostedPluginEditorTitleBar.h"

#include "processor/hosting/PluginCatalog.h"
#include "ui/hosting/DeepScanPrompt.h"
#include "ui/widgets/ConfirmDialog.h"

#include <system_error>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void HostedPluginEditor::startPluginScan (bool force)
{
    if (catalog == nullptr || scans.isQuickScanRunning())
        return;

    scans.setQuickScanRunning (true);
    browser.quickScanButton.setButtonText ("Scanning...");
    browser.quickScanButton.setEnabled (false);

    try
    {
        catalog->startQuickScan (force, [self = juce::WeakReference<HostedPluginEditor> (this)]
                                 { onQuickScanFinished (self); });
    }
    catch (const std::system_error& e)
    {
        // No thread for the scan: the button works again and the status line says why
        onQuickScanFinished (this);

        if (callbacks.onStatusMessage)
            callbacks.onStatusMessage ("Quick Scan could not start: " + juce::String (e.what()));
    }
}

// Serves both the catalogue's callback and the failed start above, so the two paths leave the same
// state.
void HostedPluginEditor::onQuickScanFinished (juce::WeakReference<HostedPluginEditor> view)
{
    if (view == nullptr)
        return;

    view->scans.setQuickScanRunning (false);
    view->browser.quickScanButton.setButtonText ("Quick Scan");
    view->browser.quickScanButton.setEnabled (true);
    view->refreshSynthList();
}

void HostedPluginEditor::onDeepScanFinished (juce::WeakReference<HostedPluginEditor> view)
{
    if (view == nullptr)
        return;

    view->scans.setDeepScanRunning (false);
    view->browser.deepScanButton.setButtonText ("Deep Scan");
    view->browser.deepScanButton.setEnabled (true);
    // A deep scan disables both scan buttons, so both come back here, while a quick scan restores
    // just its own.
    view->browser.quickScanButton.setEnabled (true);
    view->refreshSynthList();
}

void HostedPluginEditor::onCatalogueChanged (juce::WeakReference<HostedPluginEditor> view)
{
    // Off the message thread the call posts itself again and leaves the view untouched; the weak
    // reference is tested only once it runs on the message thread.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([view] { onCatalogueChanged (view); });
        return;
    }

    // With an empty catalogue the list stays as it is.
    if (view != nullptr && view->catalog != nullptr && view->catalog->hasEntries())
        view->refreshSynthList();
}

void HostedPluginEditor::askDeepScan()
{
    if (catalog == nullptr || scans.isDeepScanRunning() || scans.isQuickScanRunning())
        return;

    auto dialog = confirmDeepScan (false);
    juce::WeakReference<HostedPluginEditor> self (this);

    dialog->onResult = [self] (bool confirmed)
    {
        if (self == nullptr)
            return;

        // The prompt goes later: this runs inside its own button
        if (auto* prompt = self->scans.deepScanPrompt().release())
        {
            // release() has left the pointer in `scans` null, so the posted call is the prompt's
            // one owner. Removing the child takes it off the screen at once.
            self->removeChildComponent (prompt);
            juce::MessageManager::callAsync ([prompt] { delete prompt; });
        }

        // Reading the captured reference still works here, because the prompt that holds this
        // lambda lives until the posted deletion.
        if (confirmed)
            BrowserSteps::startConfirmedDeepScan (*self);
    };

    // A prompt that is still open leaves the view before the assignment below deletes it, so
    // asking twice shows one prompt.
    if (scans.deepScanPrompt() != nullptr)
        removeChildComponent (scans.deepScanPrompt().get());

    scans.deepScanPrompt() = std::move (dialog);
    addAndMakeVisible (*scans.deepScanPrompt());
    scans.deepScanPrompt()->setBounds (getLocalBounds());
    scans.deepScanPrompt()->toFront (true);
    scans.deepScanPrompt()->grabKeyboardFocus();
}

void HostedPluginEditor::BrowserSteps::startConfirmedDeepScan (HostedPluginEditor& view)
{
    // Tested again because a scan can have started while the prompt was open.
    if (view.catalog == nullptr || view.scans.isDeepScanRunning() || view.scans.isQuickScanRunning())
        return;

    view.scans.setDeepScanRunning (true);
    view.browser.deepScanButton.setButtonText ("Scanning...");
    view.browser.deepScanButton.setEnabled (false);
    view.browser.quickScanButton.setEnabled (false);

    try
    {
        view.catalog->startDeepScan ([self = juce::WeakReference<HostedPluginEditor> (&view)]
                                     { HostedPluginEditor::onDeepScanFinished (self); });
    }
    catch (const std::system_error& e)
    {
        // No thread for the scan: both buttons work again and the status line says why
        view.onDeepScanFinished (&view);

        if (view.callbacks.onStatusMessage)
            view.callbacks.onStatusMessage ("Deep Scan could not start: " + juce::String (e.what()));
    }
}

} // namespace velmora::ui
