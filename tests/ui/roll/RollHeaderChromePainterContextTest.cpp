/*
 * Runs the header chrome painter over the parts of a test fixture instead of a full editor. One
 * struct answers what the painter asks of its canvas: layout, bands, content end, navigation
 * controls and previews. The first test takes the viewport and bands from a real editor of the
 * same size, renders the key column through both and compares the pixels, then puts a note under
 * the playhead to see when its key counts as sounding. The second test works out the navigation
 * bar marker's position by hand and checks when the marker disappears. Both tests prepare the
 * bands before they ask the painter for anything.
 */
#include "model/notes/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/ScopedMiddleC.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollFollow.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollHeaderBands.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollHeaderChromePainter.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollNotePictures.h"
#include "ui/roll/RollPreviews.h"
#include "ui/roll/RollSongLength.h"
#include "ui/roll/RollViewMoves.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
/** The header chrome's side of a canvas over the fixture's parts: a 1040 x 600 canvas, a 32-beat song. */
struct PlainHeaderChromeCanvas : RollHeaderChromeCanvas
{
    // The layout is built from the surface and the bands, so both are declared before it: members
    // are constructed in declaration order, whatever the order of this list.
    PlainHeaderChromeCanvas (const RollViewport& view, RollNavControls& navControls, const RollPreviews& previewParts)
        : layout (surface, view, bands)
        , nav (navControls)
        , previews (previewParts)
    {
        // The width feeds the marker arithmetic in the second test: 1040 less the 40 px key column
        // and 36 px of margins leaves 964 px.
        surface.setSize (1040, 600);
    }

    const RollCanvasLayout& headerLayout() const override { return layout; }
    const RollHeaderBands& headerBands() const override { return bands; }
    double headerContentEndBeat() const override { return 32.0; }
    RollNavControls& headerNavControls() const override { return nav; }
    PlayheadPicture* headerPlayheadPicture() const override { return nullptr; }
    RollPlayheadPicture::Look headerPlayheadLook() const override { return {}; }
    const RollPreviews& headerPreviews() const override { return previews; }
    double headerTransientMarkBeat() const override { return -1.0; }

    juce::Component surface;
    RollHeaderBands bands;
    RollCanvasLayout layout;
    RollNavControls& nav;
    const RollPreviews& previews;
};

class RollHeaderChromePainterContextTest : public RollContextFixture
{
protected:
    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintSide;
    // Declared after the gesture, hover, pictures and paint side it is given, because members are
    // constructed from top to bottom. The header painter below needs this one in turn.
    RollNotePainter notePainter { context, RollGestureQueries (gesture), hover, pictures, paintSide };
    // The navigation bar's controls over parts of their own: nothing presses them here
    juce::Component navSurface;
    RollHeaderBands navBands;
    // These bands and this layout belong to the controls. The painter is answered from the bands
    // inside canvasSide, so a test that wants to change what is painted must change those.
    RollCanvasLayout navLayout { navSurface, viewport, navBands };
    RollSongLength songLength { context };
    RollFollow follow;
    RollViewMoves viewMoves { context, viewport, follow };
    RollNavControls nav { context, viewport, gesture, navBands, navLayout, songLength, viewMoves, navSurface, {} };
    RollPreviews previews { context };
    RollHeaderChrome chrome;
    PlainHeaderChromeCanvas canvasSide { viewport, nav, previews };
    RollHeaderChromePainter painter { context, notePainter, chrome, canvasSide };
};
} // namespace

