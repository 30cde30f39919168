import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import postcss, { type ChildNode } from 'postcss';
import type { Plugin } from 'vite';

// The host's web engine is Chromium 102. These are the parts of CSS a style
// sheet must not rely on there: the engine drops them (or, for cascade-layer
// statements next to a layer holding a media rule, stops loading a page it
// reloads), so the page would draw differently from a current browser.
const missingProperties = new Set(['translate', 'rotate', 'scale']);
const missingFunctions = ['oklch(', 'color-mix(', 'lab(', 'lch(', 'oklab('];

/** Each use of CSS that Chromium 102 lacks, as "what: where" lines; empty when there is none. */
export function unsupportedCss(css: string): string[] {
  const found: string[] = [];
  const at = (node: ChildNode) => `line ${node.source?.start?.line ?? '?'}`;
  postcss.parse(css).walk((node) => {
    if (node.type === 'decl') {
      if (missingProperties.has(node.prop.toLowerCase())) found.push(`property "${node.prop}": ${at(node)}`);
      const value = node.value.toLowerCase();
      for (const fn of missingFunctions) {
        if (new RegExp(`(^|[^\\w-])${fn.replace('(', '\\(')}`).test(value)) {
          found.push(`function "${fn.slice(0, -1)}": ${at(node)}`);
        }
      }
    } else if (node.type === 'rule') {
      const nested = node.parent?.type === 'rule' || /(^|[\s,(>+~])&/.test(node.selector);
      if (nested) found.push(`nested rule "${node.selector}": ${at(node)}`);
      if (/:has\(/.test(node.selector)) found.push(`selector ":has()": ${at(node)}`);
    } else if (node.type === 'atrule') {
      const name = node.name.toLowerCase();
      if (name === 'layer' && node.nodes === undefined) {
        found.push(`cascade-layer statement "@layer ${node.params}": ${at(node)}`);
      }
      if (name === 'container') found.push(`container query: ${at(node)}`);
    }
  });
  return found;
}

/** Fails the build when a style sheet written to the output folder uses CSS that Chromium 102 lacks. */
export function engineCssCheck(): Plugin {
  let outDir = 'dist';
  return {
    name: 'corvane-engine-css-check',
    apply: 'build',
    configResolved(config) {
      // The output folder may be given absolute (a test's own build): resolve, not join.
      outDir = resolve(config.root, config.build.outDir);
    },
    writeBundle(_, bundle) {
      const faults = Object.keys(bundle)
        .filter((name) => name.endsWith('.css'))
        .flatMap((name) =>
          unsupportedCss(readFileSync(join(outDir, name), 'utf8')).map((fault) => `${name}: ${fault}`),
        );
      if (faults.length)
        throw new Error(`CSS the desktop engine (Chromium 102) lacks:\n${faults.join('\n')}`);
    },
  };
}
