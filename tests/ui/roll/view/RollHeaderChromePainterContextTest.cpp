/*
 * Checks the painter of the roll's header and key column when it runs on a fixture's context
 * instead of inside a full editor. The fixture builds the painter from separately constructed
 * parts, and the tests change the viewport, bands, playback or navigation state those parts share,
 * then look at what the painter returns or draws. One test compares its keys pixel by pixel with a
 * real editor's and then follows the sounding pitches; the other checks the marker's position
 * arithmetic and the cases where it has no rectangle.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/ScopedMiddleC.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
// Members are initialised in declaration order, so each part must stand below the parts it is
// built from. GoogleTest makes a new fixture for each test, so changed bands or an open dock don't
// carry over.
class RollHeaderChromePainterContextTest : public RollContextFixture
{
protected:
    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintSide;
    RollNotePainter notePainter { context, RollGestureQueries (gesture), hover, pictures, paintSide };
    // The navigation bar's controls over parts of their own: nothing presses them here
    juce::Component navSurface;
    RollHeaderBands navBands;
    RollCanvasLayout navLayout { navSurface, viewport, navBands };
    RollSongLength songLength { context };
    RollFollow follow;
    RollViewMoves viewMoves { context, viewport, follow };
    RollNavControls nav { context, viewport, gesture, navBands, navLayout, songLength, viewMoves, navSurface, {} };
    RollPreviews previews { context };
    RollHeaderChrome chrome;
    // The canvas's parts over the fixture's: a 1040 x 600 canvas, a song of 64 beats (the song length's floor with
    // no notes), no playhead picture, no chord audition, no transient mark
    juce::Component surface;
    // Separate from navBands: the painter and its layout work from this object, so this is the one
    // a test must change. Both layouts share the fixture's viewport.
    RollHeaderBands bands;
    RollCanvasLayout layout { surface, viewport, bands };
    RollPlayheadPicture playheadPicture;
    RollNoteLayerView noteLayerView;
    // Parts is filled by position, so a null entry has to keep its place.
    RollHeaderChromePainter painter { context, notePainter, chrome,
                                      RollHeaderChromePainter::Parts { layout, bands, songLength, nav, playheadPicture,
                                                                       previews, nullptr, noteLayerView, hover, nullptr,
                                                                       nullptr } };

    void SetUp() override
    {
        RollContextFixture::SetUp();
        surface.setSize (1040, 600);
        // The marker test divides by these 64 beats. A fatal failure here keeps the test body from
        // running with a different length.
        ASSERT_EQ (songLength.computeContentEndBeat(), 64);
    }
};
} // namespace

TEST_F (RollHeaderChromePainterContextTest, PaintsTheCanvassKeyColumnAndLightsTheKeysSoundingAtThePlayhead)
{
    // The fixture's services name the rows with middle C as C3; the canvas names them as the setting says
    const testsupport::ScopedMiddleC middleC (3, 3);
    // A store of its own, apart from the fixture's document; it is declared before the editor so
    // that it outlives it.
    NoteSequence canvasStore;
    PianoRollEditor roll (canvasStore);
    roll.setBounds (0, 0, 1040, 600);
    // The layout was built earlier from these two objects, so assigning to them gives it the
    // editor's geometry. The assertions below confirm that it took effect before pixels are
    // compared.
    viewport = roll.getViewport();
    bands = roll.getHeaderBands();
    ASSERT_FALSE (layout.getKeyColumnBounds().isEmpty());
    ASSERT_EQ (layout.getKeyColumnBounds(), roll.getLayout().getKeyColumnBounds());

    const auto paintKeys = [] (const std::function<void (juce::Graphics&)>& paint)
    {
        // Starts fully transparent, so a pixel that no paint call touches keeps alpha 0.
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    };
    const auto image = paintKeys ([this] (juce::Graphics& g) { painter.drawPianoKeys (g); });
    const auto canvasImage = paintKeys ([&roll] (juce::Graphics& g) { paintRollLayer (roll, "drawPianoKeys", g); });

    const auto column = layout.getKeyColumnBounds();
    int differing = 0, opaque = 0;
    // Samples every second row but each column of the key area, on both images at the same points.
    for (int y = column.getY(); y < column.getBottom(); y += 2)
        for (int x = column.getX(); x < column.getRight(); ++x)
        {
            differing += image.getPixelAt (x, y) != canvasImage.getPixelAt (x, y) ? 1 : 0;
            opaque += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
        }
    EXPECT_EQ (differing, 0) << "the part on the fixture's context paints the canvas's keys";
    // Two blank images would also differ nowhere; this proves that keys were really drawn.
    EXPECT_GT (opaque, 0);

    // A note under the running playhead sounds, and only while playback runs
    document.commit ([] (NoteSequence& s) { NoteEdits::addNoteAt (s, 60, 0.0, 4.0); });
    std::vector<RollPianoKeys::SoundingPitch> sounding;
    // Beat 1 lies inside the note, which starts at beat 0, so the empty result can only come from
    // playback being stopped.
    playback.setPlayheadBeat (1.0);
    painter.collectSoundingPitches (sounding);
    EXPECT_TRUE (sounding.empty());
    // Taken while nothing sounds, as the baseline for the comparison once playback runs.
    const auto silent = painter.soundingPitchesSignature();

    playback.setPlaybackRunning (true);
    painter.collectSoundingPitches (sounding);
    ASSERT_EQ (sounding.size(), 1u);
    EXPECT_NE (painter.soundingPitchesSignature(), silent);
    playback.setPlaybackRunning (false);
}

TEST_F (RollHeaderChromePainterContextTest, TheNavigationBarsMarkerFollowsTheBeatAcrossTheContentAndHidesWhileDocked)
{
    bands.setNavBarVisible (true);
    bands.compute (22);
    // Stops here if the bar has no area, since the marker's top edge is compared with the bar's
    // below.
    ASSERT_FALSE (layout.getNavBarBounds().isEmpty());

    // The bar spans the canvas less the key column and 36 px of margins: 964 px for the song's 64 beats
    const auto middle = painter.navBarMarkerRect (32.0);
    // Beat 32 is half of 64: 482 px along the bar, plus the 40 px key column and an 18 px left
    // margin, gives 540. The 5 px marker starts 2 px earlier, at 538, and so is centred on the
    // beat.
    EXPECT_EQ (middle.getX(), (int) (32.0 / 64.0 * 964.0 + 40.0 + 18.0) - 2);
    EXPECT_EQ (middle.getWidth(), 5);
    EXPECT_EQ (middle.getY(), layout.getNavBarBounds().getY());
    EXPECT_GT (middle.getX(), painter.navBarMarkerRect (8.0).getX());
    EXPECT_TRUE (painter.navBarMarkerRect (80.0).isEmpty()) << "past the content's end";

    nav.navDockOpen = true;
    // The same beat gave a 5 px wide marker above, so the dock flag alone accounts for the empty
    // rectangle.
    EXPECT_TRUE (painter.navBarMarkerRect (32.0).isEmpty());
}

} // namespace velmora::test
