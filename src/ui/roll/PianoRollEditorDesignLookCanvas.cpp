/*
 * Connects the Design modal's look and playhead sections to the live roll, so that a changed
 * setting acts on the painters, theme look and tool state the roll itself draws with. Each look
 * section owns a canvas side, which reads and writes those settings and also serves as the canvas
 * of its own preview. The preview draws its notes with the roll's note painter, and a key mixed
 * from the view, theme and settings tells one preview look from another. Setters only store the
 * value; the repaint is a separate call. installDesignLookSections builds the four sections and
 * hands them to the modal.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollDesignModal.h"
#include "ui/roll/RollDesignModalLook.h"
#include "ui/roll/RollDesignModalPlayhead.h"
#include "ui/roll/RollDesignPreview.h"
#include "ui/roll/RollDropTargets.h"
#include "ui/roll/RollGridCache.h"
#include "ui/roll/RollGridPainter.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollThemeLook.h"
#include "ui/roll/RollToolState.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the Design modal's look settings and their preview. */
class DesignLookRollCanvas final
    : public RollDesignLookCanvas
    , public RollDesignPreviewCanvas
{
public:
    // Members are initialised in declaration order, so roll is bound before preview receives
    // *this, and the callbacks depend on roll. The viewport and selection are fetched at once, so
    // the roll must already have both.
    explicit DesignLookRollCanvas (PianoRollEditor& canvas)
        : roll (canvas)
        , preview (canvas.getViewport(), canvas.getSelection(), *this)
    {
    }

    float getCurveThickness() const override { return roll.getPaintPass().getNotePainter().defaultNoteLineWidth; }
    // Writes the note painter's default width, which applies to the roll's notes as well as the
    // preview. Values are held to 0.02 to 2.0, so 3.0 is stored as 2.0 and 0 as 0.02, and the
    // getter may return something other than what was set.
    void setCurveThickness (float thickness) override
    {
        roll.getPaintPass().getNotePainter().defaultNoteLineWidth = juce::jlimit (0.02f, 2.0f, thickness);
    }
    float getPointSize() const override { return roll.getPainters().getNoteLayerView().getPointSize(); }
    // The size is passed on without a limit here, unlike the thickness and the grid opacity.
    void setPointSize (float size) override { roll.getPainters().getNoteLayerView().setPointSize (size); }

    float getGridOpacity() const override { return roll.getPainters().getThemeLook().getGridOpacity(); }
    // Limited to the range from 0 to 1, so 1.4 is stored as 1.0.
    void setGridOpacity (float opacity) override
    {
        roll.getPainters().getThemeLook().setGridOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    }

    bool isCleanUi() const override { return roll.getToolState().cleanUi; }
    void setCleanUi (bool clean) override { roll.getToolState().cleanUi = clean; }
    bool isFlatBackground() const override { return roll.getPaintPass().getGrid().getCache().isFlatBackground(); }
    void setFlatBackground (bool flat) override { roll.getPaintPass().getGrid().getCache().setFlatBackground (flat); }

    // The note look is read again at every paint, and the note pictures key on it: a repaint shows the change
    void resetPreviewState() override { roll.repaint(); }

    void drawDesignPreview (juce::Graphics& g, juce::Rectangle<float> box) override
    {
        preview.drawDesignPreview (g, box);
    }

    // Folds each input into one running key. A new setting that alters the preview has to be mixed
    // in here too, or two different looks would share a key.
    std::uint64_t getDesignPreviewKey() const override
    {
        // What the note pictures key on (view, theme, note look, labels), with the view's place, the point size and
        // the settings' change count on top
        const auto& view = roll.getViewport();
        const auto area = view.getNoteArea();
        auto key = roll.getPaintPass().getNotePainter().computeNoteSpriteContext();

        for (const float v :
             { view.getRowHeight(), view.getPixelsPerBeat(), view.getScrollBeat(), view.getScrollRow(), area.getX(),
               area.getY(), area.getWidth(), area.getHeight(), getPointSize(), getCurveThickness() })
            key = RollLayerImage::mixKey (key, v);

        const auto& themes = getThemeManager();

        // The casts give the braced list a single element type, which the loop needs because the
        // values come as counts, colours and flags.
        for (const std::uint64_t v :
             { (std::uint64_t) getAppSettings().getChangeCount(), (std::uint64_t) themes.getCurrentTheme().bg,
               (std::uint64_t) themes.getCurrentTheme().note, (std::uint64_t) themes.getRaisedColour(),
               (std::uint64_t) (themes.isLightTheme() ? 1 : 0), (std::uint64_t) (isCleanUi() ? 1 : 0) })
            key = RollLayerImage::mixKey (key, v);

        // The note labels can show the rows' own names
        for (const auto& [note, row] : roll.getPaintPass().getHeaderChrome().getRowSettings())
            for (const std::uint64_t v : { (std::uint64_t) note, (std::uint64_t) row.customName.hashCode64(),
                                           (std::uint64_t) row.colour, (std::uint64_t) (row.autoColour ? 1 : 0) })
                key = RollLayerImage::mixKey (key, v);

        // Setting the lowest bit keeps the key from ever being zero: 0 becomes 1, 16 becomes 17
        // and 17 stays 17. The price is that two keys differing only in that bit become equal.
        return key | 1u;
    }

    void repaintRoll() override { roll.repaint(); }

    // The last argument is the selected flag, so preview notes are drawn unselected whatever the
    // roll's selection holds.
    void drawPreviewNote (juce::Graphics& g, const NoteData& note) override
    {
        roll.getPaintPass().getNotePainter().drawNote (g, note, false);
    }

    int exchangeHoveredNoteId (int noteId) override { return roll.getPointerRouter().hoverNote (noteId); }

private:
    PianoRollEditor& roll;
    RollDesignPreview preview;
};

