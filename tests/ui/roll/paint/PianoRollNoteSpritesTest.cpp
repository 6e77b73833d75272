#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RailCacheSwitch.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"

#include <algorithm>
#include <cstdlib>

#if JUCE_LINUX
    #include <sched.h>
#endif

using namespace velmora::ui;

namespace
{
/** The roll at 32 px per beat and 20 px rows from x 46 and y 88 (pitch 72's row at the top): every quarter
    beat and every row starts on a whole pixel, so pictured notes land exactly where direct painting puts them.
*/
class NoteSpritesTest : public KnownViewFixture
{
protected:
    // The rail keeps a picture of its own, which on a scaled display may differ from its direct paint by a shade
    // at a few edge pixels; these comparisons are about the notes
    RailCacheSwitch directRail { "1" };

    void SetUp() override
    {
        KnownViewFixture::SetUp();
        changeView (roll, [&] (RollViewport& view) { view.setZoomX (2.048f); });
        ASSERT_FLOAT_EQ (roll.getViewport().getPixelsPerBeat(), 32.0f);
    }

    int addNote (int pitch, double start, double length, CurvePointList points = {})
    {
        const int id = NoteEdits::addNoteAt (store, pitch, start, length);
        auto note = *NoteEdits::findNote (store, id);
        note.pitchPoints = std::move (points);
        store.replaceNoteById (note);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    void editNote (int id, const std::function<void (NoteData&)>& edit)
    {
        auto note = *NoteEdits::findNote (store, id);
        edit (note);
        store.replaceNoteById (note);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    /** Moves the pointer (no button down) onto the note at a fraction of its length, where its curve takes it. */
    void hoverNoteBodyAt (int id, double fraction)
    {
        const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
        const auto& view = roll.getViewport();
        const juce::Point<float> at { view.beatToX (note.start + fraction * note.length),
                                      view.pitchToY (note.exactPitch()) + view.getRowHeight() * 0.5f
                                          + view.pitchSpanToHeight (note.exactPitch(),
                                                                    note.pitchOffsetAtT (fraction)) };
        const auto now = juce::Time::getCurrentTime();
        testsupport::treeMouseMove (roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                                            juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll,
                                                            &roll, now, at, now, 0, false));
        ASSERT_EQ (roll.getPointerRouter().getGestureQueries().hoveredNoteId(), id);
    }

    /** A mixed page: plain, bent, joined, coloured, quiet, ghosted, labelled and duplicated notes. */
    void addMixedPage()
    {
        addNote (70, 0.0, 1.0);
        addNote (70, 1.0, 1.0); // joined to the one before
        addNote (68, 0.5, 3.0); // long enough for its label
        addNote (66, 2.0, 2.0, { { 0.0, 0.0 }, { 0.5, 1.0, -0.1, 0.0, 0.1, 0.0 }, { 1.0, -2.0 } });
        addNote (64, 4.0, 1.5, { { 0.2, 0.0 }, { 1.0, 3.0 } });
        editNote (addNote (62, 1.0, 2.0),
                  [] (NoteData& n)
                  {
                      n.customColours = true;
                      n.colourTop = 0xff8844cc;
                      n.colourBottom = 0xff442266;
                  });
        editNote (addNote (60, 3.0, 1.0), [] (NoteData& n) { n.opacity = 0.5f; });
        editNote (addNote (58, 0.0, 2.0), [] (NoteData& n) { n.ghosted = true; });
        addNote (56, 1.0, 2.0);
        addNote (56, 1.0, 2.0); // a duplicate: hatched and outlined
        roll.getSelection().selectNote (roll.getWorkingCopy().notes[3].id);
        roll.getSelection().selectNote (roll.getWorkingCopy().notes[0].id);
    }

    juce::Image paintFrame()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
        return image;
    }

    /** The largest difference of any channel between two images, and how many pixels differ by more than 2. */
    static std::pair<int, int> compare (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0, count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
                const int d =
                    std::max ({ std::abs (pa.getRed() - pb.getRed()), std::abs (pa.getGreen() - pb.getGreen()),
                                std::abs (pa.getBlue() - pb.getBlue()), std::abs (pa.getAlpha() - pb.getAlpha()) });
                largest = std::max (largest, d);
                count += d > 2 ? 1 : 0;
            }
        }

        return { largest, count };
    }

    juce::Image paintDirect()
    {
        roll.getPaintPass().getNotePictures().setEnabled (false);
        auto image = paintFrame();
        roll.getPaintPass().getNotePictures().setEnabled (true);
        return image;
    }
};

