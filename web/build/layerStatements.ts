import type { Plugin } from 'vite';

// The host's web engine (Chromium 102) stops loading a page that it reloads
// or navigates within when a style sheet has a cascade-layer statement such
// as "@layer a, b;" next to a layer block holding a media rule. Empty layer
// blocks in the same order declare the same layers and avoid that fault.
const layerStatement = /@layer\s+([\w-]+(?:\.[\w-]+)*(?:\s*,\s*[\w-]+(?:\.[\w-]+)*)*)\s*;/g;

export function expandLayerStatements(css: string): string {
  return css.replace(layerStatement, (_, names: string) =>
    names
      .split(',')
      .map((name) => `@layer ${name.trim()}{}`)
      .join(''),
  );
}

export function layerStatementsAsBlocks(): Plugin {
  return {
    name: 'corvane-layer-statements-as-blocks',
    apply: 'build',
    generateBundle(_, bundle) {
      for (const file of Object.values(bundle)) {
        if (file.type === 'asset' && file.fileName.endsWith('.css') && typeof file.source === 'string') {
          file.source = expandLayerStatements(file.source);
        }
      }
    },
  };
}