/** Holds a section's canvas side ahead of the section, so that the side outlives it. */
template <typename Side>
struct DesignSectionSideHolder
{
    std::unique_ptr<Side> side;
};

class RollOwnedDesignLookSection final
    : private DesignSectionSideHolder<DesignLookRollCanvas>
    , public RollDesignModalLook
{
public:
    // Bases are initialised in the order the class lists them, so the holder has built the side
    // before *side is passed to RollDesignModalLook. Swapping the bases would dereference a
    // pointer that does not exist yet, and an ordinary member would also come too late. Each
    // section makes its own side, so the three look pages do not share a preview.
    RollOwnedDesignLookSection (Page shownPage, RollDesignModal& modal, PianoRollEditor& roll)
        : DesignSectionSideHolder<DesignLookRollCanvas> { std::make_unique<DesignLookRollCanvas> (roll) }
        , RollDesignModalLook (shownPage, modal.getState(), *side, roll.getPanels().getDesignSliders())
    {
    }

    // The editor's transform applies the UI scale to everything the roll draws: lengths stay logical here
    void paint (juce::Graphics& g, juce::Rectangle<float> body, float) override
    {
        // The scale passed in is ignored on purpose. At a UI scale of 150 percent a length of 10
        // is drawn as 10 and the transform makes it 15; passing 1.5 on would give 22.5.
        RollDesignModalLook::paint (g, body, 1.0f);
    }
};

class RollOwnedDesignPlayheadSection final : public RollDesignModalPlayhead
{
public:
    // Needs no side holder, since the roll is passed to the base directly. The picture belongs to
    // the roll's paint parts and is only referred to here, so it has to outlive the section.
    RollOwnedDesignPlayheadSection (RollDesignModal& modal, PianoRollEditor& roll, RollPlayheadPicture& picture)
        : RollDesignModalPlayhead (modal.getState(), picture, roll.getCommands().getDropTargets(), roll)
    {
    }

    // The editor's transform applies the UI scale to everything the roll draws: lengths stay logical here
    void paint (juce::Graphics& g, juce::Rectangle<float> body, float) override
    {
        RollDesignModalPlayhead::paint (g, body, 1.0f);
    }
};
} // namespace

// getDesignModal calls this once, when it first builds the modal. The section constructors fetch
// the modal's state and the roll's sliders and drop targets straight away, so all of these must be
// ready by then. The modal takes ownership of the sections.
void PianoRollEditor::CanvasSides::installDesignLookSections (RollDesignModal& modal, PianoRollEditor& canvas)
{
    using Page = RollDesignModalLook::Page;
    modal.setSection (DesignModalSection::notes,
                      std::make_unique<RollOwnedDesignLookSection> (Page::notes, modal, canvas));
    modal.setSection (DesignModalSection::grid,
                      std::make_unique<RollOwnedDesignLookSection> (Page::grid, modal, canvas));
    // The names differ here: the modal's "more" section shows the look page called "roll".
    modal.setSection (DesignModalSection::more,
                      std::make_unique<RollOwnedDesignLookSection> (Page::roll, modal, canvas));
    modal.setSection (DesignModalSection::playhead, std::make_unique<RollOwnedDesignPlayheadSection> (
                                                        modal, canvas, canvas.paintParts->playheadPicture));
}

} // namespace velmora::ui
