// The page in a real headless Chromium, driven as a player drives it: the report and the
// order dropped on the page, the example session played with real key and mouse events on
// the screen (scaled twice), then a file that is no report picked with the file input. Each
// is compared with the native program's script-mode run on the same events: the console
// lines, the canvas pixel for pixel with its PNGs, the downloaded order byte for byte, the
// exit code, and no timer asked for while the group browser waits. Then the page's own
// example, stopped with its button. Every request the page makes must be for the page's own
// files. All of it twice: in Chromium as it is, which has
// JavaScript promise integration (JSPI), and as a browser without it, which gets the
// Asyncify build. Last, a browser whose JSPI fails: the page says why and ends.
//
//   node page_test.js PAGE_DIR NATIVE_PROGRAM EXAMPLES_DIR WORK_DIR
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { servePage, launchBrowser, withoutJspi } = require('./page_host.js');

const [pageDir, native, examples, work] = process.argv.slice(2).map((a) => path.resolve(a));
if (process.argv.length < 6) {
  console.error('usage: node page_test.js PAGE_DIR NATIVE_PROGRAM EXAMPLES_DIR WORK_DIR');
  process.exit(2);
}

// The example session, as the native script takes it; STEP names what the page does.
const session = [
  { script: 'snap first.png', step: 'wait', png: 'first.png' },
  { script: 'click 150 200', step: 'click', x: 150, y: 200 },
  { script: 'snap clicked.png', step: 'wait', png: 'clicked.png' },
  // A snap would come in the same poll as the Shift, before the program draws what Shift
  // shows: that picture is the one a run ending here leaves (settle).
  { script: 'shift down', step: 'shift-down', settle: 'shift.png' },
  { script: 'shift up', step: 'shift-up' },
  { script: 'key D', step: 'key', key: 'D' },
  { script: 'key Esc', step: 'key', key: 'Escape' },
  // The menu's P in the Russian layout.
  { script: 'key з', step: 'key', key: 'з', code: 'KeyP' },
  { script: 'key Enter', step: 'key', key: 'Enter' },
  { script: 'text nnnn', step: 'keys', keys: 'nnnn' },
  { script: 'key Esc', step: 'key', key: 'Escape' },
];
const notReport = 'This is a letter, not a turn report.\r\n';

// A PNG as the program writes it (stb: 8-bit RGB, not interlaced), as RGBA bytes.
function readPng(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const chunk = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      assert.equal(chunk[8], 8, 'bit depth');
      assert.equal(chunk[9], 2, 'colour type RGB');
    }
    if (type === 'IDAT') idat.push(chunk);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= 3 ? rgb[y * stride + i - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + i] : 0;
      const c = i >= 3 && y > 0 ? rgb[(y - 1) * stride + i - 3] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rgb[y * stride + i] = v & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    rgba[4 * i] = rgb[3 * i];
    rgba[4 * i + 1] = rgb[3 * i + 1];
    rgba[4 * i + 2] = rgb[3 * i + 2];
    rgba[4 * i + 3] = 255;
  }
  return { width, height, rgba };
}

// The native program's run in FOLDER; its stdout and stderr, and its exit code.
function runNative(folder, args) {
  const r = childProcess.spawnSync(native, args, { cwd: folder });
  return { stdout: r.stdout.toString('utf8'), stderr: r.stderr.toString('utf8'), code: r.status };
}

async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode(...d.subarray(i, i + 8192));
    return btoa(s);
  });
  return Buffer.from(base64, 'base64');
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

