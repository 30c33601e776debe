// drevak's touch controls (the buttons of index.html's .pad, shown on a touch
// screen): each touch holds the keys of the button it is on (hold() in
// loader.js), and moves on with the finger, so a thumb can roll from one
// arrow to the next. Run in the page's head, so that a touch screen gets its
// layout before the page first shows (html.touch); the buttons take touches
// once the page is read, or from a first touch on a screen that did not say
// it had one.
'use strict';

var touchScreen = (window.matchMedia && matchMedia('(pointer: coarse)').matches) || 'ontouchstart' in window;
if (touchScreen) document.documentElement.classList.add('touch');

var touches = {};  // pointerId -> button
function markButtons() {
  document.querySelectorAll('.pad button').forEach(function (b) {
    var on = false;
    for (var id in touches) if (touches[id] === b) on = true;
    b.classList.toggle('down', on);
  });
}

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

var touchStarted = false;
function startTouch() {
  if (touchStarted) return;
  touchStarted = true;
  document.documentElement.classList.add('touch');
  forgetHeld.push(function () { touches = {}; markButtons(); });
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
document.addEventListener('DOMContentLoaded', function () { if (touchScreen) startTouch(); });
window.addEventListener('touchstart', function () {
  touchScreen = true;
  if (document.readyState !== 'loading') startTouch();
}, {once: true});
