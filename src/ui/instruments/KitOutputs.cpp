/*
 * Builds the two output menus, turns their results into bus assignments and writes the DAW help
 * text. The item ids carry the meaning: in the pad menu id n stands for bus n - 1, as a JUCE menu
 * returns 0 when dismissed, while the kit menu uses the KitChoice values. Both apply functions
 * commit each pad they change, so the audio thread gets the new outputs. They return false without
 * a change for other ids, which leaves the help item to the caller.
 */
#include "ui/instruments/KitOutputs.h"

#include "ui/instruments/KitPadCommit.h"

namespace velmora::ui
{
namespace KitOutputs
{
bool isBusActive (const BusActiveFunction& isActive, int bus) { return isActive != nullptr && isActive (bus); }

juce::PopupMenu buildPadOutputMenu (const KitPlayer& kit, int pad, const BusActiveFunction& isActive)
{
    // The index is clamped so that the menu can be built even for a bad pad; applyPadOutputChoice
    // refuses such a pad instead.
    const auto& p = kit.getPad (juce::jlimit (0, KitPlayer::numPads - 1, pad));
    juce::PopupMenu menu;
    menu.addSectionHeader ("Where " + p.name + " plays");

    for (int bus = 0; bus < KitPlayer::numPads; ++bus)
    {
        auto text = engine::kitOutputBusName (bus);

        if (bus > 0 && ! isBusActive (isActive, bus))
            text << "   (off in the DAW - plays on Main)";

        menu.addItem (bus + 1, text, true, p.output == bus);
    }

    menu.addSeparator();
    menu.addItem (helpItemId, "How to use outputs in your DAW...");
    return menu;
}

juce::PopupMenu buildKitOutputsMenu()
{
    juce::PopupMenu menu;
    menu.addItem ((int) KitChoice::eachPad, "Each pad to its own output (pad 1 -> Out 3-4, pad 2 -> Out 5-6 ...)");
    menu.addItem ((int) KitChoice::eachSoundingPad, "Each SOUNDING pad to its own output (skips empty pads)");
    menu.addItem ((int) KitChoice::allToMain, "All pads to Main");
    menu.addSeparator();
    menu.addItem (helpItemId, "How to use outputs in your DAW...");
    return menu;
}

bool applyPadOutputChoice (KitPlayer& kit, int pad, int result)
{
    if (result <= 0 || result > KitPlayer::numPads || pad < 0 || pad >= KitPlayer::numPads)
        return false;

    kit.getPad (pad).output = result - 1;
    commitKitPadEdit (kit, pad);
    return true;
}

bool applyKitOutputsChoice (KitPlayer& kit, int result)
{
    if (result < (int) KitChoice::eachPad || result > (int) KitChoice::allToMain)
        return false;

    // Counts up only for pads with a sound: if pads 1, 3 and 4 are loaded they get buses 1, 2 and
    // 3, and the empty ones go to Main. Once buses 1 to 15 are used up, a sixteenth sounding pad
    // plays on Main too.
    int nextBus = 1;

    for (int pad = 0; pad < KitPlayer::numPads; ++pad)
    {
        auto& p = kit.getPad (pad);

        if (result == (int) KitChoice::eachPad)
            p.output = std::min (pad + 1, KitPlayer::numPads - 1); // pads 15 and 16 share the last pair
        else if (result == (int) KitChoice::eachSoundingPad)
            p.output = p.hasSample() && nextBus < KitPlayer::numPads ? nextBus++ : 0;
        else
            p.output = 0;

        commitKitPadEdit (kit, pad);
    }

    return true;
}

juce::String padOutputsHelpIntro()
{
    return "Each pad can play on its own output so it lands on its own mixer track.\n"
           "\n"
           "1. Pick an output per pad here (or OUTPUTS > Each pad to its own output).\n";
}

juce::String kitOutputsHelpText (const juce::String& firstPart)
{
    // The fixed part starts at step 2, so firstPart has to bring step 1 and end with a line break,
    // as padOutputsHelpIntro does.
    return firstPart
           + "2. Turn those outputs on in your DAW:\n"
             "   FL Studio: plugin wrapper > Processing > Connections (Auto map outputs).\n"
             "   Bitwig: the device's multi-out button > Add Missing Chains.\n"
             "   Ableton: another track's Audio From > Velmora > Out 3-4 ...\n"
             "   Logic: load Velmora as Multi Output (16x Stereo), then + on the channel strip.\n"
             "   Cubase / Studio One: activate the outputs in the instrument rack.\n"
             "   Reaper: plugin outputs / Pin Connector.\n"
             "\n"
             "An output the DAW has off plays on Main, so nothing is ever lost. Outputs go out dry: add effects on "
             "the DAW's mixer tracks.";
}

void showKitOutputsHelp (const juce::String& title, const juce::String& firstPart)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, kitOutputsHelpText (firstPart));
}
} // namespace KitOutputs
} // namespace velmora::ui
