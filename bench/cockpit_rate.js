// How the cockpit page keeps up with a large world: headless-host --serve on
// a world of N vessels (bench_scenario's mix) running at real time, the page
// in Debian's headless Chromium, and what it drew in a while: states the
// stream brought and states drawn (the page draws the newest when it can,
// so fewer drawn than brought means it fell behind), pictures drawn, and the
// page's time spent drawing a state.
//
//   NODE_PATH=build/tests/serve/browser/node_modules node bench/cockpit_rate.js \
//       build/bin/headless-host build/hostroot build-bench/bin/bench_scenario [N] [SECONDS]
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const puppeteer = require('puppeteer-core');
const { launchOptions } = require('../tests/serve/browser/chromium_launch.js');

const [host, stagedRoot, benchScenario, n = '1000', seconds = '10'] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cockpit-rate-'));
const root = path.join(work, 'root');
fs.cpSync(stagedRoot, root, { recursive: true });
if (process.env.KEEP_PAGE) fs.copyFileSync(process.env.KEEP_PAGE, path.join(root, 'Cockpit', 'cockpit.js'));
execFileSync(benchScenario, [n, path.join(root, 'Scenarios', 'rate.scn')]);

async function main() {
  const server = spawn(host, ['--root', root, '--serve', '127.0.0.1:0', '-e', 'scenario Scenarios/rate.scn',
    '-e', 'trace off'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const first = await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once('line', resolve));
  const url = first.replace(/^serving /, '');
  const browser = await puppeteer.launch(launchOptions(undefined, path.join(work, 'profile')));
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1100 });
    await page.goto(url);
    await page.waitForFunction(() => window.cockpit.updates > 0, { timeout: 60000 });
    await page.evaluate(() => fetch('/api/control', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ running: true, speed: 1 })
    }));
    await new Promise((r) => setTimeout(r, 3000));
    const take = () => page.evaluate(() => ({ ...window.cockpit, snap: window.cockpit.snap.time }));
    const a = await take();
    await new Promise((r) => setTimeout(r, Number(seconds) * 1000));
    const b = await take();
    const s = Number(seconds);
    const drawn = b.updates - a.updates;
    console.log(`vessels ${n}, ${s} s at real time:`);
    console.log(`  states brought ${((b.received - a.received) / s).toFixed(2)}/s, drawn ${(drawn / s).toFixed(2)}/s`);
    console.log(`  pictures drawn ${((b.pictures - a.pictures) / s).toFixed(2)}/s`);
    console.log(`  simulation time ${(b.snap - a.snap).toFixed(1)} s in ${s} s`);
    console.log(`  picture fetch ${((b.fetchMs - a.fetchMs) / Math.max(1, b.pictures - a.pictures)).toFixed(1)} ms, show ${((b.showMs - a.showMs) / Math.max(1, b.pictures - a.pictures)).toFixed(1)} ms`);
    console.log(`  drawing a state took ${drawn ? ((b.drawMs - a.drawMs) / drawn).toFixed(1) : '-'} ms on average`);
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    fs.rmSync(work, { recursive: true, force: true });
  }
}
main().catch((e) => { console.error(e); process.exitCode = 1; });
