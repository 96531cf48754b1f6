// What the page test and the page benchmark both need: a loopback server of the page's
// folder, headless Chromium, and a page as a browser without JSPI shows it.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

// Serves PAGE_DIR on 127.0.0.1 at a free port; REQUESTS (when given) collects what was asked
// for. Resolves to { server, origin }.
function servePage(pageDir, requests) {
  const root = path.resolve(pageDir);
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
    '.css': 'text/css', '.wasm': 'application/wasm' };
  const server = http.createServer((req, res) => {
    if (requests) requests.push(req.url);
    const name = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!name.startsWith(root) || !fs.existsSync(name) || !fs.statSync(name).isFile()) {
      res.writeHead(404).end();
      return;
    }
    // Not kept by the browser: each page fetches what it asks for.
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream',
      'Cache-Control': 'no-store' });
    res.end(fs.readFileSync(name));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({ server, origin: `http://127.0.0.1:${server.address().port}` })));
}

// Headless Chromium (CHROMIUM names another), with ARGS added.
function launchBrowser(args = []) {
  const all = ['--disable-gpu', '--no-first-run', '--no-default-browser-check', ...args];
  // A container's root has no user namespaces for Chromium's sandbox.
  if (process.getuid && process.getuid() === 0) all.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: all,
  });
}

// PAGE as a browser without JSPI (Safari, Chrome on Android) shows the page: the API is gone
// before the page's scripts run, so the page takes the Asyncify build.
function withoutJspi(page) {
  return page.evaluateOnNewDocument(() => {
    delete WebAssembly.Suspending;
    delete WebAssembly.promising;
  });
}

module.exports = { servePage, launchBrowser, withoutJspi };
