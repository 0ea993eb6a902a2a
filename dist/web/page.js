// The page around the game (index.html): it checks that the browser can run the game, keeps
// the site for play without a network (sw.js), downloads the program with a progress bar,
// fits the game's 800 x 600 picture whole into the viewport, puts the page into full screen
// and out of it when the game asks, shows the game's error box as a dialog, and says when the
// game has ended.
//
// What the game's program asks of the page, on Emscripten's Module (platform/web/,
// platform/sdl/web/): snezhkiFullScreen(On), snezhkiShowError(Title, Text) with
// snezhkiHeld, and snezhkiEnded(); what the page tells the program: _snezhki_go_on() when the
// dialog is closed, _snezhki_full_screen_left() when the browser has left full screen by
// itself.
(function () {
  "use strict";

  var script = document.currentScript;
  var version = script.dataset.version;
  var bytes = JSON.parse(script.dataset.bytes);
  var canvas = document.getElementById("canvas");
  var loading = document.getElementById("loading");
  var bar = document.getElementById("bar");
  var notice = document.getElementById("notice");
  var box = document.getElementById("box");

  function versioned(name) {
    return name + "?v=" + version;
  }

  // ---- The page's own sentences ------------------------------------------------------------
  // In Russian for a browser whose preferred language is Russian, in English for every other.
  // (The game's picture and its messages, the error box's, are the game's own, in Russian.)
  var sentences = {
    ru: {
      loading: "Загрузка…",
      about: "Авторы и лицензии",
      turn: "Поверните телефон боком: картинка станет крупнее.",
      cannotRun: "Этот браузер не может запустить «Снежки»: игре нужны WebAssembly и хранилище IndexedDB, как в современных Firefox, Chrome, Edge и Safari.",
      cannotStart: "Этот браузер не смог запустить «Снежки». Обновите страницу или откройте её в другом браузере.",
      notLoaded: "«Снежки» не загрузились. Проверьте подключение к сети и обновите страницу.",
      stopped: "«Снежки» остановились из-за ошибки. Обновите страницу, чтобы начать снова.",
      ended: "Игра окончена. Щёлкните или коснитесь, чтобы начать снова.",
    },
    en: {
      loading: "Loading…",
      about: "Authors and licences",
      turn: "Turn your phone sideways for a larger picture.",
      cannotRun: "This browser cannot run Снежки: the game needs WebAssembly and IndexedDB storage, as current Firefox, Chrome, Edge and Safari have.",
      cannotStart: "This browser could not start Снежки. Reload the page, or open it in another browser.",
      notLoaded: "Снежки did not load. Check the network connection and reload the page.",
      stopped: "Снежки stopped on an error. Reload the page to start again.",
      ended: "The game is over. Click or tap to start it again.",
    },
  };
  var preferred = (navigator.languages && navigator.languages[0]) || navigator.language || "";
  var language = /^ru\b/i.test(preferred) ? "ru" : "en";
  var words = sentences[language];
  document.documentElement.lang = language;
  document.querySelectorAll("[data-say]").forEach(function (element) {
    element.textContent = words[element.dataset.say];
  });

  function say(key) {
    document.getElementById("notice-text").textContent = words[key];
    loading.hidden = true;
    notice.hidden = false;
  }

  // The game is built for WebAssembly with its own exceptions, and keeps its best score in
  // IndexedDB: a browser without them gets one plain sentence instead of a blank page. (A
  // browser that has IndexedDB but refuses it, in a private window say, still plays: the game
  // then reports that it cannot keep the best score, as on the desktop.)
  function canRun() {
    try {
      // A function with a try and a catch_all: valid only where WebAssembly has exceptions.
      var exceptions = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 8, 1, 6, 0, 6, 64, 25, 11, 11]);
      return typeof WebAssembly === "object" && WebAssembly.validate(exceptions) && "indexedDB" in window;
    } catch (e) {
      return false;
    }
  }
  if (!canRun()) {
    say("cannotRun");
    return;
  }

  // ---- The picture in the viewport ----------------------------------------------------------
  // Whole, at 4:3, in the middle, with black around it, as full screen on the desktop shows it.
  // The canvas keeps the game's own 800 x 600 pixels, and the browser scales them smoothly, as
  // the desktop's full screen does: the game has no finer picture to give, so a larger canvas
  // would cost a scaling pass in every frame and show nothing more. The game maps the pointer
  // from the canvas's size on the page to its own pixels.
  //
  // A phone held upright shows the picture small, between two tall black bands: the band below
  // it then says to turn the phone (never over the picture, which stays in play).
  var phone = navigator.maxTouchPoints > 0 && window.matchMedia("(pointer: coarse)").matches;
  var turn = document.getElementById("turn");
  function fit() {
    var viewport = window.visualViewport;
    var width = viewport ? viewport.width : window.innerWidth;
    var height = viewport ? viewport.height : window.innerHeight;
    var scale = Math.min(width / 800, height / 600);
    canvas.style.width = 800 * scale + "px";
    canvas.style.height = 600 * scale + "px";
    var band = (height - 600 * scale) / 2;
    var room = band >= 3 * parseFloat(getComputedStyle(turn).fontSize);
    turn.style.height = band + "px";
    turn.hidden = !(phone && height > width && room);
  }
  window.addEventListener("resize", fit);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  fit();
  // No browser menu anywhere (a right-click, a long press on the bands), but over the error
  // box's text, which may be copied, and over a link.
  document.addEventListener("contextmenu", function (event) {
    if (!event.target.closest("#box-text, a")) event.preventDefault();
  });
  // Where the pointer is, to the fraction of a pixel its events tell, for the game's aim (the
  // game's own handlers get it in whole pixels). Pointer events come before the mouse and touch
  // events made of them.
  var pointer = { x: 0, y: 0, seen: false };
  function notePointer(event) {
    pointer.x = event.clientX;
    pointer.y = event.clientY;
    pointer.seen = true;
  }
  document.addEventListener("pointermove", notePointer, { capture: true, passive: true });
  document.addEventListener("pointerdown", notePointer, { capture: true, passive: true });
  document.addEventListener("pointerup", notePointer, { capture: true, passive: true });

  // ---- Full screen --------------------------------------------------------------------------
  // The game starts in full screen, as on the desktop; a browser grants it only on a gesture,
  // so the page enters it on the player's first click, tap or key, which reaches the game as
  // well (the first click starts a match). Alt+Enter in the game comes here as the game's wish.
  var fullScreenWanted = false;
  var root = document.documentElement;

  function inFullScreen() {
    return !!(document.fullscreenElement || document.webkitFullscreenElement);
  }
  // Where the browser will not give the page full screen (an iframe of a host page that does
  // not allow it, a phone that has none, a browser that refuses), the game plays as in a
  // window, as after the browser's own way out: it hears so as if the player had pressed
  // Alt+Enter.
  function refused() {
    setTimeout(function () {
      if (fullScreenWanted && !inFullScreen() && Module.calledRun) Module._snezhki_full_screen_left();
    }, 0);
  }
  function enterFullScreen() {
    if (inFullScreen()) return;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    var enabled = document.fullscreenEnabled || document.webkitFullscreenEnabled;
    if (!request || !enabled) {
      refused();
      return;
    }
    // No gesture yet: the next one (asking without one only earns a warning).
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    try {
      var done = request.call(root, { navigationUI: "hide" });
      if (done && done.then) done.then(lockLandscape, refused);
    } catch (e) {
      refused();
    }
  }
  // On a phone, full screen asks to stay on its side, where the browser allows it; a refusal
  // changes nothing.
  function lockLandscape() {
    if (!phone || !screen.orientation || !screen.orientation.lock) return;
    try {
      screen.orientation.lock("landscape").catch(function () {});
    } catch (e) {}
  }
  function leaveFullScreen() {
    if (!inFullScreen()) return;
    var exit = document.exitFullscreen || document.webkitExitFullscreen;
    try {
      var done = exit.call(document);
      if (done && done.catch) done.catch(function () {});
    } catch (e) {}
  }
  function onGesture() {
    if (fullScreenWanted) enterFullScreen();
  }
  document.addEventListener("pointerdown", onGesture, true);
  // A press on the game takes the keyboard focus back from wherever it went (the host page
  // around the game's iframe, the address bar), so that Esc and Alt+Enter reach the game: the
  // game's own handlers cancel the press, and with it the browser's moving of the focus.
  canvas.addEventListener("pointerdown", function () {
    if (document.hasFocus() && document.activeElement === canvas) return;
    window.focus();
    canvas.focus({ preventScroll: true });
  });
  document.addEventListener("keydown", onGesture, true);
  function onFullScreenChange() {
    fit();
    // The browser's own way out (its Esc, a swipe): the game follows, as after Alt+Enter.
    if (!inFullScreen() && fullScreenWanted && Module.calledRun) Module._snezhki_full_screen_left();
  }
  document.addEventListener("fullscreenchange", onFullScreenChange);
  document.addEventListener("webkitfullscreenchange", onFullScreenChange);

  // ---- The error box ------------------------------------------------------------------------
  // The desktop's message, word for word, in a dialog that holds play until OK, as the
  // desktop's box does; messages that come together are shown one after the other.
  var messages = [];
  function showNextMessage() {
    var message = messages[0];
    document.getElementById("box-title").textContent = message.title;
    document.getElementById("box-text").textContent = message.text;
    box.showModal();
  }
  box.addEventListener("close", function () {
    messages.shift();
    if (messages.length) {
      showNextMessage();
      return;
    }
    Module.snezhkiHeld = false;
    canvas.focus();
    if (Module.calledRun) Module._snezhki_go_on();
  });
  box.addEventListener("cancel", function (event) {
    event.preventDefault();  // Esc does not close it: OK does, as on the desktop
  });

  // ---- The program --------------------------------------------------------------------------
  var Module = (window.Module = {
    canvas: canvas,
    snezhkiPointer: pointer,
    snezhkiHeld: false,
    snezhkiFullScreen: function (on) {
      fullScreenWanted = on;
      if (on) enterFullScreen();
      else leaveFullScreen();
    },
    snezhkiShowError: function (title, text) {
      messages.push({ title: title, text: text });
      Module.snezhkiHeld = true;
      if (messages.length === 1) showNextMessage();
    },
    snezhkiEnded: function () {
      leaveFullScreen();
      say("ended");
      notice.addEventListener("click", function (event) {
        if (!event.target.closest("a")) location.reload();
      });
    },
    print: function (text) {
      console.log(text);
    },
    // What the program writes to its standard error is an error: the one line of a program
    // that stops on one, or a library's complaint.
    printErr: function (text) {
      console.error(text);
    },
    onRuntimeInitialized: function () {
      loading.hidden = true;
      canvas.focus();
    },
    onAbort: function () {
      leaveFullScreen();
      say("stopped");
    },
  });

  // The program and its data, fetched here to show how far they have come.
  var total = 0;
  var received = {};
  Object.keys(bytes).forEach(function (name) {
    total += bytes[name];
  });
  function progress(name, count) {
    received[name] = count;
    var sum = 0;
    Object.keys(received).forEach(function (key) {
      sum += received[key];
    });
    var share = Math.min(100, Math.round((100 * sum) / total));
    bar.style.width = share + "%";
    loading.setAttribute("aria-valuenow", String(share));
  }
  function download(name) {
    return fetch(versioned(name)).then(function (response) {
      if (!response.ok) throw new Error(name + ": " + response.status);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) {
          progress(name, buffer.byteLength);
          return buffer;
        });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var count = 0;
      function read() {
        return reader.read().then(function (part) {
          if (part.done) {
            var whole = new Uint8Array(count);
            var at = 0;
            chunks.forEach(function (chunk) {
              whole.set(chunk, at);
              at += chunk.length;
            });
            return whole.buffer;
          }
          chunks.push(part.value);
          count += part.value.length;
          progress(name, count);
          return read();
        });
      }
      return read();
    });
  }

  // The program's three files, each downloaded once: on a first visit they then go into this
  // version's cache, where the service worker, installed only after them, finds them and takes
  // only the rest of the site (sw.js). The page's script comes as the bytes downloaded, so it
  // is not asked for a second time.
  var program = ["snezhki.wasm", "snezhki.data", "snezhki.js"];
  var types = { "snezhki.wasm": "application/wasm", "snezhki.data": "application/octet-stream", "snezhki.js": "text/javascript" };
  function keep(files) {
    if (!window.caches) return Promise.resolve();
    return caches.open("snezhki-" + version).then(
      function (cache) {
        return Promise.all(
          program.map(function (name, i) {
            return cache.put(versioned(name), new Response(files[i], { headers: { "Content-Type": types[name] } }));
          }),
        );
      },
    ).catch(function () {});  // storage refused: the worker downloads them itself
  }
  function start(firstVisit) {
    Promise.all(program.map(download)).then(
      function (files) {
        Module.instantiateWasm = function (imports, ready) {
          WebAssembly.instantiate(files[0], imports).then(
            function (result) {
              ready(result.instance, result.module);
            },
            function () {
              say("cannotStart");
            },
          );
          return {};
        };
        Module.getPreloadedPackage = function () {
          return files[1];
        };
        var script = document.createElement("script");
        script.src = URL.createObjectURL(new Blob([files[2]], { type: "text/javascript" }));
        // Refused by the host's Content-Security-Policy, for one: say so instead of loading on.
        script.onerror = function () {
          say("cannotStart");
        };
        document.body.appendChild(script);
        if (firstVisit) {
          keep(files).then(function () {
            navigator.serviceWorker.register("sw.js").catch(function () {});
          });
        }
      },
      function () {
        say("notLoaded");
      },
    );
  }

  // ---- Play without a network, and a new version ------------------------------------------
  // sw.js keeps this version of the site. Before the game starts, the page asks the host
  // whether there is a newer one (the browser itself may not ask for a long time); one that is
  // found, or that waits from before, is taken now, and the page loads again with it: one
  // reload runs a new version. A page that plays already keeps its version, and the worker
  // keeps its files while it is open; each page tells the worker which version it runs.
  function tellVersion() {
    var worker = navigator.serviceWorker.controller;
    if (worker) worker.postMessage({ page: version });
  }
  // Resolves with whether Worker has installed (false when it failed, or there is none).
  function installed(worker) {
    return new Promise(function (done) {
      if (!worker) return done(false);
      var look = function () {
        if (worker.state === "redundant") done(false);
        else if (worker.state !== "installing") done(true);
      };
      worker.addEventListener("statechange", look);
      look();
    });
  }
  // The host asked for a newer sw.js, for at most WaitMs: a slow or a silent network does not
  // keep the game from starting.
  function lookForNewer(registration, waitMs) {
    return new Promise(function (done) {
      setTimeout(done, waitMs);
      registration.update().then(done, done);
    });
  }
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.addEventListener("controllerchange", tellVersion);
    navigator.serviceWorker.getRegistration().then(
      function (registration) {
        if (!registration || !navigator.serviceWorker.controller) {
          start(true);
          return;
        }
        tellVersion();
        var waited = registration.waiting || registration.installing ? Promise.resolve() : lookForNewer(registration, 5000);
        waited
          .then(function () {
            return installed(registration.waiting || registration.installing);
          })
          .then(function (newer) {
            if (!newer || !registration.waiting) {
              start(false);
              return;
            }
            navigator.serviceWorker.addEventListener("controllerchange", function () {
              location.reload();
            });
            registration.waiting.postMessage("take-over");
          });
      },
      function () {
        start(false);
      },
    );
  } else {
    start(false);
  }
})();
