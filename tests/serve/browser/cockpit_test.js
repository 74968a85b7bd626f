// The cockpit page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core, against headless-host --serve on a copy of the staged root
// with the bundled story's scenario loaded. A screenshot of each check goes
// to the screenshot folder.
//
//   node cockpit_test.js HOST_PROGRAM STAGED_ROOT SCREENSHOT_DIR [CHROMIUM]
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const puppeteer = require('puppeteer-core');
const { launchOptions } = require('./chromium_launch.js');

const [hostProgram, stagedRoot, shots, chromium] = process.argv.slice(2);
if (!hostProgram || !stagedRoot || !shots) {
  console.log('usage: node cockpit_test.js HOST_PROGRAM STAGED_ROOT SCREENSHOT_DIR [CHROMIUM]');
  process.exit(2);
}

// What the scenario holds, and the figure Alt+1 sends out: Bo Tran in slot 1.
const storyVessels = ['Vandor1', 'Vandor2', 'Pod1'];
const figure = 'UMmu_Eng-Bo_Tran';
const waitLimit = 20000; // ms: a check that has not happened by then has failed

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cockpit-test-'));
const root = path.join(work, 'root');
fs.cpSync(stagedRoot, root, { recursive: true });
fs.mkdirSync(shots, { recursive: true });

