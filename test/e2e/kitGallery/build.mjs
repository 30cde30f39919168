// Bundles the gallery of shared pieces into one script that a test evaluates in an already loaded page.
// The gallery is built here, for the tests only; the program's own bundle never carries it. Its styles
// come from the page: the program's style sheet already holds every class used under web/.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const web = path.join(root, 'web');
const outDir = path.join(root, 'build/kit-gallery');

// The build tools are the front end's own.
const fromWeb = createRequire(path.join(web, 'package.json'));
const load = (name) => import(pathToFileURL(fromWeb.resolve(name)).href);

export async function buildGallery() {
  const { build } = await load('vite');
  const { default: solid } = await load('vite-plugin-solid');
  await build({
    configFile: false,
    root: web,
    logLevel: 'warn',
    plugins: [solid()],
    // The gallery sits outside web/, where its packages are not found by walking up.
    resolve: { dedupe: ['solid-js'] },
    build: {
      target: 'es2020',
      outDir,
      emptyOutDir: true,
      minify: false,
      lib: {
        entry: path.join(here, 'gallery.tsx'),
        formats: ['iife'],
        name: 'kitGallery',
        fileName: () => 'gallery.js',
      },
    },
  });
  return readFileSync(path.join(outDir, 'gallery.js'), 'utf8');
}
