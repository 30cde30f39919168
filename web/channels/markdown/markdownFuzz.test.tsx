// Texts from other members, deep and long, of every construct the chat's markdown knows: each must be read
// (and the deep ones drawn) within its time bound, nest no deeper than the bound allows, and keep every
// letter it was written with.
import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { MarkdownText } from './MarkdownText';
import { MAX_NESTING, parseMarkdown, type Block, type Inline } from './markdown';

afterEach(cleanup);

// Generous on a loaded machine for a linear pass; a parser that rescans the text at every character
// needs minutes for these lengths.
const BOUND_MS = 30_000;
const DEEP = 1_000;
// Inline markers nest through their kinds, not their count: fewer of them reach as deep, and the page
// test environment is slow to draw thousands of sibling spans.
const SPANS = 300;
const LONG = 100_000;

const LINK = '](https://a.test/)';

function depthOf(element: Element): number {
  let deepest = 0;
  for (const child of element.children) deepest = Math.max(deepest, depthOf(child));
  return deepest + 1;
}

// The source's "x"s: no marker, address or generated filler holds one, so each must reach the page.
const letters = (text: string) => text.split('x').length - 1;

// The depth of the read tree and its drawn text, as the page would nest and show them.
function treeOf(nodes: (Block | Inline)[]): { depth: number; text: string } {
  let depth = 0;
  let text = '';
  for (const node of nodes) {
    const children =
      'blocks' in node
        ? node.blocks
        : 'inlines' in node
          ? node.inlines
          : 'children' in node
            ? node.children
            : 'items' in node
              ? node.items.flat()
              : [];
    const inner = treeOf(children);
    depth = Math.max(depth, inner.depth + 1);
    text += ('text' in node ? node.text : '') + inner.text;
  }
  return { depth, text };
}

function reads(source: string) {
  const tree = treeOf(parseMarkdown(source));
  expect(tree.depth).toBeLessThanOrEqual(MAX_NESTING + 2);
  expect(letters(tree.text)).toBe(letters(source));
}

function renders(source: string) {
  const { container } = render(() => <MarkdownText source={source} />);
  const root = container.firstElementChild!;
  expect(depthOf(root)).toBeLessThanOrEqual(MAX_NESTING + 4);
  expect(letters(root.textContent ?? '')).toBe(letters(source));
}

const deep: [string, string][] = [
  ['quotes', '> '.repeat(DEEP) + 'x'],
  ['quotes without blanks', '>'.repeat(DEEP) + 'x'],
  [
    'quote lines that each go one deeper',
    Array.from({ length: 400 }, (_, i) => '>'.repeat(i) + 'x').join('\n'),
  ],
  ['bullets', '- '.repeat(DEEP) + 'x'],
  ['quoted bullets', '> - '.repeat(DEEP) + 'x'],
  ['numbered items', '1. '.repeat(DEEP) + 'x'],
  ['headings', '# '.repeat(DEEP) + 'x'],
  ['bold', '**'.repeat(SPANS) + 'x' + '**'.repeat(SPANS)],
  ['every emphasis marker', '**__~~*_'.repeat(SPANS) + 'x' + '_*~~__**'.repeat(SPANS)],
  ['emphasis opened after words', '*x _x ~~x **x __x '.repeat(SPANS) + '__ ** ~~ _ *'.repeat(SPANS)],
  ['links', '['.repeat(SPANS) + 'x' + LINK.repeat(SPANS)],
  ['links in emphasis', '**[*'.repeat(SPANS) + 'x' + '*' + LINK + '**'.repeat(SPANS)],
  // After a word, so that the line opens no fence (whose first line is no text).
  ['code ticks', 'y ' + '`'.repeat(SPANS) + 'x' + '`'.repeat(SPANS)],
  ['fences', '```\n'.repeat(DEEP) + 'x'],
  ['escapes', '\\'.repeat(SPANS) + 'x'],
  ['mentions', '<@'.repeat(SPANS) + 'x' + '>'.repeat(SPANS) + ' @x'.repeat(SPANS)],
];

const long: [string, string][] = [
  ['one long line', 'x '.repeat(LONG / 2)],
  ['unclosed markers', '** __ ~~ * _ ` [ '.repeat(LONG / 16) + 'x'],
  ['openers with one closer at the end', '*x _x `x ~~x [x '.repeat(LONG / 16) + '* _ ` ~~ ]'],
  ['link texts that never reach an address', '[x]'.repeat(LONG / 3) + '(https://a.test/)'],
  // The x before them stays text; the "y"s end up in an address.
  ['addresses that never close', 'x' + '[y](https://a.test/'.repeat(LONG / 20) + ')'],
  ['bare addresses without a break', 'https://a.test/x'.repeat(LONG / 16)],
  ['bare addresses that never parse', 'http://[x'.repeat(LONG / 9)],
  ['trailing punctuation', 'https://a.test/' + '.,;x'.repeat(LONG / 4)],
  ['closed spans', '**x** __x__ ~~x~~ *x* _x_ `x` [x](https://a.test/) '.repeat(LONG / 50)],
  ['many quote levels on many lines', ('> '.repeat(40) + 'x\n').repeat(LONG / 82)],
  ['a long list', '- x\n1. x\n'.repeat(LONG / 9)],
  ['rule-like lines', ('- '.repeat(1000) + 'x\n').repeat(LONG / 2002)],
  ['blank-looking lines', (' '.repeat(1000) + 'x\n').repeat(LONG / 1002)],
  ['mentions', '<@x> @x @everyone '.repeat(LONG / 18)],
];

describe('markdown from other members', () => {
  it.each(deep)('deep %s render within the nesting bound', (_, source) => renders(source), BOUND_MS);
  it.each(long)('long %s are read', (_, source) => reads(source), BOUND_MS);

  it(
    'random mixes of every construct render',
    () => {
      const pieces = [
        '> ',
        '- ',
        '1. ',
        '# ',
        '\n```\n',
        '\n',
        '**',
        '__',
        '~~',
        '*',
        '_',
        '`',
        '[',
        LINK,
        '\\',
      ];
      pieces.push('https://a.test/', '<@x>', '@x', 'x', ' ', '---');
      let seed = 1;
      const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
      for (let round = 0; round < 100; round++) {
        const length = Math.floor(random() * 400);
        const source = Array.from({ length }, () => pieces[Math.floor(random() * pieces.length)]).join('');
        renders(source);
        cleanup();
      }
    },
    BOUND_MS,
  );
});

it('a 400-level quote draws its first levels as quotes and the rest as its text', () => {
  const { container } = render(() => <MarkdownText source={'> '.repeat(400) + 'x'} />);
  expect(container.querySelectorAll('blockquote')).toHaveLength(MAX_NESTING);
  const innermost = container.querySelectorAll('blockquote')[MAX_NESTING - 1];
  expect(innermost.textContent).toBe('> '.repeat(400 - MAX_NESTING) + 'x');
});
