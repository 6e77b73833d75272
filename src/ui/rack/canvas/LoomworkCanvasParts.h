#pragma once

// The canvas's owned parts, for the canvas's own sources.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"
#include "ui/rack/canvas/LoomworkCanvasPainter.h"
#include "ui/rack/canvas/LoomworkCanvasPointer.h"
#include "ui/rack/canvas/LoomworkCanvasStill.h"
#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"
#include "ui/rack/canvas/LoomworkCanvasWheel.h"
#include "ui/rack/canvas/LoomworkCanvasWireDrag.h"
#include "ui/rack/canvas/LoomworkCanvasWires.h"
