// The Design modal's THEMES, NOTES and GRID tabs and the Note Design card kept as images at the display's scale:
// a kept frame draws what a frame drawn directly draws, frames that change nothing blit the image without painting
// it again, and a change (a look setting, the roll's zoom, a theme, a colour, the pointer on a link or a control)
// shows in the very next frame.

#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignModalLook.h"
#include "ui/roll/design/RollDesignThemes.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPainter.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/widgets/ThemeLibrary.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <functional>

using namespace velmora::ui;

namespace
{
// A pointer position far outside the panel, so that nothing is hovered.
constexpr juce::Point<float> farAway { -1.0e6f, -1.0e6f };

/** Stripes under the layer, so that its translucent body blends with something. */
juce::Image stripedImage (int width, int height)
{
    // The size is in image pixels, after scaling. The same size gives the same stripes, so two
    // frames compared with each other differ only by what was drawn on top.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::blue, (float) width,
                                             (float) height, false));
    g.fillAll();
    g.setColour (juce::Colours::white);

    for (int x = 0; x < width; x += 37)
        g.fillRect (x, 0, 3, height);

    return image;
}

class RollDesignKeptLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The theme manager is shared by the whole process, so the index is remembered here and
        // put back in TearDown, even when a test fails halfway.
        themeBefore = getThemeManager().getCurrentThemeIndex();
        roll.setSize (1000, 850);
        roll.setRollHost (&host);

        // The card's "Saved" label follows a save of the default design in any window for a moment: an earlier
        // test's save would end its moment between a kept frame and the frame drawn directly beside it
        ASSERT_TRUE (testsupport::waitUntil ([] { return ! RollNoteDesign::isDefaultSavedLabelShown(); }));
    }

    void TearDown() override { getThemeManager().setCurrentThemeIndex (themeBefore); }

    RollDesignModal& modal() { return roll.getPanels().getDesignModal(); }

    /** The modal over stripes at a display scale. */
    juce::Image modalFrame (float scale, juce::Point<float> pointer = farAway)
    {
        // At scale 2 the image is 2000 by 1700 pixels, while the transform below keeps the
        // drawing, the panel's rectangles and the pointer in the roll's 1000 by 850 units.
        auto image = stripedImage (juce::roundToInt (1000.0f * scale), juce::roundToInt (850.0f * scale));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        modal().drawDesignModal (g, { 0.0f, 0.0f, 1000.0f, 850.0f }, 1.0f, pointer);
        return image;
    }

    /** A kept modal frame against one drawn directly: a blended layer rounds a few edge pixels, a stale one differs
        in many.
    */
    void expectModalSameAsDirect (float scale, const juce::String& what, juce::Point<float> pointer = farAway,
                                  int roundedPixels = 24)
    {
        // Drawing updates the remembered tab heights, and a frame is laid out from them. Without
        // putting them back, the direct frame could have another panel height than the kept one
        // and differ for that reason alone.
        const auto heights = modal().getState().tabHeights;
        const auto kept = modalFrame (scale, pointer);
        modal().getState().tabHeights = heights;
        // With the image off, the same call paints straight into the target. Turning it off also
        // frees the image, so the next kept frame renders once more; callers count renders only
        // after a settling frame.
        modal().getFrameLayer().setImageEnabled (false);
        const auto direct = modalFrame (scale, pointer);
        modal().getFrameLayer().setImageEnabled (true);
        EXPECT_LE (testsupport::differingPixels (kept, direct, 4), roundedPixels) << what << " at " << scale;
    }

    /** The Note Design card over stripes at a display scale. */
    juce::Image cardFrame (float scale, juce::Point<float> pointer = farAway)
    {
        auto image = stripedImage (juce::roundToInt (1000.0f * scale), juce::roundToInt (850.0f * scale));
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // Painting also refreshes the card's hit rectangles, so a test reads them after a frame.
        roll.getPanels().getNoteDesignPresses().paint (g, roll.getLocalBounds().toFloat(), pointer);
        return image;
    }

    void expectCardSameAsDirect (float scale, const juce::String& what, juce::Point<float> pointer = farAway)
    {
        // The card has a layer of its own, apart from the modal's frame layer, and is switched off
        // and on in the same way.
        auto& layer = roll.getPanels().getNoteDesignPresses().getPainter().getCardLayer();
        const auto kept = cardFrame (scale, pointer);
        layer.setImageEnabled (false);
        const auto direct = cardFrame (scale, pointer);
        layer.setImageEnabled (true);
        EXPECT_LE (testsupport::differingPixels (kept, direct, 4), 24) << what << " at " << scale;
    }

    // The temporary folder and the private folders come before the store and the roll, so they
    // exist while the roll is built and are removed after it is gone.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    NoteSequence store;
    StubRollHost host;
    PianoRollEditor roll { store };
    int themeBefore = 0;
};
} // namespace

