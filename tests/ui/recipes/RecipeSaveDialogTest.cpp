// The Save Recipe card: its geometry at two UI scales, what it paints where its own rectangles say, the ticks, the
// Save rule, and every way it saves or cancels (each at most once).

#include "ui/recipes/RecipeSaveDialog.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace recipesavedialogtest
{
using velmora::ui::RecipeSaveDialog;
namespace colourmath = velmora::engine::colourmath;

namespace
{
// Builds a single left click with no drag: the position is also given as the mouse-down position.
// The cases hand it straight to a component's handlers, so the point must be in that component's
// own coordinates and no real pointer moves.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time(), at, juce::Time(), 1, false);
}

juce::StringArray someLines (int n)
{
    juce::StringArray lines;

    for (int i = 0; i < n; ++i)
        lines.add ("Set Filter " + juce::String (i + 1) + " Cutoff to " + juce::String (i * 10) + " %");

    return lines;
}

/** Selects the first light (or dark) built-in theme for the lifetime of the object. */
struct ScopedTheme
{
    // The old index is taken in the initialiser list, before the search below starts changing the
    // theme.
    explicit ScopedTheme (bool light)
        : previous (velmora::engine::getThemeManager().getCurrentThemeIndex())
    {
        auto& themes = velmora::engine::getThemeManager();

        // isLightTheme answers for the current theme, so each one has to be selected before it can
        // be asked. If none matches, the last theme stays selected.
        for (int i = 0; i < themes.getNumThemes(); ++i)
        {
            themes.setCurrentThemeIndex (i);

            if (themes.isLightTheme() == light)
                return;
        }
    }

    // Puts the old theme back even when a failed ASSERT leaves the test early, so the manager's
    // shared state does not leak into later cases.
    ~ScopedTheme() { velmora::engine::getThemeManager().setCurrentThemeIndex (previous); }

    const int previous;
};

/** The dialog with its children, drawn as the screen would draw it at a display scale. */
juce::Image snapshot (RecipeSaveDialog& dialog, float displayScale)
{
    // The image is the dialog's size times displayScale, so a point of the dialog must be scaled
    // before it is looked up; pixelAt does that.
    return dialog.createComponentSnapshot (dialog.getLocalBounds(), true, displayScale);
}

// Takes a point in dialog coordinates and finds the pixel that covers it: (10.5, 5) at 1.5 is
// (15.75, 7.5), so pixel (15, 7). A point outside the image reads as transparent black.
juce::Colour pixelAt (const juce::Image& image, juce::Point<float> at, float displayScale)
{
    return image.getPixelAt ((int) std::floor (at.x * displayScale), (int) std::floor (at.y * displayScale));
}

::testing::AssertionResult nearColour (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // The channels are unsigned bytes, but subtracting them promotes to int, so negative
    // differences survive for std::abs.
    const int d[] = { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                      actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };

    // Each channel is judged alone, alpha included, and a difference equal to the tolerance still
    // passes.
    for (int v : d)
        if (std::abs (v) > tolerance)
            return ::testing::AssertionFailure()
                   << actual.toDisplayString (true) << " is not near " << expected.toDisplayString (true);

    return ::testing::AssertionSuccess();
}

// t runs from 0 at the top colour to 1 at the bottom one, so 0.5 is what a vertical gradient shows
// at half its height.
juce::Colour gradientAt (std::uint32_t top, std::uint32_t bottom, float t)
{
    return juce::Colour (top).interpolatedWith (juce::Colour (bottom), t);
}
} // namespace

