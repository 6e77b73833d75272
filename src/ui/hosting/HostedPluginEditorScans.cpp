#include "ui/hosting/HostedPluginEditor.h"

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
    view->browser.quickScanButton.setEnabled (true);
    view->refreshSynthList();
}

void HostedPluginEditor::onCatalogueChanged (juce::WeakReference<HostedPluginEditor> view)
{
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([view] { onCatalogueChanged (view); });
        return;
    }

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
            self->removeChildComponent (prompt);
            juce::MessageManager::callAsync ([prompt] { delete prompt; });
        }

        if (confirmed)
            self->startConfirmedDeepScan();
    };

    if (scans.deepScanPrompt() != nullptr)
        removeChildComponent (scans.deepScanPrompt().get());

    scans.deepScanPrompt() = std::move (dialog);
    addAndMakeVisible (*scans.deepScanPrompt());
    scans.deepScanPrompt()->setBounds (getLocalBounds());
    scans.deepScanPrompt()->toFront (true);
    scans.deepScanPrompt()->grabKeyboardFocus();
}

void HostedPluginEditor::startConfirmedDeepScan()
{
    if (catalog == nullptr || scans.isDeepScanRunning() || scans.isQuickScanRunning())
        return;

    scans.setDeepScanRunning (true);
    browser.deepScanButton.setButtonText ("Scanning...");
    browser.deepScanButton.setEnabled (false);
    browser.quickScanButton.setEnabled (false);

    try
    {
        catalog->startDeepScan ([self = juce::WeakReference<HostedPluginEditor> (this)] { onDeepScanFinished (self); });
    }
    catch (const std::system_error& e)
    {
        // No thread for the scan: both buttons work again and the status line says why
        onDeepScanFinished (this);

        if (callbacks.onStatusMessage)
            callbacks.onStatusMessage ("Deep Scan could not start: " + juce::String (e.what()));
    }
}

} // namespace velmora::ui
