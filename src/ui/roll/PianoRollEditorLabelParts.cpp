/*
 * Hands out references to two paint parts, so paintParts must hold both before either getter is
 * called.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasPaintParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollPointLabels& PianoRollEditor::getPointLabels() noexcept { return *paintParts->pointLabels; }

RollChannelBadges& PianoRollEditor::getChannelBadges() noexcept { return *paintParts->channelBadges; }

} // namespace velmora::ui