// Each case builds a fresh dialog, sets scale and size, then compares the card with worked numbers
// and everything inside it with offsets from the card. An error in the card's position therefore
// shows once, not in every child.
TEST (RecipeSaveDialog, GeometryFollowsTheSizeTheScaleAndTheNumberOfLines)
{
    struct Case
    {
        float s;
        int lines, width, height;
        // In whole pixels: one row at least, ten at most. At scale 1 a row is 26, so 0 lines give
        // 26, 10 give 260 and 11 still give 260; at 1.5 a row is 39, so 3 lines give 117.
        int listView;
        juce::Rectangle<float> card;
        // True only above ten lines; exactly ten still fit without scrolling.
        bool scrolls;
    };

    // Card height = list view + 322 s; width min (W - 40, 560 s); top max (10, (H - h) x 0.45)
    for (const auto& c : {
             // For one line the height is 26 + 322 = 348 and x is (1000 - 560) / 2 = 220. With 12
             // lines at 1.5 it is 390 + 483 = 873, and (880 - 873) x 0.45 = 3.15 is raised to 10.
             // In the 500 x 300 window the card is 374 high, so it keeps its top at 10 and runs
             // past the bottom edge.
             Case { 1.0f, 1, 1000, 700, 26, { 220.0f, (700.0f - 348.0f) * 0.45f, 560.0f, 348.0f }, false },
             Case { 1.0f, 10, 1000, 700, 260, { 220.0f, (700.0f - 582.0f) * 0.45f, 560.0f, 582.0f }, false },
             Case { 1.0f, 11, 1000, 700, 260, { 220.0f, (700.0f - 582.0f) * 0.45f, 560.0f, 582.0f }, true },
             Case { 1.0f, 0, 1000, 700, 26, { 220.0f, (700.0f - 348.0f) * 0.45f, 560.0f, 348.0f }, false },
             Case { 1.5f, 3, 1200, 900, 117, { 180.0f, (900.0f - 600.0f) * 0.45f, 840.0f, 600.0f }, false },
             Case { 1.5f, 12, 1200, 880, 390, { 180.0f, 10.0f, 840.0f, 873.0f }, true },
             Case { 1.0f, 2, 500, 300, 52, { 20.0f, 10.0f, 460.0f, 374.0f }, false },
         })
    {
        SCOPED_TRACE (juce::String (c.s) + " x " + juce::String (c.lines) + " lines in " + juce::String (c.width)
                      + " x " + juce::String (c.height));
        RecipeSaveDialog dialog ("Serum 2", someLines (c.lines), {}, {});
        dialog.setUiScale (c.s);
        dialog.setSize (c.width, c.height);
        const float s = c.s;

        EXPECT_EQ (dialog.getListViewHeight(), c.listView);
        const auto card = dialog.getCardBounds();
        EXPECT_NEAR (card.getX(), c.card.getX(), 0.01f);
        EXPECT_NEAR (card.getY(), c.card.getY(), 0.01f);
        EXPECT_NEAR (card.getWidth(), c.card.getWidth(), 0.01f);
        EXPECT_NEAR (card.getHeight(), c.card.getHeight(), 0.01f);

        // Save sits 18 s from the card's right edge; starting 50 s above the bottom and being 32 s
        // high, it leaves 18 s below too. Cancel starts 98 s to its left and is 90 s wide, which
        // leaves a gap of 8 s between them.
        const auto save = dialog.getSaveButtonBounds(), cancel = dialog.getCancelButtonBounds();
        EXPECT_NEAR (save.getRight(), card.getRight() - 18.0f * s, 0.01f);
        EXPECT_NEAR (save.getY(), card.getBottom() - 50.0f * s, 0.01f);
        EXPECT_NEAR (save.getWidth(), 108.0f * s, 0.01f);
        EXPECT_NEAR (save.getHeight(), 32.0f * s, 0.01f);
        EXPECT_NEAR (cancel.getX(), save.getX() - 98.0f * s, 0.01f);
        EXPECT_NEAR (cancel.getWidth(), 90.0f * s, 0.01f);
        EXPECT_EQ (cancel.getY(), save.getY());

        // The offset from the card's top is unscaled, but the height must come in already in
        // pixels, because the list view's height is a whole number of rows and not a multiple of
        // s. Rounding is needed since component bounds are integers. At 1.5 with a 1200 wide
        // window, x is 180 + 27 = 207 and the width 840 - 54 = 786.
        const auto at = [&] (float top, float height)
        {
            return juce::Rectangle<int> (juce::roundToInt (card.getX() + 18.0f * s),
                                         juce::roundToInt (card.getY() + top * s),
                                         juce::roundToInt (card.getWidth() - 36.0f * s), juce::roundToInt (height));
        };
        EXPECT_EQ (dialog.getNameField().getBounds(), at (88.0f, 30.0f * s));
        EXPECT_EQ (dialog.getDescriptionField().getBounds(), at (140.0f, 30.0f * s));
        EXPECT_EQ (dialog.getFolderBox().getBounds(), at (192.0f, 30.0f * s));
        // From 248 s down, the view takes its own height and leaves 322 s - 248 s = 74 s of the
        // card, so it ends 24 s above the buttons.
        EXPECT_EQ (dialog.getListView().getBounds(), at (248.0f, (float) c.listView));
        EXPECT_NEAR (dialog.getLabelBounds (3).getY(), card.getY() + 232.0f * s, 0.01f);

        // The list: one row of roundToInt (26 s) per line, 10 pixels narrower than its view when it scrolls
        auto& list = dialog.getList();
        // 26 at scale 1 and 39 at 1.5. The tick box check at the end of the loop asks for row 2
        // even where there are fewer lines, so those bounds must come from arithmetic on the row
        // height, not from a stored row.
        const int rh = juce::roundToInt (26.0f * s);
        EXPECT_EQ (list.getRowHeight(), rh);
        EXPECT_EQ (list.getContentHeight(), rh * c.lines);
        // A short list still fills its view: with no lines the content is 0 high, yet the
        // component is 26.
        EXPECT_EQ (list.getHeight(), std::max (c.listView, rh * c.lines));
        // The 10 pixels do not grow with the scale. With 11 lines at scale 1 the view is 560 - 36
        // = 524 wide and the list 514.
        EXPECT_EQ (list.getWidth(), dialog.getListView().getWidth() - (c.scrolls ? 10 : 0));
        EXPECT_EQ (dialog.getListView().canScrollVertically(), c.scrolls);

        // The tick box stays 14 x 14 at x = 4, centred in its row, at any scale
        EXPECT_EQ (list.getTickBoxBounds (2),
                   juce::Rectangle<float> (4.0f, 2.0f * (float) rh + (float) rh * 0.5f - 7.0f, 14.0f, 14.0f));
    }
}

