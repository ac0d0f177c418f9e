// The runner under Node sees the environment the native runner sees, so the default
// settings location and the store link come out the same.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  for (const name of ['HOME', 'XDG_DATA_HOME', 'VELTRANE_STORE_LINK']) {
    if (process.env[name] !== undefined) ENV[name] = process.env[name];
  }
}]);
