// @vitest-environment node
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { breakOf, checkTree, missingPlaces, readImports } from './layerRules';

const webRoot = fileURLToPath(new URL('..', import.meta.url));

describe('the imports a file names', () => {
  it.each([
    ['a.ts', "import { a, type B } from '../x/a';", ['../x/a']],
    ['a.ts', "import type {\n  A,\n  B as C,\n} from './types';", ['./types']],
    ['a.ts', "import * as all from './all';\nimport def, { b } from './b';", ['./all', './b']],
    [
      'a.ts',
      "export { a } from './a';\nexport * from './b';\nexport type { C } from './c';",
      ['./a', './b', './c'],
    ],
    ['a.ts', "import './styles.css';", ['./styles.css']],
    ['a.tsx', "const Page = lazy(() => import('./Page'));", ['./Page']],
    ['a.test.ts', "vi.mock('./engineCss', () => ({}));", ['./engineCss']],
    ['a.test.ts', "const real = await vi.importActual<typeof import('./b')>('./b');", ['./b', './b']],
    ['a.ts', "export const label = 'taken from' + \"the list\";\nconst b = x.from('./y');", []],
    [
      'styles.css',
      "@import 'tailwindcss/base';\n@import '../settings/flash.css';",
      ['tailwindcss/base', '../settings/flash.css'],
    ],
    ['index.html', '<script type="module" src="/app/main.tsx"></script>', ['/app/main.tsx']],
  ])('%s: %j', (path, source, names) => {
    expect(readImports(path, source)).toEqual(names);
  });
});

describe('the directions of the table', () => {
  it.each([
    ['foundation/uiKit/a.ts', '../../voice/VoiceProvider', 'foundation may not import subsystem'],
    ['foundation/a.ts', '../app/MainApp', 'foundation may not import app'],
    ['i18n/a.ts', '../map/b', 'textsAndThemes may not import subsystem'],
    ['preferences/a.ts', '../foundation/uiKit', 'textsAndThemes may not import foundation'],
    ['shell/a.ts', '../foundation/b', 'bridge may not import foundation'],
    ['voice/mobile/a.tsx', '../../app/mobile/MobileLayout', 'subsystem may not import app'],
    ['overlay/main.tsx', '../app/main', 'subsystem may not import app'],
    ['build/a.ts', '../foundation/b', 'tooling may not import foundation'],
    ['fresh/a.ts', '../foundation/b', 'its place "fresh" is in no layer'],
    ['voice/a.ts', '../fresh/b', '"fresh" is in no layer'],
    ['voice/a.ts', '../../host/b', 'outside the front end'],
  ])('%s -> %s breaks: %s', (from, specifier, fault) => {
    expect(breakOf(from, specifier)).toContain(fault);
  });

  it.each([
    ['foundation/auth/a.ts', '../../i18n/I18nProvider'],
    ['i18n/en/a.ts', '../es/b'],
    ['preferences/a.ts', '../platform/platform'],
    ['platform/a.ts', '../shell/shell'],
    ['voice/a.ts', '../channels/ChannelProvider'],
    ['voice/a.ts', '../foundation/uiKit'],
    ['app/MainApp.tsx', '../voice/VoiceProvider'],
    ['app/a.ts', './mobile/MobileLayout'],
    ['index.html', '/app/main.tsx'],
    ['overlay.html', '/overlay/main.tsx'],
    ['vite.config.ts', './build/engineCss'],
    ['community/a.ts', '../../test/service/process.mjs'],
    ['bodycam/a.test.ts', '../../test/fixtures/recording-configs.json'],
    ['foundation/a.ts', 'solid-js'],
  ])('%s -> %s is allowed', (from, specifier) => {
    expect(breakOf(from, specifier)).toBeNull();
  });
});

describe('the front end', () => {
  it('every import of every source file takes a direction the table allows', () => {
    const tree = checkTree(webRoot);
    expect(tree.breaks).toEqual([]);
    // The tree was read: its files and the imports between its places are many.
    expect(tree.files).toBeGreaterThan(500);
    expect(tree.betweenPlaces).toBeGreaterThan(1000);
  });

  it('every place of the table is there', () => {
    expect(missingPlaces(webRoot)).toEqual([]);
  });
});
