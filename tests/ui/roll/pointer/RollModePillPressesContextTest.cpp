/*
 * Runs the mode pills' presses against a bare roll context, where no host supplies a meter. The
 * fixture joins the presses under test to that context, the pills, the grid menus and a menu
 * owner. The tests build the menus and hand in result ids directly, then read the outcome from the
 * context's snapping state and the services' repaint count.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"

#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/pointer/RollModePillPresses.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollModePills.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
class ModePillPressesContext : public RollContextFixture
{
protected:
    // Made in the constructor body, when the members it is given are already built. As the last
    // member, presses is also destroyed before them.
    ModePillPressesContext() { presses = std::make_unique<RollModePillPresses> (context, pills, gridMenus, menuOwner); }

    RollModePills pills;
    // The pills' presses only reach the grid menus' grid-division menu: their other parts are a real roll's, on a
    // store of its own
    juce::Component surface;
    RollNoteLayerView noteLayer;
    RollTuningSnap tuningSnap { keyScale };
    NoteSequence toolStore;
    PianoRollEditor toolRoll { toolStore };
    // Initialised from surface, noteLayer, tuningSnap and toolRoll, so those must stay declared
    // above it. The calls look up toolRoll's panels and commands when they are run, not here.
    RollGridMenus gridMenus {
        context,
        surface,
        noteLayer,
        tuningSnap,
        toolRoll.getToolLaunchers(),
        toolRoll.getTools().getComputerKeyboard(),
        RollGridMenus::RollCalls {
            [this]() -> RollMpeDefaults& { return toolRoll.getPanels().getMpeDefaults(); },
            [this]() -> RollTuningPanels& { return toolRoll.getPanels().getTuningPanels(); },
            [this]() -> RollTuningCommands& { return toolRoll.getCommands().getTuningCommands(); },
            [this] { toolRoll.showScaleHighlightDialog(); }, [this] { toolRoll.showComputerKeyboardDialog(); },
            [this] (int id) { return toolRoll.runTimeSignatureCommand (id); } }
    };
    juce::Component menuOwner;
    std::unique_ptr<RollModePillPresses> presses;
};
} // namespace

TEST_F (ModePillPressesContext, TheSnappingMenuTogglesTheContextsSnappingAndRepaintsOnlyWhenItDid)
{
    snapping.setTimeSnapEnabled (true);
    snapping.setPitchSnapEnabled (false);
    EXPECT_EQ (presses->buildSnappingMenu().findItem (1)->label, "Time Snapping  (On)");
    EXPECT_EQ (presses->buildSnappingMenu().findItem (2)->label, "Pitch Snapping  (Off)");

    // The repaint count adds up over the test: 1 after the time toggle, 2 after the pitch toggle.
    presses->handleSnappingMenuResult (1);
    EXPECT_FALSE (snapping.isTimeSnapEnabled());
    EXPECT_EQ (services.repaints, 1);

    presses->handleSnappingMenuResult (2);
    EXPECT_TRUE (snapping.isPitchSnapEnabled());
    EXPECT_EQ (services.repaints, 2);

    // 3 is the id of neither item, so both flags stay as they were and the count stays at 2.
    presses->handleSnappingMenuResult (3);
    EXPECT_FALSE (snapping.isTimeSnapEnabled());
    EXPECT_TRUE (snapping.isPitchSnapEnabled());
    EXPECT_EQ (services.repaints, 2);
}

TEST_F (ModePillPressesContext, WithoutAHostTheMeterMenuTicksTheContextsMeterAndNoBarTakesNoPress)
{
    // With no host meter the tick follows the context's own signature, so 3/4 ticks row 702 and
    // leaves Auto (700) and 701 clear.
    snapping.setTimeSignature (3, 4);
    const auto menu = presses->buildMeterMenu();
    EXPECT_EQ (menu.findItem (700)->label, "Auto (follow host)  -  no host meter");
    EXPECT_FALSE (menu.findItem (700)->ticked);
    EXPECT_FALSE (menu.findItem (701)->ticked);
    EXPECT_TRUE (menu.findItem (702)->ticked); // 3/4

    // The pills were never drawn: their bar is empty and takes no press
    EXPECT_FALSE (presses->pressModePills (eventAt ({ 100.0f, 100.0f }), { 100.0f, 100.0f }));
    // The call returns true when it had a menu to close, so false shows that the press opened
    // none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no menu opened";
}