TEST_F (RollHeaderChromePainterContextTest, PaintsTheCanvassKeyColumnAndLightsTheKeysSoundingAtThePlayhead)
{
    // The fixture's services name the rows with middle C as C3; the canvas names them as the setting says
    const testsupport::ScopedMiddleC middleC (3, 3);
    // The editor used for comparison has an empty store of its own, so the note committed later to
    // the fixture's document does not reach it.
    NoteSequence canvasStore;
    PianoRollEditor roll (canvasStore);
    roll.setBounds (0, 0, 1040, 600);
    // Viewport and bands have to match the editor's before anything is painted; with another
    // scroll, zoom or header height the keys would land on other pixels.
    viewport = roll.getViewport();
    canvasSide.bands = roll.getHeaderBands();
    // An empty column would let the pixel loops below run zero times and report no difference.
    ASSERT_FALSE (canvasSide.layout.getKeyColumnBounds().isEmpty());
    ASSERT_EQ (canvasSide.layout.getKeyColumnBounds(), roll.getLayout().getKeyColumnBounds());

    const auto paintKeys = [] (const std::function<void (juce::Graphics&)>& paint)
    {
        // The image starts fully transparent, so a pixel that nothing painted keeps alpha 0 and is
        // not counted as opaque.
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    };
    const auto image = paintKeys ([this] (juce::Graphics& g) { painter.paintPianoKeys (g); });
    const auto canvasImage = paintKeys ([&roll] (juce::Graphics& g) { paintRollLayer (roll, "piano keys", g); });

    const auto column = canvasSide.layout.getKeyColumnBounds();
    int differing = 0, opaque = 0;
    // Samples every second pixel row, but each column of the row.
    for (int y = column.getY(); y < column.getBottom(); y += 2)
        for (int x = column.getX(); x < column.getRight(); ++x)
        {
            differing += image.getPixelAt (x, y) != canvasImage.getPixelAt (x, y) ? 1 : 0;
            opaque += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
        }
    EXPECT_EQ (differing, 0) << "the part on the fixture's context paints the canvas's keys";
    // Two blank pictures would also be equal, so at least one opaque pixel has to show that keys
    // were painted.
    EXPECT_GT (opaque, 0);

    // A note under the running playhead sounds, and only while playback runs
    document.commit ([] (NoteSequence& s) { NoteEdits::addNoteAt (s, 60, 0.0, 4.0); });
    std::vector<RollPianoKeys::SoundingPitch> sounding;
    // Beat 1 lies inside the note from 0 to 4, so stopped playback is what keeps the list empty
    // here.
    playback.setPlayheadBeat (1.0);
    painter.collectSoundingPitches (sounding);
    EXPECT_TRUE (sounding.empty());
    // Taken while nothing sounds, to show below that the signature changes once a pitch starts to
    // sound.
    const auto silent = painter.soundingPitchesSignature();

    playback.setRunning (true);
    painter.collectSoundingPitches (sounding);
    ASSERT_EQ (sounding.size(), 1u);
    EXPECT_NE (painter.soundingPitchesSignature(), silent);
    playback.setRunning (false);
}

TEST_F (RollHeaderChromePainterContextTest, TheNavigationBarsMarkerFollowsTheBeatAcrossTheContentAndHidesWhileDocked)
{
    canvasSide.bands.setNavBarVisible (true);
    // The bands are computed after the bar is made visible; the assertion below confirms that the
    // bar then has an area.
    canvasSide.bands.compute (22);
    ASSERT_FALSE (canvasSide.layout.getNavBarBounds().isEmpty());

    // The bar spans the canvas less the key column and 36 px of margins: 964 px for 32 beats
    const auto middle = painter.navBarMarkerRect (16.0);
    // Beat 16 of 32 is 482 px along the bar. Adding the 40 px key column and the 18 px left margin
    // gives 540, and the 5 px wide marker starts 2 px earlier, at 538, so that 540 is its middle
    // pixel.
    EXPECT_EQ (middle.getX(), (int) (16.0 / 32.0 * 964.0 + 40.0 + 18.0) - 2);
    EXPECT_EQ (middle.getWidth(), 5);
    EXPECT_EQ (middle.getY(), canvasSide.layout.getNavBarBounds().getY());
    EXPECT_GT (middle.getX(), painter.navBarMarkerRect (4.0).getX());
    EXPECT_TRUE (painter.navBarMarkerRect (40.0).isEmpty()) << "past the content's end";

    // The painter reaches these controls through canvasSide, which holds a reference to them. Beat
    // 16 gave a rectangle above, so the open dock alone accounts for the empty one.
    nav.navDockOpen = true;
    EXPECT_TRUE (painter.navBarMarkerRect (16.0).isEmpty());
}

} // namespace velmora::test