TEST_F (RollDesignKeptLayersTest, TheNotesAndGridTabsAreKeptWithThePreviewAndChangesShowInTheNextFrame)
{
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    auto& layer = modal().getFrameLayer();

    for (const int tab : { 1, 3 })
    {
        modal().setDesignTab (tab);

        for (const float scale : { 1.0f, 2.0f })
        {
            // The first frame after a tab or scale change lays the panel out at its old height and
            // measures the content; the second uses the measured height. Only then can the render
            // count be expected to stand still.
            modalFrame (scale);
            modalFrame (scale); // the panel follows its content's height
            const int renders = layer.getRenderCount();
            modalFrame (scale);
            modalFrame (scale);
            EXPECT_EQ (layer.getRenderCount(), renders) << "frames that change nothing blit the image, tab " << tab;
            // Runs after the count, because it frees the image and would add a render.
            expectModalSameAsDirect (scale, "tab " + juce::String (tab));
        }
    }

    // On the NOTES tab a look setting, the curve thickness, the roll's zoom and the theme each show at once, in the
    // rows and in the preview, and the kept frame equals the direct one
    modal().setDesignTab (1);
    modalFrame (1.0f);
    auto& settings = getAppSettings();
    const auto theme = getCurrentThemeName();
    const float depth = settings.look().getThemeShadingDepth (theme);
    auto& painter = roll.getPaintPass().getNotePainter();
    const float thickness = painter.defaultNoteLineWidth;
    const int themeIndex = getThemeManager().getCurrentThemeIndex();

    // The changes add up: a row starts from what the rows before it left, and is compared with the
    // frame just before it. Shading depth and thickness jump to the far side of 1, so they move by
    // at least 0.8 whatever they were: a depth of 1 becomes 1.8, and 1.5 becomes 0.2.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        { "shading depth", [&] { settings.look().setThemeShadingDepth (theme, depth > 1.0f ? 0.2f : 1.8f); } },
        { "curve thickness", [&] { painter.defaultNoteLineWidth = thickness > 1.0f ? 0.1f : 1.9f; } },
        { "zoom", [&] { roll.getViewMoves().setView (0.0f, 42.0f, 3.0f, 4.0f); } },
        { "theme",
          [&] { getThemeManager().setCurrentThemeIndex ((themeIndex + 1) % getThemeManager().getNumThemes()); } },
    };

    for (const auto& c : changes)
    {
        // Made from the kept image, so a change that failed to mark it as stale would give the
        // same picture again.
        const auto before = modalFrame (1.0f);
        c.change();
        const auto after = modalFrame (1.0f);
        EXPECT_GT (testsupport::differingPixels (before, after, 4), 20) << c.what << " shows in the next frame";
        // The check above shows that something changed; this one shows that the whole frame did,
        // with no part left from the old image.
        expectModalSameAsDirect (1.0f, c.what);
    }

    // The depth is stored under a theme's name, so it goes back under the name read at the start,
    // although the last change has switched the theme. TearDown restores the theme itself.
    settings.look().setThemeShadingDepth (theme, depth);
    painter.defaultNoteLineWidth = thickness;
}

TEST_F (RollDesignKeptLayersTest, TheResetLinkLightsUnderThePointerInTheNextFrame)
{
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    modal().setDesignTab (1);

    for (const float scale : { 1.0f, 2.0f })
    {
        modalFrame (scale);
        const auto plain = modalFrame (scale);
        // The modal hands out its sections by their base type; the hit list and the link's hover
        // state belong to the LOOK section's own class.
        auto* look = dynamic_cast<RollDesignModalLook*> (modal().getSection (DesignModalSection::notes));
        ASSERT_NE (look, nullptr);
        const auto found = std::find_if (look->getHits().begin(), look->getHits().end(),
                                         [] (const RollDesignModalLook::Hit& hit)
                                         { return hit.control == RollDesignModalLook::Control::resetLook; });
        ASSERT_NE (found, look->getHits().end());
        const auto& s = modal().getState();
        // Hits are in the content's coordinates, so they move by the viewport's corner and back by
        // the scroll. A hit at y 50, with the viewport at 100 and a scroll of 30, is drawn at 120.
        const auto link = found->area.translated (s.areas.viewport.getX(), s.areas.viewport.getY() - s.scroll);
        ASSERT_TRUE (s.areas.viewport.contains (link.getCentre())) << "the tall roll shows the LOOK header";
        EXPECT_TRUE (modal().isOverControl (link.getCentre()));

        // The pointer is the sole difference from the plain frame: no state is set by hand, so the
        // draw itself must notice the hover.
        const auto lit = modalFrame (scale, link.getCentre());
        EXPECT_TRUE (look->isResetLinkHovered());
        EXPECT_GT (testsupport::differingPixels (plain, lit, 4), 20) << "the link lights in the next frame";
        expectModalSameAsDirect (scale, "lit link", link.getCentre());

        const auto left = modalFrame (scale);
        EXPECT_FALSE (look->isResetLinkHovered());
        // No tolerance here: both frames come through the image, so returning to the plain state
        // must give exactly the same pixels, even after the image was freed and rendered again.
        EXPECT_LE (testsupport::differingPixels (plain, left, 0), 0) << "the pointer gone, the link is plain again";
    }
}