TEST_F (NoteSpritesTest, PicturedNotesLookLikeNotesPaintedDirectly)
{
    addMixedPage();
    const auto direct = paintDirect();

    paintFrame(); // pictures are painted on the first frame and copied on the next
    const auto first = paintFrame();
    const auto pictured = paintFrame();
    EXPECT_GT (roll.getPaintPass().getNotePictures().getCache().size(), 8u);

    const auto [largest, count] = compare (direct, pictured);
    EXPECT_LE (largest, 8) << count << " pixels differ";
    EXPECT_LE (count, 40);
    EXPECT_EQ (compare (first, pictured).first, 0);
}

TEST_F (NoteSpritesTest, OnAScaledDisplayPicturesAreKeptInDisplayPixels)
{
    addMixedPage();

    auto paintScaled = [this]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth() * 2, roll.getHeight() * 2, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        testsupport::paintTree (roll, g);
        return image;
    };

    roll.getPaintPass().getNotePictures().setEnabled (false);
    const auto direct = paintScaled();
    roll.getPaintPass().getNotePictures().setEnabled (true);
    paintScaled();
    const auto pictured = paintScaled();
    EXPECT_GT (roll.getPaintPass().getNotePictures().getCache().size(), 8u);

    const auto [largest, count] = compare (direct, pictured);
    EXPECT_LE (largest, 8) << count << " pixels differ";
    EXPECT_LE (count, 160);

    // Back at scale 1 the pictures of scale 2 are never used
    EXPECT_LE (compare (paintDirect(), (paintFrame(), paintFrame())).first, 8);
}

TEST_F (NoteSpritesTest, APartialRepaintMatchesAFullOne)
{
    addMixedPage();
    const auto direct = paintDirect();
    paintFrame();

    // A repaint of a rectangle cutting through notes, over a stale frame: inside it must match the full
    // frame, outside it must keep what was there
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), false);
    image.clear (image.getBounds(), juce::Colours::magenta);
    const juce::Rectangle<int> part (90, 150, 130, 95);

    {
        juce::Graphics g (image);
        g.reduceClipRegion (part);
        testsupport::paintTree (roll, g);
    }

    int outside = 0, largest = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (! part.contains (x, y))
            {
                outside += p == juce::Colours::magenta ? 0 : 1;
                continue;
            }

            const auto q = direct.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }
    }

    EXPECT_EQ (outside, 0);
    EXPECT_LE (largest, 8);
}

TEST_F (NoteSpritesTest, AnEditedNoteIsPaintedAnewNotFromItsOldPicture)
{
    addMixedPage();
    paintFrame();
    paintFrame();

    // Colour, length and curve changes each show at once (painted directly, then pictured again)
    const std::vector<std::function<void (NoteData&)>> edits {
        [] (NoteData& n)
        {
            n.customColours = true;
            n.colourTop = n.colourBottom = 0xffff0000;
        },
        [] (NoteData& n) { n.length += 1.0; },
        [] (NoteData& n) {
            n.pitchPoints = { { 0.0, 0.0 }, { 1.0, 2.0 } };
        },
    };

    for (const auto& edit : edits)
    {
        editNote (roll.getWorkingCopy().notes[2].id, edit);
        const auto direct = paintDirect();
        EXPECT_LE (compare (direct, paintFrame()).first, 8);
        EXPECT_LE (compare (direct, paintFrame()).first, 8);
    }
}

TEST_F (NoteSpritesTest, ViewSelectionAndThemeChangesAreNeverServedFromOldPictures)
{
    addMixedPage();
    paintFrame();
    paintFrame();

    const std::vector<std::function<void()>> changes {
        [this] { roll.getSelection().selectNote (roll.getWorkingCopy().notes[5].id); },
        [this] { roll.getSelection().clearNotes(); },
        [this] { roll.getSelection().selectPoint (roll.getWorkingCopy().notes[4].id, 1); },
        [this] { roll.getToolState().currentTool = RollTool::point; },
        [this]
        {
            // The Point tool keeps the note the Pencil hovered last
            roll.getToolState().currentTool = RollTool::pencil;
            hoverNoteBodyAt (roll.getWorkingCopy().notes[3].id, 0.25);
            roll.getToolState().currentTool = RollTool::point;
        },
        [this] { changeView (roll, [&] (RollViewport& view) { view.setZoomX (4.096f); }); },
        [this] { changeView (roll, [&] (RollViewport& view) { view.setZoomY (6.4f); }); },
        [this] { roll.getToolState().cleanUi = true; },
        [this]
        {
            getAppSettings().setBool ("dimUnselectedNotes", true, false);
            roll.getPaintPass().getNotePainter().invalidateNoteLook();
        },
    };

    for (const auto& change : changes)
    {
        change();
        const auto direct = paintDirect();
        paintFrame();
        EXPECT_LE (compare (direct, paintFrame()).first, 8);
    }

    getAppSettings().setBool ("dimUnselectedNotes", false, false);
}

