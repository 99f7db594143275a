// The save file's cipher for the web build: what save/SaveCryptoWeb.cpp calls, synchronous,
// on Uint8Arrays. Bundled into one IIFE (platform/web/bundle-crypto.sh) that the page loads
// before the game, and that Node loads with --require before the wasm tests.
import { cbc } from '@noble/ciphers/aes.js';
import { pbkdf2 } from '@noble/hashes/pbkdf2.js';
import { sha1 } from '@noble/hashes/legacy.js';

// atob and btoa speak "binary strings", one character per byte.
function base64Encode(bytes) {
  let s = '';
  for (let at = 0; at < bytes.length; at += 0x8000)
    s += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  return btoa(s);
}

function base64Decode(text) {
  const s = atob(text);
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
  return bytes;
}

globalThis.hkCrypto = Object.freeze({
  pbkdf2Sha1: (password, salt, iterations, length) =>
    pbkdf2(sha1, password, salt, { c: iterations, dkLen: length }),
  // PKCS#7 both ways; a decryption with the wrong padding throws.
  aes256CbcEncrypt: (key, iv, data) => cbc(key, iv).encrypt(data),
  aes256CbcDecrypt: (key, iv, data) => cbc(key, iv).decrypt(data),
  base64Encode,
  base64Decode,
});