TEST_F (RollDesignKeptLayersTest, TheNoteDesignCardIsKeptAndAChangeShowsInTheNextFrame)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    // The note was added to the store, and the roll works on its own copy, so the copy is synced
    // before the panel opens on the note's id.
    roll.getWorkingCopy().syncNotesFromStore();
    auto& design = roll.getPanels().getNoteDesign();
    design.openNoteDesignPanel (id);
    auto& layer = roll.getPanels().getNoteDesignPresses().getPainter().getCardLayer();

    for (const int tab : { 0, 1 })
    {
        design.getState().designTab = tab;

        for (const float scale : { 1.0f, 2.0f })
        {
            // One settling frame is enough to fill the card's image before the count is read.
            cardFrame (scale);
            const int renders = layer.getRenderCount();
            cardFrame (scale);
            cardFrame (scale);
            EXPECT_EQ (layer.getRenderCount(), renders) << "frames that change nothing blit the card, tab " << tab;
            expectCardSameAsDirect (scale, "tab " + juce::String (tab));
        }
    }

    design.getState().designTab = 0;
    cardFrame (1.0f);
    const auto& hits = roll.getPanels().getNoteDesignPresses().getHits();
    // The rectangle comes from the frame just painted. An empty one would put the pointer of the
    // "hovered Cancel" row in the wrong place and the row would test nothing.
    ASSERT_FALSE (hits.cancel.isEmpty());

    // A row can change state, move the pointer, or both. "hovered Cancel" has an empty change, so
    // its difference comes from the pointer alone.
    const struct
    {
        const char* what;
        std::function<void()> change;
        juce::Point<float> pointer;
    } changes[] = {
        { "picker hue", [&] { design.getState().pickerHue = 0.6f; }, farAway },
        { "gradient fill", [&] { design.getState().designGradient = ! design.getState().designGradient; }, farAway },
        { "hovered Cancel", [] {}, hits.cancel.getCentre() },
        { "the note's own line width",
          [&]
          {
              NoteEdits::Scope scope (store);
              scope.editNote (id,
                              [] (NoteData& n)
                              {
                                  n.lineWidth = 1.5f;
                                  return true;
                              });
              // As when the note was added, the edit has to reach the roll's working copy before
              // the card is drawn again.
              roll.getWorkingCopy().syncNotesFromStore();
              design.getState().designTab = 1;
          },
          farAway },
    };

    for (const auto& c : changes)
    {
        // Drawn with the pointer far away, so the hover of an earlier row is gone before the next
        // change is measured.
        const auto before = cardFrame (1.0f);
        c.change();
        const auto after = cardFrame (1.0f, c.pointer);
        EXPECT_GT (testsupport::differingPixels (before, after, 4), 20) << c.what << " shows in the next frame";
        expectCardSameAsDirect (1.0f, c.what, c.pointer);
    }

    // Closing frees the image
    design.closeNoteDesignPanel();
    // The hit rectangles are refreshed by painting, so a frame after the close is needed before
    // the panel's rectangle is empty.
    cardFrame (1.0f);
    EXPECT_TRUE (roll.getPanels().getNoteDesignPresses().getHits().panel.isEmpty());
}

