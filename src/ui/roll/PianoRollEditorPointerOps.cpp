#include "ui/roll/PianoRollEditor.h"

#include "model/notes/TimeSignature.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollGridMenu.h"

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
bool PianoRollEditor::runTimeSignatureCommand (int commandId)
{
    if (commandId == 700)
    {
        if (rollHost != nullptr)
        {
            const bool nowOn = rollHost->toggleTimeSignatureFollowsHost();
            const int packed = rollHost->getHostTimeSignaturePacked();

            if (nowOn && packed != 0)
            {
                const auto sig = unpackTimeSignature (packed);
                snapping.setTimeSignature (sig.numerator, sig.denominator);
            }
        }

        repaint();
        return true;
    }

    if (commandId < 701 || commandId > 712)
        return false;

    const auto meter = gridmenu::meters[commandId - 701];
    snapping.setTimeSignature (meter.numerator, meter.denominator);
    return true;
}

} // namespace velmora::ui
