#pragma once

// The equation tool's engine in one include: the language (compiling, evaluating), equation to notes and the
// presets.
#include "model/tools/equation/EquationEval.h"
#include "model/tools/equation/EquationNotes.h"
#include "model/tools/equation/EquationPresets.h"
#include "model/tools/equation/EquationProgram.h"
#include "model/tools/equation/EquationStatements.h"
