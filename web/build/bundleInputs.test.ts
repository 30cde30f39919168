// @vitest-environment node
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { depfileText, treeInputs } from './bundleInputs';

describe('depfileText', () => {
  it.each([
    ['/w/app/main.tsx', '/w/app/main.tsx'],
    ['/w/my files/a.ts', '/w/my\\ files/a.ts'],
    ['/w/#tag.css', '/w/\\#tag.css'],
    ['/w/$price.ts', '/w/$$price.ts'],
  ])('writes %s as Make reads it back: %s', (input, written) => {
    expect(depfileText('/w/dist/index.html', [input])).toBe(`/w/dist/index.html: \\\n  ${written}\n`);
  });

  it('names each input once, in order', () => {
    expect(depfileText('/o', ['/b', '/a', '/b'])).toBe('/o: \\\n  /b \\\n  /a\n');
  });
});

describe('treeInputs', () => {
  let root = '';
  afterEach(() => rmSync(root, { recursive: true, force: true }));

  it('lists the files and folders of the tree, without the packages, the output and hidden entries', () => {
    root = mkdtempSync(join(tmpdir(), 'bundle-inputs-'));
    for (const folder of ['app/panels', 'node_modules/solid-js', 'dist/assets', 'public', '.cache'])
      mkdirSync(join(root, folder), { recursive: true });
    for (const file of ['index.html', 'app/panels/Panel.tsx', 'public/logo.png', 'node_modules/solid-js/index.js'])
      writeFileSync(join(root, file), '');
    writeFileSync(join(root, 'dist/index.html'), '');
    writeFileSync(join(root, '.cache/state'), '');

    expect(treeInputs(root).map((path) => path.slice(root.length)).sort()).toEqual(
      ['', '/app', '/app/panels', '/app/panels/Panel.tsx', '/index.html', '/public', '/public/logo.png'].sort(),
    );
  });
});
