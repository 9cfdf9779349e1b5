// Puts the served site together from the linked program, the page and the staged asset pack:
// every file but index.html (and the service worker) named by its content's hash, the pack cut
// into the main menu's files, the sounds and the rest (one of each per picture set), music made
// small for a phone's speaker, and a gzip and a brotli copy of every file that shrinks.
// It also makes the app icons from the pack's art, the web app manifest and the service worker.
//   node build-site.mjs --program DIR --page DIR --loader FILE --pack DIR --first FILE
//                       --work DIR --out DIR --icon-tool make_icon.js
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const k of ['program', 'page', 'loader', 'pack', 'first', 'work', 'out', 'icon-tool']) {
  if (!args[k]) {
    console.error(`build-site: --${k} is missing`);
    process.exit(2);
  }
}

const kMusicKbps = 48;           // mono: a phone's speaker plays no more
const kMusicAboveBytes = 100000; // only long tracks are worth re-encoding
const kCompressible = /\.(js|wasm|css|html|json|webmanifest|svg|pack|otf)$/;
const kSetFolder = /^\d+x$/;

const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);
// The whole digest, as the page checks a file it loads (an `integrity` attribute, or the loader).
const integrity = (bytes) => `sha256-${createHash('sha256').update(bytes).digest('base64')}`;

