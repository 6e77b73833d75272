#pragma once

/** The ways a note tool's run can end that the launcher tests go through (RollToolLaunchersTest: Unison, Arp,
    Quantize, Groove and its Bake, Chop's APPLY and its BAKE).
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