// Draws the dialog into images and reads single pixels at points derived from the dialog's own
// rectangles, so painting and hit areas cannot drift apart unnoticed. Each state (ticked,
// unticked, disabled, hovered) needs a new snapshot, as an image does not follow later changes.
TEST (RecipeSaveDialog, PaintsWhereItsOwnRectanglesSayAtBothScales)
{
    struct Case
    {
        bool light;
        // uiScale changes the layout and so the rectangles; displayScale only magnifies the
        // finished drawing, and the rectangles stay as they are.
        float uiScale, displayScale;
    };

    // The UI scale of the dialog itself, and the editor's way (a content transform over a dialog at 1)
    for (const auto& c : { Case { false, 1.0f, 1.0f }, Case { false, 1.5f, 1.0f }, Case { true, 1.5f, 1.0f },
                           Case { false, 1.0f, 1.5f }, Case { true, 1.0f, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.light ? "light" : "dark") + " at " + juce::String (c.uiScale) + " shown at "
                      + juce::String (c.displayScale));
        // Must come before the accent is read and the dialog is drawn, since both depend on the
        // current theme. It ends with the loop's body, so each case starts from the original
        // theme.
        const ScopedTheme theme (c.light);
        auto& themes = velmora::engine::getThemeManager();
        const std::uint32_t accent = themes.getAccentColour();

        RecipeSaveDialog dialog ("Vital", someLines (3), "Pad", {});
        dialog.setUiScale (c.uiScale);
        dialog.setSize (900, 700);
        const float s = c.uiScale, k = c.displayScale;
        const auto card = dialog.getCardBounds();

        auto image = snapshot (dialog, k);
        // The pixel lookups below rely on this size: 900 at a display scale of 1.5 must give 1350.
        ASSERT_EQ (image.getWidth(), juce::roundToInt (900.0f * k));

        // The backdrop outside the card, the card inside it
        EXPECT_TRUE (nearColour (pixelAt (image, { card.getX() * 0.5f, 5.0f }, k),
                                 juce::Colour (c.light ? 0x66000000u : 0xb8060a12u), 2));
        // Six units in lies inside the 18 unit margin, where no field covers the card. The card
        // must be almost opaque, well above the backdrop's alpha of 0x66 or 0xb8.
        EXPECT_GE (pixelAt (image, { card.getX() + 6.0f * s, card.getCentreY() }, k).getAlpha(), 0xf0);

        // Save, enabled: the accent's gradient, halfway down its height
        const auto save = dialog.getSaveButtonBounds();
        // Halfway down the button, which is why the expected gradients are taken at 0.5. The same
        // point is read again once Save is disabled.
        const juce::Point<float> inSave (save.getX() + 8.0f * s, save.getCentreY());
        const auto enabledSave = pixelAt (image, inSave, k);
        EXPECT_TRUE (nearColour (
            enabledSave,
            gradientAt (colourmath::scaled (accent, 1.0f / 1.15f), colourmath::scaled (accent, 0.6666667f), 0.5f), 8));

        // The ticked box of row 1 is the accent; unticked it is not
        const auto boxInDialog = [&]
        {
            // The tick box is in the list's coordinates, so the view's position is added to reach
            // the dialog's. That is enough only while the list is not scrolled, and three rows fit
            // without scrolling. The extra 3 pixels step inside the 14 pixel box, past its edge.
            const auto box = dialog.getList().getTickBoxBounds (1);
            return box.getTopLeft() + dialog.getListView().getPosition().toFloat() + juce::Point<float> (3.0f, 3.0f);
        };
        EXPECT_TRUE (nearColour (pixelAt (image, boxInDialog(), k), juce::Colour (accent), 3));

        // One and a half rows down is the middle of row 1, and x = 100 is well right of the box,
        // which ends at 18.
        dialog.getList().mouseDown (
            mouseAt (dialog.getList(), { 100.0f, 1.5f * (float) dialog.getList().getRowHeight() }));
        // Stops here if the press did not untick the row, as the pixel check below would then say
        // nothing about painting.
        ASSERT_EQ (dialog.getTicks(), (std::vector<bool> { true, false, true }));
        image = snapshot (dialog, k);
        // The wide tolerance makes this stricter: at least one channel must be more than 40 away
        // from the accent, so a slightly paler tick box would not pass.
        EXPECT_FALSE (nearColour (pixelAt (image, boxInDialog(), k), juce::Colour (accent), 40));

        // Save, disabled (a blank name): the grey base, and hovering does not change it
        dialog.getNameField().setText ("   ", true);
        // Asked straight after setText, with no message loop run in between, so the answer must
        // not wait for a delayed change message.
        ASSERT_FALSE (dialog.canSave());
        image = snapshot (dialog, k);
        const auto disabledSave = pixelAt (image, inSave, k);
        EXPECT_TRUE (nearColour (disabledSave,
                                 gradientAt (colourmath::scaled (0xff334155, 1.0f / 1.15f),
                                             colourmath::scaled (0xff334155, 0.6666667f), 0.5f),
                                 8));
        EXPECT_NE (disabledSave, enabledSave);

        // Close to the top edge, because that end of the gradient is where hovering shows.
        const juce::Point<float> nearSaveTop (save.getX() + 8.0f * s, save.getY() + 3.0f * s);
        const auto disabledTop = pixelAt (image, nearSaveTop, k);
        dialog.mouseMove (mouseAt (dialog, save.getCentre()));
        // A disabled Save still counts as hovered; only its painting ignores that. The test
        // insists on it first, or the unchanged pixel below would prove nothing.
        ASSERT_EQ (dialog.getHoveredButton(), 2);
        EXPECT_EQ (pixelAt (snapshot (dialog, k), nearSaveTop, k), disabledTop);

        // Hovered and enabled, the top of Save brightens to the base itself
        dialog.getNameField().setText ("Pad", true);
        // The pointer has not left since the move above, so giving the field a proper name is
        // enough to show the hovered look.
        const auto hoveredTop = pixelAt (snapshot (dialog, k), nearSaveTop, k);
        // Leaving clears the hover, so the next snapshot shows the enabled button at rest for
        // comparison.
        dialog.mouseExit (mouseAt (dialog, { 1.0f, 1.0f }));
        EXPECT_EQ (dialog.getHoveredButton(), 0);
        const auto plainTop = pixelAt (snapshot (dialog, k), nearSaveTop, k);
        EXPECT_GT (hoveredTop.getBrightness() + 0.02f, plainTop.getBrightness());
        EXPECT_NE (hoveredTop, plainTop);
    }
}

