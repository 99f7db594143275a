// The C++ side's calls into the page, linked into hitokoma.js: each hands over to the page's
// layer (Module.page, set by hitokoma-page.js before the game starts).
mergeInto(LibraryManager.library, {
  hk_js_sprite: function (id, name, shape, r, g, b, a, label, w, h) {
    Module.page.sprite(id, UTF8ToString(name), shape, [r, g, b, a], UTF8ToString(label), w, h);
  },
  hk_js_text: function (id, text) {
    Module.page.text(id, UTF8ToString(text));
  },
  hk_js_draw: function (buffer, floats) {
    Module.page.draw(HEAPF32.subarray(buffer >> 2, (buffer >> 2) + floats));
  },
  hk_js_sound: function (op, voice, name, volume, loop) {
    Module.page.sound(op, voice, UTF8ToString(name), volume, loop !== 0);
  },
  hk_js_open_url: function (url) {
    Module.page.openUrl(UTF8ToString(url));
  },
  hk_js_share: function (text, url) {
    Module.page.share(UTF8ToString(text), UTF8ToString(url));
  },
  hk_js_data_written: function (dir) {
    Module.page.dataWritten(UTF8ToString(dir));
  },
  hk_js_log_error: function (line) {
    Module.page.logError(UTF8ToString(line));
  },
  hk_js_ads: function (banner, card, rewarded, secondsLeft) {
    Module.page.ads(banner !== 0, card !== 0, rewarded !== 0, secondsLeft);
  },
  hk_js_online: function () {
    return Module.page.online() ? 1 : 0;
  },
});
