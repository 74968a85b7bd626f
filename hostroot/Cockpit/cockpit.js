// The cockpit page: follows the host's state stream, draws the host's own
// picture of the world with pan and zoom, and sends keys and commands to the
// simulation thread. No library, no build step.
(function () {
  'use strict';

  const SVG = 'http://www.w3.org/2000/svg';
  const $ = (id) => document.getElementById(id);

  // What the page knows, for whoever looks (the browser test does).
  const cockpit = {
    snap: null,       // the newest state
    received: 0,      // states the stream brought
    updates: 0,       // states drawn
    drawMs: 0,        // time spent drawing them
    pictures: 0,      // pictures drawn
    pictureVersion: 0, // the state the picture shows
    hulls: [],        // the vessels' hulls in the picture shown: name, x, y, r
    fetchMs: 0,       // time spent waiting for pictures
    showMs: 0         // time spent putting them on the page
  };
  window.cockpit = cockpit;

  // ---- talking to the host

  async function post(path, body) {
    const res = await fetch(path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body)
    });
    let answer;
    try {
      answer = await res.json();
    } catch (e) {
      answer = { error: 'HTTP ' + res.status };
    }
    answer.status = res.status;
    return answer;
  }

  function say(text, isError) {
    const status = $('status');
    status.textContent = text;
    status.classList.toggle('error', !!isError);
  }

  // Runs a command line; shown in the command log when asked to.
  async function command(line, logged) {
    let answer;
    try {
      answer = await post('/api/command', { line: line });
    } catch (e) {
      answer = { ok: false, error: 'the host does not answer' };
    }
    if (logged || !answer.ok) logCommand(line, answer);
    return answer;
  }

  function logCommand(line, answer) {
    const out = $('cmd-out');
    const entry = document.createElement('div');
    const head = document.createElement('div');
    head.textContent = '> ' + line;
    entry.appendChild(head);
    if (answer.output) {
      const body = document.createElement('div');
      body.textContent = answer.output.replace(/\n$/, '');
      entry.appendChild(body);
    }
    for (const w of answer.warnings || []) {
      const warn = document.createElement('div');
      warn.textContent = 'warning: ' + w;
      entry.appendChild(warn);
    }
    if (!answer.ok) {
      const err = document.createElement('div');
      err.className = 'error';
      err.textContent = 'error: ' + (answer.error || 'HTTP ' + answer.status);
      entry.appendChild(err);
    }
    out.appendChild(entry);
    while (out.childElementCount > 200) out.removeChild(out.firstElementChild);
    out.scrollTop = out.scrollHeight;
  }

  function control(body) {
    return post('/api/control', body).catch(() => ({ error: 'the host does not answer' }));
  }

  // ---- the state stream

  let pending = null;
  let drawing = false;

  function connect() {
    const stream = new EventSource('/api/stream');
    stream.addEventListener('state', (e) => {
      cockpit.received++;
      pending = e.data;
      if (!drawing) {
        drawing = true;
        requestAnimationFrame(drawPending);
      }
    });
    stream.onopen = () => say('connected');
    stream.onerror = () => say('connection lost; trying again', true);
  }

  function drawPending() {
    drawing = false;
    if (pending === null) return;
    const start = performance.now();
    const snap = JSON.parse(pending);
    pending = null;
    draw(snap);
    cockpit.drawMs += performance.now() - start;
  }

  function draw(snap) {
    cockpit.snap = snap;
    cockpit.updates++;
    $('time').textContent = snap.time.toFixed(2);
    if (document.activeElement !== $('dt')) $('dt').value = snap.dt;
    const speedText = snap.speed === 'max' ? 'max' : String(snap.speed);
    if (document.activeElement !== $('speed')) $('speed').value = speedText;
    if (snap.error) say('stopped: ' + snap.error, true);
    else say(snap.running ? 'running at ' + (snap.speed === 'max' ? 'full speed' : snap.speed + 'x') : 'paused');
    $('run').disabled = snap.running;
    $('pause').disabled = !snap.running;
    drawList(snap);
    drawHud(snap);
    $('debug').textContent = snap.debug ? 'debug: ' + snap.debug : 'debug:';
    drawTrace(snap);
    recordPlots(snap);
    refreshPicture();
  }

  // ---- the vessel list

  const rows = new Map();

  function cell(row, i, text) {
    const td = row.children[i];
    if (td.textContent !== text) td.textContent = text;
  }

  function drawList(snap) {
    const body = document.querySelector('#vessels tbody');
    const seen = new Set();
    let before = body.firstElementChild;
    for (const v of snap.vessels) {
      seen.add(v.name);
      let row = rows.get(v.name);
      if (!row) {
        row = document.createElement('tr');
        row.dataset.vessel = v.name;
        for (let i = 0; i < 6; i++) {
          const td = document.createElement('td');
          if (i >= 3) td.className = 'num';
          row.appendChild(td);
        }
        rows.set(v.name, row);
      }
      if (row !== before) body.insertBefore(row, before);
      else before = before.nextElementSibling;
      cell(row, 0, v.name);
      cell(row, 1, v.class);
      cell(row, 2, v.status);
      cell(row, 3, v.speed === null ? '-' : v.speed.toFixed(2));
      cell(row, 4, v.propellantMax > 0 ? Math.round(v.propellant) + ' / ' + Math.round(v.propellantMax) : '-');
      cell(row, 5, v.crew === null ? '-' : String(v.crew));
      row.classList.toggle('focus', v.name === snap.focus);
    }
    for (const [name, row] of rows) {
      if (!seen.has(name)) {
        row.remove();
        rows.delete(name);
      }
    }
  }

  $('vessels').addEventListener('click', (e) => {
    const row = e.target.closest('tr[data-vessel]');
    if (row) command('focus ' + row.dataset.vessel);
  });

  // ---- the HUD, where the vessel painted its texts

  let hudShown = '';

  function drawHud(snap) {
    $('focus-name').textContent = snap.focus || '-';
    const key = JSON.stringify(snap.hud);
    if (key === hudShown) return;
    hudShown = key;
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('viewBox', '0 0 1024 768');
    svg.setAttribute('font-family', 'monospace');
    for (const t of snap.hud.texts) {
      if (!t.text) continue;
      const text = document.createElementNS(SVG, 'text');
      text.setAttribute('x', t.x);
      text.setAttribute('y', t.y);
      text.setAttribute('font-size', '16');
      text.setAttribute('dominant-baseline', 'hanging');
      text.setAttribute('fill', '#33ff66');
      text.setAttribute('xml:space', 'preserve');
      text.textContent = t.text;
      svg.appendChild(text);
    }
    $('hud').replaceChildren(svg);
  }

  // ---- the trace

  let traceShown = '';

  function drawTrace(snap) {
    $('trace-name').textContent = snap.trace.vessel || '-';
    const key = snap.trace.vessel + '\n' + snap.trace.lines.join('\n');
    if (key === traceShown) return;
    traceShown = key;
    const list = $('trace');
    const items = snap.trace.lines.map((line) => {
      const li = document.createElement('li');
      li.textContent = line;
      if (line.startsWith('#')) li.className = 'marker';
      return li;
    });
    list.replaceChildren(...items);
  }

  // ---- plots of the focus vessel over time

  const quantities = {
    speed: 'speed m/s',
    height: 'height over ground m',
    propellant: 'propellant kg',
    crew: 'crew aboard'
  };
  const history = { vessel: null, t: [], values: { speed: [], height: [], propellant: [], crew: [] } };
  const kMaxPoints = 4000;

  function recordPlots(snap) {
    const focus = snap.vessels.find((v) => v.name === snap.focus);
    const last = history.t.length ? history.t[history.t.length - 1] : -Infinity;
    if (!focus || focus.name !== history.vessel || snap.time < last) {
      history.vessel = focus ? focus.name : null;
      history.t = [];
      for (const q in history.values) history.values[q] = [];
    }
    if (focus && snap.time !== last) {
      history.t.push(snap.time);
      for (const q in history.values) history.values[q].push(focus[q]);
      if (history.t.length > kMaxPoints) {
        history.t.splice(0, kMaxPoints / 2);
        for (const q in history.values) history.values[q].splice(0, kMaxPoints / 2);
      }
    }
    drawPlots();
  }

  function drawPlots() {
    const area = $('plot-area');
    for (const box of document.querySelectorAll('[data-plot]')) {
      const q = box.dataset.plot;
      let plot = area.querySelector('.plot[data-q="' + q + '"]');
      if (!box.checked) {
        if (plot) plot.remove();
        continue;
      }
      if (!plot) {
        plot = document.createElement('div');
        plot.className = 'plot';
        plot.dataset.q = q;
        const title = document.createElement('div');
        title.className = 'title';
        plot.appendChild(title);
        plot.appendChild(document.createElement('canvas'));
        area.appendChild(plot);
      }
      drawPlot(plot, q);
    }
  }

  function drawPlot(plot, q) {
    const canvas = plot.querySelector('canvas');
    // Measured once: reading a size on every state would lay the page out each time.
    if (!canvas.dataset.sized) {
      canvas.width = canvas.clientWidth || 260;
      canvas.height = canvas.clientHeight || 120;
      canvas.dataset.sized = '1';
    }
    const w = canvas.width;
    const h = canvas.height;
    const g = canvas.getContext('2d');
    g.clearRect(0, 0, w, h);
    const t = history.t;
    const ys = history.values[q];
    const known = ys.filter((y) => y !== null);
    const title = plot.querySelector('.title');
    if (!known.length) {
      title.textContent = quantities[q] + ': ' + (q === 'height' ? 'no ground in this world' : 'none');
      return;
    }
    let lo = Math.min(...known);
    let hi = Math.max(...known);
    if (hi - lo < 1e-9) {
      lo -= 1;
      hi += 1;
    }
    const t0 = t[0];
    const t1 = Math.max(t[t.length - 1], t0 + 1e-9);
    title.textContent = quantities[q] + ': ' + known[known.length - 1].toPrecision(6).replace(/\.?0+$/, '') +
      '  (' + lo.toPrecision(4) + ' to ' + hi.toPrecision(4) + ', t ' + t0.toFixed(1) + ' to ' + t1.toFixed(1) + ' s)';
    g.strokeStyle = '#2f6db5';
    g.lineWidth = 1.5;
    g.beginPath();
    let pen = false;
    for (let i = 0; i < t.length; i++) {
      if (ys[i] === null) {
        pen = false;
        continue;
      }
      const x = 4 + (w - 8) * (t[i] - t0) / (t1 - t0);
      const y = h - 4 - (h - 8) * (ys[i] - lo) / (hi - lo);
      if (pen) g.lineTo(x, y);
      else g.moveTo(x, y);
      pen = true;
    }
    g.stroke();
  }

  for (const box of document.querySelectorAll('[data-plot]')) box.addEventListener('change', drawPlots);

  // ---- the world: the host's own picture, panned and zoomed here

  let viewBox = null;   // what the page shows of the picture, in its units
  let fullBox = null;   // the whole picture
  let pictureBusy = false;
  let pictureAsked = 0; // the state the last picture was asked for
  let lastPictureAt = 0;
  const kPictureEvery = 150; // ms, at least, between two pictures
  // A picture takes the page's time to draw (a large world's, much of it):
  // the next waits four times as long, so that states still come through.
  let pictureDrawMs = 0;

  async function refreshPicture() {
    const snap = cockpit.snap;
    if (!snap || pictureBusy || snap.version <= pictureAsked) return;
    const wait = lastPictureAt + Math.max(kPictureEvery, 4 * pictureDrawMs) - performance.now();
    if (wait > 0) {
      pictureBusy = true;
      setTimeout(() => {
        pictureBusy = false;
        refreshPicture();
      }, wait);
      return;
    }
    pictureBusy = true;
    const version = snap.version;
    pictureAsked = version;
    lastPictureAt = performance.now();
    try {
      const res = await fetch('/api/picture.svg');
      const text = res.ok ? await res.text() : null;
      cockpit.fetchMs += performance.now() - lastPictureAt;
      const shown = performance.now();
      if (text) showPicture(text, version);
      cockpit.showMs += performance.now() - shown;
    } catch (e) {
      say('the picture did not come', true);
    }
    pictureBusy = false;
    if (cockpit.snap.version > pictureAsked) refreshPicture();
  }

  // The picture goes in as an image, not as thousands of elements: a large
  // world's picture would otherwise hold the page up for half a second each
  // time. The hulls are read from its text, for clicks.
  const entities = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"' };
  const unescape = (t) => t.replace(/&(amp|lt|gt|quot);/g, (m) => entities[m]);

  function showPicture(text, version) {
    const head = /<svg[^>]*\sviewBox="([^"]+)"/.exec(text);
    if (!head) return;
    const box = head[1].split(/[\s,]+/).map(Number);
    if (box.length !== 4 || !box.every(isFinite)) return;
    const hulls = [];
    const circle = /<circle class="hull" data-vessel="([^"]*)" cx="([^"]+)" cy="([^"]+)" r="([^"]+)"/g;
    for (let m; (m = circle.exec(text));) hulls.push({ name: unescape(m[1]), x: +m[2], y: +m[3], r: +m[4] });
    const changed = !fullBox || fullBox.some((x, i) => x !== box[i]);
    fullBox = box;
    if (!viewBox || changed) viewBox = box.slice();

    let svg = $('view').querySelector('svg');
    if (!svg) {
      svg = document.createElementNS(SVG, 'svg');
      $('view').appendChild(svg);
    }
    const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
    const image = document.createElementNS(SVG, 'image');
    image.setAttribute('x', box[0]);
    image.setAttribute('y', box[1]);
    image.setAttribute('width', box[2]);
    image.setAttribute('height', box[3]);
    const asked = performance.now();
    const done = () => {
      pictureDrawMs = performance.now() - asked;
      for (const old of svg.querySelectorAll('image')) {
        if (old !== image) {
          URL.revokeObjectURL(old.getAttribute('href'));
          old.remove();
        }
      }
      cockpit.hulls = hulls;
      cockpit.pictureVersion = version;
      cockpit.pictures++;
    };
    image.addEventListener('load', done, { once: true });
    image.addEventListener('error', () => {
      URL.revokeObjectURL(url);
      image.remove();
    }, { once: true });
    image.setAttribute('href', url);
    svg.appendChild(image);
    applyView();
  }

  // The vessel whose hull is under a point of the picture, the nearest of several.
  function vesselAt(at) {
    let best = null;
    let bestDistance = Infinity;
    for (const h of cockpit.hulls) {
      const d = Math.hypot(at.x - h.x, at.y - h.y);
      if (d <= Math.max(h.r, 6) && d < bestDistance) {
        best = h.name;
        bestDistance = d;
      }
    }
    return best;
  }

  function applyView() {
    const svg = $('view').querySelector('svg');
    if (svg && viewBox) svg.setAttribute('viewBox', viewBox.join(' '));
  }

  // A point on the screen in the picture's units.
  function toPicture(clientX, clientY) {
    const svg = $('view').querySelector('svg');
    const m = svg && svg.getScreenCTM();
    if (!m) return null;
    const p = new DOMPoint(clientX, clientY).matrixTransform(m.inverse());
    return { x: p.x, y: p.y };
  }

  function zoom(factor, clientX, clientY) {
    if (!viewBox) return;
    const rect = $('view').getBoundingClientRect();
    const at = toPicture(clientX === undefined ? rect.left + rect.width / 2 : clientX,
      clientY === undefined ? rect.top + rect.height / 2 : clientY);
    if (!at) return;
    const w = viewBox[2] * factor;
    const h = viewBox[3] * factor;
    if (w < 1 || w > 1e6) return;
    viewBox = [at.x - (at.x - viewBox[0]) * factor, at.y - (at.y - viewBox[1]) * factor, w, h];
    applyView();
  }

  const view = $('view');
  view.addEventListener('wheel', (e) => {
    e.preventDefault();
    zoom(e.deltaY > 0 ? 1.2 : 1 / 1.2, e.clientX, e.clientY);
  }, { passive: false });

  let drag = null;
  view.addEventListener('pointerdown', (e) => {
    const at = toPicture(e.clientX, e.clientY);
    if (!at) return;
    drag = { x: e.clientX, y: e.clientY, at: at, moved: false };
    view.setPointerCapture(e.pointerId);
  });
  view.addEventListener('pointermove', (e) => {
    if (!drag || !viewBox) return;
    if (Math.abs(e.clientX - drag.x) + Math.abs(e.clientY - drag.y) > 4) drag.moved = true;
    if (!drag.moved) return;
    view.classList.add('dragging');
    const at = toPicture(e.clientX, e.clientY);
    if (!at) return;
    viewBox[0] -= at.x - drag.at.x;
    viewBox[1] -= at.y - drag.at.y;
    applyView();
  });
  view.addEventListener('pointerup', () => {
    view.classList.remove('dragging');
    if (drag && !drag.moved) {
      const name = vesselAt(drag.at);
      if (name) command('focus ' + name);
    }
    drag = null;
  });
  $('zoom-in').addEventListener('click', () => zoom(1 / 1.5));
  $('zoom-out').addEventListener('click', () => zoom(1.5));
  $('zoom-fit').addEventListener('click', () => {
    if (fullBox) viewBox = fullBox.slice();
    applyView();
  });

  // ---- time

  $('run').addEventListener('click', () => control({ running: true }));
  $('pause').addEventListener('click', () => control({ running: false }));
  $('step').addEventListener('click', () => command('step'));
  $('dt').addEventListener('change', () => command('dt ' + $('dt').value, true));
  $('speed').addEventListener('change', () => {
    const v = $('speed').value;
    control({ speed: v === 'max' ? 'max' : Number(v) });
  });

  // ---- keys to the focus vessel

  // Key codes as the browser names them, as the host's key command names them.
  const named = {
    Escape: '#1', Minus: '#12', Equal: '#13', Backspace: '#14', Tab: '#15', BracketLeft: '#26',
    BracketRight: '#27', Enter: '#28', Semicolon: '#39', Quote: '#40', Backquote: '#41', Backslash: '#43',
    Comma: '#51', Period: '#52', Slash: '#53', NumpadMultiply: '#55', Space: '#57', NumpadSubtract: '#74',
    NumpadAdd: '#78', NumpadDecimal: '#83', F11: '#87', F12: '#88', NumpadEnter: '#156', NumpadDivide: '#181',
    Home: '#199', ArrowUp: '#200', PageUp: '#201', ArrowLeft: '#203', ArrowRight: '#205', End: '#207',
    ArrowDown: '#208', PageDown: '#209', Insert: '#210', Delete: '#211'
  };
  for (let i = 1; i <= 10; i++) named['F' + i] = '#' + (58 + i);
  const modifierCodes = {
    ShiftLeft: 'LSHIFT', ShiftRight: 'RSHIFT', ControlLeft: 'LCTRL', ControlRight: 'RCTRL',
    AltLeft: 'LALT', AltRight: 'RALT'
  };
  const modifierOrder = ['LSHIFT', 'RSHIFT', 'LCTRL', 'RCTRL', 'LALT', 'RALT'];

  function keyName(code) {
    let m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1];
    m = /^Digit([0-9])$/.exec(code);
    if (m) return m[1];
    m = /^Numpad([0-9])$/.exec(code);
    if (m) return 'NUM' + m[1];
    return named[code] || null;
  }

  const held = new Set();    // modifiers held on the keyboard
  const sticky = new Set();  // modifiers held on the page, for the next key

  function modifiers(e) {
    const mods = new Set([...held, ...sticky]);
    const either = (l, r, on) => {
      if (on && !mods.has(l) && !mods.has(r)) mods.add(l);
    };
    if (e) {
      either('LSHIFT', 'RSHIFT', e.shiftKey);
      either('LCTRL', 'RCTRL', e.ctrlKey);
      either('LALT', 'RALT', e.altKey);
    }
    return modifierOrder.filter((m) => mods.has(m));
  }

  function releaseSticky() {
    sticky.clear();
    for (const b of document.querySelectorAll('button.mod')) b.classList.remove('on');
  }

  function sendKey(spec) {
    const snap = cockpit.snap;
    if (!snap || !snap.focus) {
      say('no vessel has the focus', true);
      return;
    }
    command('key ' + snap.focus + ' ' + spec);
  }

  function typing(target) {
    return target && (target.tagName === 'INPUT' || target.tagName === 'SELECT' || target.tagName === 'TEXTAREA');
  }

  document.addEventListener('keydown', (e) => {
    if (typing(e.target)) return;
    if (modifierCodes[e.code]) {
      held.add(modifierCodes[e.code]);
      e.preventDefault();
      return;
    }
    const key = keyName(e.code);
    if (!key || e.repeat) return;
    e.preventDefault();
    sendKey(modifiers(e).concat([key]).join('+'));
    releaseSticky();
  });
  document.addEventListener('keyup', (e) => {
    if (modifierCodes[e.code]) held.delete(modifierCodes[e.code]);
  });
  window.addEventListener('blur', () => held.clear());

  for (const b of document.querySelectorAll('button.mod')) {
    b.addEventListener('click', () => {
      const m = b.dataset.mod;
      if (sticky.has(m)) sticky.delete(m);
      else sticky.add(m);
      b.classList.toggle('on', sticky.has(m));
      b.blur();
    });
  }
  $('key-form').addEventListener('submit', (e) => {
    e.preventDefault();
    const text = $('key-text').value.trim();
    if (!text) return;
    sendKey(modifiers(null).concat([text]).join('+'));
    releaseSticky();
  });

  // ---- the command box

  $('cmd-form').addEventListener('submit', async (e) => {
    e.preventDefault();
    const line = $('cmd').value.trim();
    if (!line) return;
    $('cmd').value = '';
    await command(line, true);
  });

  connect();
})();