TEST_F (NoteSpritesTest, AKeptNoteLayerIsComposedAgainWhenWhatItShowsChanges)
{
    addMixedPage();
    paintFrame();
    paintFrame();

    // Frames with nothing changed composite the layer the frame before composed, as it would be composed again
    auto& pictures = roll.getPaintPass().getNotePictures();
    const auto recomposed = [&]
    {
        pictures.forgetKeptLayer();
        return paintFrame();
    };

    const int keptBefore = pictures.getKeptLayerFrames();
    const auto settled = paintFrame();
    EXPECT_EQ (compare (settled, paintFrame()).first, 0);
    EXPECT_EQ (pictures.getKeptLayerFrames(), keptBefore + 2);
    EXPECT_EQ (compare (settled, recomposed()).first, 0);

    // Each change shows in the frames after it as in a layer composed anew. Where everything the layer shows
    // comes from pictures, those frames composite the layer kept from the frame before; hovered dots, and labels
    // of notes under the keys, are painted directly into it on every frame
    const auto unselectedBentId = roll.getWorkingCopy().notes[4].id;
    struct Change
    {
        std::function<void()> apply;
        bool kept;
    };
    const std::vector<Change> changes {
        { [&]
          {
              editNote (roll.getWorkingCopy().notes[2].id,
                        [] (NoteData& n)
                        {
                            n.customColours = true;
                            n.colourTop = 0xffff0000;
                        });
          },
          true },
        { [&] { changeView (roll, [&] (RollViewport& view) { view.setScroll (1.0f, 54.0f); }); }, false },
        { [&] { changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (0.5f); }); }, false },
        { [&] { changeView (roll, [&] (RollViewport& view) { view.setScroll (0.0f, 55.0f); }); }, true },
        { [&] { hoverNoteBodyAt (unselectedBentId, 0.6); }, false },
        { [&] { roll.getHover().setPoint (unselectedBentId, 1); }, false },
        { [&]
          {
              static_cast<juce::Component&> (roll).mouseExit (testsupport::mouseEventAt (roll, { 0.0f, 0.0f }));
              ASSERT_EQ (roll.getPointerRouter().getGestureQueries().hoveredNoteId(), -1);
              roll.getHover().setPoint (-1, -1);
          },
          true },
        { [&] { roll.getSelection().selectNote (roll.getWorkingCopy().notes[5].id); }, true },
        { [&] { roll.getSelection().selectPoint (unselectedBentId, 1); }, true },
        { [&] { roll.getSelection().clearNotes(); }, true },
        { [&] { roll.getToolState().currentTool = RollTool::point; }, true },
    };

    for (size_t i = 0; i < changes.size(); ++i)
    {
        const auto before = paintFrame();
        changes[i].apply();

        for (int settle = 0; settle < 4; ++settle)
            paintFrame();

        const int keptFrames = pictures.getKeptLayerFrames();
        const auto kept = paintFrame();
        const auto again = paintFrame();
        EXPECT_EQ (pictures.getKeptLayerFrames() - keptFrames, changes[i].kept ? 2 : 0) << "change " << i;
        const auto fresh = recomposed();

        EXPECT_GT (compare (before, fresh).first, 0) << "change " << i << " shows";
        EXPECT_EQ (compare (kept, fresh).first, 0) << "change " << i;
        EXPECT_EQ (compare (again, fresh).first, 0) << "change " << i;
    }
}

