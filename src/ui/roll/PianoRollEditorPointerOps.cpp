#include "ui/roll/PianoRollEditor.h"

#include "model/notes/TimeSignature.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollCanvasStateParts.h"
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
        if (stateParts->rollHost != nullptr)
        {
            const bool nowOn = stateParts->rollHost->transport().toggleTimeSignatureFollowsHost();
            const int packed = stateParts->rollHost->transport().getHostTimeSignaturePacked();

            if (nowOn && packed != 0)
            {
                const auto sig = unpackTimeSignature (packed);
                stateParts->snapping.setTimeSignature (sig.numerator, sig.denominator);
            }
        }

        repaint();
        return true;
    }

    if (commandId < 701 || commandId > 712)
        return false;

    // The processor plays and saves the meter: it changes only while stopped. A canvas without a processor keeps
    // a meter of its own
    const auto meter = gridmenu::meters[commandId - 701];

    if (stateParts->rollHost != nullptr)
        getContext().setMeter (meter.numerator, meter.denominator);
    else
        stateParts->snapping.setTimeSignature (meter.numerator, meter.denominator);

    return true;
}

} // namespace velmora::ui