// Runs one dialog through a chain of changes, each starting from the state the last one left, so
// the order of the steps matters.
TEST (RecipeSaveDialog, TicksTheNameAndSaveGoTogether)
{
    // The spaces around the name and the empty folder in the middle are deliberate: the checks
    // below look at what becomes of both.
    RecipeSaveDialog dialog ("Serum 2", someLines (3), "  Wide pad ", { "Leads", "", "Pads/Soft" });
    dialog.setSize (1000, 700);
    auto& list = dialog.getList();
    const float rh = (float) list.getRowHeight();

    EXPECT_EQ (dialog.getTicks(), (std::vector<bool> (3, true)));
    EXPECT_EQ (dialog.countTicked(), 3);
    EXPECT_EQ (dialog.getListHeaderText(), "WHAT IT DOES (3 OF 3)");
    // The text goes into the field untrimmed; trimming belongs to saving.
    EXPECT_EQ (dialog.getNameField().getText(), "  Wide pad ");
    EXPECT_EQ (dialog.getDescriptionField().getText(), "");
    EXPECT_EQ (dialog.getDescriptionField().getTextToShowWhenEmpty(),
               "Optional: what it does, for you or whoever you share it with");

    // The folder box: editable, nothing chosen, every non-empty folder with id index + 1
    auto& folders = dialog.getFolderBox();
    EXPECT_TRUE (folders.isTextEditable());
    // In a ComboBox id 0 means that nothing is selected, which is why the folders' ids start at 1.
    EXPECT_EQ (folders.getSelectedId(), 0);
    EXPECT_EQ (folders.getText(), "");
    EXPECT_EQ (folders.getTextWhenNothingSelected(), "None - the top of Recipes");
    ASSERT_EQ (folders.getNumItems(), 2);
    EXPECT_EQ (folders.getItemId (0), 1);
    // "Pads/Soft" has index 2 and so id 3. The skipped empty folder leaves a gap at 2 and does not
    // shift the later ids, so an id minus 1 still finds its folder in the list passed in.
    EXPECT_EQ (folders.getItemId (1), 3);
    EXPECT_EQ (folders.getItemText (1), "Pads/Soft");

    // A press anywhere in a row flips it; below the last row, nothing
    struct Press
    {
        float x, y;
        // The ticks after this press, with the earlier presses still in effect.
        std::vector<bool> ticks;
        bool canSave;
    };

    // A press at 0.5 rows flips row 0 and one at 2.9 flips row 2. Exactly 1.0 belongs to row 1,
    // the row that starts there, and unticks the last line, so Save goes off. 3.5 is past the
    // three rows and changes nothing; 2.0 ticks row 2 again and Save comes back.
    for (const auto& p : { Press { 200.0f, 0.5f * rh, { false, true, true }, true },
                           Press { 5.0f, 2.9f * rh, { false, true, false }, true },
                           Press { 300.0f, 1.0f * rh, { false, false, false }, false },
                           Press { 10.0f, 3.5f * rh, { false, false, false }, false },
                           Press { 10.0f, 2.0f * rh, { false, false, true }, true } })
    {
        list.mouseDown (mouseAt (list, { p.x, p.y }));
        EXPECT_EQ (dialog.getTicks(), p.ticks) << p.y;
        EXPECT_EQ (dialog.canSave(), p.canSave) << p.y;
    }

    EXPECT_EQ (dialog.getListHeaderText(), "WHAT IT DOES (1 OF 3)");

    // Hover follows whole rows, any row below the last included
    list.mouseMove (mouseAt (list, { 10.0f, 1.2f * rh }));
    EXPECT_EQ (list.getHoveredRow(), 1);
    list.mouseMove (mouseAt (list, { 10.0f, 7.5f * rh }));
    // The hovered row is not limited to the lines there are, so it must be checked against their
    // number before it is used as an index.
    EXPECT_EQ (list.getHoveredRow(), 7);
    list.mouseExit (mouseAt (list, { 10.0f, 7.5f * rh }));
    EXPECT_EQ (list.getHoveredRow(), -1);

    // The name: blank disables Save, anything else enables it
    for (const auto& [name, canSave] : std::vector<std::pair<juce::String, bool>> { { "", false },
                                                                                    { "   ", false },
                                                                                    { "\t x ", true },
                                                                                    { "Pad", true } })
    {
        // Row 2 is still ticked from the presses above, so here the name alone decides.
        dialog.getNameField().setText (name, true);
        EXPECT_EQ (dialog.canSave(), canSave) << name;
    }

    // With no lines at all, Save stays disabled and the header counts 0 of 0
    RecipeSaveDialog empty ("Vital", {}, "Name", {});
    // This dialog has a valid name, so it is the lack of a ticked line that keeps Save off.
    EXPECT_FALSE (empty.canSave());
    EXPECT_EQ (empty.getListHeaderText(), "WHAT IT DOES (0 OF 0)");
    int saves = 0;
    empty.onSave = [&] (auto&&...) { ++saves; };
    // trySave applies the rule itself and does not rely on its callers having asked canSave. A
    // refused save also leaves the dialog open.
    empty.trySave();
    EXPECT_EQ (saves, 0);
    EXPECT_FALSE (empty.isFinished());
}

