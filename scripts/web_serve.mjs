// Serves one folder (the web build's site) on 127.0.0.1, for a browser on
// this machine. Imported by the web tests; run alone it prints the URL:
//   node scripts/web_serve.mjs FOLDER [PORT]
// Files go out gzip-compressed where the browser accepts it, as a web server
// would send them, with an entity tag so that a browser checking a file it
// holds gets "not modified". The server counts what it sends (its stats), for
// the figures of a first and a later visit.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readdir, readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',  // streaming compilation needs this type
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Starts serving `folder`; resolves to the server, its URL and its stats
// ({ requests, bytes, notModified }, which the caller may reset). Port 0 takes
// any free port.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const stats = { requests: 0, bytes: 0, notModified: 0, paths: [] };
  const packed = new Map();  // path -> { key, tag, body, gzip }, read again when the file changes
  async function load(file) {
    const info = await stat(file);
    const key = `${info.size}-${info.mtimeMs}`;
    let entry = packed.get(file);
    if (!entry || entry.key !== key) {
      const body = await readFile(file);
      const tag = '"' + createHash('sha256').update(body).digest('hex').slice(0, 24) + '"';
      entry = { key, tag, body, gzip: gzipSync(body, { level: 9 }) };
      packed.set(file, entry);
    }
    return entry;
  }
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    const send = (status, headers, body) => {
      response.writeHead(status, headers);
      response.end(body);
      stats.requests++;
      stats.paths.push(`${status} ${path}`);
      if (status === 304) stats.notModified++;
      // The status line and headers as sent, plus the body.
      stats.bytes += Buffer.byteLength(`HTTP/1.1 ${status}\r\n` +
        Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('') + '\r\n') + (body ? body.length : 0);
    };
    // Nothing outside the folder, whatever the request says.
    if (file !== root && !file.startsWith(root + sep)) {
      send(403, {});
      return;
    }
    let entry;
    try {
      entry = await load(file);
    } catch {
      send(404, {});
      return;
    }
    const headers = {
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: entry.tag,
      Vary: 'Accept-Encoding',
    };
    if (request.headers['if-none-match'] === entry.tag) {
      send(304, headers);
      return;
    }
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    const body = gzip ? entry.gzip : entry.body;
    if (gzip) headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = body.length;
    send(200, headers, request.method === 'HEAD' ? undefined : body);
  });
  // Compressed before the first visit, as a web server would keep them.
  const ready = readdir(root).then((names) => Promise.all(names.map((name) => load(join(root, name)).catch(() => {}))));
  return ready.then(() => new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () =>
      resolvePromise({ server, stats, url: `http://127.0.0.1:${server.address().port}/` }));
  }));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('usage: node scripts/web_serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serve(folder, Number(process.argv[3] || 8000));
  console.log(`Vortrel is served at ${url} (Ctrl+C stops)`);
}
