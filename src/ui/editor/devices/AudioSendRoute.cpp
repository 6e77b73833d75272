#include "ui/editor/devices/AudioSendRoute.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String describeAudioSendRoute (int busIndex)
{
    static const juce::PluginHostType host;
    return describeAudioSendRoute (busIndex, host);
}

juce::String describeAudioSendRoute (int busIndex, const juce::PluginHostType& host)
{
    const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 7, busIndex)));
    const juce::String send = "Velmora Audio Send on bus " + letter;

    if (host.isFruityLoops())
        return "Add " + send + " to your mic's mixer track";

    if (host.isGarageBand())
        return "Add " + send + " to your mic track";

    if (host.isLogic())
        return "Side Chain menu (top of this window) -> your mic track, or " + send;

    if (host.isReaper())
        return "Send your mic track here (input pins 1/2), or " + send;

    if (host.isAbletonLive())
        return "Audio From on this device (if shown) -> your mic track, or " + send;

    if (host.isBitwigStudio() || host.isCubase() || host.isCubaseBridged() || host.isNuendo() || host.isStudioOne())
        return "Route your mic into this instrument's side-chain input if your host offers one, or " + send;

    return "Side-chain your mic into this instrument if your host offers it, or add " + send;
}

} // namespace velmora::ui
