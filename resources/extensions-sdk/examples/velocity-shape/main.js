// Velocity Shape: the selected notes' velocities follow a drawn curve, between a low and a high value.
// Notes that start together share one point of the curve; "New variation" reseeds the spread.

// The curve's points are {t, v} (0..1 both); an untouched curve rises from 0 to 1.
function curveValue(points, x) {
  if (!points || points.length === 0) points = [{ t: 0, v: 0 }, { t: 1, v: 1 }];
  return vlm.curveAt(points, x);
}

function shapeVelocities(state, ctx) {
  var notes = ctx.notes.filter(function (n) { return n.selected; });
  if (notes.length < 2) return { status: "Select two or more notes" };

  var first = Infinity, last = -Infinity;
  notes.forEach(function (n) { first = Math.min(first, n.start); last = Math.max(last, n.start); });
  var span = last - first;
  var low = Math.min(state.low, state.high), high = Math.max(state.low, state.high);
  var random = vlm.random(1000 + (state.reroll || 0));

  var update = notes.map(function (n) {
    var x = span > 0 ? (n.start - first) / span : 0;
    var v = low + (high - low) * curveValue(state.shape, x);
    if (state.spread > 0) v += (random() * 2 - 1) * state.spread;
    return { id: n.id, velocity: Math.max(1, Math.min(127, Math.round(v))) };
  });

  return { update: update, status: notes.length + " notes shaped" };
}

vlm.tool({
  id: "shape",
  title: "Velocity Shape",
  controls: [
    { type: "curve", id: "shape", label: "Shape" },
    { type: "slider", id: "low", label: "Low", min: 1, max: 127, step: 1, value: 30 },
    { type: "slider", id: "high", label: "High", min: 1, max: 127, step: 1, value: 120 },
    { type: "slider", id: "spread", label: "Spread", min: 0, max: 30, step: 1, value: 0 },
    { type: "button", id: "reroll", text: "New variation" }
  ],
  preview: function (state, ctx) { return shapeVelocities(state, ctx); }
});