// Starts the host and learns its address from the first line it prints.
function startHost() {
  const host = spawn(hostProgram, ['--root', root, '--serve', '127.0.0.1:0', '-e', 'scenario Scenarios/Story.scn'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  host.stderr.on('data', (d) => { stderr += d; });
  const lines = readline.createInterface({ input: host.stdout });
  const rest = [];
  const url = new Promise((resolve, reject) => {
    lines.once('line', (first) => {
      const m = /^serving (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(first);
      if (m) resolve(m[1]);
      else reject(new Error('the first line is not "serving http://127.0.0.1:PORT/": ' + first));
      lines.on('line', (l) => rest.push(l));
    });
    host.once('exit', (code) => reject(new Error('the host ended with ' + code + ': ' + stderr)));
  });
  const exited = new Promise((resolve) => host.once('exit', (code, signal) => resolve({ code, signal })));
  return { host, url, exited, rest, stderr: () => stderr };
}

const results = [];

async function check(name, page, body) {
  try {
    await body();
    results.push({ name, ok: true });
    console.log('ok - ' + name);
  } catch (e) {
    results.push({ name, ok: false });
    console.log('not ok - ' + name + '\n  ' + String(e.stack || e).split('\n').join('\n  '));
  }
  const file = path.join(shots, String(results.length).padStart(2, '0') + '-' + name.replace(/[^a-z0-9]+/gi, '-').toLowerCase() + '.png');
  await page.screenshot({ path: file, fullPage: true }).catch(() => {});
}

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

const rowNames = (page) => page.$$eval('#vessels tbody tr', (rows) => rows.map((r) => r.dataset.vessel));
// The hulls of the picture on show, as the page read them from it.
const hullNames = (page) => page.evaluate(() => window.cockpit.hulls.map((h) => h.name));
const hudText = (page) => page.$eval('#hud', (h) => h.textContent);
const crewCell = (page, name) => page.$eval('#vessels tbody tr[data-vessel="' + name + '"] td:nth-child(6)', (td) => td.textContent);
const shownTime = (page) => page.$eval('#time', (t) => Number(t.textContent));

async function main() {
  const run = startHost();
  const url = await run.url;
  const browser = await puppeteer.launch(launchOptions(chromium, path.join(work, 'profile')));
  const consoleErrors = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1100 });
    page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
    page.on('pageerror', (e) => consoleErrors.push(String(e)));
    await page.goto(url, { waitUntil: 'load' });

    await check('page loads with no console error', page, async () => {
      await page.waitForFunction(() => window.cockpit && window.cockpit.updates > 0 && window.cockpit.pictures > 0,
        { timeout: waitLimit });
      assert(consoleErrors.length === 0, 'console errors: ' + consoleErrors.join(' | '));
    });

    await check('the story vessels are in the view and the list', page, async () => {
      const rows = await rowNames(page);
      assert(JSON.stringify(rows) === JSON.stringify(storyVessels), 'the list shows ' + rows.join(', '));
      const hulls = await hullNames(page);
      for (const name of storyVessels) {
        // One hull in each view, from above and from the side.
        assert(hulls.filter((h) => h === name).length === 2, name + ' is not drawn in both views: ' + hulls.join(', '));
      }
      assert(/Crew on board Vandor: 2\b/.test(await hudText(page)), 'the HUD does not count two aboard');
    });

    await check('Alt+1 sends Bo Tran out', page, async () => {
      await page.click('header h1');
      await page.keyboard.down('Alt');
      await page.keyboard.press('Digit1');
      await page.keyboard.up('Alt');
      await page.waitForFunction((f) => document.querySelector('#vessels tbody tr[data-vessel="' + f + '"]'),
        { timeout: waitLimit }, figure);
      await page.waitForFunction((f) => window.cockpit.hulls.filter((h) => h.name === f).length === 2,
        { timeout: waitLimit }, figure);
      await page.waitForFunction(() => /Crew on board Vandor: 1\b/.test(document.querySelector('#hud').textContent),
        { timeout: waitLimit });
      assert(await crewCell(page, 'Vandor1') === '1', 'the list does not count one aboard Vandor1');
    });

    let timeAtRun = 0;
    await check('E and a run walk him back in', page, async () => {
      await page.click('#vessels tbody tr[data-vessel="' + figure + '"]');
      await page.waitForFunction((f) => window.cockpit.snap.focus === f, { timeout: waitLimit }, figure);
      await page.click('header h1');
      await page.keyboard.press('KeyE');
      await page.select('#speed', '10');
      await page.waitForFunction(() => window.cockpit.snap.speed === 10, { timeout: waitLimit });
      timeAtRun = await shownTime(page);
      await page.click('#run');
      await page.waitForFunction((f) => !document.querySelector('#vessels tbody tr[data-vessel="' + f + '"]'),
        { timeout: waitLimit }, figure);
      await page.waitForFunction(() => window.cockpit.snap.focus === 'Vandor1', { timeout: waitLimit });
      await page.waitForFunction(() => /Crew on board Vandor: 2\b/.test(document.querySelector('#hud').textContent),
        { timeout: waitLimit });
      assert(await crewCell(page, 'Vandor1') === '2', 'the list does not count two aboard Vandor1');
    });

    await check('pause stops time', page, async () => {
      await page.click('#pause');
      await page.waitForFunction(() => !window.cockpit.snap.running, { timeout: waitLimit });
      const paused = await shownTime(page);
      assert(paused > timeAtRun, 'time did not run: ' + timeAtRun + ' then ' + paused);
      // A command that changes nothing brings a fresh state; time must stand in it.
      const before = await page.evaluate(() => window.cockpit.updates);
      await page.type('#cmd', 'print focus');
      await page.keyboard.press('Enter');
      await page.waitForFunction((n) => window.cockpit.updates > n, { timeout: waitLimit }, before);
      await new Promise((r) => setTimeout(r, 500));
      const later = await shownTime(page);
      assert(later === paused, 'time went on while paused: ' + paused + ' then ' + later);
      const out = await page.$eval('#cmd-out', (o) => o.textContent);
      assert(out.includes('Vandor1'), 'the command box did not show the command\'s output: ' + out);
      assert(consoleErrors.length === 0, 'console errors: ' + consoleErrors.join(' | '));
    });

    await check('clicking a vessel in the view gives it the focus', page, async () => {
      // Where Vandor2's hull in the view from above lies on the screen, with
      // the view scrolled back in after the command box.
      const at = await page.evaluate(() => {
        document.querySelector('#view').scrollIntoView();
        const hull = window.cockpit.hulls.find((h) => h.name === 'Vandor2');
        const m = document.querySelector('#view svg').getScreenCTM();
        const p = new DOMPoint(hull.x, hull.y).matrixTransform(m);
        return { x: p.x, y: p.y };
      });
      await page.mouse.click(at.x, at.y);
      await page.waitForFunction(() => window.cockpit.snap.focus === 'Vandor2', { timeout: waitLimit });
      await page.waitForFunction(() => document.querySelector('#focus-name').textContent === 'Vandor2',
        { timeout: waitLimit });
      assert(consoleErrors.length === 0, 'console errors: ' + consoleErrors.join(' | '));
    });
  } finally {
    await browser.close();
    run.host.kill('SIGTERM');
  }
  const end = await run.exited;
  const stopped = end.code === 0 && run.rest.includes('stopped');
  results.push({ name: 'SIGTERM stops the host cleanly', ok: stopped });
  console.log((stopped ? 'ok' : 'not ok') + ' - SIGTERM stops the host cleanly' +
    (stopped ? '' : ' (exit ' + end.code + ', signal ' + end.signal + ', stderr ' + run.stderr() + ')'));
}

main().catch((e) => {
  results.push({ name: 'setup', ok: false });
  console.log('not ok - setup\n  ' + String(e.stack || e));
}).finally(() => {
  fs.rmSync(work, { recursive: true, force: true });
  const failed = results.filter((r) => !r.ok).length;
  console.log((results.length - failed) + ' passed, ' + failed + ' failed');
  process.exitCode = failed ? 1 : 0;
});
