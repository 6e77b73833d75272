// Values typed and pressed on the rack page's cards, through the canvas's mouse and keyboard, the page and the
// editor's bridge to a real processor's rack: copies typed into a layer card (refused with the reason on a layer
// that plays as one instance), its power toggle, and a press kept across a rebuild.

#include "processor/rack/page/RackCardIds.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkpagevalueentrytest
{
namespace
{
using P = juce::Point<float>;

/** The editor's bridge as the page's host, noting the counts that are sent to be confirmed first. */
struct ConfirmSpy final : LoomworkPageHost
{
    explicit ConfirmSpy (LoomworkPageBridge& b)
        : bridge (b)
    {
    }

    LoomworkPageBridge& bridge;
    std::vector<std::pair<int, int>> confirmed;

    LoomworkPageTypes::Snapshot getSnapshot() override { return bridge.getSnapshot(); }
    std::map<juce::String, juce::Point<float>> getCardPositions() override { return bridge.getCardPositions(); }
    void onStatus (const juce::String& text) override { bridge.onStatus (text); }
    void onSetCopies (int layer, int copies) override { bridge.onSetCopies (layer, copies); }
    void onToggleLayerOn (int layer, bool mutedNow) override { bridge.onToggleLayerOn (layer, mutedNow); }
    void onConfirmCopies (int layer, int copies) override
    {
        confirmed.emplace_back (layer, copies);
        bridge.onConfirmCopies (layer, copies);
    }
};

/** An editor on a prepared processor whose rack plays recorders, with one layer and its page laid out. */
struct PageValueEntry : editortest::RackEditorFixture
{
    std::unique_ptr<ConfirmSpy> spy;
    int layer = -1;

    void SetUp() override
    {
        RackEditorFixture::SetUp();
        spy = std::make_unique<ConfirmSpy> (editor->getLoomworkBridge());
        page().setHost (spy.get());
        page().setBounds (0, 0, 1400, 900);

        juce::String message;
        layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        ASSERT_GE (layer, 1) << message;
        editor->getLoomworkBridge().getRackStep().run();
        processor.getRacks().resetRackGraph(); // the steps start here
        poll();
    }

    void TearDown() override
    {
        page().setHost (&editor->getLoomworkBridge());
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPage& page() { return editor->getLoomworkPage(); }
    LoomworkCanvas& canvas() { return page().getCanvas(); }
    juce::String layerCard() const { return "L" + juce::String (layer); }

    void poll()
    {
        page().pollSnapshot();
        canvas().setView (1.0f, {});
    }

    int copies()
    {
        const auto snapshot = editor->getLoomworkBridge().getSnapshot();

        for (const auto& l : snapshot.layers)
            if (l.index == layer)
                return l.copyCount;

        return -1;
    }

    int undoSteps()
    {
        processor.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (processor);
    }

    juce::MouseEvent event (P p, P down)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &canvas(), &canvas(), now, down, now, 1, false);
    }

    void click (P at)
    {
        canvas().mouseDown (event (at, at));
        canvas().mouseUp (event (at, at));
    }

    /** Clicks the number of the layer card's copies box, types the keys over it and presses Return. */
    void typeCopies (const juce::String& keys)
    {
        const auto* card = canvas().findCard (layerCard());
        ASSERT_NE (card, nullptr);
        const auto box = LoomworkCardGeometry::copiesBoxBounds (*card);
        click (canvas().toScreen (box.getCentre()));
        auto* ed = canvas().getValueEdit().inlineEditor.get();
        ASSERT_NE (ed, nullptr);

        for (auto c : keys)
            ed->keyPressed (juce::KeyPress ((int) c, 0, c));

        ed->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        poll();
    }

    P powerToggle()
    {
        const auto* card = canvas().findCard (layerCard());
        return card != nullptr ? canvas().rowBounds (*card, 0).getCentre() : P();
    }
};
} // namespace