TEST_F (NoteSpritesTest, ScrolledByPartsOfAPixelNotesStayWithinHalfAPixel)
{
    addNote (70, 1.0, 1.0);
    addNote (66, 2.0, 2.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    roll.getToolState().cleanUi = true;

    // The first column where a note's row turns from grid to note, painted both ways
    auto leftEdge = [this] (const juce::Image& image, double pitch)
    {
        const int y = (int) roll.getViewport().pitchToY (pitch) + 10;

        for (int x = 60; x < 300; ++x)
            if (image.getPixelAt (x, y).getGreen() > 120)
                return x;

        return -1;
    };

    for (const float scroll : { 0.013f, 0.0078f, -0.011f })
    {
        changeView (roll, [&] (RollViewport& view) { view.setScrollBeat (scroll); });
        const auto direct = paintDirect();
        paintFrame();
        const auto pictured = paintFrame();

        for (const double pitch : { 70.0, 66.0 })
        {
            ASSERT_GT (leftEdge (direct, pitch), 0);
            EXPECT_LE (std::abs (leftEdge (direct, pitch) - leftEdge (pictured, pitch)), 1) << scroll << " " << pitch;
        }
    }
}

TEST_F (NoteSpritesTest, TheCacheKeepsToItsBudgetAndItsPaintingAllowance)
{
    NoteSpriteCache cache;
    cache.setPaintsPerFrame (25);
    NoteData note;

    juce::Image image (juce::Image::ARGB, 40, 40, false);
    image.clear (image.getBounds(), juce::Colours::red);
    const auto picture = NoteSpriteCache::fromImage (image, {});

    auto paintNewFrame = [&] (int fromId, int toId)
    {
        cache.beginFrame();
        int painted = 0;

        for (int id = fromId; id <= toId; ++id)
        {
            note.id = id;

            if (cache.lookUp (id, note, 1).paint && cache.canStore (1600))
            {
                cache.store (id, note, 1, picture);
                ++painted;
            }
        }

        return painted;
    };

    // At most the allowance of new pictures per frame
    EXPECT_EQ (paintNewFrame (1, 60), 25);
    EXPECT_EQ (paintNewFrame (1, 60), 25);
    EXPECT_EQ (cache.size(), 50u);

    // A budget of about 30 pictures: the old ones go, the ones on screen now stay
    const auto onePicture = picture.getBytes();
    cache.setByteBudget (onePicture * 30);
    cache.beginFrame();
    cache.beginFrame();
    note.id = 1;
    ASSERT_NE (cache.lookUp (1, note, 1).sprite, nullptr);
    EXPECT_EQ (paintNewFrame (100, 110), 11);
    EXPECT_LE (cache.getBytesUsed(), onePicture * 30);
    note.id = 1;
    EXPECT_NE (cache.lookUp (1, note, 1).sprite, nullptr);

    // A different note or context under the same key never returns the old picture
    note.velocity = 3;
    EXPECT_EQ (cache.lookUp (1, note, 1).sprite, nullptr);
    note.velocity = 100;
    EXPECT_EQ (cache.lookUp (1, note, 2).sprite, nullptr);

    // A refused note isn't tried again until it or its context changes (then after a frame's rest)
    cache.beginFrame();
    note.id = 7;
    cache.refuse (7, note, 1);
    EXPECT_FALSE (cache.lookUp (7, note, 1).paint);
    cache.beginFrame();
    EXPECT_FALSE (cache.lookUp (7, note, 1).paint);
    note.velocity = 90;
    EXPECT_FALSE (cache.lookUp (7, note, 1).paint);
    cache.beginFrame();
    EXPECT_TRUE (cache.lookUp (7, note, 1).paint);
}

TEST_F (NoteSpritesTest, NotesThatLookAlikeShareOnePicture)
{
    NoteSpriteCache cache;
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    image.clear ({ 2, 2, 36, 16 }, juce::Colours::green);
    juce::Image other = image.createCopy();
    other.setPixelAt (10, 10, juce::Colours::red);

    NoteData note;
    cache.beginFrame();

    for (int id = 1; id <= 3; ++id)
    {
        note.id = id;
        cache.lookUp (id, note, 1);
        cache.store (id, note, 1, NoteSpriteCache::fromImage (id == 3 ? other : image, {}));
    }

    note.id = 1;
    const auto* first = cache.lookUp (1, note, 1).sprite;
    note.id = 2;
    const auto* second = cache.lookUp (2, note, 1).sprite;
    note.id = 3;
    const auto* third = cache.lookUp (3, note, 1).sprite;
    ASSERT_TRUE (first != nullptr && second != nullptr && third != nullptr);
    EXPECT_EQ (first->block, second->block);
    EXPECT_NE (first->block, third->block);

    // The shared block is counted once between its users
    EXPECT_LT (cache.getBytesUsed(), 3 * first->getBytes());
}

TEST_F (NoteSpritesTest, BlitComposesLikeJuceAndKeepsInsideItsClip)
{
    juce::Image picture (juce::Image::ARGB, 6, 3, true);
    {
        juce::Graphics g (picture);
        g.setColour (juce::Colours::orange);
        g.fillRect (0, 0, 3, 3);
        g.setColour (juce::Colours::blue.withAlpha (0.4f));
        g.fillRect (3, 0, 3, 3);
    }

    const auto sprite = NoteSpriteCache::fromImage (picture, {});
    EXPECT_TRUE (NoteSpriteCache::touchesEdge (sprite));

    // A picture with a clear border all round lost nothing at its edge
    juce::Image framed (juce::Image::ARGB, 8, 5, true);
    framed.clear ({ 1, 1, 6, 3 }, juce::Colours::orange);
    EXPECT_FALSE (NoteSpriteCache::touchesEdge (NoteSpriteCache::fromImage (framed, {})));
    framed.setPixelAt (7, 2, juce::Colours::white);
    EXPECT_TRUE (NoteSpriteCache::touchesEdge (NoteSpriteCache::fromImage (framed, {})));
    juce::Image ours (juce::Image::ARGB, 12, 6, true), theirs (juce::Image::ARGB, 12, 6, true);
    ours.clear (ours.getBounds(), juce::Colours::darkgreen);
    theirs.clear (theirs.getBounds(), juce::Colours::darkgreen);

    {
        const juce::Image::BitmapData data (ours, juce::Image::BitmapData::readWrite);
        NoteSpriteCache::blit (sprite, data, 4, 2, { 0, 0, 9, 4 });
    }
    {
        juce::Graphics g (theirs);
        g.reduceClipRegion (0, 0, 9, 4);
        g.drawImageAt (picture, 4, 2);
    }

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ (ours.getPixelAt (x, y).getARGB(), theirs.getPixelAt (x, y).getARGB()) << x << "," << y;
}
} // namespace