function walk(dir, base = '') {
  const out = [];
  for (const e of readdirSync(path.join(dir, base), { withFileTypes: true })) {
    const rel = base ? `${base}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...walk(dir, rel));
    else if (e.isFile()) out.push(rel);
  }
  return out.sort();
}

const isPicture = (name) => /\.(png|jpg)$/.test(name);
const isSound = (name) => /\.mp3$/.test(name);

// The pack's files by picture set ('1x' is the pack's root) and the files every set shares.
const packFiles = walk(args.pack).filter((n) => !n.startsWith('.'));
const sets = { '1x': [] };
const shared = [];
for (const name of packFiles) {
  const top = name.split('/')[0];
  if (name.includes('/') && kSetFolder.test(top)) {
    if (isPicture(name)) (sets[top] ||= []).push(name);
  } else if (isPicture(name)) {
    sets['1x'].push(name);
  } else {
    shared.push(name);
  }
}

// Long music again at a phone's bitrate; the name the game asks for stays.
mkdirSync(args.work, { recursive: true });
function fileBytes(name) {
  const file = path.join(args.pack, name);
  const bytes = readFileSync(file);
  if (name.endsWith('.png')) return quantised(file, bytes);
  if (!isSound(name) || bytes.length <= kMusicAboveBytes) return bytes;
  const cached = path.join(args.work, `${hash(bytes)}-${kMusicKbps}.mp3`);
  if (!existsSync(cached)) {
    execFileSync('lame', ['--quiet', '--mp3input', '-m', 'm', '-b', String(kMusicKbps), file, cached]);
  }
  return readFileSync(cached);
}

// Pictures in 256 colours with alpha (the browser's decoder and ours read them as any PNG):
// a third of the bytes for painted art. A picture pngquant cannot keep well stays as it is.
function quantised(file, bytes) {
  const cached = path.join(args.work, `${hash(bytes)}-q.png`);
  if (!existsSync(cached)) {
    try {
      execFileSync('pngquant', ['--quality=75-95', '--speed=3', '--strip', '--force', '--output', cached, '--', file],
                   { stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (e) {
      if (e.status !== 98 && e.status !== 99) throw e; // 98, 99: no gain or below the quality
      writeFileSync(cached, bytes);
    }
  }
  const out = readFileSync(cached);
  return out.length < bytes.length ? out : bytes;
}

// A PNG's size in pixels, from its header.
function pixelSize(bytes) {
  if (bytes.length < 24 || bytes.toString('latin1', 12, 16) !== 'IHDR') throw new Error('not a PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// A pack: "GPK1", the index's length (4 bytes, little-endian), the index as JSON
// ([[name, size], ...]), then the files' bytes in index order.
function pack(names) {
  const parts = names.map((n) => fileBytes(n));
  const index = Buffer.from(JSON.stringify(names.map((n, i) => [n, parts[i].length])));
  const head = Buffer.alloc(8);
  head.write('GPK1', 0, 'ascii');
  head.writeUInt32LE(index.length, 4);
  return Buffer.concat([head, index, ...parts]);
}

// The menu's files, and after "[later]" those of them its first frame can do without.
const firstLines = readFileSync(args.first, 'utf8').split('\n').map((l) => l.trim())
  .filter((l) => l && !l.startsWith('#'));
const laterAt = firstLines.includes('[later]') ? firstLines.indexOf('[later]') : firstLines.length;
const first = firstLines.filter((l) => l !== '[later]');
const titleLater = firstLines.slice(laterAt + 1);
for (const name of first) {
  if (!packFiles.includes(name)) {
    console.error(`build-site: ${args.first} names ${name}, which the pack does not have`);
    process.exit(1);
  }
}

// Output files: name -> bytes.
const outputs = new Map();
function emit(base, ext, bytes) {
  const name = `${base}.${hash(bytes)}${ext}`;
  outputs.set(name, bytes);
  return name;
}
// A download the loader makes: its name, its size and its digest.
function download(base, ext, bytes) {
  return { url: emit(base, ext, bytes), size: bytes.length, integrity: integrity(bytes) };
}

const files = { sets: {} };
const gameScript = readFileSync(path.join(args.program, 'game.js'));
files.game = emit('game', '.js', gameScript);
files.gameIntegrity = integrity(gameScript);
files.wasm = download('game', '.wasm', readFileSync(path.join(args.program, 'game.wasm')));
// The game's font on its own: the loading screen shows its title in it before the menu pack.
const kFont = 'fonts/LobsterTwo-Bold.otf';
files.font = { ...download('font', '.otf', fileBytes(kFont)), name: kFont };
// The sound of the last day won plays once, at the end of day 30: it comes with that day's sign.
const kLastDay = 30;
const kLastDaySound = 'youhavepassedalllevels1.mp3';
const soundNames = shared.filter((n) => isSound(n) && n !== kLastDaySound);
files.sounds = download('sounds', '.pack', pack(soundNames));
// Backgrounds by device class: where a scene has two, class 5 (a 16:9 phone of 568 x 320 points
// or its double) draws the "-hd" one and every other class the "-ipad" one, so each class gets
// only its own. The serving scenes' backgrounds 2 and up show only when the store's BGNO names
// them: they come on their own, when the store asks for them.
const kHdClass = '5', kOtherClass = '0';
const kClasses = [kOtherClass, kHdClass];
const base = (n) => n.slice(n.lastIndexOf('/') + 1);
const ipadOf = (hd) => hd.replace(/^i_/, '').replace(/([-_])hd\.(jpg|png)$/, '$1ipad.$2');
const hdNames = new Set(packFiles.filter((n) => !n.includes('/') && /^i_.*[-_]hd\.(jpg|png)$/.test(n))
  .filter((n) => packFiles.includes(ipadOf(n))));
const ipadNames = new Set([...hdNames].map(ipadOf));
const classOf = (n) => (hdNames.has(base(n)) ? kHdClass : ipadNames.has(base(n)) ? kOtherClass : null);
const kChosen = /^(?:i_)?BG_Splash_1_(\d+)[-_](?:ipad|hd)\.jpg$/;
const chosenNumber = (n) => {
  const m = base(n).match(kChosen);
  return m && Number(m[1]) >= 2 ? m[1] : null;
};
// A serving day opens with its day's sign, one picture a day, and a visit plays a day or two:
// each comes on its own when the store reaches its day.
const kDaySign = /^Alert_Text_1_(\d+)-ipad\.png$/;
const dayNumber = (n) => {
  const m = base(n).match(kDaySign);
  return m ? m[1] : null;
};

for (const [set, pictures] of Object.entries(sets)) {
  const inSet = (n) => (isPicture(n) && set !== '1x' ? `${set}/${n}` : n);
  const menuNames = first.map(inSet).filter((n) => packFiles.includes(n) && n !== kFont);
  const rest = [...pictures, ...shared.filter((n) => !isSound(n))]
    .filter((n) => !menuNames.includes(n) && n !== kFont && chosenNumber(n) === null && dayNumber(n) === null);
  const ofClass = (names, c) => names.filter((n) => classOf(n) === c);
  // The 1x set, which every first visit starts from, sends the title's first frame alone first.
  const later = set === '1x' ? menuNames.filter((n) => titleLater.includes(n) && classOf(n) === null) : [];
  const entry = { menu: download(`menu-${set}`, '.pack', pack(ofClass(menuNames, null).filter((n) => !later.includes(n)))),
                  rest: download(`rest-${set}`, '.pack', pack(ofClass(rest, null))), classes: {}, days: {} };
  if (later.length > 0) {
    entry.later = { ...download(`later-${set}`, '.pack', pack(later)),
                    pictures: later.map((n) => [n, ...pixelSize(fileBytes(n))]) };
  }
  for (const n of pictures.filter((p) => dayNumber(p) !== null)) {
    const day = dayNumber(n);
    const sounds = Number(day) === kLastDay && shared.includes(kLastDaySound) ? [kLastDaySound] : [];
    entry.days[day] = download(`day${day}-${set}`, '.pack', pack([n, ...sounds]));
  }
  for (const c of kClasses) {
    const chosen = {};
    for (const n of pictures.filter((p) => chosenNumber(p) !== null && classOf(p) === c))
      chosen[chosenNumber(n)] = download(`bg${chosenNumber(n)}-${set}-c${c}`, '.pack', pack([n]));
    entry.classes[c] = { menu: download(`menu-${set}-c${c}`, '.pack', pack(ofClass(menuNames, c))),
                         rest: download(`rest-${set}-c${c}`, '.pack', pack(ofClass(rest, c))), chosen };
  }
  files.sets[set] = entry;
}

// The app's icons: the happy title machine on the title screen's sky, from the sharpest set.
const kIconArt = 'Mencine_1_5-ipad.png';
const kThemeColour = '#e25d84';
const kBackgroundColour = '#8fd3ee';
const iconArt = Object.keys(sets).sort().reverse().map((s) => (s === '1x' ? kIconArt : `${s}/${kIconArt}`))
  .find((n) => packFiles.includes(n));
function icon(size, margin) {
  const out = path.join(args.work, `icon-${size}-${margin}.png`);
  execFileSync(process.execPath, [args['icon-tool'], path.join(args.pack, iconArt), out, String(size),
                                  String(margin), kBackgroundColour.slice(1)]);
  return readFileSync(out);
}
const icons = {};
// The page's own icon is small: a tab shows it at 16 to 32 pixels, and it comes with the title.
for (const [key, size, margin] of [['tab', 48, 0.06], ['any192', 192, 0.06], ['any512', 512, 0.06], ['maskable192', 192, 0.18],
                                   ['maskable512', 512, 0.18], ['apple', 180, 0.08]]) {
  icons[key] = emit(`icon-${key}`, '.png', icon(size, margin));
}
const manifest = {
  id: './',
  name: 'Gelarion',
  short_name: 'Gelarion',
  description: 'Run an ice-cream counter: build the cones your customers order and serve them in time.',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  theme_color: kThemeColour,
  background_color: kBackgroundColour,
  icons: [
    { src: icons.any192, sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: icons.any512, sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: icons.maskable192, sizes: '192x192', type: 'image/png', purpose: 'maskable' },
    { src: icons.maskable512, sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
};
const manifestName = emit('manifest', '.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2)));

const styleBytes = readFileSync(path.join(args.page, 'style.css'));
const style = emit('style', '.css', styleBytes);
const loaderBytes = readFileSync(args.loader);
const loader = emit('loader', '.js', loaderBytes);

// index.html names them all; it is the one file that is never kept unchecked.
let html = readFileSync(path.join(args.page, 'index.html'), 'utf8');
const attr = (s) => s.replace(/&/g, '&amp;').replace(/'/g, '&#39;');
const swap = (from, to) => {
  if (!html.includes(from)) throw new Error(`index.html has no ${from}`);
  html = html.replace(from, to);
};
swap('href="style.css"', `href="${style}" integrity="${integrity(styleBytes)}"`);
swap('<script src="loader.js"></script>',
     `<script src="${loader}" integrity="${integrity(loaderBytes)}" data-files='${attr(JSON.stringify(files))}'></script>`);
// Everything before the first frame starts with the page, not a round trip later with the
// loader: the program, the font and the menu's 1x pack, which every screen starts from (a
// dense one moves to its 2x pictures after the first frame; its menu background, which
// depends on the window, the loader asks for).
const preloads = [
  `<link rel="preload" href="${files.game}" as="script" integrity="${files.gameIntegrity}">`,
  `<link rel="preload" href="${files.wasm.url}" as="fetch" crossorigin="anonymous">`,
  `<link rel="preload" href="${files.font.url}" as="fetch" crossorigin="anonymous">`,
  `<link rel="preload" href="${files.sets['1x'].menu.url}" as="fetch" crossorigin="anonymous">`,
];
swap('<link rel="stylesheet"', `${preloads.join('\n  ')}\n  <link rel="stylesheet"`);
swap('<link rel="icon" href="data:,">',
     `<link rel="icon" href="${icons.tab}" sizes="48x48">\n  <link rel="apple-touch-icon" href="${icons.apple}">\n` +
     `  <link rel="manifest" href="${manifestName}">\n  <meta name="theme-color" content="${kThemeColour}">`);
outputs.set('index.html', Buffer.from(html));

// The service worker keeps the page and everything a page of one picture set and device class
// fetches, with the background the store chose; a dense screen's first visit also fetched the
// menu's 1x pictures.
const setFiles = {};
const one = files.sets['1x'];
for (const [set, p] of Object.entries(files.sets)) {
  const classes = {};
  for (const [c, q] of Object.entries(p.classes)) {
    classes[c] = { files: [q.menu.url, q.rest.url, ...(set === '1x' ? [] : [one.classes[c].menu.url])],
                   chosen: Object.fromEntries(Object.entries(q.chosen).map(([n, d]) => [n, d.url])) };
  }
  setFiles[set] = { files: [p.menu.url, p.rest.url, ...(p.later ? [p.later.url] : []),
                            ...(set === '1x' ? [] : [one.menu.url])], classes,
                    days: Object.values(p.days).map((d) => d.url) };
}
// Of the icons only the page's own: the others are the browser's to fetch when it installs the
// app, and copying them here would send 200 KB no visit shows.
const sharedFiles = [loader, style, manifestName, files.game, files.wasm.url, files.font.url, files.sounds.url,
                     icons.tab];
const version = hash(Buffer.from(JSON.stringify([html, sharedFiles, setFiles])));
let sw = readFileSync(path.join(args.page, 'sw.js'), 'utf8');
sw = sw.replace("'__VERSION__'", JSON.stringify(version)).replace('__SHARED__', JSON.stringify(sharedFiles))
  .replace('__SETS__', JSON.stringify(setFiles));
outputs.set('sw.js', Buffer.from(sw));

// The site afresh, each file with its compressed copies when they are smaller.
rmSync(args.out, { recursive: true, force: true });
mkdirSync(args.out, { recursive: true });
for (const [name, bytes] of outputs) {
  writeFileSync(path.join(args.out, name), bytes);
  if (!kCompressible.test(name)) continue;
  const gz = gzipSync(bytes, { level: 9 });
  const br = brotliCompressSync(bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11,
                                                   [zlib.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  if (gz.length < bytes.length * 0.95) writeFileSync(path.join(args.out, `${name}.gz`), gz);
  if (br.length < bytes.length * 0.95) writeFileSync(path.join(args.out, `${name}.br`), br);
}
let total = 0;
for (const name of readdirSync(args.out)) total += statSync(path.join(args.out, name)).size;
console.log(`build-site: ${outputs.size} files in ${args.out} (${total} bytes with compressed copies)`);
