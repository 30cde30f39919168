// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { expandLayerStatements } from './layerStatements';

describe('expandLayerStatements', () => {
  it.each([
    [
      '@layer components;@layer utilities{.a{color:red}}',
      '@layer components{}@layer utilities{.a{color:red}}',
    ],
    ['@layer theme, base ,utilities;', '@layer theme{}@layer base{}@layer utilities{}'],
    ['@layer a{@layer b.c;}', '@layer a{@layer b.c{}}'],
    ['@layer x{.a{color:red}}', '@layer x{.a{color:red}}'],
    ['.a{content:"x"}', '.a{content:"x"}'],
  ])('%s', (css, expected) => {
    expect(expandLayerStatements(css)).toBe(expected);
  });
});