// Each case saves by a different route and checks what the callback receives, then tries the same
// route and the ways to cancel again to prove that the first result is final.
TEST (RecipeSaveDialog, SavesOnceWithTrimmedTexts)
{
    struct Case
    {
        // The route is both the trace text and what act() compares against below, so the strings
        // must match there exactly.
        juce::String how, folderTyped, folderExpected;
        // 0 means no folder is picked from the list; 2 is index 1 of the folders, "Pads/Soft".
        int chosenId;
    };

    for (const auto& c :
         { Case { "Save button", "", "", 0 }, Case { "Return", "  Leads/Mono  ", "Leads/Mono", 0 },
           Case { "name field's Return", "", "Pads/Soft", 2 }, Case { "description field's Return", "", "", 0 } })
    {
        SCOPED_TRACE (c.how);
        RecipeSaveDialog dialog ("Serum 2", someLines (3), {}, { "Leads", "Pads/Soft" });
        dialog.setSize (1000, 700);
        dialog.getNameField().setText ("  Wide pad \t", true);
        dialog.getDescriptionField().setText ("  Opens the filter  ", true);

        // A picked folder and a typed one are separate sources, so a case uses one or neither. No
        // notification is sent, so the dialog has to read the box when it saves.
        if (c.chosenId != 0)
            dialog.getFolderBox().setSelectedId (c.chosenId, juce::dontSendNotification);
        else if (c.folderTyped.isNotEmpty())
            dialog.getFolderBox().setText (c.folderTyped, juce::dontSendNotification);

        // Unticks the middle line, so that the callback must deliver the real pattern and not just
        // a list of true.
        dialog.toggleTick (1);

        int saves = 0, cancels = 0;
        juce::String name, description, folder;
        std::vector<bool> ticks;
        // The arguments come by reference, so they are copied out to be checked after the call has
        // returned.
        dialog.onSave =
            [&] (const juce::String& n, const juce::String& d, const juce::String& f, const std::vector<bool>& t)
        {
            ++saves;
            name = n;
            description = d;
            folder = f;
            ticks = t;
        };
        dialog.onCancel = [&] { ++cancels; };

        // Kept as a lambda so that the very same action can be repeated after the dialog has
        // finished. The fields' key callbacks are called directly, which needs no window or
        // keyboard focus.
        const auto act = [&]
        {
            if (c.how == "Save button")
                dialog.mouseDown (mouseAt (dialog, dialog.getSaveButtonBounds().getCentre()));
            else if (c.how == "Return")
                EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
            else if (c.how == "name field's Return")
                dialog.getNameField().onReturnKey();
            else
                dialog.getDescriptionField().onReturnKey();
        };

        act();
        EXPECT_EQ (saves, 1);
        EXPECT_TRUE (dialog.isFinished());
        EXPECT_EQ (name, "Wide pad");
        EXPECT_EQ (description, "Opens the filter");
        // An empty string is a valid result: with nothing typed or picked, the recipe goes to the
        // top of Recipes.
        EXPECT_EQ (folder, c.folderExpected);
        EXPECT_EQ (ticks, (std::vector<bool> { true, false, true }));

        // Nothing more after the first save: not a second save, not a cancel
        act();
        dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        dialog.mouseDown (mouseAt (dialog, dialog.getCancelButtonBounds().getCentre()));
        // The card starts at x = 220 in this window, so this press lands on the backdrop.
        dialog.mouseDown (mouseAt (dialog, { 2.0f, 2.0f }));
        dialog.getNameField().onEscapeKey();
        EXPECT_EQ (saves, 1);
        EXPECT_EQ (cancels, 0);
    }

    // A folder still being typed into the box counts as typed
    {
        RecipeSaveDialog dialog ("Serum 2", someLines (1), "Pad", { "Leads" });
        dialog.setSize (1000, 700);
        // A starting value that no save would give here, so a callback that never ran cannot pass
        // for an empty folder.
        juce::String folder = "unset";
        dialog.onSave = [&] (auto&&, auto&&, const juce::String& f, auto&&) { folder = f; };
        dialog.getFolderBox().showEditor();
        // The box's first child is the label that holds its text, and showEditor has opened a text
        // editor inside it. Both pointers are asserted before use.
        auto* label = dynamic_cast<juce::Label*> (dialog.getFolderBox().getChildComponent (0));
        ASSERT_NE (label, nullptr);
        ASSERT_NE (label->getCurrentTextEditor(), nullptr);
        // Changes only the open editor, without a notification, so the box's label still has its
        // old text. Saving has to pick up the unfinished entry, and trims it as well.
        label->getCurrentTextEditor()->setText (" Bass/Sub ", false);
        dialog.mouseDown (mouseAt (dialog, dialog.getSaveButtonBounds().getCentre()));
        EXPECT_EQ (folder, "Bass/Sub");
    }

    // Without a save callback the dialog still finishes
    RecipeSaveDialog bare ("Vital", someLines (1), "Set Filter 1 Cutoff to 0 %", {});
    // onSave is left unset, so trySave has to check for it before calling.
    bare.trySave();
    EXPECT_TRUE (bare.isFinished());
}

