/*
 * Turns the kit's pads into a list of row names and colours and applies it to the roll. Both
 * public paths start from readPads: update compares the fresh list with lastPads and pushes it on
 * only when it differs, while colourNotesByPad uses it once to recolour stored notes. The
 * comparison lets update run repeatedly without repainting the roll each time.
 */
#include "ui/editor/pages/EditorKitRows.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/SoundSources.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollHeaderChrome.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{
namespace
{
// Order counts: the same pads in another sequence are a change. The size check comes first so that
// b[i] stays in range.
bool samePadRows (const std::vector<KitPadRow>& a, const std::vector<KitPadRow>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].note != b[i].note || a[i].name != b[i].name || a[i].colour != b[i].colour)
            return false;

    return true;
}
} // namespace

std::vector<KitPadRow> EditorKitRows::readPads (processor::SoundSources& sources, bool labelsOn)
{
    std::vector<KitPadRow> pads;

    if (! labelsOn || ! sources.isKitSource())
        return pads;

    const auto& kit = sources.getKitPlayer();

    for (int i = 0; i < KitPlayer::numPads; ++i)
    {
        const auto& pad = kit.getPad (i);

        // A colour of 0 means the pad has none of its own, so its row gets the default colour.
        if (pad.hasSample() && pad.note >= 0 && pad.note <= 127)
            pads.push_back ({ pad.note, pad.name, pad.colour != 0 ? pad.colour : RowSetting::defaultColour });
    }

    return pads;
}

int EditorKitRows::colourNotesByPad (processor::SoundSources& sources, PianoRollEditor& roll)
{
    auto& document = roll.getWorkingCopy();
    auto* store = document.getStore();

    if (store == nullptr)
        return 0;

    // Passing true makes the recolouring independent of the labels setting. The full qualification
    // is needed because this method hides the free function of the same name.
    const int recoloured = velmora::ui::colourNotesByPad (*store, readPads (sources, true));

    if (recoloured > 0)
    {
        document.syncNotesFromStore();
        roll.repaint();
    }

    return recoloured;
}

bool EditorKitRows::update (processor::SoundSources& sources, PianoRollEditor& roll)
{
    auto pads = readPads (sources, getAppSettings().getBool ("kitLabelsRoll"));

    // On the first call there is no earlier list, so an empty one leaves the rows untouched and a
    // filled one is applied. Later, going from three pads to none counts as a change, and the
    // empty list is passed on.
    if (seen ? samePadRows (pads, lastPads) : pads.empty())
    {
        seen = true;
        return false;
    }

    seen = true;
    lastPads = pads;
    rows.setKitPadRows (roll.getPaintPass().getHeaderChrome().getRowSettings(), pads);

    auto& commands = roll.getCommands().getTuningCommands();
    commands.updateKeyStripWidth();
    commands.syncRowTableToProcessor();
    roll.repaint();
    return true;
}
} // namespace velmora::ui
