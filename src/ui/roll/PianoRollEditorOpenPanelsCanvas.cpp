#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the open panels: the Export panel and the tuning panels keep their own open flags. */
class OpenPanelsCanvas final : public RollOpenPanelsCanvas
{
public:
    OpenPanelsCanvas (const std::unique_ptr<RollExportPanel>& exportPanelSlot,
                      const std::unique_ptr<RollTuningPanels>& tuningPanelsSlot) noexcept
        : exportPanel (exportPanelSlot)
        , tuningPanels (tuningPanelsSlot)
    {
    }

    bool isExportPanelOpen() const override { return exportPanel->isOpen(); }

    bool isTuningSnapPanelOpen() const override { return tuningPanels != nullptr && tuningPanels->isPanelOpen(); }

private:
    const std::unique_ptr<RollExportPanel>& exportPanel;
    const std::unique_ptr<RollTuningPanels>& tuningPanels; ///< made on first use
};
} // namespace

std::unique_ptr<RollOpenPanelsCanvas> PianoRollEditor::CanvasSides::makeOpenPanelsCanvas (const PianoRollEditor& canvas)
{
    return std::make_unique<OpenPanelsCanvas> (canvas.commandParts->exportPanel, canvas.commandParts->tuningPanels);
}

} // namespace velmora::ui
