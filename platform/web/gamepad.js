// drevak's gamepad: a pad of the standard mapping, read at every frame from
// its connection; the D-pad and the left stick are the arrows, the face
// buttons the game's keys (held with hold() of loader.js).
'use strict';

// Columns: button index, key.
var padButtons = [[0, 'Space'], [1, 'ControlLeft'], [2, 'CapsLock'], [3, 'Enter'], [6, 'ControlLeft'], [7, 'Space'],
                  [8, 'Escape'], [9, 'KeyP'], [12, 'ArrowUp'], [13, 'ArrowDown'], [14, 'ArrowLeft'], [15, 'ArrowRight']];
var stickTilt = 0.5;  // how far the stick must lean to steer
var padHeld = {}, padPolling = false;
forgetHeld.push(function () { padHeld = {}; });

function readPads() {
  var pads = navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads()).filter(Boolean) : [];
  var want = {};
  pads.forEach(function (pad) {
    padButtons.forEach(function (b) {
      var button = pad.buttons[b[0]];
      if (button && button.pressed) want[b[1]] = true;
    });
    var x = pad.axes[0] || 0, y = pad.axes[1] || 0;
    if (x < -stickTilt) want.ArrowLeft = true;
    if (x > stickTilt) want.ArrowRight = true;
    if (y < -stickTilt) want.ArrowUp = true;
    if (y > stickTilt) want.ArrowDown = true;
  });
  for (var code in padHeld) if (!want[code]) hold(code, 'pad', false);
  for (code in want) if (!padHeld[code]) hold(code, 'pad', true);
  padHeld = want;
  padPolling = pads.length > 0 && !drevak.ended;
  if (padPolling) requestAnimationFrame(readPads);
}

function startPads() { if (!padPolling) { padPolling = true; requestAnimationFrame(readPads); } }
window.addEventListener('gamepadconnected', startPads);
if (navigator.getGamepads && Array.prototype.some.call(navigator.getGamepads(), Boolean)) startPads();
