#!/bin/sh
# Bundles platform/web/js/crypto.js and the pinned @noble packages into OUTDIR/crypto.js, one
# IIFE that defines globalThis.hkCrypto. Needs `npm ci --prefix platform/web` first.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: platform/web/bundle-crypto.sh OUTDIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
esbuild=$here/node_modules/.bin/esbuild
if [ ! -x "$esbuild" ]; then
  echo "$here/node_modules: missing; run: npm ci --prefix platform/web" >&2
  exit 1
fi
mkdir -p "$1"
"$esbuild" "$here/js/crypto.js" --bundle --format=iife --platform=browser --target=es2020 \
  --minify --legal-comments=none --log-level=warning --outfile="$1/crypto.js"
