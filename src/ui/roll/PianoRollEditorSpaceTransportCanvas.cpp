/*
 * Gives the Space and Play logic its view of the roll: switches are read from the parts that hold
 * them, and actions go to the host, the timer, the key forwarding or the toasts. Nothing is
 * cached, so a changed switch counts from the next query.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollFollow.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollSpaceTransport.h"
#include "ui/roll/RollToast.h"
#include "ui/roll/RollTriggerCard.h"

#include "ui/platform/HostKeyForwarding.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of Space and the Play button: the playback bar's switches, the owner and the timer. */
class SpaceTransportCanvas final : public RollSpaceTransportCanvas
{
public:
    explicit SpaceTransportCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool transportSpaceDrivesHost() const override
    {
        return roll.getPointerRouter().getHeaderStripPresses().spaceDrivesHost;
    }
    // Mode 0 is off, and any other trigger mode counts as on; the follow mode below is read the
    // same way.
    bool transportTriggerPlayback() const override { return roll.getPanels().getTriggerCard().getTriggerMode() != 0; }
    bool transportFollowsPlayback() const override { return roll.getFollow().getMode() != 0; }
    // This goes to the host's toggle, not the canvas's own togglePlayback, which would decide on
    // an action all over again.
    void transportTogglePlayback (double beat) override { roll.getHost().togglePlayback (beat); }
    void transportStartTimer() override { roll.getPlayback().startTimerIfStopped (33); }
    void transportPostSpaceToHost() override { platform::postSpaceToHostWindow (roll); }
    void transportToastOutputDisabled() override { roll.getToast().toastOutputDisabled(); }
    void transportToastStoppedDaw() override { roll.getToast().toastStoppedDaw(); }

private:
    // A reference only, so the canvas must outlive this adapter.
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollSpaceTransportCanvas>
    PianoRollEditor::CanvasSides::makeSpaceTransportCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<SpaceTransportCanvas> (canvas);
}

} // namespace velmora::ui
