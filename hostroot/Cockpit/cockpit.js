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
    updates: 0,       // states drawn
    pictures: 0,      // pictures drawn
    pictureVersion: 0 // the state the picture shows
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
    const snap = JSON.parse(pending);
    pending = null;
    draw(snap);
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
    const w = canvas.clientWidth || 260;
    const h = canvas.clientHeight || 120;
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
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
  let lastPictureAt = 0;
  const kPictureEvery = 150; // ms, at least, between two pictures

  async function refreshPicture() {
    const snap = cockpit.snap;
    if (!snap || pictureBusy || snap.version <= cockpit.pictureVersion) return;
    const wait = lastPictureAt + kPictureEvery - performance.now();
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
    lastPictureAt = performance.now();
    try {
      const res = await fetch('/api/picture.svg');
      if (res.ok) showPicture(await res.text(), version);
    } catch (e) {
      say('the picture did not come', true);
    }
    pictureBusy = false;
    if (cockpit.snap.version > cockpit.pictureVersion) refreshPicture();
  }

  function showPicture(text, version) {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    const svg = doc.documentElement;
    if (svg.nodeName !== 'svg') return;
    const box = (svg.getAttribute('viewBox') || '').split(/[\s,]+/).map(Number);
    if (box.length === 4 && box.every(isFinite)) {
      const changed = !fullBox || fullBox.some((x, i) => x !== box[i]);
      fullBox = box;
      if (!viewBox || changed) viewBox = box.slice();
    }
    const shown = document.importNode(svg, true);
    shown.removeAttribute('width');
    shown.removeAttribute('height');
    if (viewBox) shown.setAttribute('viewBox', viewBox.join(' '));
    $('view').replaceChildren(shown);
    cockpit.pictureVersion = version;
    cockpit.pictures++;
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
    drag = { x: e.clientX, y: e.clientY, at: at, moved: false, target: e.target };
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
      const hit = drag.target.closest && drag.target.closest('[data-vessel]');
      const name = hit && hit.getAttribute('data-vessel');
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
