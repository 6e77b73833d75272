/*
 * Hands the painters the point labels and channel badges owned by the canvas's paint parts, which
 * must exist before either call.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPointLabels& PianoRollEditor::Painters::getPointLabels() noexcept { return *canvas.paintParts->pointLabels; }

RollChannelBadges& PianoRollEditor::Painters::getChannelBadges() noexcept { return *canvas.paintParts->channelBadges; }

} // namespace velmora::ui
