// Plays the web build in headless Chromium and checks what a player would see.
//
//   node tests/web/browser_test.mjs --app build-web/app --out OUT [--tour]
//
// The check (default): a 1280x720 page plays tests/game/sandbox/scripts/spawn_character.json
// (an input script of the headless runner) for 150 frames; the console
// must show the scene loaded, an item spawned and no error, and the
// screenshot must show the ground and a character. Sound must start at the
// first touch and the canvas follow a turned page. Then the game's save must
// be found after a reload, and a reload in the middle of a save must leave
// the last complete save.
//
// Then, on a phone in portrait at pixel ratios 1 and 2.625 with touch: a
// dragged background stays under the finger, a pinch keeps the point between
// the fingers and zooms alike at both ratios, and a run through every tab of
// the item bar draws without a WebGL error (any WebGL error fails a check).
//
// --bench: spawns 30 characters and prints the frame time.
//
// --tour: plays by hand at a phone's size (412x915, touch) and at 1280x720:
// taps an item, spawns it, drags it, pinch-zooms, reloads; screenshots in OUT.
//
// Chromium is the one on PATH (CHROMIUM overrides); playwright-core comes
// from NODE_PATH. Exit code 0 when every check passed.
import { createServer } from 'node:http';
import { readFile, writeFile, mkdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const args = process.argv.slice(2);
const opt = (name, def) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : def;
};
const appDir = path.resolve(opt('--app', 'build-web/app'));
const outDir = path.resolve(opt('--out', 'build-web/browser-test'));
const here = path.dirname(new URL(import.meta.url).pathname);
// The headless runner's input scripts.
const scriptDirs = [path.join(here, '../game/sandbox/scripts'), path.join(here, '../game/ui/scripts')];
const tour = args.includes('--tour');
const frames = Number(opt('--frames', '150'));
const bench = args.includes('--bench');

// Thirty people in two rows, each spawned by a tap of its own.
function thirtyPeople() {
  const events = [
    { frame: 5, type: 'click', path: 'Canvas/ItemBar/Tabs/tab_people' },
    { frame: 6, type: 'click', path: 'Canvas/ItemBar/Items/Viewport/People/Human' },
  ];
  for (let i = 0; i < 30; i++) {
    const at = [-6 + (i % 15), i < 15 ? 2 : 6];
    events.push({ frame: 10 + 4 * i, type: 'pointer_down', world: at });
    events.push({ frame: 12 + 4 * i, type: 'pointer_up', world: at });
  }
  return JSON.stringify(events);
}

// A click on every tab of the item bar, as the sandbox scene lists them.
async function everyTab() {
  const scene = JSON.parse(await readFile(path.join(here, '../../content/scenes/Game.json'), 'utf8'));
  const icons = [];
  const walk = (o) => {
    for (const c of o.components || []) if (c.type === 'TabButtonsController') for (const t of c.tabs) icons.push(t.icon);
    for (const ch of o.children || []) walk(ch);
  };
  scene.objects.forEach(walk);
  return JSON.stringify(icons.map((icon, i) => ({ frame: 10 + 15 * i, type: 'click', path: `Canvas/ItemBar/Tabs/${icon}` })));
}

let failures = 0, passes = 0;
function check(ok, what, detail = '') {
  if (ok) passes++;
  else failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
}

