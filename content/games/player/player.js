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
    "Flash 播放器（ruffle.js）没有找到。": "The Flash player (ruffle.js) was not found."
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

  function report(state, url, error) {
    status.state = state;
    status.url = url || "";
    status.error = error || "";
    console.log("tembrisk-player: " + state + " " + (error || url || ""));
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
      done(say("无法打开这个地址。"));
      return;
    }
    request.responseType = "arraybuffer";
    request.onload = function () {
      const bytes = request.response ? new Uint8Array(request.response) : new Uint8Array(0);
      const okStatus = request.status === 0 || (request.status >= 200 && request.status < 300);
      if (!okStatus || bytes.length === 0) {
        done(say("找不到游戏文件，或文件是空的。"));
        return;
      }
      const sig = String.fromCharCode(bytes[0], bytes[1] || 0, bytes[2] || 0);
      if (sig !== "FWS" && sig !== "CWS" && sig !== "ZWS") {
        done(say("这个文件不是 Flash 游戏，或者已经损坏。"));
        return;
      }
      done(say("Flash 播放器无法运行这个游戏。"));
    };
    request.onerror = function () { done(say("找不到游戏文件，或网络无法连接。")); };
    request.send();
  }

  function fail(url, reason) {
    dropPlayer();
    report("error", url, reason);
    showMessage(say("游戏无法加载"), reason + "\n" + url);
  }

  function watchForPanic(target, url, mine) {
    const root = target.shadowRoot;
    if (!root) return;
    watcher = new MutationObserver(function () {
      if (mine !== generation || !root.querySelector("#panic")) return;
      // Ruffle's own error screen stays hidden; ours says what happened in Chinese.
      target.style.visibility = "hidden";
      watcher.disconnect();
      diagnose(url, function (reason) {
        if (mine === generation) fail(url, reason);
      });
    });
    watcher.observe(root, { childList: true, subtree: true });
  }

  // Puts a new player on the stage and loads `options` (a url or the data of a movie) into it;
  // `loaded` follows when the movie is there, `failed` when Ruffle refuses it.
  function startPlayer(options, loaded, failed) {
    const created = window.RufflePlayer.newest().createPlayer();
    player = created;
    stage.appendChild(created);
    created.addEventListener("loadeddata", function () {
      if (player === created) applyPlayback();
      loaded();
    });
    // A game's own quality, set in the catalog for a game that needs it, wins over the menu's.
    if (typeof options.quality !== "string") options.quality = playback.quality;
    Promise.resolve()
      .then(function () { return created.ruffle().load(options); })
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
    // The movie that stops may write its saves as it goes: under its own name, not the next one's.
    dropPlayer();
    window.tembriskSaveName = saveName ? String(saveName) : "";
    hideMessage();
    const href = acceptable(url);
    if (!href) {
      report("error", String(url || ""), say("游戏地址无效。"));
      showMessage(say("游戏无法加载"), say("游戏地址无效：") + String(url || say("（空）")));
      return false;
    }
    if (!window.RufflePlayer || typeof window.RufflePlayer.newest !== "function") {
      fail(href, say("Flash 播放器（ruffle.js）没有找到。"));
      return false;
    }
    report("loading", href);
    const loaded = function () {
      if (mine === generation) report("playing", href);
    };
    const failed = function () {
      if (mine === generation) diagnose(href, function (reason) {
        if (mine === generation) fail(href, reason);
      });
    };
    const load = Object.assign({}, options || {}, { url: href });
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
             fullscreen: !!document.fullscreenElement, frameRate: status.frameRate || null };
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
