"use strict";
// Saved objects of games. Ruffle files them in local storage under the movie's address, which
// changes when the box folder moves; the page files them under the name the host gives the
// movie ("<catalog ID>/<file name>") instead: "tembrisk-save/<name>/<object name>". Each write
// also notes its time, so an import can tell which of two saves is newer.
(function () {
  const PREFIX = "tembrisk-save/";
  const TIMES = "tembrisk-save-times";
  const storage = Storage.prototype;
  const getItem = storage.getItem;
  const setItem = storage.setItem;
  const removeItem = storage.removeItem;
  window.tembriskSaveName = "";
  let real = null; // the page's own storage; window.localStorage becomes a stand-in below
  try { real = window.localStorage; } catch (e) { real = null; }

  function ours(key) {
    key = String(key);
    // Ruffle's keys of saved objects are "<host>/<path>/<object name>"; others pass as they are.
    if (!window.tembriskSaveName || key.startsWith(PREFIX) || key === TIMES || !key.includes("/")) return key;
    return PREFIX + window.tembriskSaveName + "/" + key.split("/").pop();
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
  function read(store, key) { return getItem.call(store, ours(key)); }
  function write(store, key, value) {
    const mapped = ours(key);
    setItem.call(store, mapped, String(value));
    if (mapped.startsWith(PREFIX)) noteTime(store, mapped, Date.now());
  }
  function remove(store, key) {
    const mapped = ours(key);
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
      if (!key || key.startsWith(PREFIX) || key === TIMES) continue;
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
  window.storeSaves = function (text) {
    const store = real;
    const all = times(store);
    for (const entry of JSON.parse(text)) {
      setItem.call(store, PREFIX + entry.key, entry.data);
      all[PREFIX + entry.key] = Number(entry.time) || 0;
    }
    setItem.call(store, TIMES, JSON.stringify(all));
    return true;
  };
})();