// --- a static server on the loopback address ---------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json' };
const server = createServer(async (req, res) => {
  const url = new URL(req.url, 'http://localhost');
  let file;
  if (url.pathname === '/scripts/thirty_people.json' || url.pathname === '/scripts/every_tab.json') {
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(url.pathname.endsWith('every_tab.json') ? await everyTab() : thirtyPeople());
    return;
  }
  if (url.pathname.startsWith('/scripts/')) {
    const name = path.basename(url.pathname);
    file = scriptDirs.map((d) => path.join(d, name)).find((f) => existsSync(f)) || path.join(scriptDirs[0], name);
  }
  else file = path.join(appDir, path.normalize(url.pathname).replace(/^(\.\.[/\\])+/, ''));
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}`;

// --- the browser ---------------------------------------------------------------
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  // Debian's /usr/bin/chromium is a wrapper script; the browser itself sits beside its libraries.
  for (const p of ['/usr/lib/chromium/chromium']) {
    try { execFileSync('test', ['-x', p]); return p; } catch {}
  }
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}
// WebGL through SwiftShader: headless machines have no GPU.
const launchArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');  // root cannot use the sandbox
const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: launchArgs });
await mkdir(outDir, { recursive: true });

// A page with its console collected. The game's log lines carry their level.
async function openPage(context, query) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.push({ type: 'error', text: 'page error: ' + e.message }));
  await page.goto(`${base}/ragbox.html${query ? '?' + query : ''}`);
  return { page, log };
}
async function waitForLine(page, log, pattern, ms = 90000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (log.some((l) => pattern.test(l.text))) return true;
    await page.waitForTimeout(100);
  }
  return false;
}
// Errors of the game and the page, and every WebGL error the browser reports.
const errors = (log) => log.filter((l) => l.type === 'error' || /^\[error\]/.test(l.text) || /GL_INVALID|WebGL:/.test(l.text));

// Colour statistics of a PNG, computed by the browser's own image decoder.
async function pictureStats(context, png, regions) {
  const page = await context.newPage();
  const stats = await page.evaluate(async ({ data, regions }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const tests = {
      // The earth under the grass: a warm brown.
      earth: (r, gg, b) => r > 110 && r < 170 && gg > 70 && gg < 120 && b > 30 && b < 90 && r > gg && gg > b,
      // Grass: green well above red and blue.
      grass: (r, gg, b) => gg > 140 && gg > r + 30 && gg > b + 40,
      // A character's shirt: a strong blue.
      shirt: (r, gg, b) => b > 170 && b > r + 80 && gg > 90 && gg < 170,
      // Skin: light, red above green above blue.
      skin: (r, gg, b) => r > 200 && gg > 150 && gg < 215 && b > 110 && b < 190 && r > gg && gg > b,
    };
    const out = {};
    for (const [name, [x0, y0, x1, y1]] of Object.entries(regions)) {
      const X0 = Math.round(x0 * c.width), X1 = Math.round(x1 * c.width);
      const Y0 = Math.round(y0 * c.height), Y1 = Math.round(y1 * c.height);
      const counts = { total: 0 };
      for (const t of Object.keys(tests)) counts[t] = 0;
      for (let y = Y0; y < Y1; y++)
        for (let x = X0; x < X1; x++) {
          const i = 4 * (y * c.width + x);
          counts.total++;
          for (const [t, f] of Object.entries(tests)) if (f(px[i], px[i + 1], px[i + 2])) counts[t]++;
        }
      out[name] = counts;
    }
    return out;
  }, { data: png.toString('base64'), regions });
  await page.close();
  return stats;
}

// Reads a file of the page's data folder through the game's own file system.
const readData = (page, name) => page.evaluate((n) => {
  try { return new TextDecoder().decode(FS.readFile('/data/' + n)); } catch { return null; }
}, name);
// Waits until no browser-storage sync is pending.
const settled = (page) => page.waitForFunction(() => Module.ragboxStorageIdle && Module.ragboxStorageIdle(), null,
                                               { timeout: 10000 });

async function ciCheck() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const { page, log } = await openPage(context, `seed=7&frames=${frames}&input=scripts/spawn_character.json`);
  const ran = await waitForLine(page, log, new RegExp(`^\\[info\\] ran ${frames} frames`));
  check(ran, `the scripted run reached frame ${frames}`);
  const shot = await page.screenshot({ path: path.join(outDir, 'web-1280x720.png') });
  check(log.some((l) => /^\[info\] scene "Game" loaded/.test(l.text)), 'console: the scene loaded');
  check(log.some((l) => /^\[info\] spawned Human at/.test(l.text)), 'console: an item spawned');
  check(errors(log).length === 0, 'console: no error', errors(log).map((l) => l.text).join(' | '));
  // (The advert buttons sit over the ground's left end.)
  const s = await pictureStats(context, shot, { bottom: [0.35, 0.84, 1, 1], play: [0.1, 0.2, 0.85, 0.8] });
  check(s.bottom.earth > 0.6 * s.bottom.total, 'screenshot: ground across the bottom', JSON.stringify(s.bottom));
  check(s.play.shirt > 300 && s.play.skin > 100, 'screenshot: a character standing in the play area',
        JSON.stringify(s.play));
  const frame = await page.evaluate(() => Module.ragboxFrame);
  console.log('frame split:', JSON.stringify(frame));

  // Sound waits for the player's first touch, as browsers require. Headless
  // Chromium lets the page play at once, so the sound is held back here as a
  // phone's browser would, and the touch must start it.
  const soundBefore = await page.evaluate(async () => {
    await Module.SDL2.audioContext.suspend();
    return Module.SDL2.audioContext.state;
  });
  await page.mouse.click(640, 650);
  await page.waitForTimeout(300);
  const soundAfter = await page.evaluate(() => Module.SDL2.audioContext.state);
  check(soundBefore === 'suspended' && soundAfter === 'running', 'sound starts at the first touch',
        `${soundBefore} -> ${soundAfter}`);

  // Turned to portrait: the canvas follows the page.
  await page.setViewportSize({ width: 720, height: 1280 });
  await page.waitForTimeout(500);
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(canvas[0] === 720 && canvas[1] === 1280, 'the game follows the page when it turns', canvas.join('x'));

  // The game's own save (its star balance) is in the browser's storage and
  // is what the game finds after a reload.
  await settled(page);
  const saved = JSON.parse((await readData(page, 'data.json')) || '{}');
  const before = log.length;
  await page.reload();
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxFrame, null, { timeout: 60000 });
  const reloadLog = log.slice(before);
  const found = JSON.parse((await readData(page, 'data.json')) || '{}');
  check(saved.stars !== undefined && Number(saved.stars) > 0 && reloadLog.some((l) => /Game loaded!/.test(l.text)) &&
        Number(found.stars) >= Number(saved.stars), 'the stars earned are kept across a reload',
        `saved ${saved.stars}, found ${found.stars}`);

  // A save written the game's way (a temporary file renamed into place) is
  // there after a reload.
  await page.evaluate(() => {
    FS.writeFile('/data/prefs.json.tmp', '{"test": 7}\n');
    FS.rename('/data/prefs.json.tmp', '/data/prefs.json');
  });
  await settled(page);
  await page.reload();
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxFrame, null, { timeout: 60000 });
  // Compared as values: the game may write the file back in its own layout.
  const testValue = (text) => {
    try { return JSON.parse(text).test; } catch { return undefined; }
  };
  check(testValue(await readData(page, 'prefs.json')) === 7, 'a save survives a reload');

  // A reload while a larger save is on its way keeps one whole save, old or new.
  const bigValue = 'x'.repeat(200000);
  const big = JSON.stringify({ test: bigValue });
  await page.evaluate((text) => {
    FS.writeFile('/data/prefs.json.tmp', text);
    FS.rename('/data/prefs.json.tmp', '/data/prefs.json');
  }, big);
  await page.reload();
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxFrame, null, { timeout: 60000 });
  const after = await readData(page, 'prefs.json');
  check(testValue(after) === bigValue || testValue(after) === 7, 'a reload mid-save leaves a whole save',
        after === null ? 'missing' : `${after.length} bytes`);
  await context.close();

  // Settings changed in the pause menu are kept across a reload.
  const fresh = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const menu = await openPage(fresh, 'seed=7&frames=40&input=scripts/pause_menu.json');
  check(await waitForLine(menu.page, menu.log, /^\[info\] ran 40 frames/), 'the pause-menu script ran');
  await settled(menu.page);
  const chosen = JSON.parse((await readData(menu.page, 'prefs.json')) || '{}');
  await menu.page.reload();
  await menu.page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxFrame, null, { timeout: 60000 });
  const kept = JSON.parse((await readData(menu.page, 'prefs.json')) || '{}');
  const keys = ['Language', 'EffectsVolume'];
  check(keys.every((k) => chosen[k] !== undefined && JSON.stringify(kept[k]) === JSON.stringify(chosen[k])),
        'settings chosen in the menu are kept across a reload', JSON.stringify(keys.map((k) => [chosen[k], kept[k]])));
  check(errors(menu.log).length === 0, 'settings: no error', errors(menu.log).map((l) => l.text).join(' | '));
  await fresh.close();
}

// The world point under a point of the page (CSS pixels from the top left),
// from the view the game publishes each frame.
const worldAt = (page, [x, y]) => page.evaluate(([x, y]) => {
  const v = Module.ragboxView, c = Module.canvas;
  const px = x * v.width / c.clientWidth, py = v.height - y * v.height / c.clientHeight;
  const perPixel = 2 * v.size / v.height;
  return [v.x + (px - v.width / 2) * perPixel, v.y + (py - v.height / 2) * perPixel];
}, [x, y]);
const apart = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);

// A phone in portrait at one pixel ratio; returns how much a pinch zoomed.
async function phoneCheck(ratio) {
  const name = `phone at ${ratio}`;
  const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: ratio,
                                             isMobile: true, hasTouch: true });
  // A returning player: the first-run tutorial keeps panning and zoom locked
  // until it is done, so the page is loaded once to store that it is, then again.
  const first = await openPage(context, 'seed=7');
  await first.page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxView, null, { timeout: 60000 });
  await first.page.evaluate(() => new Promise((done) => {
    FS.writeFile('/data/prefs.json', JSON.stringify({ tutorial: 1, ultimate_pack_bought: 1 }));
    FS.syncfs(false, () => done());
  }));
  await first.page.close();
  const { page, log } = await openPage(context, 'seed=7');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxView, null, { timeout: 60000 });
  await page.waitForTimeout(1000);
  const cdp = await context.newCDPSession(page);
  const fingers = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
  const frame = () => page.waitForTimeout(40);

  // One finger on the sky, moved down and to the left.
  const from = [206, 520], to = [150, 600];
  const grabbed = await worldAt(page, from);
  await fingers('touchStart', [from]);
  for (let i = 1; i <= 10; i++) {
    await fingers('touchMove', [[from[0] + (to[0] - from[0]) * i / 10, from[1] + (to[1] - from[1]) * i / 10]]);
    await frame();
  }
  await page.waitForTimeout(200);
  const under = await worldAt(page, to);
  await fingers('touchEnd', []);
  check(apart(grabbed, under) < 0.1, `${name}: the dragged world stays under the finger`,
        `${grabbed.map((v) => v.toFixed(2))} -> ${under.map((v) => v.toFixed(2))}`);
  await page.waitForTimeout(300);

  // Two fingers spread about a point off the screen's centre.
  const mid = [206, 460];
  const held = await worldAt(page, mid);
  const sizeBefore = await page.evaluate(() => Module.ragboxView.size);
  await fingers('touchStart', [[mid[0] - 40, mid[1]], [mid[0] + 40, mid[1]]]);
  for (let i = 1; i <= 6; i++) {
    await fingers('touchMove', [[mid[0] - 40 - 8 * i, mid[1]], [mid[0] + 40 + 8 * i, mid[1]]]);
    await frame();
  }
  await page.waitForTimeout(200);
  const sizeAfter = await page.evaluate(() => Module.ragboxView.size);
  const kept = await worldAt(page, mid);
  await fingers('touchEnd', []);
  check(sizeAfter < sizeBefore, `${name}: spread fingers zoom in`, `${sizeBefore} -> ${sizeAfter}`);
  check(apart(held, kept) < 0.15, `${name}: the point between the fingers stays`,
        `${held.map((v) => v.toFixed(2))} -> ${kept.map((v) => v.toFixed(2))}`);
  await page.screenshot({ scale: 'css', path: path.join(outDir, `phone-${ratio}-pinched.png`) });
  check(errors(log).length === 0, `${name}: no error`, errors(log).map((l) => l.text).join(' | '));
  await context.close();

  // Every tab of the item bar in turn, in portrait.
  const tabs = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: ratio,
                                          isMobile: true, hasTouch: true });
  const run = await openPage(tabs, 'seed=7&frames=130&input=scripts/every_tab.json');
  check(await waitForLine(run.page, run.log, /^\[info\] ran 130 frames/), `${name}: the run through every tab`);
  await run.page.screenshot({ scale: 'css', path: path.join(outDir, `phone-${ratio}-tabs.png`) });
  check(errors(run.log).length === 0, `${name}: every tab draws without an error`,
        errors(run.log).slice(0, 5).map((l) => l.text).join(' | '));
  await tabs.close();
  return sizeBefore / sizeAfter;
}

// A recording made in the page comes out of it as a download.
async function recordingCheck() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
  const { page, log } = await openPage(context, 'seed=7');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxFrame, null, { timeout: 60000 });
  await page.waitForTimeout(500);
  await page.keyboard.press('F9');
  await page.waitForTimeout(1500);
  const offered = page.waitForEvent('download', { timeout: 15000 }).catch(() => null);
  await page.keyboard.press('F9');
  const download = await offered;
  const file = download ? await download.path() : null;
  const text = file ? await readFile(file, 'utf8') : '';
  check(download && /^recording-.*\.json$/.test(download.suggestedFilename()) && text.includes('"scene"'),
        'a recording is offered as a download', download ? download.suggestedFilename() : 'none');
  check(errors(log).length === 0, 'recording: no error', errors(log).map((l) => l.text).join(' | '));
  await context.close();
}

async function phoneChecks() {
  const zoom = [];
  for (const ratio of [1, 2.625]) zoom.push(await phoneCheck(ratio));
  check(Math.abs(zoom[0] - zoom[1]) < 0.02 * zoom[0], 'a pinch zooms alike at pixel ratios 1 and 2.625',
        zoom.map((z) => z.toFixed(3)).join(' vs '));
}

async function benchmark() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const { page, log } = await openPage(context, 'seed=7&input=scripts/thirty_people.json');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxFrame, null, { timeout: 60000 });
  await page.waitForTimeout(6000);  // the spawns take 130 frames; then let the pile settle
  const spawned = log.filter((l) => /^\[info\] spawned Human/.test(l.text)).length;
  check(spawned === 30, 'bench: 30 characters spawned', String(spawned));
  const result = await page.evaluate(async () => {
    const samples = [];
    const gaps = [];
    let last = performance.now();
    const end = last + 5000;
    while (performance.now() < end) {
      await new Promise((r) => requestAnimationFrame(r));
      const now = performance.now();
      gaps.push(now - last);
      last = now;
      samples.push(Module.ragboxFrame.frameMs);
    }
    const mean = (a) => a.reduce((x, y) => x + y, 0) / a.length;
    gaps.sort((a, b) => a - b);
    return { frames: gaps.length, meanGapMs: mean(gaps), p95GapMs: gaps[Math.floor(gaps.length * 0.95)],
             meanWorkMs: mean(samples), split: Module.ragboxFrame };
  });
  console.log('bench (30 characters, 1280x720):', JSON.stringify(result));
  await page.screenshot({ path: path.join(outDir, 'bench-30-characters.png') });
  check(errors(log).length === 0, 'bench: no error', errors(log).map((l) => l.text).join(' | '));
  await context.close();
}

// --- by hand, as a player would ------------------------------------------------
async function tourAt(name, contextOptions) {
  const { humanButton, peopleTab, body, ...browserOptions } = contextOptions;
  const context = await browser.newContext(browserOptions);
  const { page, log } = await openPage(context, '');
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxFrame, null, { timeout: 60000 });
  await page.waitForTimeout(1000);
  const { width: W, height: H } = contextOptions.viewport;
  const touch = !!contextOptions.hasTouch;
  const cdp = touch ? await context.newCDPSession(page) : null;
  const fingers = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
  const tap = async (x, y) => {
    if (touch) {
      await fingers('touchStart', [[x, y]]);
      await page.waitForTimeout(80);
      await fingers('touchEnd', []);
    } else {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.waitForTimeout(80);
      await page.mouse.up();
    }
    await page.waitForTimeout(300);
  };
  const drag = async (from, to, steps = 12) => {
    if (touch) await fingers('touchStart', [from]);
    else { await page.mouse.move(...from); await page.mouse.down(); }
    for (let i = 1; i <= steps; i++) {
      const p = [from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps];
      if (touch) await fingers('touchMove', [p]);
      else await page.mouse.move(...p);
      await page.waitForTimeout(30);
    }
    await page.waitForTimeout(300);  // held still: let go without a throw
    if (touch) await fingers('touchEnd', []);
    else await page.mouse.up();
    await page.waitForTimeout(500);
  };
  // The people tab and the first person's button, where the page lays them out.
  await page.screenshot({ scale: 'css', path: path.join(outDir, `tour-${name}-start.png`) });
  await tap(...peopleTab);
  await tap(...humanButton);
  const ground = [W * 0.5, H * 0.55];
  await tap(...ground);
  await page.waitForTimeout(1500);
  await page.screenshot({ scale: 'css', path: path.join(outDir, `tour-${name}-spawned.png`) });
  const spawned = log.some((l) => /^\[info\] spawned /.test(l.text));
  check(spawned, `${name}: a tap spawned an item`);
  const dropped = [body[0] + W * 0.15, body[1] - H * 0.2];
  await drag(body, dropped, 30);
  await page.waitForTimeout(1500);
  await page.screenshot({ scale: 'css', path: path.join(outDir, `tour-${name}-dragged.png`) });
  if (touch) {
    // Two fingers moving apart where the person fell: zoom in.
    const c = [dropped[0], body[1]];
    await fingers('touchStart', [[c[0] - 30, c[1]], [c[0] + 30, c[1]]]);
    for (let i = 1; i <= 6; i++) {
      await fingers('touchMove', [[c[0] - 30 - 6 * i, c[1]], [c[0] + 30 + 6 * i, c[1]]]);
      await page.waitForTimeout(30);
    }
    await fingers('touchEnd', []);
    await page.waitForTimeout(800);
  } else {
    await page.mouse.move(dropped[0], body[1]);
    for (let i = 0; i < 2; i++) { await page.mouse.wheel(0, -120); await page.waitForTimeout(50); }
    await page.waitForTimeout(800);
  }
  await page.screenshot({ scale: 'css', path: path.join(outDir, `tour-${name}-zoomed.png`) });
  await settled(page);
  const starsBefore = JSON.parse((await readData(page, 'data.json')) || '{}').stars;
  const before = log.length;
  await page.reload();
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.ragboxFrame, null, { timeout: 60000 });
  await page.waitForTimeout(1000);
  await page.screenshot({ scale: 'css', path: path.join(outDir, `tour-${name}-reloaded.png`) });
  const starsAfter = JSON.parse((await readData(page, 'data.json')) || '{}').stars;
  check(log.slice(before).some((l) => /Game loaded!/.test(l.text)) && starsBefore !== undefined &&
        Number(starsAfter) >= Number(starsBefore), `${name}: the stars are kept across a reload`,
        `${starsBefore} -> ${starsAfter}`);
  check(errors(log).length === 0, `${name}: no error in the console`, errors(log).map((l) => l.text).join(' | '));
  await writeFile(path.join(outDir, `tour-${name}-console.txt`), log.map((l) => `${l.type}: ${l.text}`).join('\n'));
  await context.close();
}

try {
  if (tour) {
    // Where the people tab, the first person's button and, once spawned and
    // standing, that person's chest sit at each size.
    await tourAt('phone', { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true,
                            hasTouch: true, peopleTab: [60, 20], humanButton: [30, 60], body: [224, 624] });
    await tourAt('desktop', { viewport: { width: 1280, height: 720 }, peopleTab: [134, 28], humanButton: [50, 100],
                              body: [654, 490] });
  } else if (bench) {
    await benchmark();
  } else {
    await ciCheck();
    await phoneChecks();
    await recordingCheck();
  }
} catch (e) {
  check(false, 'the browser run', e.message);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
