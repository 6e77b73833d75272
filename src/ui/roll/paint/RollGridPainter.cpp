/*
 * Draws the roll's grid through a cached image, keyed by one 64-bit hash of the state the grid
 * depends on. Each frame computes the hash afresh from view, snapping, key scale, settings, theme,
 * selection and notes. It then draws live or passes the hash and canvas size to the cache, which
 * copies its image, draws live or renders anew. The cache learns of a change only through this
 * hash, the canvas size and the display scale, so a new input of the grid body has to be added to
 * the hash too, or an outdated image stays on screen.
 */
#include "ui/roll/paint/RollGridPainter.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/design/RollColours.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/NoteStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** FNV-1a over whole 64-bit words. */
class SignatureHash
{
public:
    void add (std::uint64_t word) noexcept
    {
        // Xor before multiply makes the result depend on the order of the words as well as their
        // values, so moving an add call changes the signature. Overflow simply wraps, as unsigned
        // arithmetic defines.
        hash ^= word;
        hash *= 0x100000001b3ull;
    }

    void add (double value) noexcept
    {
        // Hashes the bit pattern, not the numeric value: a change in the last bit counts, and 0.0
        // and -0.0 differ although they compare equal.
        std::uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        add (bits);
    }

    void add (float value) noexcept { add ((double) value); }
    // Sign extension turns -1 into 64 set bits, while the same 32 bits passed as std::uint32_t
    // fill only the lower half.
    void add (int value) noexcept { add ((std::uint64_t) (std::int64_t) value); }
    void add (std::uint32_t value) noexcept { add ((std::uint64_t) value); }
    void add (bool value) noexcept { add ((std::uint64_t) (value ? 1 : 0)); }

    std::uint64_t get() const noexcept { return hash; }

private:
    // A non-zero start matters: from 0, leading zero words would leave the hash at 0 and go
    // unnoticed.
    std::uint64_t hash = 0xcbf29ce484222325ull;
};
} // namespace

//==============================================================================
RollGridPainter::RollGridPainter (const RollContext& context, const RollNotePainter& painter,
                                  const RollThemeLook& look) noexcept
    : ctx (context)
    , notePainter (painter)
    , themeLook (look)
{
}

//==============================================================================
std::uint64_t RollGridPainter::computeGridSignature() const
{
    const auto& viewport = ctx.viewport;
    const auto& snapping = ctx.snapping;
    const auto& keyScale = ctx.keyScale;
    const auto& settings = notePainter.getPaintSettings();
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    SignatureHash h;

    // View
    h.add (viewport.getScrollBeat());
    h.add (viewport.getScrollRow());
    h.add (viewport.getZoomX());
    h.add (viewport.getZoomY());
    h.add (themeLook.getGridOpacity());
    h.add (themes.getLightnessOffset());

    // Time and geometry
    h.add (snapping.getBeatsPerBar());
    h.add (snapping.getBeatUnitLength());
    // The start bar as an offset in beats from bar 1: bar 3 at 4 beats a bar gives (3 - 1) * 4 =
    // 8.
    h.add ((ctx.playback.getStartBar() - 1.0) * snapping.getBeatsPerBar());
    h.add (viewport.getTimelineBeats());
    h.add (viewport.getCanvasWidth());
    h.add (viewport.getCanvasHeight());
    h.add (viewport.getHeaderHeight());
    h.add (viewport.getKeyWidth());
    h.add (viewport.getNoteArea().getBottom());
    h.add (keyScale.getEdoReferencePitch());

    // Grid and key flags
    h.add ((std::uint64_t) ((cache.isGridVisible() ? 1u : 0u) | (snapping.isTripletGrid() ? 2u : 0u)
                            | (snapping.isDottedGrid() ? 4u : 0u) | (cache.isFlatBackground() ? 8u : 0u)
                            | (keyScale.isHighlighted() ? 16u : 0u)));
    h.add (snapping.getGridDivisionChoice());
    h.add (keyScale.getEdoDivisions());
    h.add (keyScale.getRoot());
    h.add (keyScale.getMode());

    // Settings of the grid's look
    h.add (settings.scaleWashBrightness);
    h.add (settings.gridDetail);
    h.add (settings.gridBeatPct);
    h.add (settings.gridRowPct);

    for (const auto* levels : { &settings.gridSubPct, &settings.gridAppear })
        for (const float value : *levels)
            h.add (value);

    // Theme
    h.add (themes.getCurrentThemeIndex());
    h.add (theme.rollBottom);
    h.add (theme.rollSpan);

    for (const auto& stop : NoteStyle::gradientColours (theme))
    {
        h.add (stop.position);
        h.add (stop.colour);
    }

    h.add (themes.applyLightnessOffset (theme.getGridColour()));
    h.add (theme.accent);
    h.add (theme.bg);

    for (int kind = 0; kind < 4; ++kind)
        h.add (RollColours::deriveShade (theme.bg, kind));

    // Groove
    const auto& groove = snapping.getGroove();
    h.add (groove.enabled);
    h.add (groove.divisionsPerBeat);
    h.add (groove.swing);
    h.add (groove.amount);
    h.add (groove.tighten);
    // The count goes in ahead of the offsets, which marks where this variable-length list ends and
    // the next values begin.
    h.add ((std::uint64_t) groove.stepOffsets.size());

    for (const float offset : groove.stepOffsets)
        h.add (offset);

    h.add (cache.isGrooveWindowOpen());

    // Predictor tint follows the primary selection
    h.add (keyScale.isPredictorOn());

    // With the predictor off the selection stays out of the hash, so selecting another note keeps
    // the cached image valid.
    if (keyScale.isPredictorOn())
    {
        h.add (ctx.selection.getPrimaryId());

        for (const auto& note : ctx.document.notes)
        {
            // The search stops at the first match; if no note has the id, the id alone has been
            // hashed.
            if (note.id == ctx.selection.getPrimaryId())
            {
                h.add (note.pitch);
                // Without custom colours a fixed 0 goes in, so a change to an unused colourTop
                // does not cause a new rendering.
                h.add (note.customColours ? note.colourTop : 0u);
                break;
            }
        }
    }

    // Uneven rows of a keyboard map
    h.add (viewport.hasFoldedRows());

    if (viewport.hasFoldedRows())
    {
        h.add ((std::uint64_t) viewport.getFoldedRows().size());

        for (const int pitch : viewport.getFoldedRows())
            h.add (pitch);
    }

    return h.get();
}

//==============================================================================
void RollGridPainter::drawGrid (juce::Graphics& g)
{
    const auto signature = computeGridSignature();

    if (notePainter.getPaintSettings().useSoftwareRenderer)
    {
        // Only the pending signature changes here; the cache's image and its key stay as they are.
        cache.noteDrawnLive (signature);
        drawGridBody (g);
        return;
    }

    // The cache calls the lambda, if at all, before draw returns, so capturing this is enough. The
    // body has to paint into target rather than g, because for a new rendering target is the
    // cache's own scaled image.
    cache.draw (g, signature, ctx.viewport.getCanvasWidth(), ctx.viewport.getCanvasHeight(),
                [this] (juce::Graphics& target) { drawGridBody (target); });
}

} // namespace velmora::ui
