// The page's WebGL renderer for the engine's draw list: one shader for textured triangles with
// vertex colours, the three blend modes, pictures uploaded once, and text rasterised in the
// page's fonts into textures cached per label and revision.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.renderer = (function () {
  const kFloatsPerVertex = 8;
  const kUnusedFrames = 3; // a label texture not drawn for this many frames is dropped
  const kBlend = { alpha: 0, additive: 1, premultiplied: 2 };

  let canvas = null, gl = null, program = null;
  let vertexBuffer = null, textBuffer = null, white = null;
  let attribs = {}, viewUniform = null;
  let view = [1, 1];
  const textures = new Map();
  const pictures = new Map(); // id -> what it shows, for tests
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
  const fragmentShader = `
    precision mediump float;
    uniform sampler2D uTex; varying vec2 vUv; varying vec4 vColor;
    void main() { gl_FragColor = texture2D(uTex, vUv) * vColor; }`;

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
    gl = canvas.getContext('webgl', { alpha: false, antialias: false, premultipliedAlpha: false,
                                      preserveDrawingBuffer: false });
    if (!gl) throw new Error('this browser cannot draw with WebGL');
    // Phones drop the GL context of a page in the background; drawing waits for a new one.
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      lost = true;
    });
    canvas.addEventListener('webglcontextrestored', () => {
      textures.clear();
      pictures.clear();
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
    program = gl.createProgram();
    gl.attachShader(program, compile(gl.VERTEX_SHADER, vertexShader));
    gl.attachShader(program, compile(gl.FRAGMENT_SHADER, fragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
    gl.useProgram(program);
    attribs = { pos: gl.getAttribLocation(program, 'aPos'), uv: gl.getAttribLocation(program, 'aUv'),
                color: gl.getAttribLocation(program, 'aColor') };
    viewUniform = gl.getUniformLocation(program, 'uView');
    gl.uniform1i(gl.getUniformLocation(program, 'uTex'), 0);
    vertexBuffer = gl.createBuffer();
    textBuffer = gl.createBuffer();
    gl.enable(gl.BLEND);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    white = upload(1, 1, new Uint8Array([255, 255, 255, 255]));
    // Kept in memory, not on the GPU: its pixels go to a WebGL texture, and reading them back
    // from the GPU would stall every label upload.
    if (!scratch) scratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  }

  function upload(width, height, source) {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    if (source instanceof Uint8Array)
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, source);
    else
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    return t;
  }

  function bindBuffer(buffer) {
    const stride = kFloatsPerVertex * 4;
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.enableVertexAttribArray(attribs.pos);
    gl.vertexAttribPointer(attribs.pos, 2, gl.FLOAT, false, stride, 0);
    gl.enableVertexAttribArray(attribs.uv);
    gl.vertexAttribPointer(attribs.uv, 2, gl.FLOAT, false, stride, 8);
    gl.enableVertexAttribArray(attribs.color);
    gl.vertexAttribPointer(attribs.color, 4, gl.FLOAT, false, stride, 16);
  }

  function blend(mode) {
    if (mode === kBlend.additive) gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE, gl.ZERO, gl.ONE);
    else if (mode === kBlend.premultiplied) gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    else gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
  }

  // Makes the GL context once; the canvas's size is the page's (js/screen.js).
  function start() {
    if (!gl) setUp();
  }

  // A picture of `pointWidth` x `pointHeight` points, decoded at `width` x `height` pixels.
  function createTexture(width, height, rgba, name, pointWidth, pointHeight) {
    const id = nextTexture++;
    textures.set(id, upload(width, height, rgba));
    pictures.set(id, { name, width, height, pointWidth, pointHeight });
    return id;
  }

  function dropTexture(id) {
    const t = textures.get(id);
    if (t) gl.deleteTexture(t);
    textures.delete(id);
    pictures.delete(id);
  }

  function begin(width, height, vertices) {
    if (lost) return;
    stale = false;
    drawnSize = [canvas.width, canvas.height];
    view = [width, height];
    gl.viewport(0, 0, canvas.width, canvas.height);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.uniform2f(viewUniform, width, height);
    gl.bindBuffer(gl.ARRAY_BUFFER, vertexBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, vertices, gl.STREAM_DRAW);
  }

  function triangles(texture, mode, first, count) {
    if (lost) return;
    const t = texture === 0 ? white : textures.get(texture);
    if (!t) return;
    bindBuffer(vertexBuffer);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, t);
    blend(mode);
    gl.drawArrays(gl.TRIANGLES, first, count);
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

  function text(key, revision, str, fontPath, size, ascent, descent, r, g, b, opacity,
                ma, mb, mc, md, tx, ty, boxHeight) {
    const family = GelarionWeb.fonts.family(fontPath);
    if (!family || lost) {
      stale = true; // still loading: the label shows from the next frames on
      return;
    }
    // Rasterised at the density the view is drawn at now, so text is as sharp as the screen.
    const pixels = Math.max(1, Math.round(size * GelarionWeb.screen.pixelsPerPoint()));
    const scale = pixels / size; // points to raster pixels
    let e = labels.get(key);
    if (!e) labels.set(key, (e = { revision: -1, texture: null }));
    e.used = frame;
    if (e.revision !== revision || e.pixels !== pixels || e.family !== family) {
      rasterise(e, str, family, pixels, ascent * scale, descent * scale);
      e.revision = revision;
      e.pixels = pixels;
      e.family = family;
    }
    // The line hangs from the top of its box, as the engine measured it.
    const w = e.width / scale, h = e.height / scale;
    const top = boxHeight, bottom = boxHeight - h;
    const at = (x, y, u, v) => [ma * x + mc * y + tx, mb * x + md * y + ty, u, v,
                                r / 255, g / 255, b / 255, opacity / 255];
    const bl = at(0, bottom, 0, 1), br = at(w, bottom, 1, 1);
    const tr = at(w, top, 1, 0), tl = at(0, top, 0, 0);
    gl.bindBuffer(gl.ARRAY_BUFFER, textBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(bl.concat(br, tr, bl, tr, tl)),
                  gl.STREAM_DRAW);
    bindBuffer(textBuffer);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, e.texture);
    blend(kBlend.alpha);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
  }

  function end() {
    if (lost) return;
    // When the player first sees the game, for the loading benchmark (web/bench/budget.mjs).
    if (++frame === 1 && window.performance && performance.mark) performance.mark('gelarion-first-frame');
    labels.forEach((e, key) => {
      if (frame - e.used > kUnusedFrames) {
        if (e.texture) gl.deleteTexture(e.texture);
        labels.delete(key);
      }
    });
  }

  // Whether even an unchanged frame must be drawn: the canvas lost or lacks the last one.
  function needsFrame() {
    return stale || lost || !canvas || canvas.width !== drawnSize[0] || canvas.height !== drawnSize[1];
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

  return { start, createTexture, dropTexture, begin, triangles, text, end, stats, needsFrame, refresh,
           wakeGame, generation: () => generation };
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
