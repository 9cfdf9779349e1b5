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

const first = readFileSync(args.first, 'utf8').split('\n').map((l) => l.trim())
  .filter((l) => l && !l.startsWith('#'));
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

const files = { sets: {} };
files.game = emit('game', '.js', readFileSync(path.join(args.program, 'game.js')));
const wasm = readFileSync(path.join(args.program, 'game.wasm'));
files.wasm = { url: emit('game', '.wasm', wasm), size: wasm.length };
// The game's font on its own: the loading screen shows its title in it before the menu pack.
const kFont = 'fonts/LobsterTwo-Bold.otf';
const font = fileBytes(kFont);
files.font = { url: emit('font', '.otf', font), size: font.length, name: kFont };
const soundNames = shared.filter(isSound);
const sounds = pack(soundNames);
files.sounds = { url: emit('sounds', '.pack', sounds), size: sounds.length };
for (const [set, pictures] of Object.entries(sets)) {
  const inSet = (n) => (isPicture(n) && set !== '1x' ? `${set}/${n}` : n);
  const menuNames = first.map(inSet).filter((n) => packFiles.includes(n) && n !== kFont);
  const rest = [...pictures, ...shared.filter((n) => !isSound(n))]
    .filter((n) => !menuNames.includes(n) && n !== kFont);
  const menu = pack(menuNames);
  const others = pack(rest);
  files.sets[set] = { menu: { url: emit(`menu-${set}`, '.pack', menu), size: menu.length },
                      rest: { url: emit(`rest-${set}`, '.pack', others), size: others.length } };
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
for (const [key, size, margin] of [['any192', 192, 0.06], ['any512', 512, 0.06], ['maskable192', 192, 0.18],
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

const style = emit('style', '.css', readFileSync(path.join(args.page, 'style.css')));
const loader = emit('loader', '.js', readFileSync(args.loader));

// index.html names them all; it is the one file that is never kept unchecked.
let html = readFileSync(path.join(args.page, 'index.html'), 'utf8');
const attr = (s) => s.replace(/&/g, '&amp;').replace(/'/g, '&#39;');
const swap = (from, to) => {
  if (!html.includes(from)) throw new Error(`index.html has no ${from}`);
  html = html.replace(from, to);
};
swap('href="style.css"', `href="${style}"`);
swap('<script src="loader.js"></script>',
     `<script src="${loader}" data-files='${attr(JSON.stringify(files))}'></script>`);
// Everything before the first frame starts with the page, not a round trip later with the
// loader; the menu pack of the set the loader will choose: the 2x set once a design pixel covers
// more than 1.25 device pixels (1024 x 768 design points fitted to the page at its pixel ratio),
// said here per common pixel ratio, as a media query cannot multiply.
const twoX = [[3, 427, 321], [2, 641, 481], [1, 1281, 961]]
  .map(([r, w, h]) => `((min-resolution: ${r}dppx) and (min-width: ${w}px) and (min-height: ${h}px))`)
  .join(' or ');
const dense = files.sets['2x'] ? '2x' : '1x';
const preloads = [
  `<link rel="preload" href="${files.game}" as="script">`,
  `<link rel="preload" href="${files.wasm.url}" as="fetch" crossorigin="anonymous">`,
  `<link rel="preload" href="${files.font.url}" as="fetch" crossorigin="anonymous">`,
  ...(dense === '1x' ? [`<link rel="preload" href="${files.sets['1x'].menu.url}" as="fetch" crossorigin="anonymous">`]
    : [`<link rel="preload" href="${files.sets['2x'].menu.url}" as="fetch" crossorigin="anonymous" media="${twoX}">`,
       `<link rel="preload" href="${files.sets['1x'].menu.url}" as="fetch" crossorigin="anonymous" media="not (${twoX})">`]),
];
swap('<link rel="stylesheet"', `${preloads.join('\n  ')}\n  <link rel="stylesheet"`);
swap('<link rel="icon" href="data:,">',
     `<link rel="icon" href="${icons.any192}">\n  <link rel="apple-touch-icon" href="${icons.apple}">\n` +
     `  <link rel="manifest" href="${manifestName}">\n  <meta name="theme-color" content="${kThemeColour}">`);
outputs.set('index.html', Buffer.from(html));

// The service worker keeps the page and everything a page of one picture set fetches.
const setFiles = {};
for (const [set, p] of Object.entries(files.sets)) setFiles[set] = [p.menu.url, p.rest.url];
const sharedFiles = [loader, style, manifestName, files.game, files.wasm.url, files.font.url, files.sounds.url,
                     ...Object.values(icons)];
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
