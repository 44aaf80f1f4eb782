// Writes the site's service worker (sw.js, from the one beside this script)
// with the SHA-256 of every file it keeps and a version made of them, so a
// new build is a new version and an unchanged one keeps its own.
//   node platform/web/make_worker.mjs SITE_FOLDER
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const kFiles = ['index.html', 'game.js', 'game.wasm', 'game.data', 'touch.js', 'offline.js',
                       'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

export function makeWorker(site) {
  const sums = {};
  for (const name of kFiles) sums[name] = createHash('sha256').update(readFileSync(join(site, name))).digest('hex');
  const version = createHash('sha256').update(JSON.stringify(sums)).digest('hex').slice(0, 16);
  const template = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'sw.js'), 'utf8');
  writeFileSync(join(site, 'sw.js'),
                template.replace("'@VERSION@'", `'${version}'`).replace('@FILES@', JSON.stringify(sums, null, 2)));
  return version;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (!process.argv[2]) {
    console.error('usage: node platform/web/make_worker.mjs SITE_FOLDER');
    process.exit(2);
  }
  console.log(`sw.js: build ${makeWorker(process.argv[2])}`);
}
