// The program's files as the page reaches them (web/page.js), under names that stay when the
// program's JavaScript is minified: the program runs on emscripten's memory files, which the
// page fills with the picked files before the run and reads after it.
Module["files"] = {
  "init": FS.init,
  "mkdir": FS.mkdir,
  "chdir": FS.chdir,
  "writeFile": FS.writeFile,
  "readFile": FS.readFile,
  "readdir": FS.readdir,
};
