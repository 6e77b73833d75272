#include "ui/editor/report/EditorWindowReport.h"

#include "ui/editor/loomwork/LoomworkInputCurve.h"
#include "ui/editor/loomwork/LoomworkInputMenus.h"
#include "ui/editor/loomwork/LoomworkMenuPopup.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/platform/HostVisibleArea.h"
#include "ui/rack/LoomworkGuideCard.h"
#include "ui/rack/LoomworkLayerWindow.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"
#include "ui/rack/page/LoomworkParamPicker.h"
#include "ui/tools/shapes/ModCurveEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** An area of a component in the window's coordinates, as the report writes rectangles. */
juce::String rackReportArea (const juce::Component& window, const juce::Component& of, juce::Rectangle<float> area)
{
    return platform::formatRectangleText (window.getLocalArea (&of, area.toNearestInt()));
}

/** The header of the wire-mode group an output opens ("NOTES", "EXPRESSION"), else the output's name. */
juce::String wireModeGroup (const LoomworkCanvas::Card& card, int port)
{
    for (const auto& group : LoomworkCardGeometry::groupLayout (card).groups)
        if (group.first == port)
            return group.header;

    return card.outputs[(size_t) port].name;
}

/** The chooser a wire-mode group's badge shows as chosen: " | ONE WIRE", else " | PER CHANNEL" (notes) or
    " | PER LINE" (expression). */
juce::String wireModeText (const LoomworkCanvas::Port& port)
{
    if (port.badge == "SPLIT")
        return " | ONE WIRE";

    return port.kind == LoomworkCanvas::notesKind ? " | PER CHANNEL" : " | PER LINE";
}
} // namespace

