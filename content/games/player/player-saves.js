"use strict";
// Saved objects of games. Ruffle files them in local storage under the movie's address, which
// changes when the box folder moves; the page files them under the name the host gives the
// movie ("<catalog ID>/<file name>") instead: "tembrisk-save/<name>/<object name>". Each write
// also notes its time, so an import can tell which of two saves is newer.
//
// A running game holds its saves in memory and writes them out again when it stops (and when it
// saves): after an import it would put its older copy back over the imported one. Each import
// notes when it wrote each save ("tembrisk-save-imported"), and a write of a movie that last read
// that save (or started, when it never read it) before the import is dropped; the next start of
// the game reads the imported save and writes on from it.
(function () {
  const PREFIX = "tembrisk-save/";
  const TIMES = "tembrisk-save-times";
  const IMPORTED = "tembrisk-save-imported";
  const storage = Storage.prototype;
  const getItem = storage.getItem;
  const setItem = storage.setItem;
  const removeItem = storage.removeItem;
  let real = null; // the page's own storage; window.localStorage becomes a stand-in below
  try { real = window.localStorage; } catch (e) { real = null; }

  // Milliseconds since the epoch, finer than Date.now(), comparable between the game's page and the
  // page that imports.
  function now() { return performance.timeOrigin + performance.now(); }
  // Set by the page once the previous movie is gone: from then on the saves are the new movie's.
  let saveName = "";
  let movieSince = now();
  let lastRead = {}; // mapped key -> when the movie that plays now last read it
  Object.defineProperty(window, "tembriskSaveName", {
    configurable: true,
    get: function () { return saveName; },
    set: function (name) {
      saveName = name ? String(name) : "";
      movieSince = now();
      lastRead = {};
    },
  });

  function ours(key) {
    key = String(key);
    // Ruffle's keys of saved objects are "<host>/<path>/<object name>"; others pass as they are.
    if (!saveName || key.startsWith(PREFIX) || key === TIMES || key === IMPORTED || !key.includes("/")) return key;
    return PREFIX + saveName + "/" + key.split("/").pop();
  }
  function imported(store) {
    try {
      const parsed = JSON.parse(getItem.call(store, IMPORTED) || "{}");
      return parsed && typeof parsed === "object" ? parsed : {};
    } catch (e) {
      return {};
    }
  }
  // Whether the movie that plays now has seen the last import of `mapped`.
  function current(store, mapped) {
    const at = Number(imported(store)[mapped]);
    if (!at) return true;
    const seen = mapped in lastRead ? lastRead[mapped] : movieSince;
    return seen > at;
  }
  function times(store) {
    try {
      const parsed = JSON.parse(getItem.call(store, TIMES) || "{}");
      return parsed && typeof parsed === "object" ? parsed : {};
    } catch (e) {
      return {};
    }
  }
  function noteTime(store, key, time) {
    const all = times(store);
    if (time === null) delete all[key]; else all[key] = time;
    setItem.call(store, TIMES, JSON.stringify(all));
  }
  function read(store, key) {
    const mapped = ours(key);
    if (mapped.startsWith(PREFIX)) lastRead[mapped] = now();
    return getItem.call(store, mapped);
  }
  function write(store, key, value) {
    const mapped = ours(key);
    if (mapped.startsWith(PREFIX) && !current(store, mapped)) return;
    setItem.call(store, mapped, String(value));
    if (mapped.startsWith(PREFIX)) noteTime(store, mapped, Date.now());
  }
  function remove(store, key) {
    const mapped = ours(key);
    if (mapped.startsWith(PREFIX) && !current(store, mapped)) return;
    removeItem.call(store, mapped);
    if (mapped.startsWith(PREFIX)) noteTime(store, mapped, null);
  }
  storage.getItem = function (key) { return read(this, key); };
  storage.setItem = function (key, value) { write(this, key, value); };
  storage.removeItem = function (key) { remove(this, key); };
  // Ruffle reads and writes saves as properties (storage[key]), which the methods above never
  // see: it is handed a stand-in that maps those too.
  try {
    const standIn = new Proxy(real, {
      get(target, prop) {
        if (typeof prop !== "string" || prop in Storage.prototype) {
          const value = Reflect.get(target, prop, target);
          return typeof value === "function" ? value.bind(target) : value;
        }
        const value = read(target, prop);
        return value === null ? undefined : value;
      },
      set(target, prop, value) {
        if (typeof prop !== "string") return Reflect.set(target, prop, value);
        write(target, prop, value);
        return true;
      },
      deleteProperty(target, prop) {
        if (typeof prop === "string") remove(target, prop);
        return true;
      },
      has(target, prop) {
        return typeof prop === "string" ? read(target, prop) !== null : Reflect.has(target, prop);
      },
    });
    Object.defineProperty(window, "localStorage", { configurable: true, get: function () { return standIn; } });
  } catch (e) {
    // No storage (a profile that keeps none): games run without saves.
  }

  // Saves of the first version were filed under the file's address: ".../game/<ID>/<file>.swf/<object>".
  function migrate() {
    const store = real;
    const old = /\/game\/(.+?\.swf)\/([^/]+)$/;
    for (let i = store.length - 1; i >= 0; --i) {
      const key = store.key(i);
      if (!key || key.startsWith(PREFIX) || key === TIMES || key === IMPORTED) continue;
      const match = old.exec(key);
      if (!match) continue;
      let name = match[1];
      try { name = decodeURIComponent(name); } catch (e) { /* kept as it is */ }
      const target = PREFIX + name + "/" + match[2];
      // A save already under the new name is newer than the old one: it stays.
      if (getItem.call(store, target) === null) {
        setItem.call(store, target, getItem.call(store, key));
        noteTime(store, target, 0);
      }
      removeItem.call(store, key);
    }
  }
  try { migrate(); } catch (e) { /* no storage: nothing to move */ }

  // What the host's export and import use: every save with its time (0: unknown).
  window.listSaves = function () {
    const store = real;
    const all = times(store);
    const list = [];
    for (let i = 0; i < store.length; ++i) {
      const key = store.key(i);
      if (key && key.startsWith(PREFIX)) {
        list.push({ key: key.substring(PREFIX.length), data: getItem.call(store, key),
                    time: Number(all[key]) || 0 });
      }
    }
    return JSON.stringify(list);
  };
  // Writes every entry or none: storage full part way (or any other refusal) puts back what was
  // there before, newest write first, so each step back returns to a state that fitted, and
  // answers false.
  window.storeSaves = function (text) {
    const store = real;
    const entries = JSON.parse(text);
    const all = times(store);
    const marks = imported(store);
    const at = now();
    const undo = [];
    const put = function (key, value) {
      const before = getItem.call(store, key);
      setItem.call(store, key, value);
      undo.push([key, before]);
    };
    try {
      for (const entry of entries) {
        put(PREFIX + entry.key, String(entry.data));
        all[PREFIX + entry.key] = Number(entry.time) || 0;
        marks[PREFIX + entry.key] = at;
      }
      put(TIMES, JSON.stringify(all));
      put(IMPORTED, JSON.stringify(marks));
      return true;
    } catch (e) {
      for (let i = undo.length - 1; i >= 0; --i) {
        if (undo[i][1] === null) removeItem.call(store, undo[i][0]);
        else setItem.call(store, undo[i][0], undo[i][1]);
      }
      return false;
    }
  };
})();