// Tries each route on a fresh dialog that could be saved, so a key that wrongly saved would show
// up in the count. The keys must report true even when they do nothing, since JUCE offers an
// unhandled key to the parent components next.
TEST (RecipeSaveDialog, CancelsOnceAndSwallowsEveryKey)
{
    struct Case
    {
        juce::String how;
        // False also means that the dialog must still be open afterwards.
        bool cancels;
    };

    for (const auto& c : { Case { "Escape", true }, Case { "Cancel button", true }, Case { "backdrop", true },
                           Case { "name field's Escape", true }, Case { "description field's Escape", true },
                           Case { "card's empty space", false }, Case { "Ctrl+Escape", false },
                           Case { "Shift+Return", false }, Case { "Alt+Return", false }, Case { "a letter", false } })
    {
        SCOPED_TRACE (c.how);
        RecipeSaveDialog dialog ("Serum 2", someLines (2), "Pad", {});
        dialog.setSize (1000, 700);
        int saves = 0, cancels = 0;
        dialog.onSave = [&] (auto&&...) { ++saves; };
        dialog.onCancel = [&] { ++cancels; };
        const auto card = dialog.getCardBounds();

        // Two presses sit close to the card's edge: the backdrop one is 2 pixels below its bottom
        // and cancels, while the empty space one is 4 pixels inside its left side and does not.
        // Escape and Return act only without modifiers.
        if (c.how == "Escape")
            EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else if (c.how == "Cancel button")
            dialog.mouseDown (mouseAt (dialog, dialog.getCancelButtonBounds().getCentre()));
        else if (c.how == "backdrop")
            dialog.mouseDown (mouseAt (dialog, { card.getCentreX(), card.getBottom() + 2.0f }));
        else if (c.how == "name field's Escape")
            dialog.getNameField().onEscapeKey();
        else if (c.how == "description field's Escape")
            dialog.getDescriptionField().onEscapeKey();
        else if (c.how == "card's empty space")
            dialog.mouseDown (mouseAt (dialog, { card.getX() + 4.0f, card.getCentreY() }));
        else if (c.how == "Ctrl+Escape")
            EXPECT_TRUE (
                dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
        else if (c.how == "Shift+Return")
            EXPECT_TRUE (
                dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
        else if (c.how == "Alt+Return")
            EXPECT_TRUE (
                dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0)));
        else
            EXPECT_TRUE (dialog.keyPressed (juce::KeyPress ('q')));

        EXPECT_EQ (cancels, c.cancels ? 1 : 0);
        EXPECT_EQ (saves, 0);
        EXPECT_EQ (dialog.isFinished(), c.cancels);

        // A second cancel, or a save, after the first cancel does nothing
        dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        dialog.mouseDown (mouseAt (dialog, dialog.getCancelButtonBounds().getCentre()));
        // The name and the ticks would allow a save, so only the finished state can stop this one.
        dialog.trySave();
        // 1 in all cases: where the action above did not cancel, the Escape just sent is the first
        // cancel, and the Cancel press after it is ignored.
        EXPECT_EQ (cancels, 1);
        EXPECT_EQ (saves, 0);
    }

    // Hover: Cancel is 1 (left and top edges inside, right and bottom outside), Save 2, elsewhere 0
    RecipeSaveDialog dialog ("Serum 2", someLines (2), "Pad", {});
    dialog.setSize (1000, 700);
    const auto cancel = dialog.getCancelButtonBounds(), save = dialog.getSaveButtonBounds();

    // A point on Cancel's right edge falls in the gap before Save and one on Save's bottom edge is
    // already outside, so neither counts as hovering.
    for (const auto& [at, hovered] :
         std::vector<std::pair<juce::Point<float>, int>> { { cancel.getTopLeft(), 1 },
                                                           { { cancel.getRight(), cancel.getCentreY() }, 0 },
                                                           { save.getCentre(), 2 },
                                                           { { save.getCentreX(), save.getBottom() }, 0 },
                                                           { { 3.0f, 3.0f }, 0 } })
    {
        dialog.mouseMove (mouseAt (dialog, at));
        EXPECT_EQ (dialog.getHoveredButton(), hovered) << at.toString();
    }

    // Without a cancel callback the dialog still finishes
    dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (dialog.isFinished());
}
} // namespace recipesavedialogtest

