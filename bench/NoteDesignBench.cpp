#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"

using namespace velmora::ui;

// One live-preview drag step of the Note Design panel over 200 selected notes: the edited fill written to every
// target in one batch (one publish) and the working copy refreshed. Each step alternates between two colours so
// that every step changes every note.

namespace
{
struct DesignTargets
{
    DesignTargets()
    {
        for (int i = 0; i < 200; ++i)
            NoteEdits::addNoteAt (store, 60 + i % 12, (i / 12) * 0.5, 0.25);

        roll.setSize (1400, 850);
        roll.getWorkingCopy().syncNotesFromStore();

        std::set<int> ids;
        for (const auto& n : store.copyNotes())
            ids.insert (n.id);

        roll.getSelection().setNoteIds (ids);
        roll.getPanels().getNoteDesign().openNoteDesignPanel (*ids.begin());
        roll.getPanels().getNoteDesign().getState().designGradient = true;
    }

    NoteSequence store;
    PianoRollEditor roll { store };
};

void BM_NoteDesignPreviewStepOverTwoHundredNotes (benchmark::State& state)
{
    DesignTargets targets;
    auto& design = targets.roll.getPanels().getNoteDesign();
    auto& panel = design.getState();
    bool flip = false;

    for (auto _ : state)
    {
        flip = ! flip;
        panel.designTopColour = flip ? 0xffff0000 : 0xff00ff00;
        panel.designBottomColour = flip ? 0xff0000ff : 0xffffff00;
        design.previewNoteDesign();
    }

    design.closeNoteDesignPanel();
}
} // namespace

BENCHMARK (BM_NoteDesignPreviewStepOverTwoHundredNotes)->Unit (benchmark::kMicrosecond);
