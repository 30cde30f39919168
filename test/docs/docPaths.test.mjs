// Every path that README.md and the pages of docs/ name in backticks is a file or folder of the tree.
//
// The rule: the text between single backticks on one line, and each line of a fenced code block, is split at
// blanks into words. A word is a path when it is made of letters, digits, ".", "_", "-" and "/" only, does not
// begin with "/" or "-", and either holds a "/" or ends in one of EXTENSIONS. A path with a "/" is read from the
// repository's root, or from DIR when its text begins with `cd DIR &&`; a trailing "/" names a folder. A bare
// file name ("chatStore.ts") must be the name of some file of the tree. Words under build/ name what the build
// makes, which a checkout lacks, and are not checked. So write addresses, routes and absolute paths with their
// "/" or ":" at the front, and file names a program writes at run time in quotes, not backticks.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const EXTENSIONS = ['cjs', 'cmake', 'cpp', 'css', 'h', 'html', 'js', 'json', 'md', 'mjs', 'py', 'sh', 'svg', 'ts', 'tsx', 'txt'];
// Folders that hold installed packages, build output or the repository's own records, not the tree.
const NOT_THE_TREE = new Set(['.git', 'node_modules', 'dist']);
const PATH_WORD = /^[A-Za-z0-9_.][A-Za-z0-9_./-]*$/;

/** The code texts of a markdown document: inline code spans and the lines of fenced blocks. */
function codeTexts(markdown) {
  const texts = [];
  let fenced = false;
  for (const line of markdown.split('\n')) {
    if (/^\s*```/.test(line)) {
      fenced = !fenced;
      continue;
    }
    if (fenced) texts.push(line.trim());
    else for (const [, span] of line.matchAll(/`([^`]+)`/g)) texts.push(span.trim());
  }
  return texts.filter(Boolean);
}

/** The repository paths a code text names, each read from the root (bare file names stay bare). */
function pathsIn(text) {
  const words = text.split(/\s+/);
  let base = '';
  if (words[0] === 'cd' && words[2] === '&&') base = words[1].replace(/\/$/, '');
  const paths = [];
  words.forEach((word, index) => {
    if (base && index < 3) return;
    if (!PATH_WORD.test(word)) return;
    const extension = word.includes('.') ? word.slice(word.lastIndexOf('.') + 1) : '';
    if (!word.includes('/') && !EXTENSIONS.includes(extension)) return;
    const fromRoot = word.includes('/') && base ? path.posix.join(base, word) : path.posix.normalize(word);
    if (fromRoot === 'build' || fromRoot.startsWith('build/')) return;
    paths.push(word.endsWith('/') && !fromRoot.endsWith('/') ? fromRoot + '/' : fromRoot);
  });
  return paths;
}

function treeOf(folder) {
  const files = new Set();
  const folders = new Set();
  const names = new Set();
  const walk = (relative) => {
    for (const entry of readdirSync(path.join(folder, relative), { withFileTypes: true })) {
      if (NOT_THE_TREE.has(entry.name) || (relative === '' && entry.name === 'build')) continue;
      const inside = relative ? `${relative}/${entry.name}` : entry.name;
      if (entry.isDirectory()) {
        folders.add(inside);
        walk(inside);
      } else {
        files.add(inside);
        names.add(entry.name);
      }
    }
  };
  walk('');
  return { files, folders, names };
}

function missingIn(tree, named) {
  if (!named.includes('/')) return !tree.names.has(named);
  if (named.endsWith('/')) return !tree.folders.has(named.slice(0, -1));
  return !tree.files.has(named) && !tree.folders.has(named);
}

function documents() {
  const docs = readdirSync(path.join(root, 'docs'))
    .filter((name) => name.endsWith('.md'))
    .map((name) => `docs/${name}`);
  return ['README.md', ...docs.sort()];
}

describe('the paths the docs name', () => {
  test('are read from backticks and fenced blocks by the stated rule', () => {
    const cases = [
      ['see `web/clips/ClipEditor.tsx` and `host/clips/`', ['web/clips/ClipEditor.tsx', 'host/clips/']],
      ['`cd web && npx vitest bench map/bench --run`', ['web/map/bench']],
      ['`cd test && node --test --test-force-exit rooms/`', ['test/rooms/']],
      ['`node test/bench/sidebar.mjs [rounds]`', ['test/bench/sidebar.mjs']],
      ['the store `chatStore.ts`', ['chatStore.ts']],
      ['`build/release/host/corvane` and `build/`', []],
      ['`/api/channels/:id`, `https://example.org/a.js`, `overlay:tick`, `tolvo-map-style`', []],
      ['`--test-force-exit`, `0.12.73`, `MapView`, `<id>.json`', []],
      ['```sh\nscripts/run\n```\nand `not/this` in prose only once', ['scripts/run', 'not/this']],
      ['web/clips/ClipEditor.tsx in prose, outside backticks', []],
    ];
    for (const [markdown, expected] of cases) {
      assert.deepEqual(codeTexts(markdown).flatMap(pathsIn), expected, markdown);
    }
  });

  test('are files or folders of the tree', () => {
    const tree = treeOf(root);
    const missing = [];
    let checked = 0;
    for (const document of documents()) {
      const named = new Set(codeTexts(readFileSync(path.join(root, document), 'utf8')).flatMap(pathsIn));
      // A page that names no path at all has lost its backticks, and this test would pass over it.
      assert.ok(named.size > 0, `${document} names no path in backticks`);
      checked += named.size;
      for (const one of named) if (missingIn(tree, one)) missing.push(`${document}: ${one}`);
    }
    assert.ok(documents().length > 1, 'docs/ holds no page');
    assert.deepEqual(missing, [], `${missing.length} of ${checked} named paths are not in the tree:\n${missing.join('\n')}`);
  });
});
