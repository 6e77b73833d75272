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
    if (catalog == nullptr || quickScanRunning)
        return;

    quickScanRunning = true;
    quickScanButton.setButtonText ("Scanning...");
    quickScanButton.setEnabled (false);

    try
    {
        catalog->startQuickScan (force, [self = juce::WeakReference<HostedPluginEditor> (this)]
                                 { onQuickScanFinished (self); });
    }
    catch (const std::system_error& e)
    {
        // No thread for the scan: the button works again and the status line says why
        onQuickScanFinished (this);

        if (onStatusMessage)
            onStatusMessage ("Quick Scan could not start: " + juce::String (e.what()));
    }
}

void HostedPluginEditor::onQuickScanFinished (juce::WeakReference<HostedPluginEditor> view)
{
    if (view == nullptr)
        return;

    view->quickScanRunning = false;
    view->quickScanButton.setButtonText ("Quick Scan");
    view->quickScanButton.setEnabled (true);
    view->refreshSynthList();
}

void HostedPluginEditor::onDeepScanFinished (juce::WeakReference<HostedPluginEditor> view)
{
    if (view == nullptr)
        return;

    view->deepScanRunning = false;
    view->deepScanButton.setButtonText ("Deep Scan");
    view->deepScanButton.setEnabled (true);
    view->quickScanButton.setEnabled (true);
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
    if (catalog == nullptr || deepScanRunning || quickScanRunning)
        return;

    auto dialog = confirmDeepScan (false);
    juce::WeakReference<HostedPluginEditor> self (this);

    dialog->onResult = [self] (bool confirmed)
    {
        if (self == nullptr)
            return;

        // The prompt goes later: this runs inside its own button
        if (auto* prompt = self->deepScanPrompt.release())
        {
            self->removeChildComponent (prompt);
            juce::MessageManager::callAsync ([prompt] { delete prompt; });
        }

        if (confirmed)
            self->startConfirmedDeepScan();
    };

    if (deepScanPrompt != nullptr)
        removeChildComponent (deepScanPrompt.get());

    deepScanPrompt = std::move (dialog);
    addAndMakeVisible (*deepScanPrompt);
    deepScanPrompt->setBounds (getLocalBounds());
    deepScanPrompt->toFront (true);
    deepScanPrompt->grabKeyboardFocus();
}

void HostedPluginEditor::startConfirmedDeepScan()
{
    if (catalog == nullptr || deepScanRunning || quickScanRunning)
        return;

    deepScanRunning = true;
    deepScanButton.setButtonText ("Scanning...");
    deepScanButton.setEnabled (false);
    quickScanButton.setEnabled (false);

    try
    {
        catalog->startDeepScan ([self = juce::WeakReference<HostedPluginEditor> (this)] { onDeepScanFinished (self); });
    }
    catch (const std::system_error& e)
    {
        // No thread for the scan: both buttons work again and the status line says why
        onDeepScanFinished (this);

        if (onStatusMessage)
            onStatusMessage ("Deep Scan could not start: " + juce::String (e.what()));
    }
}

} // namespace velmora::ui
