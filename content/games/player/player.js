"use strict";
(function () {
  // The page speaks the box's language: the box says "lang=en" when it shows English.
  const english = new URLSearchParams(window.location.search).get("lang") === "en";
  const englishTexts = {
    "无法打开这个地址。": "This address cannot be opened.",
    "找不到游戏文件，或文件是空的。": "The game file is missing or empty.",
    "这个文件不是 Flash 游戏，或者已经损坏。": "This file is not a Flash game, or it is damaged.",
    "Flash 播放器无法运行这个游戏。": "The Flash player cannot run this game.",
    "找不到游戏文件，或网络无法连接。": "The game file cannot be found, or the network cannot be reached.",
    "游戏无法加载": "The game cannot be loaded",
    "游戏地址无效。": "The game's address is not valid.",
    "游戏地址无效：": "The game's address is not valid: ",
    "（空）": "(empty)",
    "Flash 播放器（ruffle.js）没有找到。": "The Flash player (ruffle.js) was not found.",
    "游戏的脚本出错，游戏停止了。": "The game's script failed and the game stopped.",
    "游戏一直没有显示任何画面，文件可能已经损坏。": "The game never showed anything; its file may be damaged."
  };
  function say(text) { return (english && englishTexts[text]) || text; }
  const stage = document.getElementById("stage");
  const message = document.getElementById("message");
  const status = { state: "idle", url: "", error: "" };
  // How movies play; kept across movies of the page and applied to each new player.
  const playback = { volume: 1, muted: false, paused: false, quality: "high" };
  let lastLoad = null; // what restart() loads again
  let player = null;
  let watcher = null;
  let generation = 0;

  // The console is the host's way of following the page, so it keeps the original: Ruffle's own
  // log lines pass through `watchLog` below on their way.
  const consoleLog = console.log.bind(console);

  function report(state, url, error) {
    status.state = state;
    status.url = url || "";
    status.error = error || "";
    status.kind = "";
    status.detail = "";
    consoleLog("tembrisk-player: " + state + " " + (error || url || ""));
  }

  // A movie that cannot run: the player's reason (in the page's language), what kind of failure it
  // is ("address", "missing", "invalid", "engine", "script") and the engine's own words for whoever
  // looks after the box, all on one console line the host reads as JSON.
  function reportFailure(url, kind, reason, detail) {
    status.state = "error";
    status.url = url || "";
    status.error = reason || "";
    status.kind = kind;
    status.detail = detail || "";
    consoleLog("tembrisk-player: error " + JSON.stringify({ kind: kind, reason: reason || "",
                                                          detail: detail || "", url: url || "" }));
  }

  function showMessage(title, detail) {
    message.querySelector(".title").textContent = title;
    message.querySelector(".detail").textContent = detail || "";
    message.classList.add("shown");
  }

  function hideMessage() {
    message.classList.remove("shown");
  }

  function dropPlayer() {
    if (watcher) { watcher.disconnect(); watcher = null; }
    if (player) { player.remove(); player = null; }
  }

  // Ruffle reports a failed load only by drawing its panic screen into the player's shadow
  // tree; ask the file itself what went wrong so the player sees a reason in plain words.
  function diagnose(url, done) {
    const request = new XMLHttpRequest();
    try {
      request.open("GET", url, true);
    } catch (e) {
      done(say("无法打开这个地址。"), "address");
      return;
    }
    request.responseType = "arraybuffer";
    request.onload = function () {
      const bytes = request.response ? new Uint8Array(request.response) : new Uint8Array(0);
      const okStatus = request.status === 0 || (request.status >= 200 && request.status < 300);
      if (!okStatus || bytes.length === 0) {
        done(say("找不到游戏文件，或文件是空的。"), "missing");
        return;
      }
      const sig = String.fromCharCode(bytes[0], bytes[1] || 0, bytes[2] || 0);
      if (sig !== "FWS" && sig !== "CWS" && sig !== "ZWS") {
        done(say("这个文件不是 Flash 游戏，或者已经损坏。"), "invalid");
        return;
      }
      // The file looks like a movie: what the engine said decides (a damaged body, a feature it
      // does not have, its own fault).
      done(say("Flash 播放器无法运行这个游戏。"), "engine");
    };
    request.onerror = function () { done(say("找不到游戏文件，或网络无法连接。"), "missing"); };
    request.send();
  }

  function fail(url, reason, kind, detail) {
    dropPlayer();
    reportFailure(url, kind || "engine", reason, detail);
    showMessage(say("游戏无法加载"), reason + "\n" + url);
  }

  // The engine's own account of a panic, from the details its error screen carries ("Error name",
  // "Error message"): one line, for the operator.
  function panicDetail(root) {
    const details = root.querySelector("#panic-details-content textarea");
    const text = details ? details.value || details.textContent || "" : "";
    const name = /Error name: (.*)/.exec(text);
    const message = /Error message: (.*)/.exec(text);
    const said = [name && name[1], message && message[1]].filter(Boolean).join(": ");
    return said || text.split("\n").filter(function (line) { return line && !line.startsWith("#"); })[0] || "panic";
  }

  function watchForPanic(target, url, mine) {
    const root = target.shadowRoot;
    if (!root) return;
    watcher = new MutationObserver(function () {
      if (mine !== generation || !root.querySelector("#panic")) return;
      // Ruffle's own error screen stays hidden; ours says what happened in Chinese.
      target.style.visibility = "hidden";
      watcher.disconnect();
      const detail = panicDetail(root);
      diagnose(url, function (reason, kind) {
        if (mine === generation) fail(url, reason, kind, detail);
      });
    });
    watcher.observe(root, { childList: true, subtree: true });
  }

  // Ruffle writes what goes wrong in a movie's script to the console ("%cERROR%c <source>%c <what>:
  // <error>"); the first uncaught script error of a movie is handed to the host, which decides from
  // the picture whether the game went on (Flash goes on after one) or stopped on an empty stage.
  let scriptErrorSaid = -1;
  function watchLog(args) {
    if (scriptErrorSaid === generation || (status.state !== "playing" && status.state !== "loading")) return;
    const text = String(args[0]);
    const found = /ERROR%c[^%]*%c\s*((?:Error #\d+|Error running|Error dispatching|Error in AVM|Error loading AVM)[^]*)/.exec(text);
    if (!found) return;
    scriptErrorSaid = generation;
    consoleLog("tembrisk-player: script-error " + found[1].replace(/\s+/g, " ").trim().slice(0, 400));
  }
  console.log = function () {
    try { watchLog(arguments); } catch (e) { /* a log line never breaks the game */ }
    return consoleLog.apply(null, arguments);
  };

  // The host judged from the picture that the movie stopped ("script": after a script error) or
  // never showed anything ("blank").
  window.failMovie = function (kind, detail) {
    if (status.state !== "playing" && status.state !== "loading") return false;
    const url = status.url;
    ++generation;
    const reason = kind === "blank" ? say("游戏一直没有显示任何画面，文件可能已经损坏。")
                                    : say("游戏的脚本出错，游戏停止了。");
    fail(url, reason, String(kind || "script"), String(detail || ""));
    return true;
  };

  // Device text (_sans, _serif, _typewriter and named faces such as 宋体 or Arial, which Chinese games
  // use for their labels, scores and dialogue). Ruffle's own font has Latin letters only, and with
  // its canvas renderer it still takes that font for the generic faces in their regular style, so
  // their Chinese would be missing. The box lays a CJK font beside Ruffle (fonts/, the system's
  // WenQuanYi Micro Hei), and Ruffle draws every device face with it: Chinese and Latin, in every
  // style (bold and italic as regular). Ruffle names a font by its first Unicode full name, here the
  // traditional one, so each face lists its names in every form. Without the file the page keeps the
  // canvas renderer, as before.
  const FONT_FILE = "fonts/wqy-microhei.ttc";
  const SANS = ["文泉驛微米黑", "文泉驿微米黑", "WenQuanYi Micro Hei"];
  const MONO = ["文泉驛等寬微米黑", "文泉驿等宽微米黑", "WenQuanYi Micro Hei Mono"];
  let deviceFonts = null;
  function fontOptions() {
    if (deviceFonts) return deviceFonts;
    deviceFonts = new Promise(function (resolve) {
      const request = new XMLHttpRequest();
      try {
        request.open("GET", FONT_FILE, true);
      } catch (e) {
        resolve({});
        return;
      }
      request.responseType = "blob";
      request.onload = function () {
        const ok = (request.status === 0 || (request.status >= 200 && request.status < 300)) &&
                   request.response && request.response.size > 0;
        // Read once per page: each new player takes it from memory.
        resolve(ok ? { deviceFontRenderer: "embedded", fontSources: [URL.createObjectURL(request.response)],
                       defaultFonts: { sans: SANS, serif: SANS, typewriter: MONO, japaneseGothic: SANS,
                                       japaneseGothicMono: MONO, japaneseMincho: SANS } }
                   : {});
      };
      request.onerror = function () { resolve({}); };
      request.send();
    });
    return deviceFonts;
  }

  // Input as Ruffle's page side takes it, adjusted where games would otherwise miss it.
  const PIXELS_PER_NOTCH = 53; // about what the web engine gives one notch of a wheel
  function adaptInput(target) {
    const root = target.shadowRoot;
    if (!root) return;
    // Ruffle counts a wheel's pixels as lines at 100 px each, and games read whole lines, so a
    // notch of this web engine (about 50 px) reached them as 0 and the wheel did nothing. A notch
    // goes on in lines, as Flash gave them (3 a notch, the desktops' usual setting).
    root.addEventListener("wheel", function (e) {
      if (!e.isTrusted || e.deltaMode !== WheelEvent.DOM_DELTA_PIXEL || e.deltaY === 0) return;
      e.stopImmediatePropagation();
      e.preventDefault();
      const notches = Math.max(1, Math.round(Math.abs(e.deltaY) / PIXELS_PER_NOTCH));
      e.target.dispatchEvent(new WheelEvent("wheel", {
        deltaY: Math.sign(e.deltaY) * 3 * notches, deltaMode: WheelEvent.DOM_DELTA_LINE,
        clientX: e.clientX, clientY: e.clientY, screenX: e.screenX, screenY: e.screenY,
        ctrlKey: e.ctrlKey, shiftKey: e.shiftKey, altKey: e.altKey, metaKey: e.metaKey,
        bubbles: true, cancelable: true, composed: true }));
    }, { capture: true, passive: false });
    // Typing into a game's text field goes through a hidden input element Ruffle focuses, which
    // hands each character of its value to the game on every "input" event and empties it. An
    // input method (pinyin) fires such events while the player is still composing, so the game
    // got the Latin letters of the composition. Those events wait; when the composition ends, the
    // finished characters go to the game in one event.
    root.addEventListener("input", function (e) {
      if (e.isComposing) e.stopImmediatePropagation();
    }, true);
    root.addEventListener("compositionend", function (e) {
      const field = e.target;
      setTimeout(function () { field.dispatchEvent(new Event("input")); }, 0);
    }, true);
  }

  // Puts a new player on the stage and loads `options` (a url or the data of a movie) into it;
  // `loaded` follows when the movie is there, `failed` when Ruffle refuses it.
  function startPlayer(options, loaded, failed) {
    const created = window.RufflePlayer.newest().createPlayer();
    player = created;
    stage.appendChild(created);
    adaptInput(created);
    created.addEventListener("loadeddata", function () {
      if (player === created) applyPlayback();
      loaded();
    });
    // A game's own quality, set in the catalog for a game that needs it, wins over the menu's.
    if (typeof options.quality !== "string") options.quality = playback.quality;
    fontOptions()
      .then(function (fonts) { return created.ruffle().load(Object.assign({}, fonts, options)); })
      .then(function () {
        // Ruffle runs and has the movie: from here on, what it shows is the movie's.
        if (player === created && status.state !== "ready") consoleLog("tembrisk-player: begun");
      })
      .catch(failed);
  }

  function api() {
    try {
      return player ? player.ruffle() : null;
    } catch (e) {
      return null;
    }
  }

  // Sound and pause changes go to the console too, so the host (and a person reading its log)
  // sees what the page really does.
  let lastSaid = "";
  function sayPlayback() {
    const said = "sound " + (playback.muted ? "muted" : "on") + " volume=" + playback.volume.toFixed(2) +
                 (playback.paused ? " paused" : " running");
    if (said !== lastSaid) {
      lastSaid = said;
      console.log("tembrisk-player: " + said);
    }
  }

  function applyPlayback() {
    sayPlayback();
    const p = api();
    if (!p) return;
    try {
      p.volume = playback.muted ? 0 : playback.volume;
      if (playback.paused && p.isPlaying) p.pause();
      if (!playback.paused && !p.isPlaying) p.play();
    } catch (e) {
      // A player on its way out; the next one gets the settings when it starts.
    }
  }

  window.setPlayback = function (changes) {
    for (const key of ["volume", "muted", "paused", "quality"]) {
      if (changes && key in changes) playback[key] = changes[key];
    }
    playback.volume = Math.min(1, Math.max(0, Number(playback.volume) || 0));
    if (!["high", "medium", "low"].includes(playback.quality)) playback.quality = "high";
    applyPlayback();
    return window.playerState();
  };


  // A movie is a file:, http: or https: address, or the absolute path of a local file. A path
  // is not an address: "#", "?" and "%" are part of the file name there, so each piece is
  // escaped before it becomes one.
  function acceptable(url) {
    if (typeof url !== "string" || url.trim() === "") return null;
    if (url.startsWith("/") && !url.startsWith("//")) {
      url = "file://" + url.split("/").map(encodeURIComponent).join("/");
    }
    let parsed;
    try {
      parsed = new URL(url, document.baseURI);
    } catch (e) {
      return null;
    }
    return ["file:", "http:", "https:"].includes(parsed.protocol) ? parsed.href : null;
  }

  // Loads and plays one movie, replacing the one that plays. Returns false when the address
  // is not a file or web address (the page then shows why).
  // `options`: the game's own Ruffle load options (frameRate, quality, base, allowNetworking).
  window.loadMovie = function (url, saveName, options) {
    lastLoad = [url, saveName, options];
    const mine = ++generation;
    // Ruffle writes a movie's saved objects once more as its player goes: that must happen under
    // the old movie's name, or the next game would find (and overwrite) the last game's save.
    dropPlayer();
    window.tembriskSaveName = saveName ? String(saveName) : "";
    hideMessage();
    const href = acceptable(url);
    if (!href) {
      reportFailure(String(url || ""), "address", say("游戏地址无效。"), "");
      showMessage(say("游戏无法加载"), say("游戏地址无效：") + String(url || say("（空）")));
      return false;
    }
    if (!window.RufflePlayer || typeof window.RufflePlayer.newest !== "function") {
      fail(href, say("Flash 播放器（ruffle.js）没有找到。"), "engine", "ruffle.js missing");
      return false;
    }
    report("loading", href);
    const loaded = function () {
      if (mine === generation) report("playing", href);
    };
    const failed = function (error) {
      const detail = error && error.message ? String(error.message) : String(error || "");
      if (mine === generation) diagnose(href, function (reason, kind) {
        if (mine === generation) fail(href, reason, kind, detail);
      });
    };
    const load = Object.assign({}, options || {}, { url: href });
    // Relative addresses go to the catalog's base when it gives one, else to the movie's own folder.
    const ownFolder = window.tembriskGameFolder ? window.tembriskGameFolder(href) : null;
    if (typeof load.base !== "string" && ownFolder) load.base = ownFolder;
    status.frameRate = typeof load.frameRate === "number" ? load.frameRate : null;
    startPlayer(load, loaded, failed);
    watchForPanic(player, href, mine);
    return true;
  };

  window.restartMovie = function () {
    return lastLoad ? window.loadMovie(lastLoad[0], lastLoad[1], lastLoad[2]) : false;
  };

  // Ruffle compiles its WebAssembly for the first player of a page; a blank one-frame movie
  // (1 × 1 px, black) pays for that before any game is asked for.
  const BLANK_MOVIE = [70, 87, 83, 10, 31, 0, 0, 0, 48, 10, 0, 160, 0, 24, 1, 0,
                       68, 17, 0, 0, 0, 0, 67, 2, 0, 0, 0, 64, 0, 0, 0];
  function warmUp() {
    if (!window.RufflePlayer || typeof window.RufflePlayer.newest !== "function") return;
    const mine = ++generation;
    const ready = function () {
      if (mine !== generation) return;
      dropPlayer();
      report("ready", "");
    };
    startPlayer({ data: BLANK_MOVIE }, ready, ready);
  }

  // The movie owns the right button: no browser menu (Back, Reload…) over a game.
  document.addEventListener("contextmenu", function (e) { e.preventDefault(); });

  window.playerState = function () {
    const p = api();
    let playing = false;
    try { playing = !!(p && p.isPlaying); } catch (e) { playing = false; }
    return { state: status.state, url: status.url, error: status.error,
             volume: playback.volume, muted: playback.muted, quality: playback.quality,
             paused: playback.paused || (status.state === "playing" && !playing),
             fullscreen: !!document.fullscreenElement, frameRate: status.frameRate || null,
             kind: status.kind || "", detail: status.detail || "" };
  };

  const query = new URLSearchParams(window.location.search);
  const movie = query.get("movie");
  if (query.get("saves") !== null) return; // only the saves are asked for: no player
  try {
    if (query.get("playback")) window.setPlayback(JSON.parse(query.get("playback")));
  } catch (e) {
    // A garbled setting plays at the defaults.
  }
  if (movie !== null) {
    let options = {};
    try { options = JSON.parse(query.get("options") || "{}"); } catch (e) { options = {}; }
    window.loadMovie(movie, query.get("save"), options);
  } else {
    warmUp();
  }
})();
