#include "ui/editor/EditorDialogs.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"

#include "model/platform/DesktopOpen.h"

#include "ui/rack/LoomworkGuideCard.h"

#include "ui/UiNamespace.h"

#ifndef VELMORA_RACK_GUIDE_ADDRESS
    #define VELMORA_RACK_GUIDE_ADDRESS "https://velmora.app/docs/loomwork"
#endif

namespace velmora::ui
{

const char* const VelmoraAudioProcessorEditor::rackGuideAddress = VELMORA_RACK_GUIDE_ADDRESS;

std::function<bool (const juce::URL&)>& VelmoraAudioProcessorEditor::rackGuideLauncher()
{
    // xdg-open with the address as one argument: no shell reads it (JUCE's own browser launch goes through one)
    static std::function<bool (const juce::URL&)> launcher = [] (const juce::URL& url)
    { return model::platform::openAddressWithDesktop (url.toString (true)); };
    return launcher;
}

// Opens the guide over the whole window with the keyboard focus; nothing while one is open. Its "FULL GUIDE" opens
// rackGuideAddress through rackGuideLauncher; either answer closes it from a posted message.
void VelmoraAudioProcessorEditor::showRackGuide()
{
    auto& slot = dialogs->guideCard;

    if (slot != nullptr)
        return;

    slot = std::make_unique<LoomworkGuideCard>();

    // The card answers from its own input handler: it is taken away by a posted message, never inside the answer.
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);
    slot->onDismiss = [safeThis] (bool closeOnly)
    {
        if (safeThis == nullptr)
            return;

        if (! closeOnly)
            if (auto& launch = rackGuideLauncher(); launch != nullptr)
                launch (juce::URL (rackGuideAddress)); // the card closes whether the browser opened or not

        juce::MessageManager::callAsync (
            [safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->closeRackGuide();
            });
    };

    slot->setVisible (true);
    addChildComponent (*slot);
    slot->setBounds (getLocalBounds());
    slot->toFront (true);

    if (slot->isShowing())
        slot->grabKeyboardFocus();

    updateViewSwitchTip(); // the tip hides under a card
}

void VelmoraAudioProcessorEditor::closeRackGuide()
{
    auto& slot = dialogs->guideCard;

    if (slot == nullptr)
        return;

    removeChildComponent (slot.get());
    slot.reset();
    updateViewSwitchTip();
}

} // namespace velmora::ui
