import { describe, expect, it } from 'vitest';
import { unsupportedCss } from './engineCss';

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
