// The page around the program (veltamir.js, built from the same sources as the native one):
// takes the report and the order the player picks or drops, runs the program on them in
// the page's memory, shows its console lines and its screen, and offers the files it wrote
// as downloads. The program's half of the screen is src/platform/web/web_backend.cpp; this
// file is the other half (the object "screen" below).
//
// Where the page is stands in document.body.dataset.state: "loading", "ready" (waits for
// files), "running", "ended" (with dataset.exitCode, the program's exit code).
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const body = document.body;
  const canvas = $('canvas');
  const context = canvas.getContext('2d');
  const picture = context.createImageData(640, 480);
  const panel = $('console');
  const results = $('results');
  const folder = '/turn';

  // The browser's names of the keys that type nothing, as the program's PC keys.
  const keyNames = {
    Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab',
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
    Home: 'Home', End: 'End', PageUp: 'PageUp', PageDown: 'PageDown',
    Insert: 'Insert', Delete: 'Delete',
    F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8', F9: 'F9',
    F10: 'F10',
  };
  // The event types of web_backend.cpp.
  const kText = 1, kKeyName = 2, kPress = 3, kRelease = 4, kMotion = 5, kStop = 6, kShift = 7;

  function setState(state, code) {
    body.dataset.state = state;
    if (code === undefined) delete body.dataset.exitCode;
    else body.dataset.exitCode = String(code);
    performance.mark('veltamir-' + state);
  }

  // The console panel: the program's standard output and error as a terminal shows them,
  // UTF-8; error lines marked.
  function makeConsole() {
    const decoders = [new TextDecoder('utf-8'), new TextDecoder('utf-8')];
    let pending = ['', ''];
    let scheduled = false;
    let last = null;
    let lastError = null;
    function show() {
      scheduled = false;
      for (const error of [false, true]) {
        const text = pending[error ? 1 : 0];
        if (!text) continue;
        pending[error ? 1 : 0] = '';
        // Consecutive output of one stream goes into one text node.
        if (last && lastError === error) {
          last.appendData(text);
        } else {
          last = document.createTextNode(text);
          lastError = error;
          if (error) {
            const span = document.createElement('span');
            span.className = 'error';
            span.appendChild(last);
            panel.appendChild(span);
          } else {
            panel.appendChild(last);
          }
        }
      }
      panel.scrollTop = panel.scrollHeight;
    }
    return {
      byte(b, error) {
        pending[error ? 1 : 0] += decoders[error ? 1 : 0].decode(new Uint8Array([b]),
          { stream: true });
        if (!scheduled) {
          scheduled = true;
          setTimeout(show, 0);
        }
      },
      line(text, error) {
        pending[error ? 1 : 0] += text + '\n';
        show();
      },
      flush: show,
    };
  }

  // The screen as the program sees it (web_backend.cpp): its events in order, waits that end
  // on the next event, the picture drawn into the canvas.
  function makeScreen() {
    const events = [];
    let wake = null;
    let shift = false;
    let open = false;
    let presented = false;
    const screen = {
      push(e) {
        if (!open) return;
        events.push(e);
        if (wake) wake();
      },
      setShift(held) {
        if (held === shift) return;
        shift = held;
        screen.push({ type: kShift });
      },
      isOpen: () => open,
      // The program's side.
      nextEvent: () => events.shift() || null,
      shiftHeld: () => shift,
      present(rgba) {
        picture.data.set(rgba);
        context.putImageData(picture, 0, 0);
        if (!presented) {
          presented = true;
          performance.mark('veltamir-first-picture');
        }
      },
      open() {
        open = true;
        events.length = 0;
        body.classList.add('screen');
        $('stop').disabled = false;
        $('snap').disabled = false;
        fit();
        canvas.scrollIntoView({ block: 'nearest' });
        canvas.focus();
      },
      close() {
        open = false;
        events.length = 0;
        $('stop').disabled = true;
        if (wake) wake();
      },
      cursor(visible) {
        canvas.style.cursor = visible ? 'default' : 'none';
      },
      title(text) {
        document.title = text ? 'Вельтамир - ' + text : 'Вельтамир';
      },
      // Resolves on the next event, or after MS milliseconds when MS is not negative.
      wait(ms) {
        return new Promise((resolve) => {
          if (events.length || !open) {
            resolve();
            return;
          }
          let timer = null;
          wake = () => {
            wake = null;
            if (timer !== null) clearTimeout(timer);
            resolve();
          };
          if (ms >= 0) timer = setTimeout(wake, ms);
        });
      },
    };
    return screen;
  }

  // The canvas as large as the page allows, the screen's shape kept: whole multiples of its
  // pixels (in the display's own pixels) when it is at least that large, sharp.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, $('screen').clientWidth);
    const height = Math.max(1, window.innerHeight - (document.fullscreenElement ? 0 : 16));
    let factor = Math.min((width * ratio) / 640, (height * ratio) / 480);
    const sharp = factor >= 1;
    if (sharp) factor = Math.floor(factor);
    canvas.style.width = (640 * factor) / ratio + 'px';
    canvas.style.height = (480 * factor) / ratio + 'px';
    canvas.classList.toggle('smooth', !sharp);
  }
  window.addEventListener('resize', fit);

  // The screen pixel under a mouse event; INSIDE false beside the picture.
  function screenPoint(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * 640) / r.width);
    const y = Math.floor(((e.clientY - r.top) * 480) / r.height);
    return { x, y, inside: x >= 0 && y >= 0 && x < 640 && y < 480 };
  }
  function buttonBit(button) {
    return { 0: 1, 1: 4, 2: 2 }[button] || 0;
  }

  let run = null;  // the run going on: { screen, console }

  canvas.addEventListener('keydown', (e) => {
    if (!run || !run.screen.isOpen()) return;
    run.screen.setShift(e.shiftKey);
    // Alt+Enter: full screen and back, as in the window.
    if (e.altKey && e.key === 'Enter' && !e.repeat) {
      e.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      else $('screen').requestFullscreen().catch(() => {});
      return;
    }
    // Shortcuts of the browser and the system stay theirs.
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    if (keyNames[e.key]) {
      run.screen.push({ type: kKeyName, text: keyNames[e.key] });
    } else if ([...e.key].length === 1) {
      run.screen.push({ type: kText, text: e.key });
    } else {
      return;
    }
    e.preventDefault();
  });
  canvas.addEventListener('keyup', (e) => {
    if (run) run.screen.setShift(e.shiftKey);
  });
  canvas.addEventListener('mousedown', (e) => {
    if (!run || !run.screen.isOpen()) return;
    canvas.focus();
    e.preventDefault();
    run.screen.setShift(e.shiftKey);
    const p = screenPoint(e);
    const bit = buttonBit(e.button);
    if (p.inside && bit) run.screen.push({ type: kPress, x: p.x, y: p.y, button: bit });
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('mouseup', (e) => {
    if (run) run.screen.push({ type: kRelease, x: buttonBit(e.button) });
  });
  window.addEventListener('mousemove', (e) => {
    if (!run || !run.screen.isOpen()) return;
    const p = screenPoint(e);
    run.screen.push({ type: kMotion, x: p.x, y: p.y });
  });
  // A button let go in another window must not stay held; nor Shift.
  window.addEventListener('blur', () => {
    if (!run) return;
    run.screen.push({ type: kRelease, x: 7 });
    run.screen.setShift(false);
  });
  $('stop').addEventListener('click', () => {
    if (run) run.screen.push({ type: kStop });
  });
  $('snap').addEventListener('click', () => {
    canvas.toBlob((blob) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = 'veltamir.png';
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    }, 'image/png');
  });

  // Which build of the program this browser runs. With JavaScript promise integration
  // (JSPI) the page suspends the program while a dialog waits: its wait becomes a suspending
  // import and its main a promising export. Without, the build rewritten by Asyncify, which
  // returns to the browser by itself (larger and slower).
  const jspi = typeof WebAssembly.Suspending === 'function' &&
    typeof WebAssembly.promising === 'function';
  const build = jspi ? 'veltamir' : 'veltamir-asyncify';

  // The program's JavaScript, and its code compiled once when the page loads; every run
  // instantiates it afresh. (A server that does not call it application/wasm still serves
  // it: compiled from bytes.)
  const loaded = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = build + '.js';
    script.onload = resolve;
    script.onerror = () => reject(new Error(build + '.js could not be loaded'));
    document.head.appendChild(script);
  });
  const compiled = Promise.all([loaded, fetch(build + '.wasm')]).then(([, response]) => {
    if (!response.ok) throw new Error(build + '.wasm: ' + response.status);
    const fromBytes = (r) => r.arrayBuffer().then((b) => WebAssembly.compile(b));
    if (!WebAssembly.compileStreaming) return fromBytes(response);
    const copy = response.clone();
    return WebAssembly.compileStreaming(response).catch(() => fromBytes(copy));
  });
  async function instantiate(wasm, imports) {
    if (!jspi) return WebAssembly.instantiate(wasm, imports);
    imports.env.web_wait = new WebAssembly.Suspending(imports.env.web_wait);
    const instance = await WebAssembly.instantiate(wasm, imports);
    return { exports: { ...instance.exports, main: WebAssembly.promising(instance.exports.main) } };
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Which of the files is the report: an order is the one with a line "#GALAXY ..."; when
  // that does not tell, the report is the larger file. The program itself then says whether
  // the report is one.
  function looksLikeOrder(bytes) {
    const head = new TextDecoder('latin1').decode(bytes.subarray(0, 1 << 16));
    return /^[ \t]*#galaxy[ \t]/im.test(head);
  }
  function sortFiles(files) {
    if (files.length === 1) return { report: files[0], order: null };
    const [a, b] = files;
    const orderA = looksLikeOrder(a.bytes), orderB = looksLikeOrder(b.bytes);
    if (orderA !== orderB) return orderA ? { report: b, order: a } : { report: a, order: b };
    return a.bytes.length >= b.bytes.length ? { report: a, order: b } : { report: b, order: a };
  }

  function options() {
    const args = [];
    for (const name of ['plan', 'server', 'encoding']) {
      const value = $(name).value;
      if (value !== $(name).options[0].value) args.push('--' + name, value);
    }
    return args;
  }

  // Runs the program on the files: FILES are { name, bytes, handle } (handle: the file's
  // FileSystemFileHandle where the browser gives one).
  async function start(files) {
    if (run || files.length === 0) return;
    if (files.length > 2) {
      makeConsole().line('Drop the report and, if you have one, the order: two files at most.', true);
      return;
    }
    const { report, order } = sortFiles(files);
    if (order && order.name === report.name) order.name = 'order-' + order.name;
    panel.textContent = '';
    results.textContent = '';
    body.classList.remove('screen');
    const out = makeConsole();
    run = { screen: makeScreen(), console: out };
    setState('running');
    let code;
    try {
      const wasm = await compiled;
      // A program that cannot be made ends the run with the reason, not a page that waits.
      let notMade;
      const failed = new Promise((resolve, reject) => { notMade = reject; });
      // The object given becomes the program's module: its files are on it by the time preRun
      // runs.
      const settings = {
        page: run.screen,
        preRun: [() => settings.files.init(() => null, (b) => out.byte(b, false),
          (b) => out.byte(b, true))],
        // What the runtime itself has to say (a program that failed, say).
        printErr: (text) => out.line(text, true),
        instantiateWasm(imports, done) {
          instantiate(wasm, imports).then((instance) => done(instance, wasm), notMade);
          return {};
        },
      };
      const program = await Promise.race([createVeltamir(settings), failed]);
      program.files.mkdir(folder);
      program.files.chdir(folder);
      const before = new Map();
      for (const f of [report, order]) {
        if (!f) continue;
        program.files.writeFile(f.name, f.bytes);
        before.set(f.name, f.bytes);
      }
      const args = ['veltamir', ...options(), '--', report.name];
      if (order) args.push(order.name);
      const argv = program._malloc(4 * (args.length + 1));
      args.forEach((arg, i) => {
        const size = program.lengthBytesUTF8(arg) + 1;
        const text = program._malloc(size);
        program.stringToUTF8(arg, text, size);
        program.setValue(argv + 4 * i, text, 'i32');
      });
      program.setValue(argv + 4 * args.length, 0, 'i32');
      try {
        code = await program.ccall('main', 'number', ['number', 'number'], [args.length, argv],
          { async: true });
      } catch (e) {
        if (!e || e.name !== 'ExitStatus') throw e;
        code = e.status;
      }
      program._fflush(0);
      out.flush();
      offerFiles(program, before, report.name, order);
    } catch (e) {
      out.flush();
      out.line('The program stopped: ' + (e && e.message ? e.message : e), true);
      code = -1;
    }
    run.screen.close();
    run = null;
    $('snap').disabled = !body.classList.contains('screen');
    setState('ended', code);
  }

  // Every file of the run that is new or changed, as a download under its name; the order,
  // where the browser allows, also written back over the file it came from.
  function offerFiles(program, before, reportName, order) {
    for (const name of program.files.readdir(folder)) {
      if (name === '.' || name === '..' || name === reportName) continue;
      const bytes = program.files.readFile(name);
      const old = before.get(name);
      if (old && sameBytes(old, bytes)) continue;
      const p = document.createElement('p');
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      a.download = name;
      a.textContent = 'Download ' + name;
      p.appendChild(a);
      if (order && order.handle && name === order.name && order.handle.createWritable) {
        const write = document.createElement('button');
        write.type = 'button';
        write.textContent = 'Write over ' + order.handle.name;
        write.addEventListener('click', () => writeBack(order, bytes, p, write));
        p.appendChild(write);
      }
      results.appendChild(p);
    }
  }

  // As the program puts an order in place on disk: only while the file is still what was
  // read, and read back after writing.
  async function writeBack(order, bytes, where, button) {
    const note = (text) => {
      const span = document.createElement('span');
      span.textContent = ' ' + text;
      where.appendChild(span);
    };
    button.disabled = true;
    try {
      const now = new Uint8Array(await (await order.handle.getFile()).arrayBuffer());
      if (!sameBytes(now, order.bytes)) {
        note(order.handle.name + ' changed since it was read: not written over, download it instead.');
        return;
      }
      if ((await order.handle.requestPermission({ mode: 'readwrite' })) !== 'granted') {
        note('not allowed to write ' + order.handle.name + '.');
        return;
      }
      const w = await order.handle.createWritable();
      await w.write(bytes);
      await w.close();
      const back = new Uint8Array(await (await order.handle.getFile()).arrayBuffer());
      note(sameBytes(back, bytes) ? 'written and read back whole.'
        : 'READ BACK DIFFERENT: download the order and check the file.');
    } catch (e) {
      note('cannot write: ' + (e && e.message ? e.message : e));
    }
  }

  async function readPicked(entries) {
    return Promise.all(entries.map(async ({ file, handle }) => ({
      name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), handle,
    })));
  }

  $('files').addEventListener('change', async (e) => {
    const files = [...e.target.files].map((file) => ({ file, handle: null }));
    e.target.value = '';
    start(await readPicked(files));
  });
  // With the File System Access API the picked order can be written back.
  if (window.showOpenFilePicker) {
    $('open').hidden = false;
    $('open').addEventListener('click', async () => {
      let handles;
      try {
        handles = await window.showOpenFilePicker({ multiple: true });
      } catch (e) {
        return;  // the player closed the picker
      }
      const files = await Promise.all(handles.map(async (handle) => (
        { file: await handle.getFile(), handle })));
      start(await readPicked(files));
    });
  }
  // The example that comes with the page.
  $('example').addEventListener('click', async () => {
    const files = await Promise.all(['example.rep', 'example.ord'].map(async (name) => ({
      name, bytes: new Uint8Array(await (await fetch('examples/' + name)).arrayBuffer()),
      handle: null,
    })));
    start(files);
  });
  // Files dropped anywhere on the page.
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => body.classList.remove('dragging'));
  document.addEventListener('drop', async (e) => {
    e.preventDefault();
    body.classList.remove('dragging');
    const items = [...e.dataTransfer.items].filter((i) => i.kind === 'file');
    // The handles are asked for before anything is awaited: the items last only so long.
    const handles = items.map((i) => (i.getAsFileSystemHandle
      ? i.getAsFileSystemHandle().catch(() => null) : Promise.resolve(null)));
    const files = items.map((i) => i.getAsFile());
    const entries = await Promise.all(files.map(async (file, n) => {
      const handle = await handles[n];
      return { file, handle: handle && handle.kind === 'file' ? handle : null };
    }));
    start(await readPicked(entries.filter((f) => f.file)));
  });

  // Nothing the page meets goes unsaid.
  window.addEventListener('error', (e) => makeConsole().line('The page: ' + e.message, true));
  window.addEventListener('unhandledrejection', (e) => makeConsole().line('The page: ' +
    (e.reason && e.reason.message ? e.reason.message : e.reason), true));

  compiled.then(() => setState('ready'), (e) => {
    makeConsole().line('The program cannot be loaded: ' + (e && e.message ? e.message : e), true);
    setState('ended', -1);
  });
})();
