// Step Grid: a canvas of 8 rows and up to 32 steps, drawn by this script. A click or a drag turns steps on and
// off; each lit step becomes a note. The rows follow the roll's key, or hold notes chosen by hand. The grid's
// cells live in the canvas's own value, a list of "row:step" texts. Pills and choices hold the index of their
// option.

var ROWS = 8;
var LENGTHS = [0.125, 0.25, 0.5, 1]; // "1/32", "1/16", "1/8", "1/4"
var CHOSEN = [0, 3, 5, 7, 10, 12, 15, 17];

function rowPitches(state, ctx) {
  var base = 12 * (state.octave + 1);
  var pitches = [];
  if (state.rows === 1) { // "Notes"
    for (var i = 0; i < ROWS; i++) pitches.push(base + CHOSEN[i]);
    return pitches;
  }
  var p = base;
  while (pitches.length < ROWS && p < 128) {
    if (vlm.inScale(p, ctx)) pitches.push(p);
    p++;
  }
  return pitches;
}

function cellsOf(state) {
  var cells = {};
  (state.grid || []).forEach(function (c) { cells[c] = true; });
  return cells;
}

function drawGrid(state, cells, playStep) {
  var items = [];
  var cw = 1 / state.steps, rh = 1 / ROWS;
  for (var r = 0; r < ROWS; r++) {
    for (var s = 0; s < state.steps; s++) {
      var on = cells[r + ":" + s];
      items.push({
        type: "rect",
        x: s * cw + 0.002, y: (ROWS - 1 - r) * rh + 0.004, w: cw - 0.004, h: rh - 0.008,
        fill: on ? "#38bdf8" : (s % 4 === 0 ? "#1e293b" : "#111827"),
        lit: s === playStep
      });
    }
  }
  return items;
}

function toggleAt(state, event) {
  var step = Math.floor(event.x * state.steps);
  var row = ROWS - 1 - Math.floor(event.y * ROWS);
  if (step < 0 || step >= state.steps || row < 0 || row >= ROWS) return state.grid || [];
  var key = row + ":" + step;
  var grid = (state.grid || []).slice();
  var at = grid.indexOf(key);
  if (event.phase === "drag") {
    if (at < 0) grid.push(key);
  } else if (at < 0) {
    grid.push(key);
  } else {
    grid.splice(at, 1);
  }
  return grid;
}

function buildNotes(state, ctx, cells) {
  var pitches = rowPitches(state, ctx);
  var length = LENGTHS[state.stepLength] || 0.25;
  var start = ctx.selectionRange ? ctx.selectionRange.start : 0;
  var add = [];
  for (var r = 0; r < ROWS; r++) {
    for (var s = 0; s < state.steps; s++) {
      if (cells[r + ":" + s] && pitches[r] !== undefined)
        add.push({ pitch: pitches[r], start: start + s * length, length: length * 0.9, velocity: 100 });
    }
  }
  return add;
}

vlm.tool({
  id: "grid",
  title: "Step Grid",
  controls: [
    { type: "canvas", id: "grid", label: "Steps", height: 180, value: [] },
    { type: "pills", id: "rows", label: "Rows", options: ["Key", "Notes"], value: 0 },
    { type: "slider", id: "octave", label: "Octave", min: 1, max: 7, step: 1, value: 4 },
    { type: "slider", id: "steps", label: "Steps", min: 4, max: 32, step: 1, value: 16 },
    { type: "choice", id: "stepLength", label: "Step", options: ["1/32", "1/16", "1/8", "1/4"], value: 1 }
  ],
  preview: function (state, ctx, event) {
    var set = {};
    // A press or a drag on the canvas comes as {type: "pointer", id, phase: "down" | "drag" | "up", x, y}
    if (event && event.type === "pointer" && event.id === "grid" && (event.phase === "down" || event.phase === "drag")) {
      state.grid = toggleAt(state, event);
      set.grid = state.grid;
    }
    var cells = cellsOf(state);
    var add = buildNotes(state, ctx, cells);
    return {
      add: add,
      set: set,
      draw: { grid: drawGrid(state, cells, -1) },
      status: add.length + " steps"
    };
  }
});
