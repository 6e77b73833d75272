#include "PianoRollEditor.h"
#include "PianoRollEditorHost.h"
#include "RollHost.h"

void PianoRollEditor::togglePlayback()
{
    // While anything plays, the owner stops it; otherwise playback starts at the play start beat.
    if (rollHost != nullptr && rollHost->isTransportRunning())
    {
        getHost().togglePlayback (0.0);
        return;
    }

    getHost().togglePlayback (getPlayStartBeat());
}
