#pragma once

/** The ways a note tool's run can end that the launcher tests go through. */
enum class ToolRunEnding
{
    apply,
    cancel,
    relaunch,
    storeSwitch,
    editorClosed,
    rollEditMeanwhile
};
