/*
 * Produces the script that puts a page's sound under the player's volume: a fixed JavaScript body
 * with the gain as its one argument. In the page it wraps the volume property of media elements
 * and AudioNode's connect and disconnect, keeps WeakRefs to the elements and gain nodes it
 * touched, and exposes window.__tembriskSound so that a later run only updates those with the new
 * gain. A disconnect from a destination is redirected to its gain node so the page can still
 * detach.
 */
#include "web/PageSound.h"

#include <algorithm>

namespace PageSound {

QString script(double gain) {
    // Built once per process; %1 is the only placeholder in the body, so arg() fills in just the
    // gain. For gain 0.5, an element the page set to 0.8 plays at 0.4, while its volume getter
    // still answers 0.8.
    static const QString body = QStringLiteral(R"JS((function (gain) {
  "use strict";
  if (window.__tembriskSound) { window.__tembriskSound.set(gain); return; }
  let volume = gain;
  const elements = new Set(); // WeakRefs of the media elements seen
  const masters = new Set();  // WeakRefs of our gain nodes
  const Media = window.HTMLMediaElement;
  const own = Media && Object.getOwnPropertyDescriptor(Media.prototype, "volume");
  const wanted = new WeakMap(); // the volume the page set on an element
  function apply(element) {
    const asked = wanted.has(element) ? wanted.get(element) : 1;
    try { own.set.call(element, asked * volume); } catch (e) { /* an element on its way out */ }
  }
  function track(element) {
    if (!wanted.has(element)) { wanted.set(element, own.get.call(element)); elements.add(new WeakRef(element)); }
    apply(element);
  }
  if (own && own.get && own.set) {
    Object.defineProperty(Media.prototype, "volume", {
      configurable: true, enumerable: own.enumerable,
      get() { return wanted.has(this) ? wanted.get(this) : own.get.call(this); },
      set(value) {
        own.set.call(this, value); // the range check and its error stay the element's
        if (!wanted.has(this)) elements.add(new WeakRef(this));
        wanted.set(this, Number(value));
        apply(this);
      },
    });
    const play = Media.prototype.play;
    Media.prototype.play = function () { track(this); return play.apply(this, arguments); };
    document.addEventListener("play", function (e) { if (e.target instanceof Media) track(e.target); }, true);
    // Elements of the page's own markup, before any of them plays.
    document.addEventListener("DOMContentLoaded", function () { document.querySelectorAll("audio, video").forEach(track); });
  }
  const Context = window.AudioContext || window.webkitAudioContext;
  const Node = window.AudioNode;
  if (Context && Node && window.AudioDestinationNode) {
    const connect = Node.prototype.connect;
    const disconnect = Node.prototype.disconnect;
    const masterOf = new WeakMap();
    function master(destination) {
      let node = masterOf.get(destination);
      if (!node) {
        node = destination.context.createGain();
        node.gain.value = volume;
        connect.call(node, destination);
        masterOf.set(destination, node);
        masters.add(new WeakRef(node));
      }
      return node;
    }
    Node.prototype.connect = function (target, ...rest) {
      if (target instanceof AudioDestinationNode && target.context instanceof Context) target = master(target);
      return connect.call(this, target, ...rest);
    };
    Node.prototype.disconnect = function (...args) {
      if (args[0] instanceof AudioDestinationNode && masterOf.has(args[0])) args[0] = masterOf.get(args[0]);
      return disconnect.apply(this, args);
    };
  }
  window.__tembriskSound = {
    set(g) {
      volume = g;
      if (own && own.get && own.set) document.querySelectorAll("audio, video").forEach(track);
      for (const ref of elements) { const e = ref.deref(); if (e) apply(e); else elements.delete(ref); }
      for (const ref of masters) { const m = ref.deref(); if (m) m.gain.value = g; else masters.delete(ref); }
    },
  };
})(%1);)JS");
    // Clamped to 0..1 and printed in fixed notation with four decimals: 1.7 becomes 1.0000 and
    // 0.00001 becomes 0.0000, never exponent form.
    return body.arg(std::clamp(gain, 0.0, 1.0), 0, 'f', 4);
}

} // namespace PageSound
