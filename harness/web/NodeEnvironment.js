// A program of the web build run by node (cmake/Web.cmake) reads its environment from
// Emscripten's own copy, which knows nothing of node's: the tests' data folder, the frame
// tool's face and the scratch folders' place come from there. So node's is handed over
// whole before main starts.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  Object.keys(process.env).forEach(function (name) {
    ENV[name] = process.env[name];
  });
});
