// The window report's lines about the roll's shortcut card while it is open: its page, search, capture and status
// line, its buttons and tabs, and on the key editor's Keys tab each row in view with its key and whether that key is
// the default one, in the window's coordinates while the roll shows in it.

#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/report/EditorWindowReportLines.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/panels/RollShortcutCard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeShortcutReportLines (const VelmoraAudioProcessorEditor& editor, const juce::Component& window)
{
    juce::String lines;
    auto& roll = const_cast<VelmoraAudioProcessorEditor&> (editor).getPianoRoll();

    if (! reportlines::showsIn (roll, window))
        return lines;

    auto& keys = roll.getCommands().getKeys();
    auto& card = keys.getShortcutCard();

    if (! card.isOpen())
        return lines;

    const auto place = [&] (juce::Rectangle<float> area) { return reportlines::areaIn (roll, window, area); };
    lines << "\nroll_shortcut_card editing=" << (card.isEditing() ? 1 : 0) << " tab=" << card.shortcutEditorTab
          << " listed=" << card.getListedCount() << " capture=" << (keys.shortcutCapture ? 1 : 0)
          << " search=" << (keys.helpFilter.isEmpty() ? juce::String ("-") : keys.helpFilter.replace (" ", "_"))
          << " | " << keys.shortcutStatus;

    const auto layout = layoutShortcutCard ((float) roll.getWidth(), (float) roll.getHeight());
    const std::pair<const char*, juce::Rectangle<float>> areas[] = {
        { "close", card.closeButtonBounds }, { "customize", card.customizeButtonBounds },
        { "done", card.shortcutDoneBounds }, { "reset", card.resetDefaultsBounds },
        { "tab0", layout.editorTabs[0] },    { "tab1", layout.editorTabs[1] },
    };

    for (const auto& [name, area] : areas)
        if (! area.isEmpty() && (card.isEditing() || juce::String (name).startsWith ("c")))
            lines << "\nroll_shortcut_area " << name << " at " << place (area);

    if (! card.isEditing() || card.shortcutEditorTab != 0)
        return lines;

    // The Keys tab's rows in view, as its paint lays them out
    const auto& map = getKeyBindingMap();
    const auto& order = KeyMap::listingOrder();
    constexpr float rowHeight = ShortcutCardLayout::keyRowHeight;

    for (size_t i = 0; i < order.size(); ++i)
    {
        const float y = layout.editorListTop - keys.helpScroll + (float) i * rowHeight;

        if (y < layout.editorListTop || y + rowHeight > layout.editorListBottom)
            continue;

        const int command = order[i];
        lines << "\nroll_shortcut_row " << (int) i << " at "
              << place ({ layout.contentX, y, layout.contentWidth, rowHeight - 2.0f })
              << " default=" << (map.isDefaultBinding (command) ? 1 : 0)
              << " key=" << (map.isBound (command) ? map.getKeyText (command).replace (" ", "_") : juce::String ("-"))
              << " | " << map.commandName (command);
    }

    return lines;
}

} // namespace velmora::ui
