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
  // fonts installed on the system. player.js replaces it with the CJK font the box lays beside
  // Ruffle when that font is there (see fontOptions there).
  deviceFontRenderer: "canvas",
  // Our server speaks plain HTTP on the loopback address; an upgrade would break every load.
  upgradeToHttps: false,
  // A game's own fullscreen request; the host window follows the page's fullscreen.
  allowFullscreen: true,
  // Without it Ruffle drops a movie's links aimed at its own window ("_self", "_parent", "_top");
  // with it they reach the host's navigation rule like any other. The page's security policy keeps
  // what else it would allow from running: javascript: links and ExternalInterface calls (which
  // Ruffle evaluates as script).
  allowScriptAccess: true,
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  polyfills: false,
  logLevel: "error",
};
