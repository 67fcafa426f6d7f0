// A static web server for the built page on 127.0.0.1, on a port the system
// picks; what the page's tests and measurements load it from.
import {createReadStream, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, normalize} from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Serves the files of folder, on port (0: one the system picks); resolves to
// {url, port, close()}.
export function serve(folder, port = 0) {
  const server = createServer((request, response) => {
    let file = '', size = -1;
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      file = join(folder, normalize(path === '/' ? '/index.html' : path));
      if (file.startsWith(folder) && statSync(file).isFile()) size = statSync(file).size;
    } catch {
      // Not there, or a name that does not decode.
    }
    if (size < 0) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Content-Length': size,
      'Cache-Control': 'no-store',
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        port: server.address().port,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      });
    });
  });
}
