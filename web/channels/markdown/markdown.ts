// The chat's markdown, read into blocks and inline spans. Chat and system-message texts come from other
// members, so nothing here ever treats the text as markup: the result is a tree of plain values that
// MarkdownText turns into DOM nodes one by one, and the only attribute taken from the text is a link's
// address, which must parse as an http or https URL. Nesting stops at MAX_NESTING levels and every rule
// finds its closing marker through a table built once per text, so no text can run the parser out of stack
// or make it rescan the rest of the text at every character.

export type Inline =
  | { type: 'text'; text: string }
  | { type: 'code'; text: string }
  | { type: 'bold' | 'underline' | 'strike' | 'italic'; children: Inline[] }
  | { type: 'link'; href: string; children: Inline[] };

export type Block =
  | { type: 'code'; text: string }
  | { type: 'paragraph'; inlines: Inline[] }
  | { type: 'rule' }
  | { type: 'heading'; level: 1 | 2 | 3; inlines: Inline[] }
  | { type: 'quote'; blocks: Block[] }
  | { type: 'list'; ordered: boolean; start: number; items: Inline[][] };

const fence = /^```/;
const rule = /^[ \t]*([-*_])(?:[ \t]*\1){2,}[ \t]*$/;
const heading = /^(#{1,3}) (.*)$/;
const quote = /^> ?(.*)$/;
const bullet = /^[-*+] (.*)$/;
const numbered = /^(\d{1,3})[.)] (.*)$/;
const blank = /^\s*$/;

/** How many quotes and spans nest inside each other; what lies deeper is drawn as its plain text. */
export const MAX_NESTING = 16;

/** Link addresses longer than this stay text. */
export const MAX_ADDRESS = 2048;

/** The blocks of a text; line endings of any kind count as line feeds. */
export function parseMarkdown(source: string): Block[] {
  return parseBlocks(source.replace(/\r\n?/g, '\n').split('\n'), 0);
}

function parseBlocks(lines: string[], depth: number): Block[] {
  if (depth >= MAX_NESTING) {
    const text = lines.join('\n');
    return blank.test(text) ? [] : [{ type: 'paragraph', inlines: [{ type: 'text', text }] }];
  }
  const blocks: Block[] = [];
  let paragraph: string[] = [];
  const endParagraph = () => {
    if (paragraph.length)
      blocks.push({ type: 'paragraph', inlines: parseInline(paragraph.join('\n'), depth) });
    paragraph = [];
  };
  // Takes the run of lines from `at` that match `pattern`, each as its first captured part.
  const run = (at: number, pattern: RegExp) => {
    const taken: RegExpExecArray[] = [];
    for (let match; at + taken.length < lines.length && (match = pattern.exec(lines[at + taken.length]));) {
      taken.push(match);
    }
    return taken;
  };

  for (let at = 0; at < lines.length;) {
    const line = lines[at];
    if (fence.test(line)) {
      endParagraph();
      let end = at + 1;
      while (end < lines.length && !fence.test(lines[end])) end++;
      blocks.push({ type: 'code', text: lines.slice(at + 1, end).join('\n') });
      at = end + 1;
      continue;
    }
    if (blank.test(line)) {
      endParagraph();
      at++;
      continue;
    }
    if (rule.test(line)) {
      endParagraph();
      blocks.push({ type: 'rule' });
      at++;
      continue;
    }
    const title = heading.exec(line);
    if (title) {
      endParagraph();
      blocks.push({
        type: 'heading',
        level: title[1].length as 1 | 2 | 3,
        inlines: parseInline(title[2], depth),
      });
      at++;
      continue;
    }
    const quoted = run(at, quote);
    if (quoted.length) {
      endParagraph();
      blocks.push({
        type: 'quote',
        blocks: parseBlocks(
          quoted.map((match) => match[1]),
          depth + 1,
        ),
      });
      at += quoted.length;
      continue;
    }
    const bullets = run(at, bullet);
    if (bullets.length) {
      endParagraph();
      blocks.push({
        type: 'list',
        ordered: false,
        start: 1,
        items: bullets.map((match) => parseInline(match[1], depth)),
      });
      at += bullets.length;
      continue;
    }
    const numbers = run(at, numbered);
    if (numbers.length) {
      endParagraph();
      const start = Number(numbers[0][1]);
      blocks.push({
        type: 'list',
        ordered: true,
        start,
        items: numbers.map((match) => parseInline(match[2], depth)),
      });
      at += numbers.length;
      continue;
    }
    paragraph.push(line);
    at++;
  }
  endParagraph();
  return blocks;
}

const escapable = new Set('\\`*_~[]()#>+-.!|');
const wordCharacter = /[\p{L}\p{N}_]/u;
const isBlank = (character: string | undefined) => character !== undefined && /\s/.test(character);
const trailing = new Set('.,:;"\')]!?');

