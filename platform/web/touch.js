// drevak's touch controls (the buttons of index.html's .pad, shown on a touch
// screen): each touch holds the keys of the button it is on (hold() in
// loader.js), and moves on with the finger, so a thumb can roll from one
// arrow to the next.
'use strict';

var touches = {};  // pointerId -> button
function markButtons() {
  document.querySelectorAll('.pad button').forEach(function (b) {
    var on = false;
    for (var id in touches) if (touches[id] === b) on = true;
    b.classList.toggle('down', on);
  });
}
forgetHeld.push(function () { touches = {}; markButtons(); });

function touchOn(id, button) {
  var old = touches[id];
  if (old === button) return;
  if (old) old.dataset.keys.split(' ').reverse().forEach(function (code) { hold(code, 'touch' + id, false); });
  if (button) {
    touches[id] = button;
    button.dataset.keys.split(' ').forEach(function (code) { hold(code, 'touch' + id, true); });
  } else {
    delete touches[id];
  }
  markButtons();
}

function buttonAt(x, y) {
  var e = document.elementFromPoint(x, y);
  return e && e.closest ? e.closest('.pad button') : null;
}

function startTouch() {
  if (document.body.classList.contains('touch')) return;
  document.body.classList.add('touch');
  document.querySelectorAll('.pad').forEach(function (pad) {
    pad.hidden = false;
    pad.addEventListener('pointerdown', function (e) {
      var button = buttonAt(e.clientX, e.clientY);
      if (!button) return;
      e.preventDefault();
      if (e.target.releasePointerCapture) e.target.releasePointerCapture(e.pointerId);
      touchOn(e.pointerId, button);
    });
    pad.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    pad.addEventListener('touchstart', function (e) { e.preventDefault(); }, {passive: false});
  });
  document.addEventListener('pointermove', function (e) {
    if (e.pointerId in touches) touchOn(e.pointerId, buttonAt(e.clientX, e.clientY));
  });
  ['pointerup', 'pointercancel'].forEach(function (type) {
    document.addEventListener(type, function (e) { touchOn(e.pointerId, null); });
  });
}
if ((window.matchMedia && matchMedia('(pointer: coarse)').matches) || 'ontouchstart' in window) startTouch();
window.addEventListener('touchstart', startTouch, {once: true});