juce::String writeRackReportLines (const VelmoraAudioProcessorEditor& constEditor, const juce::Component& window)
{
    auto& editor = const_cast<VelmoraAudioProcessorEditor&> (constEditor);
    juce::String report;

    // The guide card over the window, with its "GOT IT" as its last paint placed it
    if (const auto& guide = editor.getDialogs().guideCard; guide != nullptr && guide->isShowing())
        report << "\nrack_guide " << rackReportArea (window, *guide, guide->cardBounds) << " got_it "
               << rackReportArea (window, *guide, guide->gotItBounds);

    auto& page = editor.getPages().getRackPage().loomworkPage;

    if (! page.isShowing() || page.getTopLevelComponent() != &window)
        return report;

    const auto figures = LoomworkPageHeader::figureTexts (page.getSnapshot());
    report << "\nrack_header LAYERS " << figures[0] << " | COPIES " << figures[1] << " | CPU / BLOCK " << figures[2];

    // The header's PRESETS and EXIT LOOMWORK buttons, as its last paint placed them; the MULTICORE box with what
    // it reads and the CPU / BLOCK cell
    const auto& header = page.getHeader();

    for (const auto& zone : header.getHeaderZones())
        if (zone.id == 1 || zone.id == 3)
            report << (zone.id == 1 ? "\nrack_presets " : "\nrack_exit ") << rackReportArea (window, page, zone.area);
        else if (zone.id == 2)
            report << "\nrack_multicore " << rackReportArea (window, page, zone.area) << " "
                   << LoomworkPageHeader::multicoreText (page.getSnapshot());
        else if (zone.id == 4)
            report << "\nrack_cpu " << rackReportArea (window, page, zone.area);

    // The header zone under the pointer (0 none, 4 the CPU / BLOCK cell) and how often the CPU explanation card has
    // been painted, where it went the last time and the title it reads now
    report << "\nrack_header_hover " << header.getHoverZone().id << " " << header.getExplanationPaints();

    if (header.getExplanationPaints() > 0)
        report << " " << rackReportArea (window, page, header.getLastExplanationArea()) << " "
               << LoomworkPageHeader::CpuFigures::of (page.getSnapshot()).explanationTitle();

    // The open curve editor of a layer input, with its Apply and Cancel buttons
    if (const auto* curve = editor.getLoomworkBridge().getInputMenus().getInputCurve(); curve != nullptr)
        if (const auto* curveEditor = curve->getEditor(); curveEditor != nullptr && curveEditor->isShowing())
            report << "\nrack_curve_editor "
                   << rackReportArea (window, *curveEditor, curveEditor->getLocalBounds().toFloat()) << " apply "
                   << rackReportArea (window, *curveEditor, curveEditor->getApplyArea()) << " cancel "
                   << rackReportArea (window, *curveEditor, curveEditor->getCancelArea());

    // The top-level texts of the last rack menu shown ("# " a header, "-" a separator, "(off) " a greyed item)
    if (const auto& menuTexts = lastShownLoomworkMenu(); ! menuTexts.isEmpty())
        report << "\nrack_last_menu " << menuTexts.joinIntoString (" | ");

    // Inside a module: the breadcrumb's crumbs (crumb 0 leads back to the top level), as its last paint placed them
    if (const auto& crumb = page.getCrumb(); crumb.isShowing())
        for (size_t i = 0; i < crumb.crumbAreas.size() && i < (size_t) crumb.labels.size(); ++i)
            report << "\nrack_crumb " << (int) i << " " << rackReportArea (window, crumb, crumb.crumbAreas[i]) << " "
                   << crumb.labels[(int) i];

    auto& canvas = page.getCanvas();
    report << "\nrack_add " << rackReportArea (window, canvas, canvas.getHitAreas().toolbarItemBounds (4));
    const auto& cards = canvas.getCards();

    for (size_t c = 0; c < cards.size(); ++c)
    {
        const auto& card = cards[c];
        const auto box = card.getBounds();
        const juce::Rectangle<float> screen (canvas.toScreen (box.getTopLeft()),
                                             canvas.toScreen (box.getBottomRight()));
        report << "\nrack_card " << card.id << " " << rackReportArea (window, canvas, screen) << " " << card.title
               << " | " << card.name;

        // The line under the card's name (a layer playing one instance says so)
        if (card.subtitle.isNotEmpty())
            report << "\nrack_subtitle " << card.id << " " << card.subtitle;

        // The copies box (its number is the middle 60/112 of its width) and the copies it shows
        if (card.copies > 0)
        {
            const auto copies = LoomworkCardGeometry::copiesBoxBounds (card);
            const juce::Rectangle<float> copiesOnScreen (canvas.toScreen (copies.getTopLeft()),
                                                         canvas.toScreen (copies.getBottomRight()));
            report << "\nrack_copies " << card.id << " " << rackReportArea (window, canvas, copiesOnScreen) << " "
                   << card.copies;
        }

        // The footer's SWAP button (a layer card's synth swap)
        if (const auto swap = LoomworkCardGeometry::swapButtonBounds (card); ! swap.isEmpty())
            report << "\nrack_swap " << card.id << " "
                   << rackReportArea (window, canvas,
                                      { canvas.toScreen (swap.getTopLeft()), canvas.toScreen (swap.getBottomRight()) });

        // The card's action button (a layer's window, an effect's window, "Choose a synth") and its text
        if (const auto action = LoomworkCardGeometry::actionButtonBounds (card); ! action.isEmpty())
            report << "\nrack_action " << card.id << " "
                   << rackReportArea (
                          window, canvas,
                          { canvas.toScreen (action.getTopLeft()), canvas.toScreen (action.getBottomRight()) })
                   << " " << card.actionText;

        // A kit layer's pads: the EXPAND / COLLAPSE switch, whether the grid is open, the first and last pad
        if (card.hasPads && ! card.pads.empty())
            report << "\nrack_pads " << card.id << " "
                   << rackReportArea (window, canvas, canvas.padsToggleBounds (card)) << " "
                   << (card.padsExpanded ? "expanded" : "collapsed") << " " << (int) card.pads.size() << " "
                   << rackReportArea (window, canvas, canvas.padBounds (card, 0)) << " "
                   << rackReportArea (window, canvas, canvas.padBounds (card, (int) card.pads.size() - 1));

        // A watch or log card: its kind (1 held notes, 2 traces, 3 traces with a meter, 4 MIDI log, 5 curve)
        if (card.monitor.kind != 0)
            report << "\nrack_monitor " << card.id << " " << card.monitor.kind << " " << card.monitor.lines.size();
        // A watch card's held notes and a zone card's sounding notes
        if (! card.monitor.notes.empty())
        {
            juce::StringArray notes;

            for (const int note : card.monitor.notes)
                notes.add (juce::String (note));

            report << "\nrack_monitor_notes " << card.id << " " << notes.joinIntoString (",");
        }

        if (! card.noteModule.soundingNotes.empty())
        {
            juce::StringArray notes;

            for (const int note : card.noteModule.soundingNotes)
                notes.add (juce::String (note));

            report << "\nrack_sounding " << card.id << " " << notes.joinIntoString (",");
        }

        // The INPUT card's automatic "CC LANES" output and its rows, one a lane with where the lane's messages go
        for (size_t p = 0; p < card.outputs.size(); ++p)
            if (card.outputs[p].name == "CC LANES")
                report << "\nrack_cc_output " << card.id << " " << (int) p << " " << card.outputs[p].name;

        for (const auto& lane : card.ccLanes)
            report << "\nrack_cc_lane " << card.id << " " << lane.name << " | " << lane.value;

        // Each copy cell, with whether its window is open and whether it keeps settings of its own
        for (size_t i = 0; i < card.cells.size(); ++i)
        {
            const auto cell = LoomworkCardGeometry::cellBounds (card, (int) i);
            const juce::Rectangle<float> cellOnScreen (canvas.toScreen (cell.getTopLeft()),
                                                       canvas.toScreen (cell.getBottomRight()));
            const bool open = i < 32 && ((card.cellRingBits >> i) & 1u) != 0;
            const bool own = i < 32 && ((card.cellMarkBits >> i) & 1u) != 0;
            report << "\nrack_cell " << card.id << " " << (int) i << " "
                   << rackReportArea (window, canvas, cellOnScreen) << " window=" << (open ? 1 : 0)
                   << " own=" << (own ? 1 : 0);
        }

        // The rows (knobs, sliders, toggles) and the steppers (a minus at the left 26/112, a plus at the right) with
        // what they show
        for (size_t r = 0; r < card.rows.size(); ++r)
            report << "\nrack_row " << card.id << " " << (int) r << " "
                   << rackReportArea (window, canvas, canvas.rowBounds (card, (int) r)) << " " << card.rows[r].label
                   << " | " << card.rows[r].value;

        // The switches among the rows (power, bypass, mute), lit or not
        for (size_t r = 0; r < card.rows.size(); ++r)
            if (card.rows[r].toggle || card.rows[r].chip)
                report << "\nrack_toggle " << card.id << " " << (int) r << " " << (card.rows[r].engaged ? "on" : "off");

        for (size_t s = 0; s < card.steppers.size(); ++s)
        {
            const auto stepper = LoomworkCardGeometry::stepperBounds (card, (int) s);
            const juce::Rectangle<float> boxOnScreen (canvas.toScreen (stepper.getTopLeft()),
                                                      canvas.toScreen (stepper.getBottomRight()));
            report << "\nrack_stepper " << card.id << " " << (int) s << " "
                   << rackReportArea (window, canvas, boxOnScreen) << " " << card.steppers[s].label << " | "
                   << card.steppers[s].value;
        }

        for (const bool isOutput : { false, true })
        {
            const auto& ports = isOutput ? card.outputs : card.inputs;

            // The badges (an output group's mode chooser on a card with wire modes) with their texts
            for (size_t p = 0; p < ports.size(); ++p)
                if (const auto badge = LoomworkCardGeometry::portBadgeBounds (card, (int) p, isOutput);
                    ! badge.isEmpty())
                    report << "\nrack_badge " << card.id << " " << (isOutput ? "out " : "in ") << (int) p << " "
                           << rackReportArea (
                                  window, canvas,
                                  { canvas.toScreen (badge.getTopLeft()), canvas.toScreen (badge.getBottomRight()) })
                           << " " << (isOutput && card.wireModes ? wireModeGroup (card, (int) p) : ports[p].name)
                           << " | " << ports[p].badge
                           << (isOutput && card.wireModes ? wireModeText (ports[p]) : juce::String());

            for (size_t p = 0; p < ports.size(); ++p)
                if (ports[p].hasMenu)
                    report << "\nrack_port " << card.id << " " << (isOutput ? "out " : "in ") << (int) p << " "
                           << rackReportArea (window, canvas,
                                              canvas.getHitAreas().portMenuBounds (card, (int) p, isOutput))
                           << " " << ports[p].name;
        }
    }

    // The copy cell whose hover lines showed last, and those lines (kept after the tip hides)
    if (const auto& tip = canvas.getGestureState(); tip.lastCellTipCard.isNotEmpty())
        report << "\nrack_cell_tip " << tip.lastCellTipCard << " " << tip.lastCellTipIndex << " | "
               << tip.lastCellTipLines.joinIntoString (" | ");

    // Each zone card: the plane of its face on screen, then the leaves and unlinked lines the rack holds now (the
    // page's last snapshot, not the canvas's copy that a gesture moves), and an open edge editor with its outline
    for (const auto& layout : page.getSnapshot().zones)
    {
        const auto id = "Z" + juce::String (layout.id);

        if (const auto* card = canvas.findCard (id); card != nullptr && card->noteModule.kind == 3)
            report << "\nrack_zones " << id << " "
                   << rackReportArea (window, canvas, canvas.getHitAreas().faceHotArea (*card));

        for (size_t i = 0; i < layout.leaves.size(); ++i)
        {
            const auto& leaf = layout.leaves[i];
            report << "\nrack_zone " << id << " " << (int) i << " " << leaf.lo << " " << leaf.hi << " " << leaf.vlo
                   << " " << leaf.vhi << " " << (i < layout.leafZone.size() ? layout.leafZone[i] : -1);
        }

        for (const auto& u : layout.unlinked)
            report << "\nrack_zone_unlinked " << id << " " << u.axis << " " << u.a << " " << u.b;
    }

    if (const auto& edgeEditor = canvas.getZoneEdit().zoneEditor; edgeEditor != nullptr && edgeEditor->isVisible())
        report << "\nrack_zone_editor " << rackReportArea (window, canvas, edgeEditor->getBounds().toFloat()) << " "
               << edgeEditor->findColour (juce::TextEditor::outlineColourId).toDisplayString (true) << " "
               << edgeEditor->getText();

    // The open picker (a synth browser or a parameter list): its scan state ("-" none) and title, then its rows
    // as the search leaves them and its scan buttons (QUICK SCAN, DEEP SCAN, SCAN SETTINGS) when it shows them
    if (auto& picker = page.getParamPicker(); picker.isVisible())
    {
        report << "\nrack_picker " << (picker.getScanState().isEmpty() ? juce::String ("-") : picker.getScanState())
               << " " << picker.getTitle();
        const auto& rows = picker.getFilteredRows();

        for (size_t r = 0; r < rows.size(); ++r)
            report << "\nrack_picker_row " << (int) r << " "
                   << rackReportArea (window, picker, picker.rowBounds ((int) r)) << " " << picker.getItems()[rows[r]];

        if (rows.empty())
            report << "\nrack_picker_empty " << picker.getEmptyText();

        for (int b = 0; b < 3 && picker.isScanRowShown(); ++b)
            report << "\nrack_picker_scan " << b << " " << rackReportArea (window, picker, picker.scanButtonBounds (b));
    }

    // The open master windows of layers 2 to 8: the PINNED / AUTO switch in the window's own coordinates, whether
    // it pins, the header and the window's title
    for (int layer = 1; layer < 8; ++layer)
        if (auto* master = editor.getLoomworkBridge().getLayerWindows().getMasterWindow (layer);
            master != nullptr && master->isShowing())
        {
            auto& frame = master->getFrame();
            report << "\nrack_master_window L" << layer << " "
                   << rackReportArea (*master, frame, frame.getPinBounds().toFloat())
                   << " pinned=" << (master->isAlwaysOnTop() ? 1 : 0) << " " << frame.headerText << " | "
                   << master->getName();
        }

    // An input's open curve editor over the window: its Apply button, then each point on screen with its time and
    // value
    for (auto* child : editor.getChildren())
        if (auto* curve = dynamic_cast<ModCurveEditor*> (child); curve != nullptr && curve->isVisible())
        {
            auto& plot = curve->getCanvas();
            const auto area = plot.getLocalBounds().toFloat();
            report << "\nrack_curve apply " << rackReportArea (window, *curve, curve->getApplyArea());
            const auto& points = curve->getPoints();

            for (size_t i = 0; i < points.size(); ++i)
            {
                const auto at = window.getLocalPoint (
                    &plot, juce::Point<float> (plot.timeToX (points[i].t, area), plot.valueToY (points[i].value, area))
                               .roundToInt());
                report << "\nrack_curve_point " << (int) i << " " << at.x << "," << at.y << " "
                       << juce::String (points[i].t, 3) << " " << juce::String (points[i].value, 3);
            }
        }

    const auto& links = canvas.getLinks();

    for (size_t i = 0; i < links.size(); ++i)
        if (const auto middle = canvas.getWires().linkMidpoint ((int) i))
        {
            const auto at = window.getLocalPoint (&canvas, middle->roundToInt());
            const auto& link = links[i];
            const auto* to = [&cards, &link]() -> const LoomworkCanvas::Card*
            {
                for (const auto& card : cards)
                    if (card.id == link.toCard)
                        return &card;

                return nullptr;
            }();
            const bool named = to != nullptr && link.toPort >= 0 && link.toPort < (int) to->inputs.size();
            report << "\nrack_wire " << (int) i << " " << link.fromCard << ":" << link.fromPort << " " << link.toCard
                   << ":" << link.toPort << " " << at.x << "," << at.y << " "
                   << (named ? to->inputs[(size_t) link.toPort].name : juce::String());
        }

    return report;
}

} // namespace velmora::ui
