import { readdirSync, writeFileSync } from 'node:fs';
import { isAbsolute, join, resolve } from 'node:path';
import type { Plugin } from 'vite';

// Folders of the web tree that are no input of the bundle: the packages (the bundle's own modules among them are
// named one by one) and the output.
const skippedFolders = new Set(['node_modules', 'dist']);

/** Every file and folder under `root`, outside the skipped folders: a folder too, as adding a file changes it. */
export function treeInputs(root: string): string[] {
  const found = [root];
  for (const entry of readdirSync(root, { withFileTypes: true })) {
    if (entry.name.startsWith('.') || skippedFolders.has(entry.name)) continue;
    const full = join(root, entry.name);
    if (entry.isDirectory()) found.push(...treeInputs(full));
    else if (entry.isFile()) found.push(full);
  }
  return found;
}

// Make's rule syntax, as Ninja reads it: a space or "#" is escaped with a backslash, "$" doubled.
const escaped = (path: string) => path.replace(/([ #])/g, '\\$1').replace(/\$/g, '$$$$');

/** A dependency file in Make's syntax: `target` depends on each of `inputs`. */
export function depfileText(target: string, inputs: Iterable<string>): string {
  return `${escaped(target)}:${[...new Set(inputs)].map((input) => ` \\\n  ${escaped(input)}`).join('')}\n`;
}

/**
 * Writes the inputs of the bundle as a dependency file for the build system, when `depfile` is given: every file
 * and folder of the web tree (sources, tests that the style sheet's class scan reads, configuration, the lockfile,
 * the public folder) and every package module the bundle holds, so that the bundle is made again exactly when one
 * of them changed. Its target is the output's index.html.
 */
export function bundleInputs(depfile: string | undefined): Plugin {
  let root = '';
  let outDir = '';
  return {
    name: 'corvane-bundle-inputs',
    apply: 'build',
    configResolved(config) {
      root = config.root;
      outDir = resolve(config.root, config.build.outDir);
    },
    writeBundle() {
      if (!depfile) return;
      // Module ids of files are absolute paths, sometimes with a query; the others (virtual modules) are no files.
      const modules = [...this.getModuleIds()]
        .map((id) => id.split('?')[0])
        .filter((id) => isAbsolute(id) && id.includes('/node_modules/'));
      writeFileSync(depfile, depfileText(join(outDir, 'index.html'), [...treeInputs(root), ...modules]));
    },
  };
}
