// The chat's markdown, read into blocks and inline spans. Chat and system-message texts come from other
// members, so nothing here ever treats the text as markup: the result is a tree of plain values that
// MarkdownText turns into DOM nodes one by one, and the only attribute taken from the text is a link's
// address, which must parse as an http or https URL.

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

/** The blocks of a text; line endings of any kind count as line feeds. */
export function parseMarkdown(source: string): Block[] {
  return parseBlocks(source.replace(/\r\n?/g, '\n').split('\n'));
}

function parseBlocks(lines: string[]): Block[] {
  const blocks: Block[] = [];
  let paragraph: string[] = [];
  const endParagraph = () => {
    if (paragraph.length) blocks.push({ type: 'paragraph', inlines: parseInline(paragraph.join('\n')) });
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
      blocks.push({ type: 'heading', level: title[1].length as 1 | 2 | 3, inlines: parseInline(title[2]) });
      at++;
      continue;
    }
    const quoted = run(at, quote);
    if (quoted.length) {
      endParagraph();
      blocks.push({ type: 'quote', blocks: parseBlocks(quoted.map((match) => match[1])) });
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
        items: bullets.map((match) => parseInline(match[1])),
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
        items: numbers.map((match) => parseInline(match[2])),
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
const bareUrl = /^https?:\/\/[^\s<]+/;
const trailing = /[.,:;"')\]!?]+$/;
const linked = /^\[([^\]]*)\]\(([^\s)]*)\)/;

/** The address when it parses as an http or https URL, else null. */
export function checkedUrl(text: string): string | null {
  if (!/^https?:\/\//i.test(text)) return null;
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

type Match = { inline: Inline; length: number };
type Rule = (text: string, at: number) => Match | null;

// A span between two equal markers, with non-empty content parsed again.
const enclosed =
  (marker: string, type: 'bold' | 'underline' | 'strike'): Rule =>
  (text, at) => {
    if (!text.startsWith(marker, at)) return null;
    const end = text.indexOf(marker, at + marker.length + 1);
    if (end < 0) return null;
    return {
      inline: { type, children: parseInline(text.slice(at + marker.length, end)) },
      length: end + marker.length - at,
    };
  };

// An italic span: no blank just inside either marker; for "_" the closing one is not followed by a word character.
const italic =
  (marker: '*' | '_'): Rule =>
  (text, at) => {
    if (text[at] !== marker || text[at + 1] === undefined || isBlank(text[at + 1])) return null;
    for (let end = text.indexOf(marker, at + 2); end > 0; end = text.indexOf(marker, end + 1)) {
      if (isBlank(text[end - 1])) continue;
      if (marker === '_' && text[end + 1] !== undefined && wordCharacter.test(text[end + 1])) continue;
      return {
        inline: { type: 'italic', children: parseInline(text.slice(at + 1, end)) },
        length: end + 1 - at,
      };
    }
    return null;
  };

const rules: { rule: Rule; atWordStart: boolean }[] = [
  {
    rule: (text, at) =>
      text[at] === '\\' && escapable.has(text[at + 1] ?? '')
        ? { inline: { type: 'text', text: text[at + 1] }, length: 2 }
        : null,
    atWordStart: false,
  },
  {
    rule: (text, at) => {
      if (text[at] !== '`') return null;
      const end = text.indexOf('`', at + 1);
      return end > at + 1
        ? { inline: { type: 'code', text: text.slice(at + 1, end) }, length: end + 1 - at }
        : null;
    },
    atWordStart: false,
  },
  { rule: enclosed('**', 'bold'), atWordStart: false },
  { rule: enclosed('__', 'underline'), atWordStart: true },
  { rule: enclosed('~~', 'strike'), atWordStart: false },
  { rule: italic('*'), atWordStart: false },
  { rule: italic('_'), atWordStart: true },
  {
    rule: (text, at) => {
      const match = linked.exec(text.slice(at));
      const href = match && match[1] !== '' ? checkedUrl(match[2]) : null;
      return href && match
        ? {
            inline: { type: 'link', href, children: withoutLinks(parseInline(match[1])) },
            length: match[0].length,
          }
        : null;
    },
    atWordStart: false,
  },
  {
    rule: (text, at) => {
      const match = bareUrl.exec(text.slice(at));
      if (!match) return null;
      const written = match[0].replace(trailing, '');
      const href = checkedUrl(written);
      return href && written.length > written.indexOf('//') + 2
        ? {
            inline: { type: 'link', href, children: [{ type: 'text', text: written }] },
            length: written.length,
          }
        : null;
    },
    atWordStart: true,
  },
];

/** The inline spans of a text; anything that matches no rule stays text, character for character. */
export function parseInline(text: string): Inline[] {
  const spans: Inline[] = [];
  let plain = '';
  for (let at = 0; at < text.length;) {
    const wordStart = at === 0 || !wordCharacter.test(text[at - 1]);
    let found: Match | null = null;
    for (const { rule, atWordStart } of rules) {
      if (atWordStart && !wordStart) continue;
      found = rule(text, at);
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
