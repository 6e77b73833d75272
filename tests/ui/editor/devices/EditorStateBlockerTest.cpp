// The processor asks the roll of the open editor whether note states may switch now: the editor hands it the
// roll's blocker, and a closed editor blocks nothing.

#include "ui/editor/shell/EditorTestSupport.h"

#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollStates.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
struct EditorStateBlocker : EditorFixture
{
    /** What the processor's deferred state switch is told: empty when states may switch. */
    juce::String askProcessor()
    {
        const auto& links = processor.getDocument().getPlaybackLinks();
        return links.stateSwitchBlocker ? links.stateSwitchBlocker() : juce::String();
    }
};
} // namespace

TEST_F (EditorStateBlocker, TheProcessorAsksTheOpenEditorsRollAndAClosedEditorBlocksNothing)
{
    ASSERT_TRUE (processor.getDocument().getPlaybackLinks().stateSwitchBlocker != nullptr);
    EXPECT_TRUE (askProcessor().isEmpty());

    auto& recorder = processor.getMidiCapture().getMidiRecorder();
    recorder.setRecording (true);
    EXPECT_EQ (askProcessor(), juce::String ("Stop recording first"));
    EXPECT_EQ (askProcessor(), editor->getPianoRoll().getPanels().getStates().stateSwitchBlocker());

    editor.reset();
    EXPECT_TRUE (askProcessor().isEmpty()) << "no roll is left to hold the switch back";
    recorder.setRecording (false);
}
