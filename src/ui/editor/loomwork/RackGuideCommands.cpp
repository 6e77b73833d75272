#include "ui/editor/loomwork/RackGuideCommands.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "model/platform/DesktopOpen.h"

#include "ui/rack/LoomworkGuideCard.h"

#include "ui/UiNamespace.h"

#ifndef VELMORA_RACK_GUIDE_ADDRESS
    #define VELMORA_RACK_GUIDE_ADDRESS "https://velmora.app/docs/loomwork"
#endif

namespace velmora::ui
{

const char* const RackGuideCommands::address = VELMORA_RACK_GUIDE_ADDRESS;

std::function<bool (const juce::URL&)>& RackGuideCommands::launcher()
{
    // xdg-open with the address as one argument: no shell reads it (JUCE's own browser launch goes through one)
    static std::function<bool (const juce::URL&)> launcher = [] (const juce::URL& url)
    { return model::platform::openAddressWithDesktop (url.toString (true)); };
    return launcher;
}

// "FULL GUIDE" opens the address through the launcher
void RackGuideCommands::show (VelmoraAudioProcessorEditor& editor)
{
    auto& slot = editor.getDialogs().guideCard;

    if (slot != nullptr)
        return;

    slot = std::make_unique<LoomworkGuideCard>();

    // The card answers from its own input handler: it is taken away by a posted message, never inside the answer.
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (&editor);
    slot->onDismiss = [safeThis] (bool closeOnly)
    {
        if (safeThis == nullptr)
            return;

        if (! closeOnly)
            if (auto& launch = launcher(); launch != nullptr)
                launch (juce::URL (address)); // the card closes whether the browser opened or not

        juce::MessageManager::callAsync (
            [safeThis]
            {
                if (safeThis != nullptr)
                    close (*safeThis);
            });
    };

    slot->setVisible (true);
    editor.addChildComponent (*slot);
    slot->setBounds (editor.getLocalBounds());
    slot->toFront (true);

    if (slot->isShowing())
        slot->grabKeyboardFocus();

    editor.updateViewSwitchTip(); // the tip hides under a card
}

void RackGuideCommands::close (VelmoraAudioProcessorEditor& editor)
{
    auto& slot = editor.getDialogs().guideCard;

    if (slot == nullptr)
        return;

    editor.removeChildComponent (slot.get());
    slot.reset();
    editor.updateViewSwitchTip();
}

} // namespace velmora::ui
