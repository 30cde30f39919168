// @vitest-environment node
// The board's preview line: each mark the list takes out of a post's body, and what it leaves.
import { expect, it } from 'vitest';
import { previewText } from './betaPreview';

it.each([
  ['- one\n* two\n   - three', 'one · two · three'],
  ['1. first\n12. twelfth', 'first · twelfth'],
  ['    - four blanks stay a marker', '- four blanks stay a marker'],
  ['# Title\n### Small\n#### Four', 'Title · Small · # Four'],
  ['> quoted\n>> deeper', 'quoted · deeper'],
  ['see [the notes](https://example.com/notes) now', 'see the notes now'],
  ['**bold** __under__ ~~gone~~ *it* `code`', 'bold under gone it code'],
  ['a  \n\n \n  b\r\nc', 'a · b · c'],
  ['  just text  ', 'just text'],
  ['<img src=x onerror=alert(1)>', '<img src=x onerror=alert(1)>'],
])('%j previews as %j', (body, preview) => {
  expect(previewText(body)).toBe(preview);
});
