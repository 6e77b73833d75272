/*
 * Sorts the time of each named paint layer into one of the sections of the performance records.
 * The lookup keeps no state: it compares the name with a fixed table and falls back to the dialogs
 * section. RollPaintTrace calls it once for each timed paint step and adds the step's time to the
 * section returned.
 */
#include "ui/roll/playback/RollPerfRecords.h"

#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Names are compared by their text, so a label finds its row even from another address, unlike in
// RollPerfRecords::addStep.
RollPaintSection rollPaintSectionOfLayer (const char* layerName) noexcept
{
    struct LayerSection
    {
        const char* name;
        RollPaintSection section;
    };

    // Each name must equal the label passed by the paint code to the letter, including the two
    // leading spaces of the "  qab:" rows; a renamed label silently moves to the fallback. Names
    // occur once, so the order of rows does not affect the result. No row gives the image section,
    // so time sorted here never reaches it.
    static constexpr LayerSection rollPerfLayerSections[] = {
        { "start", RollPaintSection::prep },
        { "prep: fillAll(background)", RollPaintSection::prep },
        { "prep (background, scroll clamp)", RollPaintSection::prep },
        { "drawGrid", RollPaintSection::grid },
        { "drawScrollApron", RollPaintSection::grid },
        { "drawBeatNumbers", RollPaintSection::headNav },
        { "drawPlaybackBar", RollPaintSection::control },
        { "drawToolIcons", RollPaintSection::control },
        { "drawTimelineBar", RollPaintSection::headNav },
        { "drawNavBar", RollPaintSection::headNav },
        { "key strip shadow", RollPaintSection::headNav },
        { "drawLinkedGhostNotes", RollPaintSection::ghosts },
        { "drawNotes", RollPaintSection::notes },
        { "drawExtractPreview", RollPaintSection::spectro },
        { "drawSpectrogramLayer (under notes)", RollPaintSection::spectro },
        { "drawSpectrogramLayer (over notes)", RollPaintSection::spectro },
        { "delete pops", RollPaintSection::notes },
        { "link badges", RollPaintSection::notes },
        { "drawLFODepthHandles", RollPaintSection::lfo },
        { "header shadow", RollPaintSection::headNav },
        { "drawSegmentButtonBar", RollPaintSection::control },
        { "drawQuickActionBar", RollPaintSection::control },
        { "  qab: after fit rule", RollPaintSection::control },
        { "  qab: after 8 buttons", RollPaintSection::control },
        { "  qab: after flip pair", RollPaintSection::control },
        { "  qab: after join flyout", RollPaintSection::control },
        { "  qab: before chevron", RollPaintSection::control },
        { "drawRepeatSpan", RollPaintSection::headNav },
        { "drawPlaybackCursor", RollPaintSection::headNav },
        { "drawPianoKeys", RollPaintSection::headNav },
        { "key pitch ticks", RollPaintSection::headNav },
        { "drawVelocityPanel", RollPaintSection::expression },
        { "drawModePills", RollPaintSection::control },
        { "drawImageOverlayPanel", RollPaintSection::control },
        { "drawNavPopup", RollPaintSection::dialogs },
        { "extension busy mark", RollPaintSection::dialogs },
        { "toast", RollPaintSection::dialogs },
        { "drawExportModal", RollPaintSection::dialogs },
        { "file drop overlay", RollPaintSection::dialogs },
        // The canvas's own overlays
        { "image overlay", RollPaintSection::grid },
        { "scan card", RollPaintSection::spectro },
        { "key strip pitch markers", RollPaintSection::headNav },
        { "hold ring", RollPaintSection::control },
        { "playback offset badge", RollPaintSection::headNav },
    };

    // strcmp must not be given null, so a null name skips the search and gets the fallback.
    // "drawNotes" returns notes, while "drawnotes" matches nothing and returns dialogs.
    if (layerName != nullptr)
        for (const auto& entry : rollPerfLayerSections)
            if (std::strcmp (entry.name, layerName) == 0)
                return entry.section;

    // A layer added later without a section of its own counts with the panels over the canvas
    return RollPaintSection::dialogs;
}

} // namespace velmora::ui