TEST_F (PageValueEntry, TypedCopiesAreClampedAndManyAreConfirmedFirst)
{
    ASSERT_EQ (copies(), 1);

    // answer: -1 no question, 0 cancel, 1 confirm
    const struct
    {
        const char* keys;
        int answer, copies, steps;
        std::vector<std::pair<int, int>> confirmed;
    } cases[] = {
        { "3", -1, 3, 1, {} },
        { "a", -1, 3, 1, {} }, // a letter is refused: the count stays
        { "\b", -1, 3, 1, {} }, // an emptied box is no count
        { "5", -1, 5, 2, {} }, // below 9: no question
        { "9", 0, 5, 2, { { layer, 9 } } }, // cancel keeps the count
        { "20", 1, 14, 3, { { layer, 14 } } }, // 14 at most, and that many are asked for first
        { "0", -1, 1, 4, {} },
    };

    for (const auto& c : cases)
    {
        spy->confirmed.clear();
        typeCopies (c.keys);
        EXPECT_EQ (spy->confirmed, c.confirmed) << c.keys;

        if (c.answer >= 0)
            EXPECT_TRUE (answerConfirmation (c.answer == 1)) << c.keys;
        else
            EXPECT_EQ (shownConfirmation(), nullptr) << c.keys;

        poll();
        EXPECT_EQ (copies(), c.copies) << c.keys << " " << statuses.joinIntoString ("|");
        EXPECT_EQ (undoSteps(), c.steps) << c.keys;
    }

    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet"));
}

TEST_F (PageValueEntry, ACountTypedIntoAOneInstanceLayerSaysWhyItChangesNothing)
{
    // The layer's synth handles its own MPE: it runs as one instance
    juce::String message;
    processor.getRacks().getRackDocument().layers[(size_t) layer].flags.whole = true;
    ASSERT_TRUE (processor.getRacks().setLayerCopies (layer, 3, message)) << message;
    poll();
    ASSERT_EQ (copies(), 1);
    const int steps = undoSteps();
    statuses.clear();

    typeCopies ("3");
    EXPECT_EQ (copies(), 1);
    EXPECT_EQ (undoSteps(), steps);
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_EQ (statuses[0], "Loomwork: layer " + juce::String (layer + 1)
                                + " plays as one instance (the synth's own MPE) and runs no copies - press + on its "
                                  "copies box to play it as copies");

    // The count it already runs says nothing
    typeCopies ("1");
    EXPECT_EQ (statuses.size(), 1);
}

TEST_F (PageValueEntry, APowerTogglePressIsOneUndoStepAndOutlivesARebuild)
{
    auto& mute = processor.getRacks().getRackLayer (layer).settings.mute;
    ASSERT_FALSE (mute.load());
    click (powerToggle());
    EXPECT_TRUE (mute.load());
    EXPECT_EQ (undoSteps(), 1);
    ASSERT_TRUE (processor.getRacks().undoRackEdit (false));
    EXPECT_FALSE (mute.load());

    // A rebuild that comes between the press and the release keeps the press on the same card: the timer's waits
    // for the release, one asked for by the page itself (a menu's answer) comes at once
    poll();
    const auto at = powerToggle();
    canvas().mouseDown (event (at, at));
    juce::String message;
    ASSERT_GE (processor.getRacks().addLayer ("/plugins/Recorder.vst3", message), 1) << message;
    const int rebuilds = page().getRebuildCount();
    poll();
    EXPECT_EQ (page().getRebuildCount(), rebuilds);
    EXPECT_TRUE (page().isRebuildPending());
    page().rebuildCards();
    ASSERT_GT (page().getRebuildCount(), rebuilds);
    const auto press = canvas().getValueEdit().rowPress;
    ASSERT_GE (press.card, 0);
    EXPECT_EQ (canvas().getCards()[(size_t) press.card].id, layerCard());
    canvas().mouseUp (event (at, at));
    EXPECT_TRUE (mute.load());
}

} // namespace loomworkpagevalueentrytest