TEST (NoteSpriteBlit, LongBlendedRunsMatchJucePixelBlending)
{
    // One row of 37 translucent premultiplied pixels (one run, blended several pixels at a time) over a
    // random background, cut at a few clip edges
    juce::Random random (7);
    const auto randomPixel = [&random] (int alpha)
    {
        juce::PixelARGB pixel;
        pixel.setARGB ((juce::uint8) alpha, (juce::uint8) random.nextInt (alpha + 1),
                       (juce::uint8) random.nextInt (alpha + 1), (juce::uint8) random.nextInt (alpha + 1));
        return pixel;
    };

    juce::Image picture (juce::Image::ARGB, 39, 1, true);
    {
        const juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);

        for (int x = 1; x < 38; ++x)
            *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, 0)) =
                randomPixel (x == 20 ? 255 : 1 + random.nextInt (255));
    }

    const auto sprite = NoteSpriteCache::fromImage (picture, {});

    for (const int right : { 40, 33, 6 })
    {
        juce::Image ours (juce::Image::ARGB, 40, 1, true);
        std::vector<juce::PixelARGB> expected;
        const juce::Image::BitmapData source (picture, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData data (ours, juce::Image::BitmapData::readWrite);
        auto* row = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (0));

        for (int x = 0; x < 40; ++x)
        {
            row[x] = randomPixel (random.nextInt (256));
            expected.push_back (row[x]);

            if (x >= 1 && x < std::min (38, right))
                expected.back().blend (*reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (x, 0)));
        }

        NoteSpriteCache::blit (sprite, data, 0, 0, { 0, 0, right, 1 });

        for (int x = 0; x < 40; ++x)
            EXPECT_EQ (row[x].getNativeARGB(), expected[(size_t) x].getNativeARGB()) << x << " " << right;
    }
}

#if JUCE_LINUX
TEST (NotePicturesThreads, APaintHeldToOneCorePaintsItsPicturesOnThatCoreAlone)
{
    cpu_set_t before;
    CPU_ZERO (&before);
    ASSERT_EQ (sched_getaffinity (0, sizeof (before), &before), 0);

    RollNotePictures pictures;
    EXPECT_EQ (pictures.getParallelism(), juce::jlimit (1, 8, CPU_COUNT (&before)));

    int core = 0;

    while (! CPU_ISSET (core, &before))
        ++core;

    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (core, &one);
    ASSERT_EQ (sched_setaffinity (0, sizeof (one), &one), 0);

    EXPECT_EQ (pictures.getParallelism(), 1);

    // Every job of a batch still runs, on the calling thread
    std::vector<int> ran (40, 0);
    pictures.runInParallel ((int) ran.size(), [&ran] (int i) { ++ran[(size_t) i]; });
    EXPECT_EQ (std::count (ran.begin(), ran.end(), 1), (std::ptrdiff_t) ran.size());

    EXPECT_EQ (sched_setaffinity (0, sizeof (before), &before), 0);
}
#endif
