"use strict";
// A movie's relative loads (URLLoader, Loader, Sound, XML, loadMovie) are taken against its own
// folder in the game's folder of the data folder, where the box keeps the files a game reads beside
// itself. The player refuses file: addresses for those loads, so the page hands it a base address
// of its own (GAME_BASE) and answers fetches under it from the playing movie's folder. Only that
// folder is read, never a path that climbs out of it (the host also lets the page read nothing
// outside game/ and ruffle/). Nothing under GAME_BASE ever goes to the network.
(function () {
  const GAME_BASE = "http://tembrisk-game.invalid/";
  let folder = null; // file: address of the playing movie's folder, ending in "/"

  // `movie` is the movie's file: address; anything else leaves no folder to read.
  window.tembriskGameFolder = function (movie) {
    folder = typeof movie === "string" && movie.startsWith("file:") ? movie.slice(0, movie.lastIndexOf("/") + 1)
                                                                       : null;
    return folder ? GAME_BASE : null;
  };

  function refused(url) {
    return Promise.reject(new TypeError("tembrisk: " + url + " is not in the game's folder"));
  }

  function readFile(url) {
    return new Promise(function (resolve, reject) {
      const request = new XMLHttpRequest();
      request.open("GET", url, true);
      request.responseType = "arraybuffer";
      request.onload = function () {
        // A file: answer has status 0.
        if (request.status !== 0 && request.status !== 200) {
          reject(new TypeError("tembrisk: " + url + " cannot be read"));
          return;
        }
        resolve(request.response);
      };
      request.onerror = function () { reject(new TypeError("tembrisk: " + url + " cannot be read")); };
      request.send();
    });
  }

  const networkFetch = window.fetch.bind(window);
  window.fetch = function (input, init) {
    const url = typeof input === "string" ? input : (input && typeof input.url === "string" ? input.url : "");
    if (!url.startsWith(GAME_BASE)) return networkFetch(input, init);
    if (!folder) return refused(url);
    const rest = url.slice(GAME_BASE.length).split(/[?#]/)[0];
    // The address is already resolved ("a/../b" is "b"); encoded separators or dots could still
    // climb out once the file: address is decoded.
    if (/%2f|%5c|\\/i.test(rest) || rest.split("/").some(function (part) {
          return /^(\.|%2e){1,2}$/i.test(part);
        })) {
      return refused(url);
    }
    return readFile(folder + rest).then(function (body) {
      const response = new Response(body, { status: 200, statusText: "OK" });
      Object.defineProperty(response, "url", { value: url });
      return response;
    });
  };
})();
