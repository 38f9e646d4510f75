// Serves the browser build's folder on localhost, compressed when the browser
// accepts it (as a real host would), so sizes and load times are the real ones.
//
//   node web/serve.mjs build-web/site [port]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

/// Compressed copies, made once per file and kept while its mtime stays.
const cache = new Map();

async function body(file, encoding) {
  const info = await stat(file);
  const key = `${file}|${encoding}`;
  const hit = cache.get(key);
  if (hit && hit.mtime === info.mtimeMs) return hit.bytes;
  const raw = await readFile(file);
  let bytes = raw;
  if (encoding === 'br')
    bytes = brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } });
  else if (encoding === 'gzip') bytes = gzipSync(raw, { level: 9 });
  cache.set(key, { mtime: info.mtimeMs, bytes });
  return bytes;
}

export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://localhost');
      let path = decodeURIComponent(url.pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) {
        res.writeHead(403).end('forbidden');
        return;
      }
      const accepts = String(req.headers['accept-encoding'] || '');
      const encoding = /\bbr\b/.test(accepts) ? 'br' : /\bgzip\b/.test(accepts) ? 'gzip' : '';
      const bytes = await body(file, encoding);
      const headers = {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Content-Length': bytes.length,
        'Cache-Control': 'no-cache',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      res.writeHead(200, headers).end(req.method === 'HEAD' ? undefined : bytes);
    } catch (e) {
      res.writeHead(e.code === 'ENOENT' ? 404 : 500).end(String(e.code || e));
    }
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder = 'build-web/site', port = '8080'] = process.argv.slice(2);
  const server = await serve(folder, Number(port));
  console.log(`serving ${folder} on http://localhost:${server.address().port}/`);
}
