// Mounts the documents directory on IndexedDB before main runs, so that the
// first read of the store sees what the last session persisted.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/documents');
  FS.mount(IDBFS, {}, '/documents');
  addRunDependency('syncfs');
  FS.syncfs(true, function (err) {
    Module.documentsLoadFailed = !!err;
    removeRunDependency('syncfs');
  });
});
