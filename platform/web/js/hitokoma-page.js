// The page around the game: loads what the first frame needs (with a progress bar), then the
// rest in the background; draws each frame's list on the canvas, takes pointer and touch
// input, plays sound through Web Audio and offers the browser's services to the game.
// `?test` in the address: the game runs only when window.hitokoma.step() says so.
(function () {
  'use strict';

  const GAME_W = 1080;
  const GAME_H = 1920;
  const FRAME_MS = 25; // 40 frames a second
  const MAX_FRAMES_PER_TICK = 4; // after a stall the game goes on rather than leaping
  const EFFECT_CHANNELS = 5;
  const STORE_PREFIX = 'hitokoma:';
  const DATA_DIR = '/data';
  const FONT_FAMILY = '"Noto Sans CJK JP", "Noto Sans JP", "IPAGothic", "IPAPGothic", sans-serif';
  const LINE_SKIP = 1.2; // line height over font size
  const ITEM_FLOATS = 15;
  const HEADER_FLOATS = 7;

  const testMode = new URLSearchParams(location.search).has('test');
  const hk = (window.hitokoma = window.hitokoma || {});
  let resolveReady;
  let rejectReady;
  hk.ready = new Promise((resolve, reject) => {
    resolveReady = resolve;
    rejectReady = reject;
  });
  hk.firstFrameMs = undefined;
  hk.firstFiles = []; // what was fetched before the first frame was shown
  hk.test = testMode;

  const canvas = document.getElementById('game');
  const ctx = canvas.getContext('2d');
  const progress = document.getElementById('progress');
  const progressBar = document.getElementById('progress-bar');
  const progressText = document.getElementById('progress-text');

  let Module = null;
  let manifest = null;
  let lastFrame = null; // the last list handed over, for redraws
  let started = false;

  // ----- loading

  const fileInfo = (path) => (manifest && manifest.files[path]) || null;
  const fetched = new Map(); // path -> Promise<ArrayBuffer>
  let firstBytesTotal = 0;
  let firstBytesDone = 0;

  function showProgress() {
    const k = firstBytesTotal > 0 ? Math.min(1, firstBytesDone / firstBytesTotal) : 0;
    progressBar.style.width = (k * 100).toFixed(1) + '%';
  }

  // The file's bytes, fetched once; counted on the progress bar while the first set loads.
  function fetchBytes(path, counted) {
    let p = fetched.get(path);
    if (p) return p;
    if (!hk.firstFrameMs) hk.firstFiles.push(path);
    p = fetch(encodeURI(path)).then(async (response) => {
      if (!response.ok) throw new Error(path + ': ' + response.status + ' ' + response.statusText);
      if (!counted || !response.body) {
        const buffer = await response.arrayBuffer();
        if (counted) {
          firstBytesDone += buffer.byteLength;
          showProgress();
        }
        return buffer;
      }
      const reader = response.body.getReader();
      const parts = [];
      let length = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        length += value.length;
        firstBytesDone += value.length;
        showProgress();
      }
      const out = new Uint8Array(length);
      let at = 0;
      for (const part of parts) {
        out.set(part, at);
        at += part.length;
      }
      return out.buffer;
    });
    fetched.set(path, p);
    return p;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error(src + ': cannot be loaded'));
      document.head.appendChild(s);
    });
  }

  // ----- sprites

  const spriteFiles = new Map(); // sprite name -> path
  const sprites = new Map(); // id -> {name, shape, color, label, w, h, image, loading}
  const texts = new Map(); // id -> text
  const images = new Map(); // path -> {bitmap, promise}
  const pendingImages = new Set(); // promises of images being decoded

  function spriteName(path) {
    let stem = path.slice(path.lastIndexOf('/') + 1).replace(/\.png$/i, '');
    if (stem.length > 3 && stem.endsWith('@2x')) stem = stem.slice(0, -3);
    return stem;
  }

  function decodeImage(buffer) {
    const blob = new Blob([buffer], { type: 'image/png' });
    if (window.createImageBitmap) return createImageBitmap(blob);
    return new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error('not a readable image'));
      img.src = URL.createObjectURL(blob);
    });
  }

  // The image of a path, decoded once; redraws the frame when it arrives.
  function imageFor(path) {
    let entry = images.get(path);
    if (entry) return entry;
    entry = { bitmap: null, promise: null };
    images.set(path, entry);
    entry.promise = fetchBytes(path, false)
      .then((bytes) => {
        fetched.delete(path); // the decoded image is what is kept
        return decodeImage(bytes);
      })
      .then((bitmap) => {
        entry.bitmap = bitmap;
        redraw();
      })
      .catch((e) => console.error(path + ': ' + e.message))
      .finally(() => pendingImages.delete(entry.promise));
    pendingImages.add(entry.promise);
    return entry;
  }

  // Resolves once every image asked for so far is decoded (or failed).
  async function imagesSettled() {
    while (pendingImages.size > 0) await Promise.all([...pendingImages]);
  }

  // ----- drawing

  const css = (r, g, b, a) =>
    'rgba(' +
    Math.round(clamp01(r) * 255) +
    ',' +
    Math.round(clamp01(g) * 255) +
    ',' +
    Math.round(clamp01(b) * 255) +
    ',' +
    clamp01(a) +
    ')';
  const clamp01 = (v) => (v > 1 ? 1 : v > 0 ? v : 0);

  const tinted = new Map(); // "path|r,g,b" -> canvas
  function tintedImage(path, bitmap, r, g, b) {
    const key = path + '|' + r.toFixed(3) + ',' + g.toFixed(3) + ',' + b.toFixed(3);
    let c = tinted.get(key);
    if (c) return c;
    c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const t = c.getContext('2d');
    t.drawImage(bitmap, 0, 0);
    t.globalCompositeOperation = 'multiply';
    t.fillStyle = css(r, g, b, 1);
    t.fillRect(0, 0, c.width, c.height);
    t.globalCompositeOperation = 'destination-in';
    t.drawImage(bitmap, 0, 0);
    if (tinted.size > 64) tinted.delete(tinted.keys().next().value);
    tinted.set(key, c);
    return c;
  }

  function font(px) {
    return px.toFixed(2) + 'px ' + FONT_FAMILY;
  }

  // Lines centred on the origin of the current transform.
  function drawLines(text, px, fill) {
    const lines = text.split('\n');
    ctx.font = font(px);
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillStyle = fill;
    const skip = px * LINE_SKIP;
    const top = (-(lines.length - 1) * skip) / 2;
    lines.forEach((line, i) => ctx.fillText(line, 0, top + i * skip));
  }

  const labelWidths = new Map(); // label -> widest line at 40 px
  function drawLabel(sprite, k, c, fill) {
    const lines = sprite.label.split('\n');
    let widest = labelWidths.get(sprite.label);
    if (widest === undefined) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.font = font(40);
      widest = Math.max(0, ...lines.map((l) => (l ? ctx.measureText(l).width : 0)));
      labelWidths.set(sprite.label, widest);
    }
    if (!(widest > 0)) return;
    const bw = Math.hypot(c[2] - c[0], c[3] - c[1]);
    const bh = Math.hypot(c[6] - c[0], c[7] - c[1]);
    const px = Math.min((0.85 * bw * 40) / widest, (0.7 * bh) / (lines.length * LINE_SKIP), 0.3 * bh);
    if (px < 4) return;
    const lum = 0.2126 * fill[0] + 0.7152 * fill[1] + 0.0722 * fill[2];
    const ink = lum > 0.55 ? [0.1, 0.1, 0.12] : [0.97, 0.97, 0.97];
    textTransform(k, c);
    drawLines(sprite.label, px, css(ink[0], ink[1], ink[2], fill[3]));
  }

  // Origin at the box's centre, axes along its sides, one unit a screen pixel.
  function textTransform(k, c) {
    let rx = c[2] - c[0];
    let ry = c[3] - c[1];
    let dx = c[0] - c[6];
    let dy = c[1] - c[7];
    const lr = Math.hypot(rx, ry);
    const ld = Math.hypot(dx, dy);
    if (lr > 1e-6) (rx /= lr), (ry /= lr);
    else (rx = 1), (ry = 0);
    if (ld > 1e-6) (dx /= ld), (dy /= ld);
    else (dx = 0), (dy = 1);
    const cx = (c[0] + c[4]) / 2;
    const cy = (c[1] + c[5]) / 2;
    ctx.setTransform(k * rx, k * ry, k * dx, k * dy, k * cx, k * cy);
  }

  function render(f) {
    const w = f[0] || GAME_W;
    const k = canvas.width / w;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = css(f[2], f[3], f[4], 1);
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    const n = f[6];
    const c = new Array(8);
    for (let i = 0, o = HEADER_FLOATS; i < n; i++, o += ITEM_FLOATS) {
      for (let j = 0; j < 8; j++) c[j] = f[o + 2 + j];
      const r = f[o + 10];
      const g = f[o + 11];
      const b = f[o + 12];
      const a = f[o + 13];
      if (!(a > 0)) continue;
      if (f[o] === 1) {
        const text = texts.get(f[o + 1]);
        const px = f[o + 14];
        if (!text || !(px >= 1)) continue;
        textTransform(k, c);
        drawLines(text, px, css(r, g, b, a));
        continue;
      }
      // The unit square onto the box: (0,0) its top-left corner, (1,1) its bottom-right.
      const ax = c[4] - c[6];
      const ay = c[5] - c[7];
      const bx = c[0] - c[6];
      const by = c[1] - c[7];
      // Nothing is drawn (nor fetched) for a box of no area or off the screen.
      if (Math.abs(ax * by - ay * bx) < 0.5) continue;
      const xs = [c[0], c[2], c[4], c[6]];
      const ys = [c[1], c[3], c[5], c[7]];
      if (Math.max(...xs) <= 0 || Math.min(...xs) >= w || Math.max(...ys) <= 0 || Math.min(...ys) >= (f[1] || GAME_H))
        continue;
      ctx.setTransform(k * ax, k * ay, k * bx, k * by, k * c[6], k * c[7]);
      const s = sprites.get(f[o + 1]);
      if (!s) {
        ctx.fillStyle = css(r, g, b, a);
        ctx.fillRect(0, 0, 1, 1);
        continue;
      }
      if (s.shape === 0) {
        const entry = s.path ? imageFor(s.path) : null;
        if (!entry || !entry.bitmap) continue;
        const white = r > 0.999 && g > 0.999 && b > 0.999;
        const source = white ? entry.bitmap : tintedImage(s.path, entry.bitmap, r, g, b);
        ctx.globalAlpha = clamp01(a);
        ctx.drawImage(source, 0, 0, 1, 1);
        ctx.globalAlpha = 1;
        continue;
      }
      const fill = [s.color[0] * r, s.color[1] * g, s.color[2] * b, s.color[3] * a];
      ctx.fillStyle = css(fill[0], fill[1], fill[2], fill[3]);
      if (s.shape === 2) {
        ctx.beginPath();
        ctx.ellipse(0.5, 0.5, 0.5, 0.5, 0, 0, 2 * Math.PI);
        ctx.fill();
      } else {
        ctx.fillRect(0, 0, 1, 1);
      }
      if (s.label) drawLabel(s, k, c, fill);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
  }

  let redrawQueued = false;
  function redraw() {
    if (!lastFrame || redrawQueued) return;
    redrawQueued = true;
    requestAnimationFrame(() => {
      redrawQueued = false;
      render(lastFrame);
    });
  }

  // ----- the canvas on the page: letterboxed in portrait, sharp at the device's density

  let shown = { x: 0, y: 0, w: GAME_W, h: GAME_H };
  function layout() {
    const vw = window.innerWidth;
    const vh = window.innerHeight;
    const scale = Math.min(vw / GAME_W, vh / GAME_H);
    const w = Math.max(1, Math.floor(GAME_W * scale));
    const h = Math.max(1, Math.floor(GAME_H * scale));
    shown = { x: Math.floor((vw - w) / 2), y: Math.floor((vh - h) / 2), w, h };
    canvas.style.left = shown.x + 'px';
    canvas.style.top = shown.y + 'px';
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    const dpr = window.devicePixelRatio || 1;
    const pw = Math.min(GAME_W, Math.round(w * dpr));
    const ph = Math.round((pw * GAME_H) / GAME_W);
    if (typeof placeAds === 'function') placeAds();
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
      tinted.clear();
      if (lastFrame) render(lastFrame);
    }
  }
  window.addEventListener('resize', layout);

  hk.toGame = (x, y) => {
    const r = canvas.getBoundingClientRect();
    return { x: ((x - r.left) * GAME_W) / r.width, y: ((y - r.top) * GAME_H) / r.height };
  };
  hk.toPage = (x, y) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.left + (x * r.width) / GAME_W, y: r.top + (y * r.height) / GAME_H };
  };

  // ----- input: one pointer; events wait for the next frame

  const queued = []; // [kind, x, y] until the module runs
  function pointer(kind, clientX, clientY) {
    const p = hk.toGame(clientX, clientY);
    if (Module) Module._hk_pointer(kind, p.x, p.y);
    else queued.push([kind, p.x, p.y]);
  }

  let activeId = null;
  function takeInput() {
    if (window.PointerEvent) {
      canvas.addEventListener('pointerdown', (e) => {
        if (!e.isPrimary || activeId !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
        activeId = e.pointerId;
        try {
          canvas.setPointerCapture(e.pointerId);
        } catch (_) {
          // a synthetic event has no capture; the canvas still sees it
        }
        unlockAudio();
        pointer(1, e.clientX, e.clientY);
        e.preventDefault();
      });
      canvas.addEventListener('pointermove', (e) => {
        if (activeId === null ? e.pointerType !== 'mouse' : e.pointerId !== activeId) return;
        pointer(0, e.clientX, e.clientY);
      });
      const up = (e) => {
        if (e.pointerId !== activeId) return;
        activeId = null;
        pointer(e.type === 'pointercancel' ? 3 : 2, e.clientX, e.clientY);
      };
      canvas.addEventListener('pointerup', up);
      canvas.addEventListener('pointercancel', up);
      // Pointer events carry the touches; these only keep the page from scrolling or zooming.
      canvas.addEventListener('touchstart', (e) => e.preventDefault(), { passive: false });
      canvas.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
    } else {
      let finger = null;
      const touch = (e, kind) => {
        for (const t of e.changedTouches) {
          if (kind === 1 && finger === null) finger = t.identifier;
          if (t.identifier !== finger) continue;
          if (kind !== 0) unlockAudio();
          pointer(kind, t.clientX, t.clientY);
          if (kind >= 2) finger = null;
        }
        e.preventDefault();
      };
      canvas.addEventListener('touchstart', (e) => touch(e, 1), { passive: false });
      canvas.addEventListener('touchmove', (e) => touch(e, 0), { passive: false });
      canvas.addEventListener('touchend', (e) => touch(e, 2), { passive: false });
      canvas.addEventListener('touchcancel', (e) => touch(e, 3), { passive: false });
      let mouseDown = false;
      canvas.addEventListener('mousedown', (e) => {
        if (e.button !== 0) return;
        mouseDown = true;
        unlockAudio();
        pointer(1, e.clientX, e.clientY);
      });
      window.addEventListener('mousemove', (e) => pointer(0, e.clientX, e.clientY));
      window.addEventListener('mouseup', (e) => {
        if (e.button !== 0 || !mouseDown) return;
        mouseDown = false;
        pointer(2, e.clientX, e.clientY);
      });
    }
    window.addEventListener('blur', () => {
      if (activeId !== null && Module) Module._hk_pointer(3, 0, 0);
      activeId = null;
    });
  }

  // ----- sound: one music channel and five effect channels

  const soundFiles = new Map(); // cue name -> path
  const buffers = new Map(); // path -> Promise<AudioBuffer>
  const voices = new Map(); // voice id -> {name, volume, loop, music, source, gain, dead}
  let audio = null;
  let musicVoice = 0;
  const effectVoices = [];

  function audioContext() {
    if (audio) return audio;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return null;
    audio = new AC();
    return audio;
  }

  // Browsers start sound only from a touch: the first one resumes it, and the music that
  // should be playing starts.
  function unlockAudio() {
    const a = audioContext();
    if (!a || a.state === 'running') return;
    a.resume().then(() => {
      const v = voices.get(musicVoice);
      if (v && !v.source) startVoice(musicVoice, v);
    });
  }

  function bufferFor(path) {
    let p = buffers.get(path);
    if (!p) {
      p = fetchBytes(path, false).then((bytes) => audioContext().decodeAudioData(bytes.slice(0)));
      p.catch((e) => console.error(path + ': ' + (e && e.message)));
      buffers.set(path, p);
    }
    return p;
  }

  function startVoice(id, v) {
    const a = audioContext();
    const path = soundFiles.get(v.name);
    if (!a || !path || a.state !== 'running') return;
    // Sound waits for the first frame: what it needs loads first.
    const asked = performance.now();
    hk.ready.then(() => bufferFor(path)).then((buffer) => {
      if (v.dead || v.source || a.state !== 'running') return;
      // An effect that comes too late is left out; music starts whenever it can.
      if (!v.music && performance.now() - asked > 300) return;
      const gain = a.createGain();
      gain.gain.value = v.volume;
      gain.connect(a.destination);
      const source = a.createBufferSource();
      source.buffer = buffer;
      source.loop = v.loop;
      source.connect(gain);
      source.onended = () => {
        if (voices.get(id) === v && !v.loop) voices.delete(id);
      };
      source.start();
      v.source = source;
      v.gain = gain;
    }, () => {});
  }

  function stopVoice(id) {
    const v = voices.get(id);
    if (!v) return;
    v.dead = true;
    voices.delete(id);
    if (v.source) {
      try {
        v.source.stop();
      } catch (_) {
        // already ended
      }
    }
  }

  function sound(op, id, name, volume, loop) {
    if (op === 0) {
      const v = { name, volume, loop, music: loop, source: null, gain: null, dead: false };
      if (v.music) {
        if (musicVoice) stopVoice(musicVoice);
        musicVoice = id;
      } else {
        effectVoices.push(id);
        while (effectVoices.length > EFFECT_CHANNELS) stopVoice(effectVoices.shift());
      }
      voices.set(id, v);
      startVoice(id, v);
      return;
    }
    const v = voices.get(id);
    if (op === 1) {
      stopVoice(id);
      const at = effectVoices.indexOf(id);
      if (at >= 0) effectVoices.splice(at, 1);
    } else if (v && op === 2) {
      v.volume = volume;
      if (v.gain) v.gain.gain.value = volume;
    } else if (v && op === 3) {
      v.loop = loop;
      if (v.source) v.source.loop = loop;
    }
  }

  // ----- the saved files: localStorage, written as the game writes them

  function restoreData(FS) {
    FS.mkdirTree(DATA_DIR);
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (!key || !key.startsWith(STORE_PREFIX)) continue;
      const rel = key.slice(STORE_PREFIX.length);
      if (!rel || rel.split('/').some((p) => p === '' || p === '.' || p === '..')) continue;
      const path = DATA_DIR + '/' + rel;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, new TextEncoder().encode(localStorage.getItem(key)));
    }
  }

  // Every file of the folder to localStorage, and the keys of files gone removed; the share
  // picture stays out (the canvas is the picture).
  function dataWritten(dir) {
    const FS = Module.FS;
    const seen = new Set();
    const decoder = new TextDecoder('utf-8', { fatal: true });
    const walk = (path, rel) => {
      for (const name of FS.readdir(path)) {
        if (name === '.' || name === '..') continue;
        const full = path + '/' + name;
        const r = rel ? rel + '/' + name : name;
        const st = FS.stat(full);
        if (FS.isDir(st.mode)) walk(full, r);
        else if (FS.isFile(st.mode) && !/\.png$/i.test(name)) {
          // Kept whether or not the write goes through: a full storage must leave the last
          // copy, not have it taken for a file the game removed.
          seen.add(STORE_PREFIX + r);
          try {
            localStorage.setItem(STORE_PREFIX + r, decoder.decode(FS.readFile(full)));
          } catch (e) {
            console.error('cannot keep ' + r + ': ' + e.message);
          }
        }
      }
    };
    try {
      walk(dir, '');
    } catch (e) {
      console.error('cannot read ' + dir + ': ' + e.message);
      return;
    }
    const gone = [];
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (key && key.startsWith(STORE_PREFIX) && !seen.has(key)) gone.push(key);
    }
    gone.forEach((key) => localStorage.removeItem(key));
  }

  // ----- services

  function share(text, url) {
    canvas.toBlob(async (blob) => {
      if (!blob) return;
      const file = new File([blob], 'hitokoma.png', { type: 'image/png' });
      const data = { files: [file], text: text + url };
      try {
        if (navigator.canShare && navigator.canShare(data)) {
          await navigator.share(data);
          return;
        }
      } catch (e) {
        if (e && e.name === 'AbortError') return; // the player closed the sheet
      }
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = 'hitokoma.png';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
      if (navigator.clipboard) navigator.clipboard.writeText(text + url).catch(() => {});
    }, 'image/png');
  }

  // ----- the advertising layer's banner and cards, over the canvas; touches go through to
  // the game, which leaves them alone while a card is up

  const adLayer = document.createElement('div');
  adLayer.id = 'ads';
  document.body.appendChild(adLayer);
  let adsShown = { banner: false, card: false, rewarded: false, secondsLeft: 0 };

  function placeAds() {
    adLayer.replaceChildren();
    const { banner, card, rewarded, secondsLeft } = adsShown;
    const unit = shown.w / GAME_W;
    if (banner) {
      const h = Math.round((GAME_W * 50) / 320) * unit;
      const b = document.createElement('div');
      b.className = 'hk-ad';
      Object.assign(b.style, { left: shown.x + 'px', top: shown.y + shown.h - h + 'px', width: shown.w + 'px', height: h + 'px', fontSize: h * 0.35 + 'px' });
      b.textContent = 'Advertisement';
      adLayer.appendChild(b);
    }
    if (card) {
      const cover = document.createElement('div');
      cover.className = 'hk-ad-cover';
      Object.assign(cover.style, { left: shown.x + 'px', top: shown.y + 'px', width: shown.w + 'px', height: shown.h + 'px' });
      const c = document.createElement('div');
      c.className = 'hk-ad-card';
      c.style.fontSize = GAME_W * 0.06 * unit + 'px';
      const title = document.createElement('div');
      title.textContent = rewarded ? 'Rewarded video' : 'Advertisement';
      const count = document.createElement('div');
      count.style.fontSize = '150%';
      count.textContent = String(secondsLeft);
      c.append(title, count);
      cover.appendChild(c);
      adLayer.appendChild(cover);
    }
  }

  const page = {
    ads(banner, card, rewarded, secondsLeft) {
      adsShown = { banner, card, rewarded, secondsLeft };
      placeAds();
    },
    sprite(id, name, shape, color, label, w, h) {
      const s = { name, shape, color, label, w, h, path: spriteFiles.get(name) || null };
      sprites.set(id, s);
    },
    text(id, text) {
      texts.set(id, text);
    },
    draw(floats) {
      lastFrame = floats.slice();
      render(lastFrame);
    },
    sound,
    openUrl(url) {
      window.open(url, '_blank', 'noopener');
    },
    share,
    dataWritten,
    logError(line) {
      console.error(line);
    },
    online() {
      return navigator.onLine !== false;
    },
  };

  // ----- the game

  function logLines() {
    if (!Module) return [];
    const n = Module._hk_log_count();
    const out = new Array(n);
    for (let i = 0; i < n; i++) out[i] = Module.UTF8ToString(Module._hk_log_line(i));
    return out;
  }

  function language() {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return tag.split('-')[0].toLowerCase() || 'en';
  }

  hk.log = logLines;
  hk.setOffline = (offline) => {
    if (Module) Module._hk_set_offline(offline ? 1 : 0);
    else pendingOffline = !!offline;
  };
  let pendingOffline = null;

  hk.step = (n) => {
    if (!Module) return Promise.reject(new Error('the game is not running yet'));
    const frames = Math.max(0, Math.floor(Number(n) || 0));
    if (frames > 0) Module._hk_frame(frames);
    return imagesSettled().then(() => {
      if (lastFrame) render(lastFrame);
    });
  };

  hk.runScript = (text, name) => {
    if (!Module) return Promise.reject(new Error('the game is not running yet'));
    const code = Module.ccall('hk_run_script', 'number', ['string', 'string'], [String(text), String(name || 'script')]);
    const error = Module.UTF8ToString(Module._hk_result());
    const result = { ok: code === 0, error, log: logLines() };
    return imagesSettled().then(() => {
      if (lastFrame) render(lastFrame);
      return result;
    });
  };

  function runLoop() {
    let last = performance.now();
    let owed = 0;
    const tick = (now) => {
      owed += Math.min(now - last, MAX_FRAMES_PER_TICK * FRAME_MS);
      last = now;
      const n = Math.floor(owed / FRAME_MS);
      if (n > 0) {
        owed -= n * FRAME_MS;
        Module._hk_frame(n);
      }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }

  function fail(message) {
    progress.classList.add('failed');
    progressText.textContent = message;
    console.error(message);
    rejectReady(new Error(message));
  }

  async function start() {
    layout();
    takeInput();
    const response = await fetch('files.json', { cache: 'no-cache' });
    if (!response.ok) throw new Error('files.json: ' + response.status);
    const manifestText = await response.text();
    manifest = JSON.parse(manifestText);
    hk.build = manifest.build;
    for (const path of Object.keys(manifest.files)) {
      if (/^content\/sprites\/.*\.png$/i.test(path)) spriteFiles.set(spriteName(path), path);
      if (/^content\/Audio\/.*\.(ogg|wav)$/i.test(path))
        soundFiles.set(path.slice(path.lastIndexOf('/') + 1).replace(/\.[^.]*$/, ''), path);
    }
    if (fileInfo('sw.js') && 'serviceWorker' in navigator && /^https?:$/.test(location.protocol))
      navigator.serviceWorker.register('sw.js').catch((e) => console.error('sw.js: ' + e.message));

    // What the first frame needs: the module and the content's JSON files.
    const first = manifest.first.filter((p) => p === 'hitokoma.wasm' || /^content\/.*\.json$/i.test(p));
    firstBytesTotal = first.reduce((sum, p) => sum + ((fileInfo(p) || {}).bytes || 0), 0);
    const loads = first.map((p) => fetchBytes(p, true).then((b) => [p, b]));
    const scripts = [loadScript('hitokoma.js')];
    hk.firstFiles.push('index.html', 'hitokoma-page.js', 'files.json', 'hitokoma.js');
    if (fileInfo('crypto.js')) {
      scripts.push(loadScript('crypto.js'));
      hk.firstFiles.push('crypto.js');
    }
    const [files] = await Promise.all([Promise.all(loads), Promise.all(scripts)]);
    const wasm = files.find(([p]) => p === 'hitokoma.wasm')[1];
    Module = await window.HitokomaModule({
      wasmBinary: wasm,
      page,
      print: (line) => console.log(line),
      printErr: (line) => console.error(line),
    });
    const FS = Module.FS;
    FS.writeFile('/files.json', manifestText);
    for (const [path, bytes] of files) {
      fetched.delete(path); // the module holds them now
      if (path === 'hitokoma.wasm') continue;
      const full = '/' + path;
      FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
      FS.writeFile(full, new Uint8Array(bytes));
    }
    restoreData(FS);
    if (Module.ccall('hk_start', 'number', ['string'], [language()]) !== 0)
      throw new Error(Module.UTF8ToString(Module._hk_result()));
    if (pendingOffline !== null) Module._hk_set_offline(pendingOffline ? 1 : 0);
    for (const [kind, x, y] of queued.splice(0)) Module._hk_pointer(kind, x, y);
    started = true;

    // The first frame, shown once its images are in. A test runs every frame itself, the
    // first one too, so that its frames count as the headless runner's do.
    if (!testMode) {
      Module._hk_frame(1);
      await imagesSettled();
      if (lastFrame) render(lastFrame);
    }
    progress.classList.add('done');
    hk.firstFrameMs = performance.now();
    resolveReady();
    if (!testMode) runLoop();
    loadInBackground();
  }

  // Everything else: first what every screen shares (the interface's art, the sounds), then
  // stage by stage in catalogue order; one file at a time, so that what the game asks for on
  // the way is not kept waiting.
  async function loadInBackground() {
    const groups = new Map();
    for (const [path, info] of Object.entries(manifest.files)) {
      if (info.group === 'first' || !/^content\//.test(path)) continue;
      if (!groups.has(info.group)) groups.set(info.group, []);
      groups.get(info.group).push(path);
    }
    const order = [...groups.keys()].sort((a, b) => (b === 'rest') - (a === 'rest') || a.localeCompare(b));
    for (const group of order) {
      for (const path of groups.get(group)) {
        try {
          if (/\.png$/i.test(path)) await imageFor(path).promise;
          else await fetchBytes(path, false);
        } catch (_) {
          // reported where it is used
        }
      }
    }
  }

  start().catch((e) => fail(String((e && e.message) || e)));
  hk.started = () => started;
})();
