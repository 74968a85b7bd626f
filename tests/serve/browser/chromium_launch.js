// How the cockpit's browser checks start Chromium: the one given, else the
// one the CHROMIUM setting names, else the first chromium on PATH (users'
// browsers live in other places than Debian's). Chromium will not start as
// root with its sandbox, so only then is the sandbox turned off; everyone
// else keeps its protection. The other flags keep a headless start from
// reaching for the network, which closed machines refuse.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

function findChromium(given) {
  if (given) return given;
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir || '.', name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH; name one with CHROMIUM=/path/to/chromium');
}

function launchOptions(given, userDataDir) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--window-size=1400,1100'];
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  return { executablePath: findChromium(given), headless: true, userDataDir, args };
}

module.exports = { findChromium, launchOptions };
