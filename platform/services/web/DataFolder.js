// The game's data folder in a page (linked in with --pre-js by dist/web/Program.cmake).
//
// The game reads and writes its files as on Linux (platform/services/posix/Files.cpp), in Emscripten's
// file system in memory, under $XDG_DATA_HOME, which is set here to /home/web_user/.local/share
// (the place UserDataHome names for Emscripten's home folder anyway). What is kept between
// visits is a copy of that folder in the browser's IndexedDB: database "snezhki", object store
// "files", one record per file, its path below the folder as the key and its bytes as the value.
//
//   - Before main runs, the stored files are put into the folder.
//   - Every save of the game ends with a rename into the folder (WriteFileAtomic's last step,
//     or RenameFile). After the turn that renamed, the folder is stored: under a lock that
//     spans the tabs of the page (Web Locks), the stored files are read again and put into
//     the folder, the program does its save once more on them (snezhki_save_again, the
//     desktop's rules: a score stored meanwhile by another tab that is as high is kept), and
//     the folder is stored whole, in one transaction. The other tabs are told, and put the
//     stored files into their folders, as another copy of the game on the desktop finds the
//     file changed at its next save.
//   - Where the browser refuses its storage (no IndexedDB, storage blocked) the folder is made
//     read-only at start: the game then reports, as on the desktop, the file it cannot create
//     in a folder it cannot write, and plays on. Where storing fails later (the quota is full)
//     the game reports that file with the cause (snezhki_data_not_saved), and the folder is
//     made read-only from then on, so that later saves fail, and are reported, at once.
//
// IndexedDB rather than localStorage: it keeps the files' bytes as they are (the best-score
// file is Windows-1251 text, and localStorage keeps only strings), and one transaction stores
// the whole folder or nothing (a save may leave snow.bmp and snow.bmp.bak, which must not be
// kept one without the other); localStorage writes each item on its own, and on the page's
// thread.
//
// Module.snezhkiData is what the page and its tests may ask: { state: "loading" | "kept" |
// "refused", stored: number of stores so far, lastError: text }.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  "use strict";
  var dataHome = "/home/web_user/.local/share";
  var databaseName = "snezhki";
  var storeName = "files";
  var lockName = "snezhki-data";
  var status = (Module.snezhkiData = { state: "loading", stored: 0, lastError: "" });

  ENV.XDG_DATA_HOME = dataHome;
  FS.mkdirTree(dataHome);

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      var request;
      try {
        if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser has no IndexedDB");
        request = indexedDB.open(databaseName, 1);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = function () {
        request.result.createObjectStore(storeName);
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function () {
        reject(request.error);
      };
      request.onblocked = function () {
        reject(new Error("the storage is held by an older version of the page"));
      };
    });
  }

  // Runs Work(transaction's object store) in one transaction; resolves with Work's result
  // once the transaction has completed, which is when its writes are stored.
  function transact(mode, work) {
    return openDatabase().then(function (database) {
      return new Promise(function (resolve, reject) {
        var result;
        var transaction;
        try {
          transaction = database.transaction(storeName, mode);
          result = work(transaction.objectStore(storeName));
        } catch (e) {
          database.close();
          reject(e);
          return;
        }
        transaction.oncomplete = function () {
          database.close();
          resolve(result);
        };
        transaction.onerror = transaction.onabort = function () {
          database.close();
          reject(transaction.error || new Error("the transaction was aborted"));
        };
      });
    });
  }

  function readStored() {
    return transact("readonly", function (store) {
      var files = {};
      store.openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (!cursor) return;
        files[cursor.key] = new Uint8Array(cursor.value);
        cursor.continue();
      };
      return files;
    });
  }

  function writeStored(files) {
    return transact("readwrite", function (store) {
      store.clear();
      Object.keys(files).forEach(function (name) {
        store.put(files[name], name);
      });
    });
  }

  // The folder's files by their path below it, read from the file system in memory.
  function snapshot() {
    var files = {};
    (function walk(folder, prefix) {
      FS.readdir(folder).forEach(function (name) {
        if (name === "." || name === "..") return;
        var path = folder + "/" + name;
        var mode = FS.stat(path).mode;
        if (FS.isDir(mode)) {
          walk(path, prefix + name + "/");
        } else if (FS.isFile(mode)) {
          files[prefix + name] = FS.readFile(path);
        }
      });
    })(dataHome, "");
    return files;
  }

  // The folder's files become Files; its folders stay, as the game made them.
  function putIntoFolder(files) {
    (function clear(folder) {
      FS.readdir(folder).forEach(function (name) {
        if (name === "." || name === "..") return;
        var path = folder + "/" + name;
        if (FS.isDir(FS.stat(path).mode)) {
          clear(path);
        } else {
          FS.unlink(path);
        }
      });
    })(dataHome);
    Object.keys(files).forEach(function (name) {
      var path = dataHome + "/" + name;
      FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
      FS.writeFile(path, files[name]);
    });
  }

  // No more saves into the folder: every folder in it read-only.
  function makeReadOnly(folder) {
    FS.readdir(folder).forEach(function (name) {
      var path = folder + "/" + name;
      if (name !== "." && name !== ".." && FS.isDir(FS.stat(path).mode)) makeReadOnly(path);
    });
    FS.chmod(folder, 365 /* 0555 */);
  }

  function describe(error) {
    return String((error && (error.name || error.message)) || error);
  }

  // The browser's own lock across the tabs of the page, where it has one.
  function locked(work) {
    if (typeof navigator !== "undefined" && navigator.locks && navigator.locks.request) {
      return navigator.locks.request(lockName, work);
    }
    return work();
  }

  // Storing: at most one at a time. Renames ask for one after the turn they happen in (a save
  // may rename twice); a request while one runs is done after it.
  var requested = false;
  var storing = false;
  var again = false;
  var renamed = "";

  // The tabs of the page tell each other when they have stored.
  var tabs = typeof BroadcastChannel === "function" ? new BroadcastChannel("snezhki-data") : null;
  // The folder is being changed here, not by the game: no store for that.
  var quiet = false;

  function store() {
    storing = true;
    var file = renamed;
    locked(function () {
      return readStored().then(function (files) {
        quiet = true;
        try {
          putIntoFolder(files);
          Module.ccall("snezhki_save_again", null, [], []);
        } finally {
          quiet = false;
        }
        return writeStored(snapshot());
      });
    })
      .then(function () {
        status.stored++;
        if (tabs) tabs.postMessage("stored");
      })
      .catch(function (error) {
        status.lastError = describe(error);
        status.state = "refused";
        console.warn("snezhki: the best score could not be kept in the browser's storage: " + status.lastError);
        makeReadOnly(dataHome);
        var full = error && error.name === "QuotaExceededError" ? 1 : 0;
        Module.ccall("snezhki_data_not_saved", null, ["string", "number"], [file, full]);
      })
      .then(function () {
        storing = false;
        if (again && status.state === "kept") {
          again = false;
          store();
        }
      });
  }

  function requestStore() {
    if (requested) return;
    requested = true;
    Promise.resolve().then(function () {
      requested = false;
      if (storing) {
        again = true;
      } else {
        store();
      }
    });
  }

  // A rename over a file (every save's last step) leaves, in this version of Emscripten, the
  // replaced file in the file system's table of names: once the new file is removed or moved
  // on, the old one is found again under its name, though no folder lists it. So it is
  // forgotten here, as a file system forgets a file that nothing holds open any more.
  var rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    var replaced = null;
    try {
      replaced = FS.lookupPath(newPath).node;
      if (replaced === FS.lookupPath(oldPath).node) replaced = null;
    } catch (e) {
      replaced = null;
    }
    var result = rename.apply(FS, arguments);
    if (replaced && !FS.isDir(replaced.mode)) FS.hashRemoveNode(replaced);
    if (!quiet && status.state === "kept" && String(newPath).indexOf(dataHome + "/") === 0) {
      renamed = newPath;
      requestStore();
    }
    return result;
  };

  // Another tab has stored: its files are this tab's too, from its next save on.
  if (tabs) {
    tabs.onmessage = function () {
      // A store of this tab's own reads them again anyway.
      if (status.state !== "kept" || storing) return;
      readStored().then(function (files) {
        quiet = true;
        try {
          putIntoFolder(files);
        } finally {
          quiet = false;
        }
      }, function () {});
    };
  }

  addRunDependency("snezhki-data");
  readStored()
    .then(function (files) {
      putIntoFolder(files);
      status.state = "kept";
    })
    .catch(function (error) {
      status.lastError = describe(error);
      status.state = "refused";
      console.warn("snezhki: the browser refuses its storage: " + status.lastError);
      makeReadOnly(dataHome);
    })
    .then(function () {
      removeRunDependency("snezhki-data");
    });
});
