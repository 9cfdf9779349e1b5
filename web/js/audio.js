// Sound through Web Audio: one looping music track that pauses and resumes where it was, and
// one-shot effects. Files are read from the packaged asset folder and decoded once. Browsers
// keep sound off until the player first touches the page; unlock() is called on every touch.
var GelarionWeb = GelarionWeb || {};

GelarionWeb.audio = (function () {
  let ctx = null;
  const buffers = new Map(); // path -> Promise of an AudioBuffer, or null when undecodable
  const music = { path: null, loop: true, playing: false, source: null, startedAt: 0, offset: 0,
                  serial: 0 };
  const effects = new Set();
  let effectSerial = 0;

  function context() {
    if (!ctx) {
      const Ctor = window.AudioContext || window.webkitAudioContext;
      if (!Ctor) return null;
      ctx = new Ctor();
    }
    return ctx;
  }

  function unlock() {
    const c = context();
    if (c && c.state === 'suspended') c.resume().catch(() => {});
  }

  // Sounds come after the menu's first frame: a sound asked for earlier waits for its file.
  function load(path) {
    if (!buffers.has(path)) {
      const c = context();
      const p = GelarionWeb.loader.whenFile(path).then((there) => {
        if (!there) throw new Error('no such file');
        const bytes = FS.readFile(path);
        const data = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        return new Promise((resolve) => c.decodeAudioData(data, resolve, () => resolve(null)))
          .then((b) => { if (!b) console.warn(`sound ${path}: cannot decode`); return b; });
      }).catch((e) => {
        console.warn(`sound ${path}: ${e && e.message ? e.message : e}`);
        return null;
      });
      buffers.set(path, p);
    }
    return buffers.get(path);
  }

  function stopMusicSource() {
    if (!music.source) return;
    music.source.onended = null;
    try { music.source.stop(); } catch (e) { /* never started */ }
    music.source = null;
  }

  // Where the track is now, in seconds from its start.
  function musicPosition() {
    if (!music.source) return music.offset;
    const d = music.source.buffer.duration;
    const t = music.offset + (ctx.currentTime - music.startedAt);
    return music.loop ? t % d : Math.min(t, d);
  }

  function startMusic() {
    const serial = ++music.serial;
    if (!context() || !music.path) return;
    load(music.path).then((buffer) => {
      if (!buffer || serial !== music.serial || !music.playing) return;
      const s = ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = music.loop;
      s.connect(ctx.destination);
      const offset = music.offset % buffer.duration;
      s.start(0, offset);
      s.onended = () => { if (music.source === s) { music.source = null; music.offset = 0; } };
      music.source = s;
      music.startedAt = ctx.currentTime;
      music.offset = offset;
    });
  }

  function playMusic(path, loop) {
    stopMusicSource();
    music.path = path;
    music.loop = loop;
    music.offset = 0;
    music.playing = true;
    startMusic();
  }

  function pauseMusic() {
    if (!music.playing) return;
    music.offset = musicPosition();
    music.playing = false;
    ++music.serial; // a start still decoding is called off
    stopMusicSource();
  }

  function resumeMusic() {
    if (music.playing || !music.path) return;
    music.playing = true;
    startMusic();
  }

  function playEffect(path, loop, pitch, pan, gain) {
    const c = context();
    // Before the first touch an effect would only pile up and play late.
    if (!c || c.state !== 'running') return;
    const serial = effectSerial;
    load(path).then((buffer) => {
      if (!buffer || serial !== effectSerial) return;
      const s = c.createBufferSource();
      s.buffer = buffer;
      s.loop = loop;
      s.playbackRate.value = pitch > 0 ? pitch : 1;
      const g = c.createGain();
      g.gain.value = Math.max(0, gain);
      let out = g;
      if (c.createStereoPanner) {
        const p = c.createStereoPanner();
        p.pan.value = Math.max(-1, Math.min(1, pan));
        g.connect(p);
        out = p;
      }
      s.connect(g);
      out.connect(c.destination);
      s.onended = () => effects.delete(s);
      effects.add(s);
      s.start();
    });
  }

  function stopEffects() {
    ++effectSerial;
    for (const s of effects) {
      try { s.stop(); } catch (e) { /* already over */ }
    }
    effects.clear();
  }

  // For tests: what is sounding.
  function state() {
    return { context: ctx ? ctx.state : 'none', music: music.path, musicPlaying: music.playing,
             musicSounding: !!music.source, musicLoops: music.source ? music.source.loop : null,
             effects: effects.size };
  }

  return { unlock, playMusic, pauseMusic, resumeMusic, playEffect, stopEffects, state };
})();
