"use strict";
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  autoplay: "on",
  unmuteOverlay: "hidden",
  splashScreen: false,
  contextMenu: "off",
  letterbox: "on",
  scale: "showAll",
  // Ruffle's own font has no Chinese glyphs; the canvas renderer draws device text with the
  // fonts installed on the system (Noto CJK), so Chinese labels of the games show.
  deviceFontRenderer: "canvas",
  // Our server speaks plain HTTP on the loopback address; an upgrade would break every load.
  upgradeToHttps: false,
  // A game's own fullscreen request; the host window follows the page's fullscreen.
  allowFullscreen: true,
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  polyfills: false,
  logLevel: "error",
};