TEST_F (RollDesignKeptLayersTest, TheThemesTabIsKeptAndEachChangeShowsInTheNextFrame)
{
    roll.getPanels().getDesignModalSwitch().setDesignModalOpen (true);
    modal().setDesignTab (0);
    auto& layer = modal().getFrameLayer();
    auto& s = modal().getState();

    // The theme cells' tiny rounded note bars blend a few more corner pixels another way through the image (about
    // 35 at scale 1 and 60 at scale 2, each a few levels off); a stale image differs in thousands
    constexpr int themeCellCorners = 100;

    for (const float scale : { 1.0f, 2.0f })
    {
        modalFrame (scale);
        modalFrame (scale); // the panel follows its content's height
        const int renders = layer.getRenderCount();
        modalFrame (scale);
        modalFrame (scale);
        EXPECT_EQ (layer.getRenderCount(), renders) << "a still THEMES frame blits the image";
        expectModalSameAsDirect (scale, "THEMES tab", farAway, themeCellCorners);
    }

    // Scrolls so that an area of the last frame lies inside the viewport, and settles
    const auto bringIntoView = [&] (const std::function<juce::Rectangle<float>()>& area)
    {
        // Painting at scroll 0 gives the area's unscrolled place. The area is passed as a function
        // because its rectangle moves with each paint and must be read afresh.
        s.scroll = 0.0f;
        modalFrame (1.0f);
        // Scrolls by just what is hidden plus a margin of 4. With the area's bottom at 700 and the
        // viewport's at 500 the scroll is 204, which puts the bottom at 496. An area already in
        // view gives a negative value, limited to 0.
        s.scroll = std::max (0.0f, area().getBottom() + 4.0f - s.areas.viewport.getBottom());
        modalFrame (1.0f);
        modalFrame (1.0f);
        // A fatal assertion inside a lambda leaves the lambda, not the test, so the steps after it
        // still run.
        ASSERT_TRUE (s.areas.viewport.contains (area().getCentre()));
    };

    const auto showsInNextFrame =
        [&] (const juce::String& what, const std::function<void()>& change, juce::Point<float> pointer = farAway)
    {
        // Fills the image again, since the comparison that ended the previous step freed it. The
        // count is read after this, so the frame before the change is known to be a blit.
        modalFrame (1.0f);
        const int renders = layer.getRenderCount();
        const auto before = modalFrame (1.0f);
        EXPECT_EQ (layer.getRenderCount(), renders) << what << ": the frame before only blits";
        change();
        const auto after = modalFrame (1.0f, pointer);
        EXPECT_GT (testsupport::differingPixels (before, after, 4), 20) << what << " shows in the next frame";
        expectModalSameAsDirect (1.0f, what, pointer, themeCellCorners);
    };

    // A press on the rectangles of a blitted frame still finds the theme cells
    const auto grid = RollDesignModal::themeGridIndexes();
    const int current = getThemeManager().getCurrentThemeIndex();
    // Takes the grid's first theme unless it is the current one, since pressing the current theme
    // would change nothing to see. The cells are indexed by theme, not by place in the grid.
    const int other = grid[0] == current ? grid[1] : grid[0];
    bringIntoView ([&] { return s.areas.themeCells[(size_t) other]; });
    showsInNextFrame ("theme switch",
                      [&] { EXPECT_TRUE (modal().press (s.areas.themeCells[(size_t) other].getCentre(), {})); });
    EXPECT_EQ (getThemeManager().getCurrentThemeIndex(), other);

    // The change is empty: resting the pointer on the NOTES tab must be enough to render the frame
    // again.
    showsInNextFrame (
        "hovered tab", [] {}, s.areas.tabs[(size_t) DesignModalTab::notes].getCentre());

    auto* savedRows = dynamic_cast<RollDesignThemes*> (modal().getSection (DesignModalSection::savedThemes));
    ASSERT_NE (savedRows, nullptr);
    showsInNextFrame ("saved theme added",
                      [&] { savedRows->storeNamedTheme (getThemeManager().getCurrentTheme(), "Kept Frame Blue", -1); });

    // Naming is started and ended as two steps, so that both the appearance of the name field and
    // its removal have to show at once.
    showsInNextFrame ("naming", [&] { savedRows->beginThemeNameEdit (-1); });
    showsInNextFrame ("naming ended", [&] { savedRows->endThemeNaming(); });

    bringIntoView ([&] { return s.areas.swatches[5]; });
    showsInNextFrame ("slot select", [&] { EXPECT_TRUE (modal().press (s.areas.swatches[5].getCentre(), {})); });
    EXPECT_EQ (s.designSlot, 5);
    // An edit is under way, since -1 stands for none. The hue track used next belongs to that
    // edit.
    EXPECT_GE (s.designColourId, 0);

    bringIntoView ([&] { return s.areas.hueTrack; });
    const float hueBefore = s.designHue;
    showsInNextFrame (
        "hue drag",
        [&]
        {
            // A copy of the rectangle, so that the press and the drag measure from the same track.
            // On a track 200 wide the press lands 30 from the left and the drag ends at 130.
            const auto track = s.areas.hueTrack;
            ASSERT_TRUE (modal().press ({ track.getX() + 0.15f * track.getWidth(), track.getCentreY() }, {}));
            modal().drag ({ track.getX() + 0.65f * track.getWidth(), track.getCentreY() });
            // Ends the drag before the next frame, so that the later steps do not start with the
            // hue still held.
            modal().release();
        });
    EXPECT_NE (s.designHue, hueBefore);

    const float scrolled = s.scroll;
    // Moves by 30 whichever way has room: 200 becomes 170, while 10 becomes 40. The content is
    // part of the image on this tab, so the scroll must show there too.
    showsInNextFrame ("scroll", [&] { s.scroll = scrolled > 30.0f ? scrolled - 30.0f : scrolled + 30.0f; });
}
