#pragma once

/** The ways a note tool's run can end that the launcher tests go through: Unison, Arp, Quantize, Groove and its Bake
    (RollToolLaunchersTest), Chop's APPLY and BAKE (RollChopLauncherTest).
*/
enum class ToolRunEnding
{
    apply,
    cancel,
    relaunch,
    storeSwitch,
    editorClosed,
    rollEditMeanwhile
};
