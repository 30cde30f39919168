// @vitest-environment node
// The program draws its own marks (markGlyphs.ts): no component or text leaves an emoji to the fonts, which the
// machine may not have, where it would draw as an empty box.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';

const root = path.resolve(__dirname, '../..');
// The pictographs of the emoji blocks, and the emoji presentation selector that turns a symbol into one.
const emoji = /[\u{1F000}-\u{1FAFF}\u{FE0F}]/u;

function sources(folder: string): string[] {
  return readdirSync(path.join(root, folder), { withFileTypes: true }).flatMap((entry) => {
    const name = path.posix.join(folder, entry.name);
    if (entry.isDirectory())
      return ['node_modules', 'dist', 'public'].includes(entry.name) ? [] : sources(name);
    return /\.(tsx?|css|html)$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [name] : [];
  });
}

describe('the marks of the interface', () => {
  it('leave no emoji to the fonts', () => {
    const found = sources('').flatMap((file) =>
      readFileSync(path.join(root, file), 'utf8')
        .split('\n')
        .flatMap((line, index) =>
          emoji.test(line) ? [`${file}:${index + 1}: ${line.trim().slice(0, 80)}`] : [],
        ),
    );
    expect(found).toEqual([]);
  });
});
