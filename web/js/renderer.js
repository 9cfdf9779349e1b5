// The page's WebGL renderer for the engine's draw list: one shader for textured triangles with
// vertex colours, the three blend modes, pictures uploaded once, and text rasterised in the
// page's fonts into textures cached per label and revision. A frame is one call that reads the
// engine's memory in place: one vertex upload, and GL state changed only where it differs. A
// veil over the whole view is not drawn: the colours below it are mixed toward it instead
// (engine/web/VeilFold.h), which saves the GPU filling the view once more. The canvas keeps its
// picture, and a frame draws it again only where it changed (engine/web/KeptFrame.h); what lies
// below the first veil is kept drawn in a texture of the canvas's size, drawn there again only
// where it changed, and shown mixed by the veils under what lies above them. Without a GPU that
// spares drawing most of the pictures every frame.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.renderer = (function () {
  const kFloatsPerVertex = 8;
  // The engine's records (engine/web/WebRenderer.h): per command kind (0 triangles, 1 text),
  // texture or label index, blend, first vertex, vertex count, flags (kCovers: covers what is
  // below; kFolded: a veil mixed into those below), its mix; per label the doubles read in
  // labelQuad; per mix add r, g, b and keep.
  const kIntsPerCommand = 7, kDoublesPerText = 18, kFloatsPerMix = 4;
  const kCovers = 1, kFolded = 2;
  const kNoBlend = -1;
  const kUnusedFrames = 3; // a label texture not drawn for this many frames is dropped
  const kBlend = { alpha: 0, additive: 1, premultiplied: 2 };
  // The kept layer: its texture and framebuffer, of the canvas's size, and whether it holds the
  // last frame's layer. `shown`: whether the canvas holds the last frame whole. Past kMostRedrawn
  // of the canvas to draw again, all of it is drawn as one area. One more draw call costs the GPU
  // about as much as drawing kCallPixels pixels (SwiftShader: 85 us a call).
  const layer = { texture: null, framebuffer: null, width: 0, height: 0, valid: false, usable: true };
  let shown = false;
  let wholeEveryFrame = false; // for the benchmarks: each frame drawn whole, as if all of it changed
  const kMostRedrawn = 0.5, kCallPixels = 32768;

  let canvas = null, gl = null;
  let vertexBuffer = null, white = null;
  const attribs = { pos: 0, uv: 1, color: 2 };
  let view = [1, 1];
  // What the context was last given, so a frame sets only what differs.
  const viewport = [-1, -1];
  const textures = new Map();
  const pictures = new Map(); // id -> what it shows, for tests
  const colours = new Map(); // id -> size and texel of a one-colour picture, for checkFrame
  let nextTexture = 1;
  const labels = new Map(); // key -> { revision, font, pixels, texture, width, height, used }
  let frame = 0;
  let scratch = null; // the 2D canvas text is drawn on

  const vertexShader = `
    attribute vec2 aPos; attribute vec2 aUv; attribute vec4 aColor;
    uniform vec2 uView; varying vec2 vUv; varying vec4 vColor;
    void main() {
      gl_Position = vec4(aPos / uView * 2.0 - 1.0, 0.0, 1.0);
      vUv = aUv; vColor = aColor;
    }`;
  // One program per way a colour is mixed by the veils above it (engine/web/VeilFold.h): not at
  // all, keep * c + add, and keep * c + add * alpha for premultiplied colour. The mix costs the
  // GPU a fifth of a frame's pixel work, so only a frame under a veil pays it.
  const fragmentShader = (mixing) => `
    precision mediump float;
    uniform sampler2D uTex; uniform vec4 uMix;
    varying vec2 vUv; varying vec4 vColor;
    void main() {
      vec4 c = texture2D(uTex, vUv) * vColor;
      ${mixing}
      gl_FragColor = c;
    }`;
  const kUnmixed = 0, kMixed = 1, kMixedByAlpha = 2;
  const kMixings = ['', 'c.rgb = c.rgb * uMix.a + uMix.rgb;', 'c.rgb = c.rgb * uMix.a + uMix.rgb * c.a;'];
  // Per program: its uniforms and what they were last given.
  let programs = [], using = null;

  function compile(type, source) {
    const s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(s));
    return s;
  }

  let generation = 1; // counts the GL contexts; pictures of an older one are uploaded again
  let lost = false;
  // Whether the canvas no longer shows the last frame whole: nothing drawn yet, a new context,
  // a label whose font was still loading. A resized canvas is cleared too (drawnSize).
  let stale = true;
  let drawnSize = [0, 0];
  const wakeGame = () => { if (typeof Module !== 'undefined' && Module._gelarion_wake) Module._gelarion_wake(); };

  function setUp() {
    canvas = document.getElementById('game');
    // The drawing buffer is kept, so a frame draws only where it changed. No depth buffer:
    // nothing uses it.
    gl = canvas.getContext('webgl', { alpha: false, antialias: false, depth: false, stencil: false,
                                      premultipliedAlpha: false, preserveDrawingBuffer: true });
    if (!gl) throw new Error('this browser cannot draw with WebGL');
    // Phones drop the GL context of a page in the background; drawing waits for a new one.
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      lost = true;
    });
    canvas.addEventListener('webglcontextrestored', () => {
      textures.clear();
      pictures.clear();
      colours.clear();
      labels.clear();
      ++generation;
      createObjects();
      lost = false;
      stale = true;
      wakeGame();
    });
    createObjects();
  }

  function createObjects() {
    const vertex = compile(gl.VERTEX_SHADER, vertexShader);
    programs = kMixings.map((mixing) => {
      const program = gl.createProgram();
      gl.attachShader(program, vertex);
      gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragmentShader(mixing)));
      // The same attribute slots in every program, so the one vertex layout serves them all.
      gl.bindAttribLocation(program, attribs.pos, 'aPos');
      gl.bindAttribLocation(program, attribs.uv, 'aUv');
      gl.bindAttribLocation(program, attribs.color, 'aColor');
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
      gl.useProgram(program);
      gl.uniform1i(gl.getUniformLocation(program, 'uTex'), 0);
      return { program, view: gl.getUniformLocation(program, 'uView'), mix: gl.getUniformLocation(program, 'uMix'),
               viewSet: [-1, -1], mixSet: new Float32Array([NaN, NaN, NaN, NaN]) };
    });
    using = programs[programs.length - 1];
    // The one buffer and texture unit, the clear colour: set once for the context's life.
    vertexBuffer = gl.createBuffer();
    bindVertices();
    gl.activeTexture(gl.TEXTURE0);
    gl.clearColor(0, 0, 0, 1);
    clearing.fill(0);
    viewport[0] = viewport[1] = -1;
    gl.enable(gl.BLEND);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    white = upload(1, 1, new Uint8Array([255, 255, 255, 255]));
    layer.texture = layer.framebuffer = null;
    layer.valid = false;
    layer.usable = true;
    shown = false;
    // Kept in memory, not on the GPU: its pixels go to a WebGL texture, and reading them back
    // from the GPU would stall every label upload.
    if (!scratch) scratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  }

  // A new texture of `width` x `height`, bound, edges clamped, filtered as `filter`; its pixels
  // from `source` (bytes, an image or a canvas), or left undefined when there is none.
  function newTexture(width, height, filter, source) {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    if (!source || source instanceof Uint8Array)
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, source || null);
    else
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    t.width = width;
    t.height = height;
    t.filter = filter;
    return t;
  }

  function upload(width, height, source) {
    return newTexture(width, height, gl.LINEAR, source);
  }

  // The bound texture `t` filtered as `filter`, set only when it changes.
  function filtered(t, filter) {
    if (t.filter === filter) return;
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
    t.filter = filter;
  }

  // Whether the quad of 6 vertices at `at` in `f32` lays texture `t` texel for pixel on the canvas,
  // each texel's centre on a pixel's: sampled there, the nearest texel is exactly what the four
  // around it filter to, and it costs the GPU a quarter of the reads (the background, most labels).
  const kOnPixel = 1e-3; // far below what moves a filtered sample by a colour level
  function texelForPixel(f32, at, t) {
    const sx = canvas.width / view[0], sy = canvas.height / view[1];
    let x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity;
    for (let k = 0; k < 6; ++k) {
      const o = at + k * kFloatsPerVertex;
      x0 = Math.min(x0, f32[o]); x1 = Math.max(x1, f32[o]);
      y0 = Math.min(y0, f32[o + 1]); y1 = Math.max(y1, f32[o + 1]);
    }
    // Texture coordinates at the corners, as the vertices on them give them: an unturned
    // rectangle has one u along each vertical edge and one v along each horizontal one.
    const u = [NaN, NaN], v = [NaN, NaN];
    for (let k = 0; k < 6; ++k) {
      const o = at + k * kFloatsPerVertex;
      const right = f32[o] === x1, top = f32[o + 1] === y1;
      if ((!right && f32[o] !== x0) || (!top && f32[o + 1] !== y0)) return false;
      const i = right ? 1 : 0, j = top ? 1 : 0;
      if (Number.isNaN(u[i])) u[i] = f32[o + 2]; else if (u[i] !== f32[o + 2]) return false;
      if (Number.isNaN(v[j])) v[j] = f32[o + 3]; else if (v[j] !== f32[o + 3]) return false;
    }
    const onPixel = (x) => Math.abs(x - Math.round(x)) < kOnPixel;
    const px0 = x0 * sx, px1 = x1 * sx, py0 = y0 * sy, py1 = y1 * sy;
    if (!onPixel(px0) || !onPixel(px1) || !onPixel(py0) || !onPixel(py1)) return false;
    const tu0 = u[0] * t.width, tu1 = u[1] * t.width, tv0 = v[0] * t.height, tv1 = v[1] * t.height;
    if (!onPixel(tu0) || !onPixel(tv0)) return false;
    return Math.abs(Math.abs(tu1 - tu0) - (px1 - px0)) < kOnPixel &&
           Math.abs(Math.abs(tv1 - tv0) - (py1 - py0)) < kOnPixel;
  }

  function bindVertices() {
    const stride = kFloatsPerVertex * 4;
    gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
    gl.enableVertexAttribArray(attribs.pos);
    gl.vertexAttribPointer(attribs.pos, 2, gl.FLOAT, false, stride, 0);
    gl.enableVertexAttribArray(attribs.uv);
    gl.vertexAttribPointer(attribs.uv, 2, gl.FLOAT, false, stride, 8);
    gl.enableVertexAttribArray(attribs.color);
    gl.vertexAttribPointer(attribs.color, 4, gl.FLOAT, false, stride, 16);
  }

  // The program for mix `index` of those at `m0` in `f32` in blend `mode`, in use with the view
  // and the mix set; uniforms and the program change only when they differ. `always` sets them
  // whatever they were (checkFrame's plain frame).
  function useFor(f32, m0, index, mode, always) {
    let p = programs[kUnmixed];
    const m = m0 + index * kFloatsPerMix;
    // A veil of no opacity mixes nothing.
    if (index !== 0 && (f32[m + 3] !== 1 || f32[m] !== 0 || f32[m + 1] !== 0 || f32[m + 2] !== 0))
      p = programs[mode === kBlend.premultiplied ? kMixedByAlpha : kMixed];
    if (p !== using || always) gl.useProgram((using = p).program);
    if (p.viewSet[0] !== view[0] || p.viewSet[1] !== view[1] || always) {
      gl.uniform2f(p.view, view[0], view[1]);
      p.viewSet[0] = view[0];
      p.viewSet[1] = view[1];
    }
    if (p === programs[kUnmixed]) return;
    // Added light only keeps its share: the veil's colour is in what it is added to.
    const added = mode === kBlend.additive ? 0 : 1;
    const r = f32[m] * added, g = f32[m + 1] * added, b = f32[m + 2] * added, keep = f32[m + 3];
    const set = p.mixSet;
    if (r !== set[0] || g !== set[1] || b !== set[2] || keep !== set[3] || always) {
      gl.uniform4f(p.mix, r, g, b, keep);
      set[0] = r; set[1] = g; set[2] = b; set[3] = keep;
    }
  }

  // The clear colour, set only when it changes.
  const clearing = new Float32Array(3);
  function clearTo(r, g, b) {
    if (r !== clearing[0] || g !== clearing[1] || b !== clearing[2]) {
      gl.clearColor(r, g, b, 1);
      clearing[0] = r; clearing[1] = g; clearing[2] = b;
    }
    gl.clear(gl.COLOR_BUFFER_BIT);
  }

  // The blend mode in effect (kNoBlend: blending off), so a frame sets it only when it changes.
  let blending = null;
  function blend(mode) {
    if (mode === blending) return;
    if (mode === kNoBlend) gl.disable(gl.BLEND);
    else {
      if (blending === kNoBlend || blending === null) gl.enable(gl.BLEND);
      if (mode === kBlend.additive) gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE, gl.ZERO, gl.ONE);
      else if (mode === kBlend.premultiplied) gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
      else gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    }
    blending = mode;
  }

  // Makes the GL context once; the canvas's size is the page's (js/screen.js).
  function start() {
    if (!gl) setUp();
  }

  // A picture of `pointWidth` x `pointHeight` points, decoded at `width` x `height` pixels; one
  // of a single colour comes as that one texel.
  function createTexture(width, height, rgba, oneColour, name, pointWidth, pointHeight) {
    const id = nextTexture++;
    textures.set(id, oneColour ? upload(1, 1, rgba) : upload(width, height, rgba));
    pictures.set(id, { name, width, height, pointWidth, pointHeight, oneColour });
    if (oneColour) colours.set(id, { width, height, texel: rgba.slice(0, 4) });
    return id;
  }

  function dropTexture(id) {
    const t = textures.get(id);
    if (t) gl.deleteTexture(t);
    textures.delete(id);
    pictures.delete(id);
    colours.delete(id);
  }

  // A label's picture: white text on clear, one line, the baseline at the font's ascent.
  function rasterise(entry, text, family, pixels, ascent, descent) {
    const height = Math.max(1, Math.ceil(ascent - descent));
    const font = `${pixels}px "${family}"`;
    scratch.font = font;
    const width = Math.max(1, Math.ceil(scratch.measureText(text).width));
    scratch.canvas.width = width;
    scratch.canvas.height = height;
    scratch.font = font; // resizing the canvas resets its state
    scratch.fillStyle = '#fff';
    scratch.textBaseline = 'alphabetic';
    scratch.clearRect(0, 0, width, height);
    scratch.fillText(text, 0, ascent);
    if (entry.texture) gl.deleteTexture(entry.texture);
    entry.texture = upload(width, height, scratch.canvas);
    entry.width = width;
    entry.height = height;
  }

  // Readies the label of the record at `t` in `f64` and writes its quad as 6 vertices at `at`
  // in `f32`. False while it cannot be drawn yet (its font still loading).
  function labelQuad(f64, t, f32, at, utf8) {
    const key = f64[t], revision = f64[t + 1];
    let e = labels.get(key);
    // The font's path and the text are read from memory only when the label is new or changed.
    const fontPath = e && e.revision === revision ? e.fontPath : utf8(f64[t + 17]);
    const family = GelarionWeb.fonts.family(fontPath);
    if (!family) {
      stale = true; // still loading: the label shows from the next frames on
      return false;
    }
    const size = f64[t + 2];
    // Rasterised at the density the view is drawn at now, so text is as sharp as the screen.
    const pixels = Math.max(1, Math.round(size * GelarionWeb.screen.pixelsPerPoint()));
    const scale = pixels / size; // points to raster pixels
    if (!e) labels.set(key, (e = { revision: -1, texture: null }));
    e.used = frame;
    if (e.revision !== revision || e.pixels !== pixels || e.family !== family) {
      rasterise(e, utf8(f64[t + 16]), family, pixels, f64[t + 3] * scale, f64[t + 4] * scale);
      e.revision = revision;
      e.pixels = pixels;
      e.family = family;
      e.fontPath = fontPath;
    }
    // The line hangs from the top of its box, as the engine measured it.
    for (let k = 0; k < 4; ++k) colour[k] = f64[t + 5 + k] / 255;
    for (let k = 0; k < 6; ++k) matrix[k] = f64[t + 9 + k];
    const w = e.width / scale, top = f64[t + 15], bottom = top - e.height / scale;
    corner(f32, at, 0, bottom, 0, 1);
    corner(f32, at + kFloatsPerVertex, w, bottom, 1, 1);
    corner(f32, at + 2 * kFloatsPerVertex, w, top, 1, 0);
    corner(f32, at + 3 * kFloatsPerVertex, 0, bottom, 0, 1);
    corner(f32, at + 4 * kFloatsPerVertex, w, top, 1, 0);
    corner(f32, at + 5 * kFloatsPerVertex, 0, top, 0, 0);
    return true;
  }

  // The label being written: its colour and its box's transform (a, b, c, d, tx, ty).
  const colour = new Float64Array(4), matrix = new Float64Array(6);
  function corner(f32, o, x, y, u, v) {
    f32[o] = matrix[0] * x + matrix[2] * y + matrix[4];
    f32[o + 1] = matrix[1] * x + matrix[3] * y + matrix[5];
    f32[o + 2] = u;
    f32[o + 3] = v;
    for (let k = 0; k < 4; ++k) f32[o + 4 + k] = colour[k];
  }

  // The view of the engine's vertices that is uploaded, kept while it is the same one.
  let uploadView = null;
  function vertexView(f32, at, floats) {
    if (!uploadView || uploadView.buffer !== f32.buffer || uploadView.byteOffset !== at * 4 ||
        uploadView.length !== floats)
      uploadView = f32.subarray(at, at + floats);
    return uploadView;
  }

  // A one-colour picture at its full size, as it was uploaded before it came as one texel.
  function wholeTexture(id, made) {
    const c = colours.get(id);
    const pixels = new Uint8Array(c.width * c.height * 4);
    for (let i = 0; i < pixels.length; i += 4) pixels.set(c.texel, i);
    const t = upload(c.width, c.height, pixels);
    made.push(t);
    return t;
  }

  // Draws the commands in order, their colours mixed by the mixes at `m0` in `f32`. `plain`
  // sets every state for every command, blends every picture, draws one-colour pictures at
  // their full size and every veil over what it covers, as drawn before: the pixels must not
  // tell them apart, but for the rounding of a mixed colour against a veil's (see checkFrame).
  // Only the commands `from` to `to` are drawn, those `box` overlaps when it is given (pixels
  // x0, y0, x1, y1 of the target), unmixed when `mixed` is false (the kept layer).
  const nearestCommands = new Set(); // those the last frame sampled at the nearest texel, for checkFrame
  function drawCommands(i32, c0, count, f64, t0, plain, f32, m0, v0,
                        { from = 0, to = count, mixed = true, box = null } = {}) {
    const made = [];
    let bound = null;
    blending = null;
    for (let i = from, c = c0 + from * kIntsPerCommand; i < to; ++i, c += kIntsPerCommand) {
      const n = i32[c + 4];
      if (n === 0 || (!plain && (i32[c + 5] & kFolded))) continue;
      if (box && !overlaps(boxes, i * 4, box)) continue;
      let t;
      if (i32[c] === 1) {
        const e = labels.get(f64[t0 + i32[c + 1] * kDoublesPerText]);
        t = e && e.texture;
      } else if (plain && colours.has(i32[c + 1])) {
        t = wholeTexture(i32[c + 1], made);
      } else {
        t = i32[c + 1] === 0 ? white : textures.get(i32[c + 1]);
      }
      if (!t) continue;
      if (plain) {
        bindVertices();
        gl.activeTexture(gl.TEXTURE0);
        blending = null;
      }
      if (t !== bound || plain) gl.bindTexture(gl.TEXTURE_2D, (bound = t));
      // A one-texel picture samples alike either way.
      if (t.width * t.height > 1) {
        const nearest = !plain && n === 6 && texelForPixel(f32, v0 + i32[c + 3] * kFloatsPerVertex, t);
        filtered(t, nearest ? gl.NEAREST : gl.LINEAR);
        if (nearest) nearestCommands.add(i);
      }
      blend((i32[c + 5] & kCovers) && !plain ? kNoBlend : i32[c + 2]);
      useFor(f32, m0, plain || !mixed ? 0 : i32[c + 6], i32[c + 2], plain);
      gl.drawArrays(gl.TRIANGLES, i32[c + 3], n);
    }
    for (const t of made) gl.deleteTexture(t);
  }

  // The kept layer's texture and framebuffer go, with what they held (a tablet's canvas is 22 MB).
  function dropLayer() {
    if (layer.texture) gl.deleteTexture(layer.texture);
    if (layer.framebuffer) gl.deleteFramebuffer(layer.framebuffer);
    layer.texture = layer.framebuffer = null;
    layer.valid = false;
  }

  // The kept layer's texture and framebuffer at the canvas's size, made anew when it differs;
  // false when the GPU cannot have one.
  function readyLayer() {
    const w = canvas.width, h = canvas.height;
    if (!layer.usable || w === 0 || h === 0) return false;
    if (layer.texture && layer.width === w && layer.height === h) return true;
    dropLayer();
    const most = gl.getParameter(gl.MAX_TEXTURE_SIZE);
    if (w > most || h > most) return false;
    // Shown texel for pixel: the nearest texel is the one.
    const t = newTexture(w, h, gl.NEAREST);
    const fb = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, t, 0);
    const complete = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    if (!complete) {
      gl.deleteFramebuffer(fb);
      gl.deleteTexture(t);
      layer.usable = false; // under a veil, every command drawn on the canvas, as without one
      return false;
    }
    layer.texture = t;
    layer.framebuffer = fb;
    layer.width = w;
    layer.height = h;
    return true;
  }

  // The quad that shows the layer: the whole view, its texture the right way up (a
  // framebuffer's first row is its bottom one).
  function layerQuad(f32, at, width, height) {
    const corners = [[0, 0], [1, 0], [1, 1], [0, 0], [1, 1], [0, 1]];
    for (let k = 0; k < 6; ++k) {
      const o = at + k * kFloatsPerVertex, [u, v] = corners[k];
      f32[o] = u * width;
      f32[o + 1] = v * height;
      f32[o + 2] = u;
      f32[o + 3] = v;
      f32[o + 4] = f32[o + 5] = f32[o + 6] = f32[o + 7] = 1;
    }
  }

  // Each command's box in canvas pixels (x0, y0, x1, y1), a pixel wider all round.
  let boxes = new Float64Array(0);
  function commandBoxes(f32, v0, i32, c0, count) {
    if (boxes.length < count * 4) boxes = new Float64Array(count * 8);
    const sx = canvas.width / view[0], sy = canvas.height / view[1];
    for (let i = 0, c = c0; i < count; ++i, c += kIntsPerCommand) {
      let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      for (let k = 0, o = v0 + i32[c + 3] * kFloatsPerVertex; k < i32[c + 4]; ++k, o += kFloatsPerVertex) {
        x0 = Math.min(x0, f32[o]); x1 = Math.max(x1, f32[o]);
        y0 = Math.min(y0, f32[o + 1]); y1 = Math.max(y1, f32[o + 1]);
      }
      boxes[i * 4] = Math.floor(x0 * sx) - 1;
      boxes[i * 4 + 1] = Math.floor(y0 * sy) - 1;
      boxes[i * 4 + 2] = Math.ceil(x1 * sx) + 1;
      boxes[i * 4 + 3] = Math.ceil(y1 * sy) + 1;
    }
  }
  const overlaps = (b, at, a) => b[at] < a[2] && a[0] < b[at + 2] && b[at + 1] < a[3] && a[1] < b[at + 3];

  // What drawing the areas costs the GPU, in pixels: each of the commands `from` to `to` they
  // overlap, clipped to them, and its call.
  function areasCost(areas, from, to) {
    let cost = 0;
    for (const a of areas) {
      for (let i = from; i < to; ++i) {
        if (!overlaps(boxes, i * 4, a)) continue;
        const w = Math.min(a[2], boxes[i * 4 + 2]) - Math.max(a[0], boxes[i * 4]);
        const h = Math.min(a[3], boxes[i * 4 + 3]) - Math.max(a[1], boxes[i * 4 + 1]);
        cost += w * h + kCallPixels;
      }
    }
    return cost;
  }

  // Draws each area in canvas pixels of the bound framebuffer: `under` it, then `over(area)`.
  function drawAreas(areas, under, over) {
    if (areas.length === 0) return;
    gl.enable(gl.SCISSOR_TEST);
    for (const a of areas) {
      gl.scissor(a[0], a[1], a[2] - a[0], a[3] - a[1]);
      under();
      over(a);
    }
    gl.disable(gl.SCISSOR_TEST);
  }

  const wholeCanvas = () => ({ areas: [[0, 0, canvas.width, canvas.height]], pixels: canvas.width * canvas.height });

  // The engine's `count` changed areas (x0, y0, x1, y1 in points at `at` in `f32`) in canvas
  // pixels, as they are or as the one rectangle round them, whichever costs the GPU less with
  // the commands `from` to `to`; all of the canvas once that is most of it. With their area.
  function pixelAreas(f32, at, count, from, to) {
    const w = canvas.width, h = canvas.height, most = kMostRedrawn * w * h;
    const sx = w / view[0], sy = h / view[1];
    const areas = [];
    const all = [Infinity, Infinity, -Infinity, -Infinity];
    let pixels = 0;
    for (let i = 0; i < count; ++i) {
      const o = at + i * 4;
      const a = [Math.max(0, Math.floor(f32[o] * sx)), Math.max(0, Math.floor(f32[o + 1] * sy)),
                 Math.min(w, Math.ceil(f32[o + 2] * sx)), Math.min(h, Math.ceil(f32[o + 3] * sy))];
      if (a[2] <= a[0] || a[3] <= a[1]) continue;
      areas.push(a);
      pixels += (a[2] - a[0]) * (a[3] - a[1]);
      for (let k = 0; k < 2; ++k) {
        all[k] = Math.min(all[k], a[k]);
        all[k + 2] = Math.max(all[k + 2], a[k + 2]);
      }
    }
    if (pixels > most) return wholeCanvas();
    if (areas.length > 1 && areasCost([all], from, to) < areasCost(areas, from, to)) {
      const round = (all[2] - all[0]) * (all[3] - all[1]);
      return round > most ? wholeCanvas() : { areas: [all], pixels: round };
    }
    return { areas, pixels };
  }

  // One frame of the view `width` x `height` points: `vertexCount` vertices at `v0` in `f32`,
  // `commandCount` commands at `c0` in `i32`, their labels at `t0` in `f64` (indices into the
  // engine's memory); `utf8` reads a string there. The mixes are at `m0` in `f32`, the clear
  // colour's is `clearMix`. The first `layerCount` commands are the layer below the first veil.
  // At `a0` in `f32`: the `frameAreas` areas where the frame changed, then the `layerAreas`
  // where the layer did. The last 6 vertices are room for the quad that shows the layer.
  function drawFrame(width, height, f32, v0, vertexCount, i32, c0, commandCount, f64, t0, utf8, m0, clearMix,
                     layerCount, a0, frameAreas, layerAreas) {
    if (lost) return;
    // A frame the canvas lacked (a picture or a font on its way, a new context) may lack
    // something anywhere; so may one of another size.
    if (stale || canvas.width !== drawnSize[0] || canvas.height !== drawnSize[1]) {
      shown = false;
      layer.valid = false;
    }
    if (wholeEveryFrame) shown = false;
    stale = false;
    wanted = false;
    drawnSize[0] = canvas.width;
    drawnSize[1] = canvas.height;
    view[0] = width;
    view[1] = height;
    // Labels first: their quads go into the one vertex upload.
    let complete = true;
    for (let i = 0, c = c0; i < commandCount; ++i, c += kIntsPerCommand) {
      if (i32[c] === 1 &&
          !labelQuad(f64, t0 + i32[c + 1] * kDoublesPerText, f32, v0 + i32[c + 3] * kFloatsPerVertex, utf8)) {
        i32[c + 4] = 0;
        complete = false;
      }
    }
    const quad = vertexCount - 6;
    layerQuad(f32, v0 + quad * kFloatsPerVertex, width, height);
    if (viewport[0] !== canvas.width || viewport[1] !== canvas.height) {
      viewport[0] = canvas.width;
      viewport[1] = canvas.height;
      gl.viewport(0, 0, canvas.width, canvas.height);
    }
    gl.bufferData(gl.ARRAY_BUFFER, vertexView(f32, v0, vertexCount * kFloatsPerVertex), gl.STREAM_DRAW);
    nearestCommands.clear();
    commandBoxes(f32, v0, i32, c0, commandCount);
    // Under a veil, what lies below it is the kept layer, drawn again unmixed where it changed.
    const veiled = layerCount > 0 && layerCount < commandCount && readyLayer();
    let layerPlan = null;
    if (veiled) {
      layerPlan = layer.valid ? pixelAreas(f32, a0 + frameAreas * 4, layerAreas, 0, layerCount) : wholeCanvas();
      gl.bindFramebuffer(gl.FRAMEBUFFER, layer.framebuffer);
      drawAreas(layerPlan.areas, () => clearTo(0, 0, 0),
                (box) => drawCommands(i32, c0, commandCount, f64, t0, false, f32, m0, v0, { to: layerCount, mixed: false, box }));
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      layer.valid = complete;
    } else {
      dropLayer(); // no veil: the canvas alone keeps the picture
    }
    // The canvas again where the frame changed: the layer shown with the veils' mix and what
    // lies over it, or every command.
    const from = veiled ? layerCount : 0;
    const plan = shown ? pixelAreas(f32, a0, frameAreas, from, commandCount) : wholeCanvas();
    const clearAt = m0 + clearMix * kFloatsPerMix;
    const under = veiled ? () => {
      gl.bindTexture(gl.TEXTURE_2D, layer.texture);
      blend(kNoBlend);
      useFor(f32, m0, clearMix, kBlend.alpha, false);
      gl.drawArrays(gl.TRIANGLES, quad, 6);
    } : () => clearTo(f32[clearAt], f32[clearAt + 1], f32[clearAt + 2]);
    drawAreas(plan.areas, under, (box) => drawCommands(i32, c0, commandCount, f64, t0, false, f32, m0, v0, { from, box }));
    shown = complete;
    const drew = plan.areas.length > 0 || (layerPlan && layerPlan.areas.length > 0);
    if (check) {
      const tracked = readPixels(null);
      // Drawn plainly elsewhere, so that the canvas keeps what it shows.
      const plainAt = readyPlain();
      gl.bindFramebuffer(gl.FRAMEBUFFER, plainAt);
      clearTo(0, 0, 0);
      drawCommands(i32, c0, commandCount, f64, t0, true, f32, m0, v0);
      const plain = readPixels(plainAt);
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);
      // How many pixels differ, and by how much at most in any colour channel (the canvas has no
      // alpha to show).
      let differing = 0, most = 0;
      for (let i = 0; i < plain.length; i += 4) {
        let d = 0;
        for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(plain[i + k] - tracked[i + k]));
        if (d > 0) ++differing;
        most = Math.max(most, d);
      }
      const covering = [], folded = [];
      for (let i = 0, c = c0; i < commandCount; ++i, c += kIntsPerCommand) {
        covering.push(i32[c + 5] & kCovers ? 1 : 0);
        folded.push(i32[c + 5] & kFolded ? 1 : 0);
      }
      check({ width: canvas.width, height: canvas.height, differing, most, commands: commandCount,
              covering, folded, nearest: [...nearestCommands], layerCommands: veiled ? layerCount : 0,
              layerRedrawn: layerPlan ? layerPlan.pixels : 0, redrawn: plan.pixels,
              layerHeld: layer.texture !== null });
      check = null;
    }
    // When the player first sees the game, for the loading benchmark (web/bench/budget.mjs).
    if (drew && ++frame === 1 && window.performance && performance.mark) performance.mark('gelarion-first-frame');
    labels.forEach(dropUnused);
  }

  function dropUnused(e, key) {
    if (frame - e.used > kUnusedFrames) {
      if (e.texture) gl.deleteTexture(e.texture);
      labels.delete(key);
    }
  }

  // For tests: the next frame drawn is drawn twice, as it is and plainly (drawCommands), and the
  // promise says in how many pixels the two differ and how the layer was drawn.
  let check = null;
  let wanted = false; // a frame is asked for, changed or not
  // With `whole`, the canvas and the kept layer are drawn again all over first.
  function checkFrame(whole = false) {
    return new Promise((done) => {
      check = done;
      wanted = true;
      if (whole) shown = layer.valid = false;
      wakeGame();
    });
  }

  // For the benchmarks: every animation frame drawn whole, as if all of it changed (the kept
  // layer still drawn again only where it changed).
  function drawEveryFrame(on) {
    wholeEveryFrame = on;
    wakeGame();
  }

  // The pixels of `framebuffer` (null: the canvas).
  function readPixels(framebuffer) {
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    const out = new Uint8Array(canvas.width * canvas.height * 4);
    gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, out);
    return out;
  }

  // A framebuffer of the canvas's size for checkFrame's plain drawing, made for each check.
  let plainTarget = null;
  function readyPlain() {
    if (plainTarget) {
      gl.deleteFramebuffer(plainTarget.framebuffer);
      gl.deleteTexture(plainTarget.texture);
    }
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, canvas.width, canvas.height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    plainTarget = { texture, framebuffer };
    return framebuffer;
  }

  // Whether even an unchanged frame must be drawn: the canvas lost or lacks the last one.
  function needsFrame() {
    return stale || wanted || wholeEveryFrame || lost || !canvas || canvas.width !== drawnSize[0] || canvas.height !== drawnSize[1];
  }

  // For tests: what is on screen right now.
  function stats() {
    return { textures: textures.size, labels: labels.size, width: canvas ? canvas.width : 0,
             height: canvas ? canvas.height : 0, frames: frame,
             pictures: [...pictures.values()].map((p) => Object.assign({}, p)) };
  }

  // Pictures that were on their way are here: the next frame draws them, changed or not.
  function refresh() {
    stale = true;
    wakeGame();
  }

  return { start, createTexture, dropTexture, frame: drawFrame, stats, needsFrame, checkFrame, refresh,
           drawEveryFrame, wakeGame, generation: () => generation };
})();

// Fonts by the engine's path: the page registers the game's font before the game starts; any
// other font file is read from the packaged folder on first use.
GelarionWeb.fonts = (function () {
  const families = new Map(); // path -> { family, face }
  let next = 1;

  function add(path, family) {
    const bytes = FS.readFile(path);
    const face = new FontFace(family, bytes.buffer.slice(bytes.byteOffset,
                                                         bytes.byteOffset + bytes.byteLength));
    const entry = { family, face, ready: false };
    families.set(path, entry);
    document.fonts.add(face);
    return face.load().then(() => {
      entry.ready = true;
      GelarionWeb.renderer.wakeGame(); // labels waiting for it show now
    }, (e) => {
      console.warn(`font ${path}: ${e}`);
    });
  }

  function family(path) {
    let e = families.get(path);
    if (!e) {
      try { add(path, `GelarionFont${next++}`); } catch (err) { families.set(path, { ready: false }); }
      e = families.get(path);
    }
    return e.ready ? e.family : null;
  }

  return { add, family };
})();
