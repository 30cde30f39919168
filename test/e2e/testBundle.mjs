// Bundles a test-only entry of front-end code into one script that a test evaluates in an already loaded
// page. Such bundles are built here, for the tests only; the program's own bundle never carries them.
// Their styles come from the page: the program's style sheet already holds every class used under web/.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const web = path.join(root, 'web');

// The build tools are the front end's own.
const fromWeb = createRequire(path.join(web, 'package.json'));
const load = (name) => import(pathToFileURL(fromWeb.resolve(name)).href);

/**
 * Builds `entry` as the script of a global `name`; answers the script's text. `alias` lists Vite aliases
 * ({ find, replacement }), with which a benchmark puts its own modules in place of the program's.
 */
export async function buildTestBundle(entry, name, { alias = [] } = {}) {
  const { build } = await load('vite');
  const { default: solid } = await load('vite-plugin-solid');
  // A folder of this build's own: two test files running at once may build the same entry.
  const bundles = path.join(root, 'build', 'test-bundles');
  mkdirSync(bundles, { recursive: true });
  const outDir = mkdtempSync(path.join(bundles, name + '-'));
  try {
    await build({
      configFile: false,
      root: web,
      logLevel: 'warn',
      plugins: [solid()],
      // The entries sit outside web/, where its packages are not found by walking up.
      resolve: { dedupe: ['solid-js'], alias },
      // A library build leaves `process.env` as it stands, and pages have no `process`: the sign-in client's
      // packages read it, as in the program's own build, which sees an empty environment in production.
      define: { 'process.env.NODE_ENV': '"production"', 'process.env': '{}' },
      build: {
        target: 'es2020',
        outDir,
        emptyOutDir: true,
        minify: false,
        lib: { entry, formats: ['iife'], name, fileName: () => name + '.js' },
      },
    });
    return readFileSync(path.join(outDir, name + '.js'), 'utf8');
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}
