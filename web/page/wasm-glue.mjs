// The game's wasm glue: what emscripten's script asks of the page (window.Module), and
// the script itself run from a URL of its bytes.

// `wasmFile`: the wasm once verified; `firstPack`: the first pack's Blob; `install`
// writes it; `side`: the page's side of the backend (Module.veltranePage).
export function makeModule({ canvas, site, hook, status, wasmFile, firstPack, install, side }) {
  const failed = e => status('The game could not start: ' + e.message);
  return {
    canvas,
    locateFile: path => (path.endsWith('.wasm') ? site.wasm : path),
    // `wasmFile`: {bytes, beside}, the verified code and its module as compiled while it
    // streamed in (null when it could not be).
    instantiateWasm(imports, done) {
      wasmFile.then(got => (got.beside ? got.beside : WebAssembly.compile(got.bytes)))
        .then(module => WebAssembly.instantiate(module, imports).then(instance => {
          hook.timings.wasm = performance.now();
          done(instance, module);
        }))
        .catch(failed);
      return {};
    },
    onRuntimeInitialized() {
      // main() runs next, in the same task.
      hook.timings.main = performance.now();
      setTimeout(() => { hook.timings.mainDone = performance.now(); }, 0);
    },
    preRun: [function () {
      window.Module.addRunDependency('first-pack');
      // The game starts in a task after the one that wrote the pack: two short tasks.
      firstPack.then(blob => install(0, blob)).then(() => {
        hook.timings.firstPack = performance.now();
        setTimeout(() => window.Module.removeRunDependency('first-pack'), 0);
      }, failed);
    }],
    veltranePage: side,
    print: text => console.log(text),
    printErr: text => console.warn(text),
  };
}

// Run from a URL of its bytes rather than as inline text: the browser compiles it off
// the main thread, as it would a script of the network.
export function runScript(scriptFile, hook, status) {
  scriptFile.then(blob => {
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([blob], { type: 'text/javascript' }));
    script.onload = () => { hook.timings.scriptRan = performance.now(); URL.revokeObjectURL(script.src); };
    script.onerror = () => status('The game could not start: its script did not run');
    hook.timings.script = performance.now();
    document.body.appendChild(script);
  }, e => status('The game could not start: ' + e.message));
}