/** The address when it parses as an http or https URL, else null. */
export function checkedUrl(text: string): string | null {
  if (text.length > MAX_ADDRESS || !/^https?:\/\//i.test(text)) return null;
  try {
    const url = new URL(text);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

// A link inside a link's text would be a link in a link: it stays its text.
const withoutLinks = (spans: Inline[]): Inline[] =>
  spans.flatMap((span) =>
    span.type === 'link'
      ? withoutLinks(span.children)
      : 'children' in span
        ? [{ ...span, children: withoutLinks(span.children) }]
        : [span],
  );

// One text as the rules read it: `next(name, test, from)` is the first index from `from` on where `test`
// holds (-1 when none), answered from a table built on the first question under that name.
class Scan {
  private readonly tables = new Map<string, Int32Array>();
  constructor(
    readonly text: string,
    readonly depth: number,
  ) {}

  next(name: string, test: (at: number) => boolean, from: number): number {
    let table = this.tables.get(name);
    if (!table) {
      table = new Int32Array(this.text.length + 1);
      table[this.text.length] = -1;
      for (let at = this.text.length - 1; at >= 0; at--) table[at] = test(at) ? at : table[at + 1];
      this.tables.set(name, table);
    }
    return from < this.text.length ? table[from] : -1;
  }

  inner(from: number, to: number): Inline[] {
    return parseInline(this.text.slice(from, to), this.depth + 1);
  }
}

type Match = { inline: Inline; length: number };
type Rule = (scan: Scan, at: number) => Match | null;

// A span between two equal markers, with non-empty content parsed again.
const enclosed =
  (marker: string, type: 'bold' | 'underline' | 'strike'): Rule =>
  (scan, at) => {
    const { text } = scan;
    if (!text.startsWith(marker, at)) return null;
    const end = scan.next(marker, (index) => text.startsWith(marker, index), at + marker.length + 1);
    if (end < 0) return null;
    return {
      inline: { type, children: scan.inner(at + marker.length, end) },
      length: end + marker.length - at,
    };
  };

// An italic span: no blank just inside either marker; for "_" the closing one is not followed by a word character.
const italic =
  (marker: '*' | '_'): Rule =>
  (scan, at) => {
    const { text } = scan;
    if (text[at] !== marker || text[at + 1] === undefined || isBlank(text[at + 1])) return null;
    const closes = (end: number) =>
      text[end] === marker &&
      !isBlank(text[end - 1]) &&
      !(marker === '_' && text[end + 1] !== undefined && wordCharacter.test(text[end + 1]));
    const end = scan.next('italic' + marker, closes, at + 2);
    return end < 0
      ? null
      : { inline: { type: 'italic', children: scan.inner(at + 1, end) }, length: end + 1 - at };
  };

const escaped: Rule = ({ text }, at) =>
  text[at] === '\\' && escapable.has(text[at + 1] ?? '')
    ? { inline: { type: 'text', text: text[at + 1] }, length: 2 }
    : null;

const code: Rule = (scan, at) => {
  const { text } = scan;
  if (text[at] !== '`') return null;
  const end = scan.next('`', (index) => text[index] === '`', at + 1);
  return end > at + 1
    ? { inline: { type: 'code', text: text.slice(at + 1, end) }, length: end + 1 - at }
    : null;
};

// "[text](address)": text without "]", an address without blanks or ")".
const bracketed: Rule = (scan, at) => {
  const { text } = scan;
  if (text[at] !== '[') return null;
  const close = scan.next(']', (index) => text[index] === ']', at + 1);
  if (close < 0 || close === at + 1 || text[close + 1] !== '(') return null;
  const end = scan.next('address end', (index) => text[index] === ')' || isBlank(text[index]), close + 2);
  if (end < 0 || text[end] !== ')') return null;
  const href = checkedUrl(text.slice(close + 2, end));
  if (!href) return null;
  return {
    inline: { type: 'link', href, children: withoutLinks(scan.inner(at + 1, close)) },
    length: end + 1 - at,
  };
};

// "http://" or "https://" and what follows up to a blank or "<", less trailing punctuation.
const bareUrl: Rule = (scan, at) => {
  const { text } = scan;
  const scheme = text.startsWith('https://', at) ? 8 : text.startsWith('http://', at) ? 7 : 0;
  if (!scheme) return null;
  const stop = scan.next('url end', (index) => text[index] === '<' || isBlank(text[index]), at + scheme);
  let end = stop < 0 ? text.length : stop;
  while (end > at + scheme && trailing.has(text[end - 1])) end--;
  if (end === at + scheme) return null;
  const written = text.slice(at, end);
  const href = checkedUrl(written);
  return href
    ? { inline: { type: 'link', href, children: [{ type: 'text', text: written }] }, length: end - at }
    : null;
};

const rules: { rule: Rule; atWordStart: boolean }[] = [
  { rule: escaped, atWordStart: false },
  { rule: code, atWordStart: false },
  { rule: enclosed('**', 'bold'), atWordStart: false },
  { rule: enclosed('__', 'underline'), atWordStart: true },
  { rule: enclosed('~~', 'strike'), atWordStart: false },
  { rule: italic('*'), atWordStart: false },
  { rule: italic('_'), atWordStart: true },
  { rule: bracketed, atWordStart: false },
  { rule: bareUrl, atWordStart: true },
];

/** The inline spans of a text; anything that matches no rule stays text, character for character. */
export function parseInline(text: string, depth = 0): Inline[] {
  if (depth >= MAX_NESTING) return text ? [{ type: 'text', text }] : [];
  const scan = new Scan(text, depth);
  const spans: Inline[] = [];
  let plain = '';
  for (let at = 0; at < text.length;) {
    const wordStart = at === 0 || !wordCharacter.test(text[at - 1]);
    let found: Match | null = null;
    for (const { rule, atWordStart } of rules) {
      if (atWordStart && !wordStart) continue;
      found = rule(scan, at);
      if (found) break;
    }
    if (!found) {
      plain += text[at];
      at++;
      continue;
    }
    if (found.inline.type === 'text') plain += found.inline.text;
    else {
      if (plain) spans.push({ type: 'text', text: plain });
      plain = '';
      spans.push(found.inline);
    }
    at += found.length;
  }
  if (plain) spans.push({ type: 'text', text: plain });
  return spans;
}
