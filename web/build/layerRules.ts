// The front end's layers and the directions its imports may take between them. A file's place is the first
// folder of its path under web/ (a file at the top is placed by its own name); every place sits in one layer, and
// a file may import the places of its own layer and of the layers its layer names.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, posix } from 'node:path';

export const layerTable = {
  // The page's typed reach into the host: the shell's page API, the platform's answers, the settings mirrored to
  // the host, the global keys.
  bridge: { places: ['shell', 'platform', 'settingsMirror', 'globalKeys'], imports: [] },
  // The texts in every language and the themes.
  textsAndThemes: { places: ['i18n', 'preferences'], imports: ['bridge'] },
  // What every screen stands on: the shared controls and dialogs, the service's client, sign-in and access, the
  // error reports, the boot.
  foundation: { places: ['foundation'], imports: ['bridge', 'textsAndThemes'] },
  // The features, each a folder; they use one another's modules.
  subsystem: {
    places: ['voice', 'channels', 'map', 'dispatch', 'bodycam', 'clips', 'community', 'settings', 'overlay'],
    imports: ['bridge', 'textsAndThemes', 'foundation'],
  },
  // The composition root: the only one that places the features together.
  app: { places: ['app'], imports: ['bridge', 'textsAndThemes', 'foundation', 'subsystem'] },
  // The pages: the main window's starts the app, the overlay's its own views.
  entry: { places: ['index.html', 'overlay.html'], imports: ['app', 'subsystem'] },
  // The bundler's and the test runner's set-up.
  tooling: {
    places: [
      'build',
      'env.d.ts',
      'postcss.config.js',
      'tailwind.config.js',
      'vite.config.ts',
      'vitest.setup.ts',
    ],
    imports: [],
  },
} as const satisfies Record<string, { places: readonly string[]; imports: readonly string[] }>;

type Layer = keyof typeof layerTable;

/** Outside the front end, its suites may reach only the fake service they start and the fixtures they share. */
const reachableOutside = ['test/service/', 'test/fixtures/'];

const layerOfPlace = new Map<string, Layer>(
  (Object.keys(layerTable) as Layer[]).flatMap((layer) =>
    layerTable[layer].places.map((place) => [place, layer]),
  ),
);

const staticImport = /^[ \t]*(?:import|export)\s+(?:type\s+)?[\w$*{}\s,]*?\s*from\s*['"]([^'"]+)['"]/gm;
const bareImport = /^[ \t]*import\s*['"]([^'"]+)['"]/gm;
const dynamicImport = /\bimport\(\s*['"]([^'"]+)['"]\s*\)/g;
const mockedModule = /\bvi\.(?:mock|doMock|unmock|importActual)(?:<[^>]*>)?\(\s*['"]([^'"]+)['"]/g;
const cssImport = /@import\s+(?:url\(\s*)?['"]([^'"]+)['"]/g;
const pageScript = /<script\b[^>]*\bsrc="([^"]+)"/g;

const matches = (pattern: RegExp, source: string) => [...source.matchAll(pattern)].map((match) => match[1]);

/** The modules a file names, as written, in the order of the kinds of import. */
export function readImports(path: string, source: string): string[] {
  if (path.endsWith('.html')) return matches(pageScript, source);
  if (path.endsWith('.css')) return matches(cssImport, source);
  return [staticImport, bareImport, dynamicImport, mockedModule].flatMap((pattern) =>
    matches(pattern, source),
  );
}

const placeOf = (path: string) => path.split('/')[0];

/** The path under web/ that `specifier` names from the file `from`; null for a package. */
function targetOf(from: string, specifier: string): string | null {
  if (specifier.startsWith('/')) return posix.normalize(specifier.slice(1));
  return specifier.startsWith('.') ? posix.join(posix.dirname(from), specifier) : null;
}

/** Why the file `from` (a path under web/) may not import `specifier`, or null when it may. */
export function breakOf(from: string, specifier: string): string | null {
  const fromLayer = layerOfPlace.get(placeOf(from));
  if (!fromLayer) return `${from}: its place "${placeOf(from)}" is in no layer`;
  const target = targetOf(from, specifier);
  if (target === null) return null;
  if (target.startsWith('../')) {
    const outside = target.slice('../'.length);
    return reachableOutside.some((folder) => outside.startsWith(folder))
      ? null
      : `${from} -> ${specifier}: outside the front end`;
  }
  const toLayer = layerOfPlace.get(placeOf(target));
  if (!toLayer) return `${from} -> ${specifier}: "${placeOf(target)}" is in no layer`;
  const allowed: readonly Layer[] = layerTable[fromLayer].imports;
  if (toLayer === fromLayer || allowed.includes(toLayer)) return null;
  return `${from} -> ${specifier}: ${fromLayer} may not import ${toLayer}`;
}

const sourceFile = /\.(ts|tsx|js|mjs|css|html)$/;
const notSources = new Set(['node_modules', 'dist', 'public']);

/** Every source file under `root`, as paths from it. */
export function sourceFiles(root: string, folder = ''): string[] {
  const entries: { name: string; isDirectory(): boolean }[] = readdirSync(join(root, folder), {
    withFileTypes: true,
  });
  return entries.flatMap((entry) => {
    const path = folder ? `${folder}/${entry.name}` : entry.name;
    if (entry.isDirectory()) return notSources.has(path) ? [] : sourceFiles(root, path);
    return sourceFile.test(entry.name) ? [path] : [];
  });
}

/** The places the table names that are not under `root`. */
export const missingPlaces = (root: string) =>
  [...layerOfPlace.keys()].filter((place) => !existsSync(join(root, place)));

/** Every file under `root` against the table: how many were read, their imports between places, the breaks. */
export function checkTree(root: string) {
  const files = sourceFiles(root);
  let betweenPlaces = 0;
  const breaks: string[] = [];
  for (const path of files) {
    if (!layerOfPlace.has(placeOf(path))) {
      breaks.push(`${path}: its place "${placeOf(path)}" is in no layer`);
      continue;
    }
    for (const specifier of readImports(path, readFileSync(join(root, path), 'utf8'))) {
      const fault = breakOf(path, specifier);
      if (fault) breaks.push(fault);
      const target = targetOf(path, specifier);
      if (target !== null && placeOf(target) !== placeOf(path)) betweenPlaces++;
    }
  }
  return { files: files.length, betweenPlaces, breaks };
}
