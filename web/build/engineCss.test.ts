// @vitest-environment node
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { isAbsolute, join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { engineCssCheck, unsupportedCss } from './engineCss';

describe('unsupportedCss', () => {
  it.each([
    ['.a{translate:0 -50%}', 'property "translate"'],
    ['.a{rotate:90deg}', 'property "rotate"'],
    ['.a:hover{scale:1.05}', 'property "scale"'],
    ['.a{color:oklch(70% .1 200)}', 'function "oklch"'],
    ['.a{background:color-mix(in srgb,red 50%,transparent)}', 'function "color-mix"'],
    ['.a{.b{color:red}}', 'nested rule ".b"'],
    ['.a{&.b{color:red}}', 'nested rule "&.b"'],
    ['label:has(:disabled){opacity:.5}', 'selector ":has()"'],
    ['@layer base, utilities;', 'cascade-layer statement "@layer base, utilities"'],
    ['@container (min-width:20rem){.a{color:red}}', 'container query'],
  ])('%s is refused', (css, fault) => {
    expect(unsupportedCss(css).join('\n')).toContain(fault);
  });

  it('passes what Chromium 102 draws, custom properties named like the missing ones included', () => {
    const css = [
      '.a{--tw-translate-x:0;--tw-rotate:0;--tw-scale-x:1;transform:translate(var(--tw-translate-x)) rotate(var(--tw-rotate))}',
      '.rotate-90:hover{transform:rotate(90deg)}',
      '.b{color:rgb(14 165 233/.5);background:#0000001f;--lab:1}',
      '@layer base{.c{color:red}}',
      '@media (min-width:640px){.d{display:flex}}',
      ':is(.e,.f) .g{color:red}',
    ].join('');
    expect(unsupportedCss(css)).toEqual([]);
  });
});

describe('engineCssCheck', () => {
  // The plugin's hooks called as the bundler calls them, on one sheet written to the output folder.
  const check = (root: string, outDir: string, css: string) => {
    writeFileSync(join(isAbsolute(outDir) ? outDir : join(root, outDir), 'a.css'), css);
    const plugin = engineCssCheck() as {
      configResolved: (config: unknown) => void;
      writeBundle: (options: unknown, bundle: Record<string, unknown>) => void;
    };
    plugin.configResolved({ root, build: { outDir } });
    return () => plugin.writeBundle({}, { 'a.css': {} });
  };

  it.each([
    ['a folder under the root', false],
    ['an absolute folder elsewhere', true],
  ])('reads the written sheets from %s', (_, absolute) => {
    const root = mkdtempSync(join(tmpdir(), 'engine-css-root-'));
    const elsewhere = mkdtempSync(join(tmpdir(), 'engine-css-out-'));
    try {
      const outDir = absolute ? elsewhere : 'out';
      if (!absolute) mkdirSync(join(root, outDir));
      expect(check(root, outDir, '.a{color:red}')).not.toThrow();
      expect(check(root, outDir, '.a{rotate:90deg}')).toThrow(/property "rotate"/);
    } finally {
      rmSync(root, { recursive: true, force: true });
      rmSync(elsewhere, { recursive: true, force: true });
    }
  });
});