// Waits until the canvas shows the native PNG; fails with the number of pixels that differ.
async function waitForPicture(page, file) {
  const expected = readPng(file).rgba;
  const until = Date.now() + 15000;
  for (;;) {
    const shown = await canvasPixels(page);
    const differ = differingPixels(shown, expected);
    if (differ === 0) return;
    if (Date.now() > until) {
      fs.writeFileSync(file.replace(/\.png$/, '-ACTUAL.rgba'), shown);
      assert.fail(`the canvas differs from ${path.basename(file)} in ${differ} pixels`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

const waitState = (page, state) => page.waitForFunction(
  (s) => document.body.dataset.state === s, { timeout: 30000 }, state);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Counts in the page every timer and animation frame it asks for (window.timersAsked), from
// before its scripts run: a dialog that waits must ask for none.
function countTimers(page) {
  return page.evaluateOnNewDocument(() => {
    window.timersAsked = 0;
    for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
      const real = window[name];
      window[name] = function (...args) {
        ++window.timersAsked;
        return real.apply(this, args);
      };
    }
  });
}

async function main() {
  // The native runs: the session and the file that is no report.
  const nativeDir = path.join(work, 'native');
  fs.rmSync(work, { recursive: true, force: true });
  fs.mkdirSync(nativeDir, { recursive: true });
  for (const f of ['example.rep', 'example.ord'])
    fs.copyFileSync(path.join(examples, f), path.join(nativeDir, f));
  fs.writeFileSync(path.join(nativeDir, 'session.script'),
    session.map((s) => s.script).join('\n') + '\n');
  session.forEach((s, i) => {
    if (!s.settle) return;
    fs.writeFileSync(path.join(nativeDir, 'part.script'),
      session.slice(0, i + 1).map((t) => t.script).join('\n') + '\n');
    const part = runNative(nativeDir, ['--script', 'part.script', '--screenshot', s.settle,
      'example.rep', 'example.ord']);
    assert.equal(part.code, 3, 'a script that ends while the program waits');
  });
  const played = runNative(nativeDir, ['--script', 'session.script', '--screenshot', 'end.png',
    'example.rep', 'example.ord']);
  assert.equal(played.code, 0, 'native session: ' + played.stderr);
  fs.writeFileSync(path.join(nativeDir, 'letter.txt'), notReport);
  const refused = runNative(nativeDir, ['letter.txt']);

  const requests = [];
  const { server, origin } = await servePage(pageDir, requests);
  const browser = await launchBrowser();
  let failed = false;
  try {
    for (const jspi of [true, false]) {
      const build = jspi ? 'veltamir' : 'veltamir-asyncify';
      const page = await browser.newPage();
      if (!jspi) await withoutJspi(page);
      requests.length = 0;
      // Twice the screen fits: the events are mapped back through the scale.
      await page.setViewport({ width: 1400, height: 1150 });
      const outside = [];
      page.on('request', (r) => {
        const url = r.url();
        if (!url.startsWith(origin + '/') && !url.startsWith('blob:') && !url.startsWith('data:'))
          outside.push(url);
      });
      const problems = [];
      page.on('pageerror', (e) => problems.push(String(e)));
      const client = await page.createCDPSession();
      await countTimers(page);

      await page.goto(origin + '/index.html');
      await waitState(page, 'ready');

      // The order first: the page tells the report by its contents.
      const files = ['example.ord', 'example.rep'].map((f) => path.resolve(examples, f));
      const drag = (type) => client.send('Input.dispatchDragEvent', {
        type, x: 300, y: 60, data: { items: [], files, dragOperationsMask: 1 },
      });
      await drag('dragEnter');
      await drag('dragOver');
      await drag('drop');
      await waitState(page, 'running');
      await page.waitForFunction(() => document.body.classList.contains('screen'));
      const box = await (await page.$('#canvas')).boundingBox();
      assert.equal(Math.round(box.width), 1280, 'the canvas at twice the screen');
      assert.equal(Math.round(box.height), 960);

      for (const s of session) {
        if (s.step === 'wait') {
          await waitForPicture(page, path.join(nativeDir, s.png));
          if (s.png === 'first.png') {
            // The group browser waits for a key: after the few short waits that follow the
            // first picture, the page wakes the program for nothing.
            await pause(500);
            const asked = () => page.evaluate(() => window.timersAsked);
            const before = await asked();
            await pause(2000);
            assert.equal(await asked() - before, 0, 'timers asked for while the dialog waits');
          }
        } else if (s.step === 'click') {
          await page.mouse.click(box.x + (s.x + 0.5) * box.width / 640,
            box.y + (s.y + 0.5) * box.height / 480);
        } else if (s.step === 'shift-down') {
          await page.keyboard.down('Shift');
        } else if (s.step === 'shift-up') {
          await page.keyboard.up('Shift');
        } else if (s.step === 'key' && s.code) {
          // A key of another layout than puppeteer's, as the browser gets it from the system.
          for (const type of ['keyDown', 'keyUp'])
            await client.send('Input.dispatchKeyEvent', {
              type, key: s.key, code: s.code, text: type === 'keyDown' ? s.key : undefined,
            });
        } else if (s.step === 'key') {
          await page.keyboard.press(s.key);
        } else if (s.step === 'keys') {
          for (const k of s.keys) {
            await page.keyboard.press(k);
            await pause(100);
          }
        }
        if (s.settle) await waitForPicture(page, path.join(nativeDir, s.settle));
        await pause(100);
      }
      await waitState(page, 'ended');
      assert.equal(await page.evaluate(() => document.body.dataset.exitCode), String(played.code));
      await waitForPicture(page, path.join(nativeDir, 'end.png'));
      assert.equal(await page.$eval('#console', (e) => e.textContent), played.stdout + played.stderr,
        'the console panel');
      const order = await page.evaluate(async () => {
        const a = document.querySelector('a[download="example.ord"]');
        if (!a) return null;
        const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
        let s = '';
        for (const b of bytes) s += String.fromCharCode(b);
        return btoa(s);
      });
      assert.ok(order, 'the order is offered as example.ord');
      assert.ok(Buffer.from(order, 'base64').equals(fs.readFileSync(path.join(nativeDir, 'example.ord'))),
        'the downloaded order equals the native one byte for byte');

      // A file that is no report, picked with the file input: the program's own message.
      const letter = path.join(work, 'letter.txt');
      fs.writeFileSync(letter, notReport);
      await (await page.$('#files')).uploadFile(letter);
      await page.waitForFunction(() => document.body.dataset.state === 'ended' &&
        document.getElementById('console').textContent.length > 0 &&
        !document.body.classList.contains('screen'), { timeout: 30000 });
      assert.equal(await page.evaluate(() => document.body.dataset.exitCode), String(refused.code));
      assert.equal(await page.$eval('#console', (e) => e.textContent), refused.stdout + refused.stderr,
        'the message for a file that is no report');
      assert.equal(await page.$$eval('#results a', (a) => a.length), 0, 'nothing to download');

      // The example the page brings, left with the stop button while the group browser waits:
      // as closing the window, the run ends as the menu's quit does, the order untouched.
      await page.click('#example');
      await page.waitForFunction(() => document.body.dataset.state === 'running' &&
        document.body.classList.contains('screen'), { timeout: 30000 });
      await waitForPicture(page, path.join(nativeDir, 'first.png'));
      await page.click('#stop');
      await waitState(page, 'ended');
      assert.equal(await page.evaluate(() => document.body.dataset.exitCode), '0');
      assert.equal(await page.$$eval('#results a', (a) => a.length), 0, 'no file changed');

      assert.deepEqual(outside, [], 'requests outside the page');
      assert.deepEqual(problems, [], 'errors in the page');
      // Each browser downloads its own build of the program and not the other.
      const programs = requests.filter((r) => /^\/veltamir/.test(r)).sort();
      assert.deepEqual(programs, [`/${build}.js`, `/${build}.wasm`], 'the program files fetched');
      console.log(`page (${build}) passed (${requests.length} requests, all for the page's own ` +
        'files)');
      await page.close();
    }

    // A browser whose JSPI fails when the program is made: the run ends with the reason.
    const broken = await browser.newPage();
    await broken.evaluateOnNewDocument(() => {
      WebAssembly.Suspending = function Suspending() { throw new Error('no suspending here'); };
    });
    await broken.goto(origin + '/index.html');
    await waitState(broken, 'ready');
    await broken.click('#example');
    await waitState(broken, 'ended');
    assert.equal(await broken.evaluate(() => document.body.dataset.exitCode), '-1');
    assert.equal(await broken.$eval('#console', (e) => e.textContent),
      'The program stopped: no suspending here\n', 'a program that cannot be made');
    await broken.close();
    console.log('page with a failing JSPI passed');
  } catch (e) {
    failed = true;
    console.error(e);
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

main();
