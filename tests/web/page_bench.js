// Benchmarks of the page (figures, not checks): the sizes of what a player loads, page load
// to the first picture on the example and on a real-size generated report, the console phase
// in the page against the native program's, and the renderer's CPU while a dialog waits;
// each for both builds of the program (with JSPI and with Asyncify).
//
//   node page_bench.js PAGE_DIR NATIVE_PROGRAM GENERATOR WORK_DIR [RUNS]
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { servePage, launchBrowser, withoutJspi } = require('./page_host.js');

if (process.argv.length < 6) {
  console.error('usage: node page_bench.js PAGE_DIR NATIVE_PROGRAM GENERATOR WORK_DIR [RUNS]');
  process.exit(2);
}
const [pageDir, native, generator, work] = process.argv.slice(2, 6).map((a) => path.resolve(a));
const runs = Number(process.argv[6] || 7);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// CPU seconds (user and system) of the processes PIDS so far.
function cpuSeconds(pids) {
  const tick = 100;  // USER_HZ
  let sum = 0;
  for (const pid of pids) {
    try {
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      sum += (Number(fields[11]) + Number(fields[12])) / tick;
    } catch (e) { /* gone */ }
  }
  return sum;
}
// The renderer processes of the browser whose process is ROOT.
function renderers(root) {
  const parent = (p) => Number(fs.readFileSync(`/proc/${p}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
  const under = (p) => {
    for (let q = Number(p); q > 1; q = parent(q)) if (q === root) return true;
    return false;
  };
  return fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p)).filter((p) => {
    try {
      return fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer') && under(p);
    } catch (e) {
      return false;
    }
  });
}

// The two builds of the program: for browsers with JSPI, and the Asyncify one for those
// without (a page where JSPI is taken away gets it).
const builds = [{ name: 'veltamir', jspi: true }, { name: 'veltamir-asyncify', jspi: false }];

// One page load and drop of FILES: times from the navigation's start, in ms.
async function loadAndDrop(browser, origin, files, build) {
  const page = await browser.newPage();
  if (!build.jspi) await withoutJspi(page);
  await page.goto(origin + '/index.html');
  await page.waitForFunction(() => document.body.dataset.state === 'ready');
  const client = await page.createCDPSession();
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await client.send('Input.dispatchDragEvent', {
      type, x: 300, y: 60, data: { items: [], files, dragOperationsMask: 1 },
    });
  await page.waitForFunction(() => performance.getEntriesByName('veltamir-first-picture').length,
    { timeout: 60000 });
  const t = await page.evaluate(() => {
    const at = (n) => performance.getEntriesByName(n)[0].startTime;
    return { ready: at('veltamir-ready'), running: at('veltamir-running'),
      picture: at('veltamir-first-picture') };
  });
  return { page, t };
}

async function main() {
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(work, { recursive: true });
  const sizes = (f) => {
    const bytes = fs.readFileSync(path.join(pageDir, f));
    return { bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
  };
  for (const build of builds) {
    const wasm = sizes(build.name + '.wasm'), js = sizes(build.name + '.js');
    console.log(`${build.name} (${build.jspi ? 'browsers with JSPI' : 'without JSPI'}): wasm ` +
      `${wasm.bytes} bytes (${wasm.gzipped} gzipped), JS ${js.bytes} (${js.gzipped}): ` +
      `${wasm.gzipped + js.gzipped} bytes gzipped together (target under 200 KB)`);
  }
  const own = sizes('page.js');
  console.log(`page.js: ${own.bytes} bytes, ${own.gzipped} gzipped`);
  childProcess.execFileSync(generator, ['--out', path.join(work, 'big.rep'), '--order',
    path.join(work, 'big.ord'), '--planets', '6000', '--own', '300', '--races', '60', '--wars',
    '10', '--size', '800', '--groups', '40000', '--flights', '2000', '--foreign-groups', '30000',
    '--order-lines', '1500', '--sends', '1000']);
  const examples = path.resolve(pageDir, 'examples');
  const reports = {
    example: [path.join(examples, 'example.rep'), path.join(examples, 'example.ord')],
    'real-size': [path.join(work, 'big.rep'), path.join(work, 'big.ord')],
  };

  const { server, origin } = await servePage(pageDir);
  const launch = (profile) => launchBrowser([`--user-data-dir=${work}/${profile}`]);
  const browser = await launch('profile');
  try {
    for (const [name, files] of Object.entries(reports)) {
      const load = new Map(), phase = new Map();
      for (const build of builds) {
        load.set(build, []);
        phase.set(build, []);
      }
      for (let i = 0; i < runs; ++i) {
        for (const build of builds) {
          const { page, t } = await loadAndDrop(browser, origin, files, build);
          load.get(build).push(t.picture - t.running + t.ready);
          phase.get(build).push(t.picture - t.running);
          await page.close();
        }
      }
      // The native console phase: a script with no events ends at the screen's first key read.
      const empty = path.join(work, 'empty.script');
      fs.writeFileSync(empty, '');
      const nativeMs = [];
      for (let i = 0; i < runs; ++i) {
        const dir = fs.mkdtempSync(path.join(work, 'native-'));
        for (const f of files) fs.copyFileSync(f, path.join(dir, path.basename(f)));
        const t0 = process.hrtime.bigint();
        childProcess.spawnSync(native, ['--script', empty, ...files.map((f) => path.basename(f))],
          { cwd: dir });
        nativeMs.push(Number(process.hrtime.bigint() - t0) / 1e6);
      }
      for (const build of builds) {
        const ms = median(phase.get(build));
        console.log(`${name}, ${build.name}: page load to first picture ` +
          `${median(load.get(build)).toFixed(0)} ms (ready and then drop to picture); drop to ` +
          `first picture ${ms.toFixed(0)} ms, native console phase ` +
          `${median(nativeMs).toFixed(1)} ms: ${(ms / median(nativeMs)).toFixed(1)} x ` +
          `(median of ${runs})`);
      }
    }
    // A dialog that waits: the group browser of the example, for ten seconds, in a browser
    // of its own, so that only this page's renderer counts.
    for (const build of builds) {
      const quiet = await launch('profile-' + build.name);
      try {
        await loadAndDrop(quiet, origin, reports.example, build);
        await pause(1000);
        const pids = renderers(quiet.process().pid);
        const c0 = cpuSeconds(pids), t0 = Date.now();
        await pause(10000);
        const share = (cpuSeconds(pids) - c0) / ((Date.now() - t0) / 1000);
        console.log(`${build.name}: renderer CPU while the group browser waits: ` +
          `${(share * 100).toFixed(2)} % of a core over 10 s (${pids.length} renderer ` +
          `process${pids.length === 1 ? '' : 'es'}; target at most 0.3 %)`);
      } finally {
        await quiet.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