namespace recipesavedialogtest
{
// Keyboard focus needs a real window, so this case opens one and runs the message loop, unlike the
// others, which call the handlers directly.
TEST (RecipeSaveDialog, ShownItPutsTheFocusInTheNameWithItsTextSelected)
{
    juce::Component editor;
    editor.setSize (900, 600);
    // Gives the component a native window, and with it the peer asked for below.
    editor.addToDesktop (0);
    editor.setVisible (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);

    // The window takes the focus first, as the editor's window has it when the dialog opens
    for (int waited = 0; waited < 5000 && ! peer->isFocused(); waited += 20)
    {
        // The system may grant the focus late or ignore a request, so it is asked again every 20
        // ms, up to 250 times or about 5 seconds. The loop must dispatch messages, or the news of
        // the focus would never arrive.
        peer->grabFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Without a focused window the checks below would fail for a reason that has nothing to do
    // with the dialog.
    ASSERT_TRUE (peer->isFocused());

    RecipeSaveDialog dialog ("Serum 2", someLines (1), "Set Filter 1 Cutoff to 0 %", {});
    // Adds the dialog without showing it, so that setVisible is the moment it appears and takes
    // the focus.
    editor.addChildComponent (dialog);
    dialog.setVisible (true);

    EXPECT_TRUE (dialog.getNameField().hasKeyboardFocus (false));
    // The whole name, all 26 characters, so that typing replaces it.
    EXPECT_EQ (dialog.getNameField().getHighlightedRegion(), juce::Range<int> (0, 26));

    // The owner's next steps: the whole area, in front with the keys
    dialog.setBounds (editor.getLocalBounds());
    dialog.toFront (true);
    // toFront (true) moves the focus from the name field to the dialog itself, where its
    // keyPressed gets the keys.
    EXPECT_TRUE (dialog.hasKeyboardFocus (false));
    // 900 - 40 = 860 is more than 560, so the card has its full width.
    EXPECT_EQ (dialog.getCardBounds().getWidth(), 560.0f);

    // The editor does not own the dialog, which is a local object; it is detached before the
    // window closes.
    editor.removeChildComponent (&dialog);
    editor.removeFromDesktop();
}
} // namespace recipesavedialogtest
