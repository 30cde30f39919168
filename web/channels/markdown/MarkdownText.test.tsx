import { cleanup, fireEvent, render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import { MarkdownText } from './MarkdownText';

afterEach(() => {
  cleanup();
  setShellForTests(undefined);
  vi.restoreAllMocks();
});

// The rendered markup without the style classes, which are no part of what the text means.
function html(source: string): string {
  const { container } = render(() => <MarkdownText source={source} />);
  const root = container.firstElementChild!;
  const markup = root.innerHTML.replace(/ class="[^"]*"/g, '');
  cleanup();
  return markup;
}

const link = (href: string, text = href) =>
  `<a target="_blank" rel="noopener noreferrer" href="${href}" title="${href}">${text}</a>`;

describe('blocks', () => {
  it.each([
    ['a paragraph keeps its line breaks', 'one\ntwo', '<p>one\ntwo</p>'],
    ['a blank line ends a paragraph', 'one\n\n  \ntwo', '<p>one</p><p>two</p>'],
    ['carriage returns are line feeds', 'one\r\ntwo\rthree', '<p>one\ntwo\nthree</p>'],
    [
      'a fenced code block runs to the next fence',
      '```js\n**not bold**\n<b>\n```\nafter',
      '<pre><code>**not bold**\n&lt;b&gt;</code></pre><p>after</p>',
    ],
    ['an unclosed fence runs to the end', 'a\n```\ncode', '<p>a</p><pre><code>code</code></pre>'],
    ['rules of three or more, blanks between', '---\n* * *\n_____\n--', '<hr><hr><hr><p>--</p>'],
    [
      'headings of level 1 to 3',
      '# One\n## Two\n### Three\n#### Four\n#NoBlank',
      '<h1>One</h1><h2>Two</h2><h3>Three</h3><p>#### Four\n#NoBlank</p>',
    ],
    [
      'a quote is parsed again as blocks',
      '> # Title\n>- item\n> text\nafter',
      '<blockquote><h1>Title</h1><ul><li>item</li></ul><p>text</p></blockquote><p>after</p>',
    ],
    [
      'a bulleted list of -, * and +',
      '- a\n* b\n+ c\n-d',
      '<ul><li>a</li><li>b</li><li>c</li></ul><p>-d</p>',
    ],
    [
      'a numbered list starts at its first number',
      '3. three\n4) four\n1. one',
      '<ol start="3"><li>three</li><li>four</li><li>one</li></ol>',
    ],
    ['four digits are no list', '1000. big', '<p>1000. big</p>'],
    ['a special line ends the paragraph before it', 'text\n# Head', '<p>text</p><h1>Head</h1>'],
    ['nothing gives nothing', '', ''],
  ])('%s', (_, source, expected) => {
    expect(html(source)).toBe(expected);
  });
});

describe('inline rules', () => {
  it.each([
    ['escapes', '\\*not\\* \\_x\\_ \\\\ \\a', '<p>*not* _x_ \\ \\a</p>'],
    ['code keeps its text', 'a `**b**` c', '<p>a <code>**b**</code> c</p>'],
    ['bold, underline and strike', '**b** __u__ ~~s~~', '<p><strong>b</strong> <u>u</u> <s>s</s></p>'],
    ['italics with stars and underscores', '*i* _j_', '<p><em>i</em> <em>j</em></p>'],
    ['no italic with a blank just inside', 'x * a* *b *', '<p>x * a* *b *</p>'],
    [
      'stars work inside words',
      'in**side**word and in*ner*most',
      '<p>in<strong>side</strong>word and in<em>ner</em>most</p>',
    ],
    [
      'underscores do not work inside words',
      'snake_case_name and a__b__c',
      '<p>snake_case_name and a__b__c</p>',
    ],
    ['an underscore italic is not followed by a word character', '_a_b_ end', '<p><em>a_b</em> end</p>'],
    ['nesting', '**bold *italic* ~~gone~~**', '<p><strong>bold <em>italic</em> <s>gone</s></strong></p>'],
    [
      'a bracketed link',
      '[the site](https://corvane.app/x?y=1)',
      `<p>${link('https://corvane.app/x?y=1', 'the site')}</p>`,
    ],
    [
      'link text is parsed again',
      '[**big**](http://a.test/)',
      `<p>${link('http://a.test/', '<strong>big</strong>')}</p>`,
    ],
    ['a bare URL', 'see https://a.test/path now', `<p>see ${link('https://a.test/path')} now</p>`],
    [
      'a bare URL ends before trailing punctuation',
      'go https://a.test/x). or https://b.test/y!? "https://c.test/z"',
      `<p>go ${link('https://a.test/x')}). or ${link('https://b.test/y')}!? "${link('https://c.test/z')}"</p>`,
    ],
    ['a bare URL ends before "<"', 'https://a.test/x<b>', `<p>${link('https://a.test/x')}&lt;b&gt;</p>`],
    ['a bare URL inside a word stays text', 'xhttps://a.test/', '<p>xhttps://a.test/</p>'],
    ['an unclosed marker stays text', '**open and `tick', '<p>**open and `tick</p>'],
  ])('%s', (_, source, expected) => {
    expect(html(source)).toBe(expected);
  });
});

describe('text from other members stays text', () => {
  it.each([
    ['a javascript link', '[x](javascript:alert(1))', '<p>[x](javascript:alert(1))</p>'],
    ['a data link', '[x](data:text/html,hi)', '<p>[x](data:text/html,hi)</p>'],
    ['an image tag', '<img src=x onerror=alert(1)>', '<p>&lt;img src=x onerror=alert(1)&gt;</p>'],
    ['a script tag', '<script>alert(1)</script>', '<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>'],
    ['an entity', '&lt;b&gt; &amp;', '<p>&amp;lt;b&amp;gt; &amp;amp;</p>'],
    [
      'quotes in a link target are part of the encoded address, not attributes',
      '[x](https://a.test/"onmouseover="alert(1))',
      `<p>${link('https://a.test/%22onmouseover=%22alert(1', 'x')})</p>`,
    ],
  ])('%s', (_, source, expected) => {
    expect(html(source)).toBe(expected);
  });

  it('a link in link text is not a link in a link', () => {
    expect(html('[https://b.test/](https://a.test/)')).toBe(
      `<p>${link('https://a.test/', 'https://b.test/')}</p>`,
    );
  });
});

describe('opening links', () => {
  it('opens a new tab without opener or referrer in a browser', () => {
    setShellForTests(null);
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const { getByRole } = render(() => <MarkdownText source="https://a.test/" />);
    fireEvent.click(getByRole('link'));
    expect(open).toHaveBeenCalledWith('https://a.test/', '_blank', 'noopener,noreferrer');
  });

  it("goes through the shell's opener in the desktop host", () => {
    const shell = createFakeShell();
    setShellForTests(shell);
    window.__NIMBRA_INTERNALS__ = {} as never;
    const open = vi.spyOn(window, 'open');
    const invoke = vi.spyOn(shell, 'invoke').mockResolvedValue(undefined as never);
    try {
      const { getByRole } = render(() => <MarkdownText source="[site](https://a.test/)" />);
      fireEvent.click(getByRole('link', { name: 'site' }));
      expect(invoke).toHaveBeenCalledWith('plugin:opener|open_url', { url: 'https://a.test/' });
      expect(open).not.toHaveBeenCalled();
    } finally {
      delete window.__NIMBRA_INTERNALS__;
    }
  });
});
