// Printing a voice take onto the roll.

#include "ui/roll/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

int PianoRollEditor::paintPitchFromVoice (const std::vector<VoiceTakeFrame>& frames, const VoicePrintArgs& args,
                                          bool continuesTake)
{
    if (document.getStore() == nullptr)
        return 0;

    // A copy, so the tempo filled in below does not alter the stored settings.
    auto settings = voicePrintSettings;
    const double tempo = voiceTempoSource ? voiceTempoSource() : 0.0;
    // Without a tempo source, or with a tempo of 0 or less, the take is printed at 120.
    settings.tempo = tempo > 0.0 ? tempo : 120.0;

    const int made = printVoiceTake (*document.getStore(), frames, args, settings, ! continuesTake);

    // When no note was made, the sync and repaint are skipped.
    if (made > 0)
    {
        syncNotesFromStore();
        repaint();
    }

    return made;
}

} // namespace velmora::ui
